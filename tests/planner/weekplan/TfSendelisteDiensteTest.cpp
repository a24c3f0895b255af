// What the other rooms ask of the main window, driven from their side and
// seen in the window offscreen: the settings' helper line and send-plan
// page, the catalogue's view ticks, a block's new length on the helper line,
// the maintenance reset's refresh and the audio choice.
#include "planner/weekplan/ui/TfSendeliste.h"

#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "exchange/Uhr.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/BlockDauer.h"
#include "planner/settings/ProgrammEinstellungen.h"
#include "planner/settings/SendeplanAenderungen.h"
#include "planner/settings/SendeplanTabellen.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/WochenplanDienste.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/PlanSchwebe.h"
#include "planner/weekplan/ui/ZeitSpalteAnzeige.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"
#include "support/planner/NahtRekorder.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using kavro::planner::Hauptfenster;
using kavro::planner::weekplan::ui::TfSendeliste;
using kavro::platform::test::TempDir;
namespace texts = kavro::texts;
namespace weekplan = kavro::planner::weekplan;

namespace {

class DiensteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kavro::testsupport::QtAnwendungStarten();
        ::setenv("HOME", m_home.path().c_str(), 1);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        ASSERT_FALSE(kavro::common::PfadeEinrichten(m_programm.path(), kavro::common::Zustand().pfad));
        texts::BoxPresenterSetzen([](const texts::BoxAnfrage&) { return texts::BoxAntwort{texts::kIdOk, false}; });
        m_fenster = std::make_unique<TfSendeliste>();
        m_fenster->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        weekplan::Wochenplan& modell = weekplan::WochenplanModell();
        modell.HilfslinienObjekte.clear();
        modell.Grids.clear();
        m_fenster->close();
        m_fenster.reset();
        texts::BoxPresenterSetzen(nullptr);
        kavro::exchange::UhrSetzen(std::nullopt);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
    }
    static QColor flaeche(const QWidget* w) { return w->palette().color(QPalette::Window); }

    TempDir m_home;
    TempDir m_programm;
    kavro::test::NahtRekorder naht;  // the catalogue, settings dialog and transfer window beside the window
    std::unique_ptr<TfSendeliste> m_fenster;
};

// The settings dialog's helper-line colour and thickness reach the lines the
// operator sees at once: the time line of the plan area and the two
// insertion lines of a block drag.
TEST_F(DiensteTest, TheSettingsHelperLineColoursAndSizesTheDrawnLines)
{
    TfSendeliste& f = *m_fenster;
    kavro::planner::settings::ProgrammEinstellungen einstellungen;
    einstellungen.Laden();

    einstellungen.HilfslinieFarbe(0x0000FF);  // red, as Windows stores colours
    const QColor rot(255, 0, 0);
    EXPECT_EQ(flaeche(f.Plangitter->plHilfslinie), rot);
    EXPECT_EQ(flaeche(f.Schwebe->plHilfslinieBlockVor), rot);
    EXPECT_EQ(flaeche(f.Schwebe->plHilfslinieBlockNach), rot);

    einstellungen.HilfslinieHoehe(3);
    EXPECT_EQ(flaeche(f.Plangitter->plHilfslinie), rot) << "the colour stays with a new thickness";
    // The time line follows the mouse over the time column with that thickness.
    f.Plangitter->grdZeit->MausBewegt(120);
    EXPECT_FALSE(f.Plangitter->plHilfslinie->isHidden());
    EXPECT_EQ(f.Plangitter->plHilfslinie->height(), 3);
    EXPECT_EQ(f.Schwebe->LinienHoehe(), 3);

    // A colour scheme sets both back: black, one pixel.
    einstellungen.SchemaWaehlen(0);
    EXPECT_EQ(flaeche(f.Plangitter->plHilfslinie), QColor(0, 0, 0));
    f.Plangitter->grdZeit->MausBewegt(140);
    EXPECT_EQ(f.Plangitter->plHilfslinie->height(), 1);
    EXPECT_EQ(f.Schwebe->LinienHoehe(), 1);
}

