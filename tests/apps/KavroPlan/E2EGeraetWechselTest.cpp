// The operator's device work against the simulated device while the program
// does its own: another device chosen while a plan is open opens the chosen
// device's plan, from its archive when it cannot be reached (as a start with
// it current does); F9 pressed or another device chosen while the
// program's own status poll holds the device waits for the poll and goes.
#include "E2EGeraetFixture.h"

#include "common/Zeitfunktionen.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "support/Angeboten.h"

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
