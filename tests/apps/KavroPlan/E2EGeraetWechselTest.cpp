// The operator's device work against the simulated device while the program
// does its own: another device chosen while a plan is open opens the chosen
// device's plan, from its archive when it cannot be reached (as a start with
// it current does); F9 pressed or another device chosen while the
// program's own status poll holds the device waits for the poll and goes; an
// entry of the plan clicked before the choice leaves neither its floating
// panel nor its status text over the next device's plan.
#include "E2EGeraetFixture.h"

#include "common/Zeitfunktionen.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/PlanSchwebe.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "support/Angeboten.h"

#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

namespace kavro::kavroplan::test {
namespace {

constexpr int kGamma = 4712;
constexpr std::int32_t kMittwoch = 3;
constexpr std::int32_t kZeit1013 = 10 * 90000 + 13 * 1500;
constexpr std::int32_t kZeit1100 = 11 * 90000;

// Alpha as ever, and "Gamma", a real device no one answers for: its address
// is a port nothing listens on. Its archive holds the slot mode its device
// left at an earlier opening.
class E2EGeraetWechselTest : public E2EGeraetTest
{
protected:
    void installieren(PlanInstallation& i) override
    {
        fakecoder::FakeConfig cfg;
        cfg.customerNr = kGamma;
        fakecoder::FakeCoder weg(cfg);
        std::string fehler;
        ASSERT_TRUE(weg.start(&fehler)) << fehler;
        const std::string adresse = weg.address();
        weg.stop();
        i.geraete.push_back({.nr = kGamma, .name = "Gamma", .ip = adresse, .timeOut = 1, .offline = false,
                             .duplikatpfad = archiv(kGamma)});
        slotModusHinterlegen(archiv(kGamma), kGamma);
    }

    std::string text(int nr) const { return texts::GetTextSprache(nr); }

    // The operator's pointer over the entry of that name in a weekday's
    // column (the floating panel comes over it), a click on the panel and
    // the pointer moved on it again. False when the plan draws no such entry.
    bool eintragAnklicken(std::int32_t tag, const std::string& name)
    {
        TfSendeliste& f = fenster();
        // The operator works in the main window, its week plan shown.
        QApplication::setActiveWindow(&f);
        auto* sendeplan = f.findChild<QAction*>("Sendeplan1");
        if (!sendeplan || !sendeplan->isEnabled())
            return false;
        if (!sendeplan->isChecked())
            sendeplan->trigger();
        QCoreApplication::processEvents();
        const auto& grids = planner::weekplan::WochenplanModell().Grids;
        for (std::size_t s = 0; s < grids.size() && s < 7; ++s) {
            if (!grids[s] || grids[s]->Tag != tag)
                continue;
            planner::weekplan::ui::TagesGridAnzeige* g = f.Plangitter->Grid(static_cast<int>(s) + 1);
            for (const auto& z : grids[s]->Zeilen) {
                if (!z.Objekt || z.Objekt->Name != name)
                    continue;
                const int oben = g->ZeilenOben(z.Objekt.get());
                if (oben < 0)
                    return false;
                // The row's top line (an entry of an empty block is a line).
                const QPointF punkt(g->width() / 2.0, oben);
                const auto bewegen = [&] {
                    QMouseEvent e(QEvent::MouseMove, punkt, g->mapToGlobal(punkt), Qt::NoButton, Qt::NoButton,
                                  Qt::NoModifier);
                    QApplication::sendEvent(g, &e);
                };
                bewegen();
                QWidget* zelle = f.Schwebe->oGridTemp;
                const QPointF aufZelle(4, 4);
                for (const QEvent::Type art : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent e(art, aufZelle, zelle->mapToGlobal(aufZelle), Qt::LeftButton,
                                  art == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(zelle, &e);
                }
                bewegen();
                return true;
            }
        }
        return false;
    }

    std::string statusText(int panel)
    {
        return fenster().StatusBar1[static_cast<std::size_t>(panel)]->text().toStdString();
    }
};

// Gamma's plan, worked from its archive at the start, is opened again from
// there after Alpha's plan was open: choosing Gamma and "Daten holen" give
// its archive plan, as the start did.
TEST_F(E2EGeraetWechselTest, AnUnreachableDeviceChosenAfterAnotherPlanOpensItsArchivePlan)
{
    starten();
    waehlen("Gamma", Qt::MatchContains);
    ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(fenster().menVerbinden)) << "\"Daten holen\" was never offered";
    ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
    ASSERT_EQ(common::Zustand().oKavro.KundenNr, kGamma);
    ASSERT_TRUE(common::Zustand().oKavro.Offline);
    platzieren("Gammablock", kMittwoch, kZeit1013);
    antworten[text(2548)] = texts::kIdNo;
    fenster().menVerbindungTrennen->trigger();
    ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen; })) << boxenText();

    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("Alphablock", kMittwoch, kZeit1100);

    boxen.clear();
    waehlen("Gamma", Qt::MatchContains);
    ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(fenster().menVerbinden)) << "\"Daten holen\" was never offered";
    ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
    EXPECT_EQ(common::Zustand().oKavro.KundenNr, kGamma);
    EXPECT_TRUE(common::Zustand().oKavro.Offline);
    EXPECT_GT(planner::weekplan::WochenplanModell().Grids.size(), 0u);
    common::cBlock b;
    b.SetFilter(common::Filter::gleich("Name", common::Wert{std::string("Gammablock")}));
    b.AlleLaden();
    EXPECT_EQ(b.Bloecke.size(), 1u) << "Gamma's archive plan is not the one open\n" << boxenText();
    // Alpha's plan went to Alpha before: its device holds its block.
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1100)), std::string::npos);
}

