// The settings dialog's round trips with an open plan, through the program's
// wiring against the simulated device: the free-space check reconnects to
// the open device and leaves the plan as it was (its clock and status run,
// an edit afterwards is sent when the plan closes); a page change asks
// nothing; the page "Sendeplan" shows the open device's modules while a job
// waits, also for the plan the start opened by itself. The mixing-formula
// question of an opening leads to a usable dialog, and the dialog never
// opens a plan itself.
#include "E2EGeraetFixture.h"

#include "exchange/DatenHolenAuftraege.h"
#include "planner/settings/ui/SendeplanSeite.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/TMischformel.h"
#include "planner/settings/ui/VideotextTab.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

namespace kavro::kavroplan::test {
namespace {

using kavro::planner::settings::ui::TGeraeteKonfiguration;

constexpr std::int32_t kMittwoch = 3;
constexpr std::int32_t kZeit1013 = 10 * 90000 + 13 * 1500;

class E2EEinstellungenPlanTest : public E2EGeraetTest
{
protected:
    std::string text(int nr) const { return texts::GetTextSprache(nr); }
    TGeraeteKonfiguration& dialog() { return *m_anwendung->einstellungen(); }

    void seite(TGeraeteKonfiguration& d, int s)
    {
        d.PageControl1->setCurrentIndex(s);
        QCoreApplication::processEvents();
    }

    std::int32_t planAendern() { return platzieren("NachDemDialog", kMittwoch, kZeit1013); }
};

// "Aktualisieren" (free space) with the plan open, then a move to
// "Programm-Einstellungen" and "Schließen": the plan stays open with its
// device, clock and status; no question about jobs, none dropped; an edit
// afterwards reaches the device when the plan closes.
TEST_F(E2EEinstellungenPlanTest, TheFreeSpaceCheckLeavesTheOpenPlanWorking)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(exchange::AuftraegeAnstehend()) << listeText();
    const int zeilen = exchange::Auftraege().Anzahl();
    boxen.clear();

    const bool gezeigt = einstellungen([&](TGeraeteKonfiguration& d) {
        d.btnFreierSpeicher->click();
        EXPECT_FALSE(d.edtFreierSpeicher->text().isEmpty()) << boxenText();
        seite(d, TGeraeteKonfiguration::SeiteFarben);
    });
    ASSERT_TRUE(gezeigt);
    EXPECT_FALSE(boxGezeigt(2548)) << boxenText();
    EXPECT_EQ(exchange::Auftraege().Anzahl(), zeilen) << listeText();
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    EXPECT_EQ(common::Zustand().oKavro.KundenNr, kAlpha);
    EXPECT_TRUE(fenster().timBlock.isActive()) << "the plan's clock stopped";
    EXPECT_FALSE(exchange::SM_Connected());

    planAendern();
    antworten[text(2548)] = texts::kIdNo;
    fenster().menVerbindungTrennen->trigger();
    EXPECT_FALSE(exchange::Plan().bPlanOffen) << boxenText();
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1013)), std::string::npos);
}

// The page "Sendeplan" with a job waiting (the standard picture the
// opening queued): no question, and the module grid shows the open device's
// modules.
TEST_F(E2EEinstellungenPlanTest, TheSendPlanPageShowsItsValuesWhileAJobWaits)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(exchange::AuftraegeAnstehend()) << listeText();
    boxen.clear();
    int zeilen = -1;
    bool frei = false;
    ASSERT_TRUE(einstellungen([&](TGeraeteKonfiguration& d) {
        seite(d, TGeraeteKonfiguration::SeiteSendeplan);
        zeilen = d.Sendeplan->grdEncoder->rowCount();
        frei = d.Sendeplan->grdEncoder->isEnabled();
    }));
    EXPECT_TRUE(boxen.empty()) << boxenText();
    EXPECT_GT(zeilen, 7);
    EXPECT_TRUE(frei);
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    EXPECT_TRUE(exchange::AuftraegeAnstehend());
}


// The program's own setting to fetch a device's data when it is chosen: the
// start opens the chosen device's plan by itself.
class E2EEinstellungenHolenTest : public E2EEinstellungenPlanTest
{
protected:
    void installieren(PlanInstallation& i) override { i.getDataOnLoad = true; }
};

// The plan the start opened by itself, with the standard-picture job the
// opening queued: every page is visited, twice (the dialog shows again at
// the page it was left on); nothing asks, the plan stays open with its job,
// and "Sendeplan" shows the device's modules each time.
TEST_F(E2EEinstellungenHolenTest, ThePagesOfThePlanTheStartOpenedAskNothing)
{
    starten();
    fenster().timRootSichernTimer();
    ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
    ASSERT_TRUE(exchange::AuftraegeAnstehend()) << listeText();
    const int zeilen = exchange::Auftraege().Anzahl();
    boxen.clear();
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        std::vector<int> module;
        std::vector<bool> frei;
        ASSERT_TRUE(einstellungen([&](TGeraeteKonfiguration& d) {
            for (int s : {TGeraeteKonfiguration::SeiteSendeplan, TGeraeteKonfiguration::SeiteKanalbilder,
                          TGeraeteKonfiguration::SeiteFarben, TGeraeteKonfiguration::SeiteGeraet,
                          TGeraeteKonfiguration::SeiteSendeplan}) {
                seite(d, s);
                if (s == TGeraeteKonfiguration::SeiteSendeplan) {
                    module.push_back(d.Sendeplan->grdEncoder->rowCount());
                    frei.push_back(d.Sendeplan->grdEncoder->isEnabled());
                }
            }
        }));
        EXPECT_TRUE(boxen.empty()) << boxenText();
        EXPECT_EQ(module, (std::vector<int>{8, 8}));
        EXPECT_EQ(frei, (std::vector<bool>{true, true}));
        EXPECT_TRUE(exchange::Plan().bPlanOffen);
        EXPECT_EQ(exchange::Auftraege().Anzahl(), zeilen) << listeText();
        EXPECT_TRUE(exchange::AuftraegeAnstehend()) << listeText();
    }
}