// The catalogue builds its grids only while their views are ticked.
TEST_F(DiensteTest, TheCatalogueReadsTheViewTicks)
{
    TfSendeliste& f = *m_fenster;
    struct Fall {
        bool block, datei;
    };
    for (const Fall fall : {Fall{false, false}, Fall{true, false}, Fall{false, true}, Fall{true, true}}) {
        f.PanelAnsichten[weekplan::PanelBlock]->setChecked(fall.block);
        f.PanelAnsichten[weekplan::PanelDatei]->setChecked(fall.datei);
        EXPECT_EQ(Hauptfenster().BlockKatalogAngezeigt(), fall.block) << fall.block << fall.datei;
        EXPECT_EQ(Hauptfenster().DateiKatalogAngezeigt(), fall.datei) << fall.block << fall.datei;
    }
}

// The send-plan page: choosing an EPG source switches the main window's EPG
// menu, panel and picture; a changed player logo mode repaints the device
// functions from the session's state.
TEST_F(DiensteTest, TheSendPlanPageSwitchesEPGAndRepaintsTheDeviceFunctions)
{
    TfSendeliste& f = *m_fenster;
    kavro::common::KavroZustand& z = kavro::common::Zustand();
    z.iniGeraeteNr = std::make_shared<kavro::platform::IniFile>(m_home.path() / "4711.ini");
    kavro::exchange::Plan().bPlanOffen = true;
    kavro::planner::settings::SendeplanTabellen t;
    t.EPG = {{"Kanal", "", ""}, {"P1", "", ""}};
    t.EPGWahlen = {kavro::planner::settings::Auswahl{{"Aus", "Sendeplan"}, {"", "P"}, 0}};
    kavro::planner::settings::SendeplanAenderungen seite(t);
    ASSERT_FALSE(f.menEPGbearbeiten->isEnabled());

    seite.EPGWaehlen(1, 1);
    EXPECT_TRUE(f.menEPGbearbeiten->isEnabled());
    EXPECT_TRUE(f.panelEPG->isEnabled());
    EXPECT_TRUE(f.imgEPG->isEnabled());
    EXPECT_EQ(f.imgEPG->property("Bild").toString(), "imgEPGAktiviert");

    seite.EPGWaehlen(1, 0);
    EXPECT_FALSE(f.menEPGbearbeiten->isEnabled());
    EXPECT_FALSE(f.panelEPG->isEnabled());
    EXPECT_EQ(f.imgEPG->property("Bild").toString(), "imgEPGDeaktiviert");

    // Another system writing the week plan leaves the EPG off whatever is chosen.
    kavro::exchange::Plan().ExternerZugriff = true;
    seite.EPGWaehlen(1, 1);
    EXPECT_FALSE(f.menEPGbearbeiten->isEnabled());
    EXPECT_FALSE(f.panelEPG->isEnabled());
    kavro::exchange::Plan().ExternerZugriff = false;

    // The logo mode choice repaints the device functions: teletext editing
    // follows the device's switch.
    t.Logo = {std::vector<std::string>(10), std::vector<std::string>(10)};
    for (const bool videotext : {false, true, false}) {
        z.oKavro.VideotextBearbeiten = videotext;
        seite.PlayerLogoArt(1, 0);
        EXPECT_EQ(f.imgVideoText->isEnabled(), videotext);
        EXPECT_EQ(f.menVideotext->isEnabled(), videotext);
    }
}