// An entry of Alpha's plan clicked (its floating panel over it, its start
// and length in the status bar), then another device chosen: the plan now
// shown is that device's, and nothing of the clicked entry stays over it or
// in the status bar.
TEST_F(E2EGeraetWechselTest, AClickedEntryLeavesNeitherItsPanelNorItsStatusTextOverTheNextDevicesPlan)
{
    TfSendeliste& f = starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    const std::int32_t block = platzieren("Angeklickt", kMittwoch, kZeit1100);
    // The block started by hand (it has no files yet: nothing goes out).
    planner::catalogue::ui::TBlockHinzufuegen* katalog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<planner::catalogue::ui::TBlockHinzufuegen*>(w))
            katalog = k;
    ASSERT_NE(katalog, nullptr);
    katalog->katalog.BlockStartenPublic(block, common::TBlockStart::Sofort, false, false, 0);
    const std::string handstart = text(357) + std::to_string(block);
    ASSERT_NE(f.lblMessage->text().toStdString().find(handstart), std::string::npos) << f.lblMessage->text().toStdString();
    ASSERT_TRUE(eintragAnklicken(kMittwoch, "Angeklickt")) << "the week plan draws no entry \"Angeklickt\"";
    ASSERT_TRUE(f.Schwebe->panBlock->isVisible());
    ASSERT_NE(statusText(0).find("Angeklickt"), std::string::npos) << statusText(0);

    // Alpha's plan closes (its change goes to Alpha), Beta's opens.
    antworten[text(2548)] = texts::kIdNo;
    waehlen("Beta", Qt::MatchContains);
    if (!exchange::Plan().bPlanOffen || common::Zustand().oKavro.KundenNr != 815) {
        ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(f.menVerbinden)) << "\"Daten holen\" was never offered";
    }
    ASSERT_TRUE(WartenBis([] { return exchange::Plan().bPlanOffen && common::Zustand().oKavro.KundenNr == 815; }))
        << boxenText();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.Schwebe->panBlock->isVisible()) << "Alpha's clicked entry floats over Beta's plan";
    for (int panel = 0; panel < 3; ++panel)
        EXPECT_EQ(statusText(panel).find("Angeklickt"), std::string::npos) << panel << ": " << statusText(panel);
    EXPECT_EQ(f.lblMessage->text().toStdString().find(handstart), std::string::npos)
        << f.lblMessage->text().toStdString();
}

// F9 reaches the program while its own status poll holds the device (the
// poll lets the window draw before it lets go): the send waits for the poll
// and goes, instead of being refused as if another user held the device.
TEST_F(E2EGeraetWechselTest, F9DuringTheStatusPollWaitsForItAndSends)
{
    TfSendeliste& f = starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    auto* statusAnsicht = f.findChild<QAction*>("Sendestatus1");
    ASSERT_NE(statusAnsicht, nullptr);
    if (!statusAnsicht->isChecked())
        statusAnsicht->trigger();
    ASSERT_TRUE(planner::weekplan::Ansicht().SendestatusAngezeigt);
    platzieren("Waehrend", kMittwoch, kZeit1013);
    // "Daten Senden" is offered once the send timer saw the change; the poll
    // keeps the send controls as they are.
    ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); })) << "the change was never offered for sending";

    // F9 the moment the poll holds the device.
    bool gedrueckt = false;
    QTimer taste;
    taste.setInterval(0);
    QObject::connect(&taste, &QTimer::timeout, &f, [&] {
        if (gedrueckt || !exchange::SM_Connected() || !f.Playout().Status.Beschaeftigt())
            return;
        gedrueckt = true;
        f.menSenden->trigger();
    });
    taste.start();
    boxen.clear();
    EXPECT_TRUE(f.Playout().PlayListAnzeigen(0, true)) << boxenText();
    taste.stop();
    ASSERT_TRUE(gedrueckt) << "the poll never let the window handle a key while it held the device";

    EXPECT_TRUE(WartenBis([&] { return geraeteDatei("@PlaySCR.dat").find("!3-10:13:00:00") != std::string::npos; },
                          std::chrono::seconds(60)))
        << boxenText();
    EXPECT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));
    EXPECT_FALSE(boxGezeigt(929)) << boxenText();
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1013)), std::string::npos);
}