// A device that edits teletext, with two page files and no mixing formula
// yet: opening its plan asks for the formula.
class E2EMischformelTest : public E2EEinstellungenPlanTest
{
protected:
    // The player's slot carries teletext.
    void konfigurieren(fakecoder::FakeConfig& cfg) override
    {
        devicelink::RPlayStatus p1;
        p1.PlanByte = 1;
        p1.Status = 4;
        p1.ClusterBits = 24;
        p1.SlotWoerter[1] = 0x1F;
        p1.SlotWoerter[4] = 0x1F | (2u << 16);
        cfg.playStatus = {devicelink::writePlayStatus(p1)};
    }
    void installieren(PlanInstallation& i) override
    {
        i.geraete.front().videotext = true;
        const fs::path seiten = m_installation.path() / "App" / "KavroPage";
        fs::create_directories(seiten);
        for (const char* name : {"Nachrichten.ZTW", "Wetter.ZTW"})
            fs::copy_file(fs::path(KAVRO_BIN_DIR) / "App" / "LeerZTW.ZT", seiten / name);
    }
};

// The formula question answered "correct it": the settings show at the
// teletext page, visible and usable; a formula typed there is kept when they
// close, and "Einstellungen" opens them again afterwards.
TEST_F(E2EMischformelTest, TheFormulaQuestionLeadsToAUsableDialogThatOpensAgain)
{
    starten();
    int fragen = 0;
    bool sichtbar = false;
    int seiteGezeigt = -1;
    bool formelFrei = false;
    QTimer waechter;
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* frage = qobject_cast<planner::settings::ui::TMischformel*>(w)) {
            ++fragen;
            frage->btnOK->click();
            return;
        }
        TGeraeteKonfiguration* d = m_anwendung->einstellungen();
        if (w != d || sichtbar)
            return;
        sichtbar = d->isVisible();
        seiteGezeigt = d->PageControl1->currentIndex();
        formelFrei = d->Videotext->edtVTMischformel->isEnabled();
        d->Videotext->edtVTMischformel->setPlainText("Nachrichten+Wetter");
        d->Button1->click();
    });
    waechter.start(20);
    alphaOeffnen();
    waechter.stop();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(fragen, 1) << boxenText();
    EXPECT_TRUE(sichtbar);
    EXPECT_EQ(seiteGezeigt, TGeraeteKonfiguration::SeiteVideotext);
    EXPECT_TRUE(formelFrei);
    EXPECT_FALSE(dialog().isVisible()) << boxenText();
    EXPECT_EQ(common::Zustand().iniGeraeteNrKavroPage->readString("Transmit", "Senden"), "Nachrichten+Wetter");

    bool wieder = false;
    ASSERT_TRUE(einstellungen([&](TGeraeteKonfiguration& d) { wieder = d.isVisible(); }));
    EXPECT_TRUE(wieder);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
}


class E2EMischformelHolenTest : public E2EMischformelTest
{
protected:
    void installieren(PlanInstallation& i) override
    {
        E2EMischformelTest::installieren(i);
        i.getDataOnLoad = true;
    }
};

// The start's own opening asks for the formula and is cancelled: no plan is
// open. "Einstellungen" then shows the dialog (twice) without opening the
// plan or asking again; its plan pages stay greyed.
TEST_F(E2EMischformelHolenTest, AfterACancelledFormulaTheSettingsOpenWithoutAPlan)
{
    starten();
    int fragen = 0;
    QTimer waechter;
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        if (auto* frage = qobject_cast<planner::settings::ui::TMischformel*>(QApplication::activeModalWidget())) {
            ++fragen;
            frage->btnAbbrechen->click();
        }
    });
    waechter.start(20);
    fenster().timRootSichernTimer();
    ASSERT_EQ(fragen, 1) << boxenText();
    ASSERT_FALSE(exchange::Plan().bPlanOffen);
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        bool sendeplanFrei = true;
        ASSERT_TRUE(einstellungen([&](TGeraeteKonfiguration& d) {
            seite(d, TGeraeteKonfiguration::SeiteSendeplan);
            sendeplanFrei = d.Sendeplan->grdEncoder->isEnabled();
        }));
        EXPECT_EQ(fragen, 1);
        EXPECT_FALSE(exchange::Plan().bPlanOffen);
        EXPECT_FALSE(sendeplanFrei);
        EXPECT_FALSE(dialog().isVisible());
    }
    EXPECT_EQ(common::Zustand().oKavro.GeraeteIndex, fenster().cmbKundenNr->findText("Alpha", Qt::MatchContains));
}

}  // namespace
}  // namespace kavro::kavroplan::test