// A block whose length changed in the catalogue: its box on the helper line
// takes the new height at once; the other block's box keeps its own.
TEST_F(DiensteTest, AChangedBlockLengthResizesItsHelperLineBox)
{
    TfSendeliste& f = *m_fenster;
    kavro::exchange::Plan().bPlanOffen = true;
    kavro::common::Zustand().oKavro.Clustergroesse = 16;
    weekplan::Wochenplan& modell = weekplan::WochenplanModell();
    weekplan::WochenplanDiensteVerdrahten(modell);
    // Wednesday 10:00:20: the boxes stand in Wednesday's grid from 10:01 on.
    kavro::exchange::UhrSetzen(kavro::common::DatumZeit{
        std::chrono::local_days{std::chrono::year{2026} / 12 / 16} + std::chrono::hours{10} + std::chrono::seconds{20}});
    // The block tick takes the device's time only with a working folder, which
    // this window has not: the helper line follows the set clock, not the hour
    // the test happens to run at (late in the evening a box would reach past
    // midnight into a second one).
    kavro::common::Zustand().GeraeteZeit = kavro::exchange::UhrJetzt();
    f.timBlockTimer();
    for (int t = 1; t <= 8; ++t) {
        auto g = std::make_shared<weekplan::TagesGrid>();
        g->Tag = t == 8 ? 3 : t;
        g->Index = t - 1;
        modell.Grids.push_back(g);
    }
    for (int i = 0; i < 2; ++i) {
        auto o = std::make_shared<weekplan::TTabellenObject>();
        o->BlockID = 5 + i;
        o->Name = i == 0 ? "Nachrichten" : "Wetter";
        o->iDauerOriginal = 45000 * (i + 1);  // 30 and 60 minutes
        modell.HilfslinienObjekte.push_back(o);
    }
    f.timHilfslinieTimer();
    const auto& boxen = f.HilfslinienBoxen();
    ASSERT_EQ(boxen.size(), 2u);
    ASSERT_EQ(boxen[0]->height(), 14);
    ASSERT_EQ(boxen[1]->height(), 29);

    kavro::planner::TagesRaster* raster = Hauptfenster().Tagesraster();
    ASSERT_NE(raster, nullptr);
    kavro::planner::catalogue::BlockDauerAuftrag auftrag;
    auftrag.BlockID = 5;
    auftrag.Dauer = 135000;  // 90 minutes
    kavro::planner::catalogue::BlockDauerInRastern(*raster, auftrag, [](std::int32_t, std::int32_t) {});
    EXPECT_EQ(boxen[0]->height(), 43);
    EXPECT_EQ(boxen[1]->height(), 29);
    EXPECT_EQ(modell.HilfslinienObjekte[0]->iDauerOriginal, 135000);
}

// After the maintenance dialog restarted the open plan's device: what the
// status panel showed of the old run goes, and the status poll runs exactly
// while the status view is shown.
TEST_F(DiensteTest, AfterAResetThePlayStatusStartsAfresh)
{
    TfSendeliste& f = *m_fenster;
    kavro::exchange::PlanZustand& plan = kavro::exchange::Plan();
    plan.bPlanOffen = true;
    kavro::common::Zustand().oKavro.SendeplanBearbeiten = true;
    for (const bool anzeige : {true, false}) {
        weekplan::Ansicht().SendestatusAngezeigt = anzeige;
        plan.LaufenderBlock.ScriptNr = 12;
        plan.LaufenderBlock.Name = "Nachrichten";
        f.grdDateienAktuell->setRowCount(3);
        f.timPlayList.stop();
        Hauptfenster().NachResetAktualisieren();
        EXPECT_EQ(plan.LaufenderBlock.ScriptNr, 0) << anzeige;
        EXPECT_TRUE(plan.LaufenderBlock.Name.empty()) << anzeige;
        EXPECT_EQ(f.timPlayList.isActive(), anzeige);
        EXPECT_EQ(f.grdDateienAktuell->rowCount(), anzeige ? 0 : 3);
        if (anzeige) {
            EXPECT_EQ(f.timPlayList.interval(), 1000);
        }
    }
}

// The catalogue's marked block chooses its audio number in the main
// window's audio choice; a number the list does not offer chooses the first
// entry.
TEST_F(DiensteTest, AMarkedBlockChoosesItsAudio)
{
    TfSendeliste& f = *m_fenster;
    f.AudioTexte = {"Audio intern", "A - Radio", "B - Musik"};
    f.iAudioArray = {0, 1, 2};
    const std::pair<std::uint8_t, std::int32_t> faelle[] = {{2, 2}, {1, 1}, {7, 0}, {0, 0}, {2, 2}};
    for (const auto& [nr, gewaehlt] : faelle) {
        Hauptfenster().AudioWaehlen(nr);
        EXPECT_EQ(f.AudioGewaehlt(), gewaehlt) << int(nr);
    }
}

}  // namespace