// Another device chosen while the program's own status poll holds the
// device (the poll lets the window draw before it lets go), and "Nein" to
// the waiting jobs: the plan's close waits for the poll and goes. No box
// "Fehler beim Verbinden" (data exchange active), the plan is closed and
// the choice stays on the device chosen.
TEST_F(E2EGeraetWechselTest, ADeviceChosenDuringTheStatusPollClosesThePlanOnceThePollIsDone)
{
    TfSendeliste& f = starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    auto* statusAnsicht = f.findChild<QAction*>("Sendestatus1");
    ASSERT_NE(statusAnsicht, nullptr);
    if (!statusAnsicht->isChecked())
        statusAnsicht->trigger();
    ASSERT_TRUE(planner::weekplan::Ansicht().SendestatusAngezeigt);
    platzieren("Waehrend", kMittwoch, kZeit1013);
    const int gamma = f.cmbKundenNr->findText("Gamma", Qt::MatchContains);
    ASSERT_GE(gamma, 0);
    antworten[text(2548)] = texts::kIdNo;

    // Gamma chosen the moment the poll holds the device.
    bool gewaehlt = false;
    QTimer wahl;
    wahl.setInterval(0);
    QObject::connect(&wahl, &QTimer::timeout, &f, [&] {
        if (gewaehlt || !exchange::SM_Connected() || !f.Playout().Status.Beschaeftigt())
            return;
        gewaehlt = true;
        f.cmbKundenNr->setCurrentIndex(gamma);
        emit f.cmbKundenNr->activated(gamma);
    });
    wahl.start();
    boxen.clear();
    EXPECT_TRUE(f.Playout().PlayListAnzeigen(0, true)) << boxenText();
    wahl.stop();
    ASSERT_TRUE(gewaehlt) << "the poll never let the window handle a choice while it held the device";

    EXPECT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen; }, std::chrono::seconds(60))) << boxenText();
    EXPECT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));
    EXPECT_TRUE(boxGezeigt(2548)) << boxenText();
    EXPECT_FALSE(boxGezeigt(929)) << boxenText();
    EXPECT_FALSE(boxGezeigt(705)) << boxenText();
    EXPECT_EQ(f.cmbKundenNr->currentIndex(), gamma);
    const std::string log = DateiText(m_installation.path() / "Data" / "Log.txt");
    EXPECT_EQ(log.find("Closing the plan failed"), std::string::npos) << log;
}

// The device chosen again while the open plan's device is now held by
// another PC: the closing send asks the operator with the holder's name and
// address (never the device's own question of the link, which no one could
// answer), and OK takes the device over, so the plan reaches it and closes.
TEST_F(E2EGeraetWechselTest, ClosingOnADeviceAnotherPcHoldsAsksWhoHoldsItAndTakesItOver)
{
    // The operator's boxes on, as in a session at the screen.
    PlanProgrammTest::starten({.wieMain = true, .meldungen = true});
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("VorDerUebernahme", kMittwoch, kZeit1013);
    geraetAus();
    m_geraetKonfig.heldBy = fakecoder::Holder{"AndererPC", "10.1.2.3"};
    geraetAn();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(m_fake->heldByOther());

    boxen.clear();
    antworten[text(710)] = texts::kIdErzwingen;
    antworten[text(2548)] = texts::kIdNo;
    waehlen("Alpha", Qt::MatchContains);
    bool gefragt = false;
    for (const texts::BoxAnfrage& b : boxen) {
        EXPECT_EQ(b.text.find("Abord"), std::string::npos) << b.text;
        if (b.caption == text(710) && b.text.find("AndererPC") != std::string::npos &&
            b.text.find("10.1.2.3") != std::string::npos)
            gefragt = true;
    }
    EXPECT_TRUE(gefragt) << "boxes:\n" << boxenText() << "plan open: " << exchange::Plan().bPlanOffen;
    EXPECT_FALSE(m_fake->heldByOther());
    EXPECT_FALSE(exchange::Plan().bPlanOffen) << boxenText();
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1013)), std::string::npos) << boxenText();
}

}  // namespace
}  // namespace kavro::kavroplan::test

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
