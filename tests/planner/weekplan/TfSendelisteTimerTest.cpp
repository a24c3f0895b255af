// The main window's timers offscreen: the UI-state tick keeps the send
// controls with a pending change and queues its device-data job once however
// many ticks pass, the halt button blinks once a second, the block timer's
// clock stays empty without a device offset, and the helper line's queue
// shows as boxes in today's grid.
#include "planner/weekplan/ui/TfSendeliste.h"

#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Uhr.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "platform/TempDir.h"
#include "support/plandienste/TransferFensterFake.h"
#include "support/planner/NahtRekorder.h"
#include "exchange/PlaySCRFixture.h"
#include "planner/weekplan/ui/PlanSchwebe.h"
#include "planner/HauptfensterDienste.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "exchange/PlanDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/ui/ZeitSpalteAnzeige.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/TagesGrid.h"

#include <QMenu>
#include <QMouseEvent>
#include <tuple>
#include <cstdlib>
#include <ctime>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using kavro::planner::weekplan::ui::TfSendeliste;
using kavro::platform::test::TempDir;
namespace texts = kavro::texts;

namespace {

class TfSendelisteTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("HOME", m_home.path().c_str(), 1);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        kavro::exchange::Auftraege().ListeLeeren();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        ASSERT_FALSE(kavro::common::PfadeEinrichten(m_programm.path(), kavro::common::Zustand().pfad));
        // The per-PC working folder an opened plan works in.
        std::filesystem::create_directories(kavro::common::Zustand().pfad.Data_User);
        texts::BoxPresenterSetzen([](const texts::BoxAnfrage&) { return texts::BoxAntwort{texts::kIdOk, false}; });
        m_fenster = std::make_unique<TfSendeliste>();
        m_fenster->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        m_fenster->close();
        m_fenster.reset();
        texts::BoxPresenterSetzen(nullptr);
        kavro::exchange::Auftraege().ListeLeeren();
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
    }
    // The rows of the transfer list whose title is the text.
    int auftraege(const std::string& titel)
    {
        int n = 0;
        const auto& l = kavro::exchange::Auftraege();
        for (int i = 1; i <= l.Anzahl(); ++i)
            n += l.Zeile(i).Auftrag.Name == titel ? 1 : 0;
        return n;
    }

    TempDir m_home;
    TempDir m_programm;
    kavro::test::NahtRekorder naht;  // the catalogue and settings dialog beside the window
    kavro::test::TransferFensterFake transfer;
    std::unique_ptr<TfSendeliste> m_fenster;
};

TEST_F(TfSendelisteTimerTest, APendingChangeQueuesOneDeviceDataJob)
{
    TfSendeliste& f = *m_fenster;
    f.PanelAnsichten.back()->setChecked(false);
    kavro::exchange::Plan().bPlanOffen = true;
    kavro::exchange::Plan().PlaySCRVeraltetSetzen("geaendert");
    for (int tick = 0; tick < 30; ++tick)
        f.timbSendeDatenTimer();
    EXPECT_TRUE(f.panelSenden->isEnabled());
    EXPECT_TRUE(f.menSenden->isEnabled());
    EXPECT_TRUE(kavro::exchange::Plan().bDatenGeaendert);
    ASSERT_GE(kavro::exchange::Auftraege().Anzahl(), 1) << "no job queued";
    EXPECT_EQ(kavro::exchange::Auftraege().Zeile(1).Auftrag.Name, texts::GetTextSprache(1862));
    EXPECT_EQ(auftraege(texts::GetTextSprache(1862)), 1);
    // The transfer window is raised once (the transfer view was not shown).
    EXPECT_EQ(transfer.protokoll.anzahl("FensterZeigen"), 1u);
    EXPECT_TRUE(transfer.laden) << "the load button follows the waiting job";

    // Read-only work: everything pending is dropped and the panel goes off.
    kavro::common::Zustand().oKavro.Schreibschutz = true;
    f.timbSendeDatenTimer();
    EXPECT_FALSE(kavro::exchange::Plan().bDatenGeaendert);
    EXPECT_FALSE(f.panelSenden->isEnabled());
    EXPECT_FALSE(f.menSenden->isEnabled());
}

// The device-update job's row says why the update is due; the reason is
// used up with it, so a later change gives its own.
TEST_F(TfSendelisteTimerTest, TheDeviceDataJobShowsWhyItIsDue)
{
    TfSendeliste& f = *m_fenster;
    f.PanelAnsichten.back()->setChecked(false);
    kavro::exchange::Plan().bPlanOffen = true;
    kavro::exchange::Plan().PlaySCRVeraltetSetzen("Block/Bloecke an Hilfslinie");
    for (int tick = 0; tick < 30; ++tick)
        f.timbSendeDatenTimer();
    ASSERT_EQ(auftraege(texts::GetTextSprache(1862)), 1);
    const kavro::exchange::Auftragsliste& liste = kavro::exchange::Auftraege();
    EXPECT_EQ(liste.Zeile(1).Zellen[kavro::exchange::Spalte::Status], "Block/Bloecke an Hilfslinie");
    EXPECT_TRUE(kavro::exchange::Plan().sSendenGrundCaption.empty());
}

TEST_F(TfSendelisteTimerTest, HaltedPlayOutBlinksOnceASecond)
{
    TfSendeliste& f = *m_fenster;
    kavro::exchange::Plan().bPlanOffen = true;
    kavro::common::Zustand().oKavro.angehalten = true;
    f.timbSendeDatenTimer();
    const QString vorher = f.imgHalt->property("Bild").toString();
    std::vector<QString> bilder;
    for (int tick = 0; tick < 30; ++tick) {
        f.timbSendeDatenTimer();
        const QString jetzt = f.imgHalt->property("Bild").toString();
        if (bilder.empty() ? jetzt != vorher : jetzt != bilder.back())
            bilder.push_back(jetzt);
    }
    EXPECT_EQ(bilder, (std::vector<QString>{"imgHaltAktiv", "imgHaltDeaktiv", "imgHaltAktiv"}));
}

TEST_F(TfSendelisteTimerTest, WithoutTheTransferWindowTheTickDoesNothing)
{
    TfSendeliste& f = *m_fenster;
    kavro::planner::Transfer().Vorhanden = [] { return false; };
    kavro::exchange::Plan().bPlanOffen = true;
    kavro::exchange::Plan().PlaySCRVeraltetSetzen("geaendert");
    kavro::common::Zustand().oKavro.angehalten = true;
    const QString halt = f.imgHalt->property("Bild").toString();
    for (int tick = 0; tick < 25; ++tick)
        f.timbSendeDatenTimer();
    EXPECT_FALSE(kavro::exchange::Plan().bDatenGeaendert);
    EXPECT_EQ(kavro::exchange::Auftraege().Anzahl(), 0);
    EXPECT_EQ(f.imgHalt->property("Bild").toString(), halt);
}

TEST_F(TfSendelisteTimerTest, WithoutADeviceOffsetTheClockLabelsStayEmpty)
{
    TfSendeliste& f = *m_fenster;
    kavro::exchange::Plan().bPlanOffen = true;
    const kavro::common::DatumZeit mittwoch{std::chrono::local_days{std::chrono::year{2026} / 12 / 16} +
                                            std::chrono::hours{10}};
    kavro::exchange::UhrSetzen(mittwoch);
    kavro::exchange::Plan().GeraeteZeitVersatz = 3600;  // measured, but not reported by a clock read
    f.lblZeit->setText("alt");
    f.timBlockTimer();
    EXPECT_TRUE(f.lblZeit->text().isEmpty());
    EXPECT_TRUE(f.lblNurZeit->text().isEmpty());
    EXPECT_EQ(kavro::common::Zustand().GeraeteZeit, mittwoch);
    kavro::exchange::UhrSetzen(std::nullopt);
}

// Without the working folder (a plan whose folder went away) the block
// timer does nothing, not even the clock.
TEST_F(TfSendelisteTimerTest, TheBlockTimerWaitsForTheWorkingFolder)
{
    TfSendeliste& f = *m_fenster;
    kavro::exchange::Plan().bPlanOffen = true;
    const kavro::common::DatumZeit mittwoch{std::chrono::local_days{std::chrono::year{2026} / 12 / 16} +
                                            std::chrono::hours{10}};
    kavro::exchange::UhrSetzen(mittwoch);
    kavro::exchange::Plan().GeraeteZeitVersatz = 60;
    kavro::exchange::Dienste().GeraeteZeitAnzeigen("");  // the device clock was read
    struct Fall {
        const char* name;
        bool ordner;
        const char* uhr;
    };
    const Fall faelle[] = {{"folder missing", false, "alt"}, {"folder there", true, "10:01:00"}};
    const std::string ordner = kavro::common::Zustand().pfad.Data_User;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        if (fall.ordner)
            std::filesystem::create_directories(ordner);
        else
            std::filesystem::remove_all(ordner);
        f.lblNurZeit->setText("alt");
        f.timBlockTimer();
        EXPECT_EQ(f.lblNurZeit->text().toStdString(), fall.uhr);
    }
    // The clock's labels have the room of their whole text: the seconds are
    // never cut.
    for (QLabel* uhr : {f.lblZeit, f.lblNurZeit}) {
        uhr->setText(uhr == f.lblZeit ? "15.12.2026 18:20:44" : "18:20:44");
        EXPECT_GE(uhr->minimumWidth(), uhr->fontMetrics().horizontalAdvance(uhr->text())) << uhr->objectName().toStdString();
    }
    kavro::exchange::UhrSetzen(std::nullopt);
}

// Ctrl+H with nothing marked queues nothing but starts the helper-line timer;
// with two marked plan cells it queues both, and today's grid shows two boxes
// from the next full minute, the first with its start time.
TEST_F(TfSendelisteTimerTest, CtrlHQueuesTheMarkedCells)
{
    TfSendeliste& f = *m_fenster;
    kavro::exchange::Plan().bPlanOffen = true;
    kavro::common::Zustand().oKavro.Clustergroesse = 16;
    QTest::keyClick(&f, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(kavro::exchange::Plan().Hilfslinie.empty());
    EXPECT_TRUE(f.HilfslinienBoxen().empty());

    // Two marked cells of blocks 5 and 6 (no plan tables here: the entries
    // cannot be written, so nothing is queued and the failure is logged).
    auto& modell = kavro::planner::weekplan::WochenplanModell();
    for (int id : {5, 6}) {
        auto o = std::make_shared<kavro::planner::weekplan::TTabellenObject>();
        o->BlockID = id;
        o->Name = "Block" + std::to_string(id);
        modell.SelektierteObjekte.push_back(o);
    }
    QTest::keyClick(&f, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(kavro::exchange::Plan().Hilfslinie.empty());
    modell.SelektierteObjekte.clear();

    // Queued objects show as boxes in today's grid: Wednesday 10:00:20, so
    // from 10:01 (290 pixels below midnight at zoom 1) downwards.
    kavro::exchange::UhrSetzen(kavro::common::DatumZeit{
        std::chrono::local_days{std::chrono::year{2026} / 12 / 16} + std::chrono::hours{10} + std::chrono::seconds{20}});
    f.timBlockTimer();  // the device clock value follows (no device offset: the PC's)
    for (int t = 1; t <= 8; ++t) {
        auto g = std::make_shared<kavro::planner::weekplan::TagesGrid>();
        g->Tag = t == 8 ? 3 : t;
        g->Index = t - 1;
        modell.Grids.push_back(g);
    }
    for (int i = 0; i < 2; ++i) {
        auto o = std::make_shared<kavro::planner::weekplan::TTabellenObject>();
        o->BlockID = 5 + i;
        o->Name = i == 0 ? "Nachrichten" : "Wetter";
        o->iDauerOriginal = 45000 * (i + 1);  // 30 and 60 minutes
        o->bHilfslinienObjekt = true;
        modell.HilfslinienObjekte.push_back(o);
    }
    f.timHilfslinieTimer();
    EXPECT_TRUE(f.timHilfslinie.isActive());
    const auto& boxen = f.HilfslinienBoxen();
    ASSERT_EQ(boxen.size(), 2u);
    EXPECT_EQ(boxen[0]->objectName(), "oPanelHilfslinie0");
    EXPECT_EQ(boxen[1]->objectName(), "oPanelHilfslinie1");
    EXPECT_EQ(boxen[0]->parentWidget(), f.Plangitter->Grid(3)) << "Wednesday's grid";
    EXPECT_EQ(boxen[0]->geometry(), QRect(0, 10 + 290, f.Plangitter->Grid(3)->width(), 14));
    EXPECT_EQ(boxen[1]->y(), 10 + 290 + 15);
    EXPECT_EQ(boxen[1]->height(), 29);
    auto* erste = boxen[0]->findChild<QLabel*>("oGrdHilfslinie0");
    auto* zweite = boxen[1]->findChild<QLabel*>("oGrdHilfslinie1");
    ASSERT_NE(erste, nullptr);
    ASSERT_NE(zweite, nullptr);
    EXPECT_EQ(erste->text(), "10:00:20 Nachrichten");
    EXPECT_EQ(zweite->text(), "---> Wetter");
    // The mouse over a box brings the hover panel over it, for its object.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QLabel* zelle = i == 0 ? erste : zweite;
        QMouseEvent ueber(QEvent::MouseMove, QPointF(5, 5), zelle->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(zelle, &ueber);
        EXPECT_TRUE(f.Schwebe->panBlock->isVisibleTo(f.Plangitter));
        EXPECT_EQ(kavro::planner::weekplan::PlanBearbeitungModell().Selektion.AktuellesObjekt,
                  modell.HilfslinienObjekte[static_cast<std::size_t>(i)]);
        const QPoint oben = f.Schwebe->panBlock->mapTo(f.Plangitter, QPoint(0, 0));
        EXPECT_EQ(oben.y(), boxen[static_cast<std::size_t>(i)]->mapTo(f.Plangitter, QPoint(0, 0)).y());
    }
    f.Schwebe->Verstecken();
    kavro::exchange::UhrSetzen(std::nullopt);
    EXPECT_EQ(kavro::exchange::Plan().sSendenGrundCaption, texts::GetTextSprache(1190));
    modell.HilfslinienObjekte.clear();
    modell.Grids.clear();
    f.HilfslinieLeeren();
    EXPECT_TRUE(f.HilfslinienBoxen().empty());
}

// Ctrl+S is one window action: with a plan open it opens the catalogue's
// block-start dialog for the pop-up's cell (its block, name and audio),
// never in read-only work or during a restore; the plan's pop-up offers the
// same command as "Starten ...".
TEST_F(TfSendelisteTimerTest, CtrlSStartsThePopupCellsBlock)
{
    TfSendeliste& f = *m_fenster;
    std::vector<std::tuple<std::int32_t, std::string, std::int32_t>> gestartet;
    kavro::planner::Fenster().BlockStarten = [&](std::int32_t b, const std::string& n, std::int32_t a) {
        gestartet.emplace_back(b, n, a);
    };
    auto zelle = std::make_shared<kavro::planner::weekplan::TTabellenObject>();
    zelle->ID = 12;
    zelle->BlockID = 7;
    zelle->Name = "Wetter";
    zelle->iAudio = 2;
    kavro::planner::weekplan::PlanBearbeitungModell().Selektion.PopupObjekt = zelle;

    f.Blocksofortstarten1->trigger();
    EXPECT_TRUE(gestartet.empty()) << "no plan open";
    kavro::exchange::Plan().bPlanOffen = true;
    EXPECT_EQ(f.Blocksofortstarten1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    f.Blocksofortstarten1->trigger();
    ASSERT_EQ(gestartet.size(), 1u);
    EXPECT_EQ(gestartet[0], std::make_tuple(7, std::string("Wetter"), 2));
    ASSERT_NE(f.popBlockStart, nullptr);
    EXPECT_TRUE(f.popBlock->actions().contains(f.popBlockStart));
    EXPECT_TRUE(f.popBlockStart->shortcut().isEmpty()) << "the key stays the window's";
    f.popBlockStart->trigger();
    EXPECT_EQ(gestartet.size(), 2u);

    for (bool* sperre : {&kavro::common::Zustand().oKavro.Schreibschutz,
                         &kavro::common::Zustand().oKavro.Wiederherstellung}) {
        *sperre = true;
        f.Blocksofortstarten1->trigger();
        *sperre = false;
    }
    zelle->BlockID = -2;  // a filler
    f.Blocksofortstarten1->trigger();
    EXPECT_EQ(gestartet.size(), 2u);
    kavro::planner::weekplan::PlanBearbeitungModell().Selektion.PopupObjekt = nullptr;
    kavro::planner::Fenster().BlockStarten = nullptr;
}

// A click on a guide line freezes the time line and the next one frees it,
// as a click in the time column does.
TEST_F(TfSendelisteTimerTest, AClickOnAGuideLineTogglesTheTimeLine)
{
    TfSendeliste& f = *m_fenster;
    ASSERT_FALSE(f.Plangitter->bZeitlinieFest);
    for (QWidget* linie : {static_cast<QWidget*>(f.plHilfslinieBlockNach), static_cast<QWidget*>(f.plHilfslinie)}) {
        QMouseEvent druck(QEvent::MouseButtonPress, QPointF(1, 0), QPointF(1, 0), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(linie, &druck);
        EXPECT_TRUE(f.Plangitter->bZeitlinieFest);
        f.plHilfslinieClick();
        EXPECT_FALSE(f.Plangitter->bZeitlinieFest);
    }
}

// The files window opens for the pop-up's cell under the menu, never for a
// filler, and closes a second after the mouse moved on in the plan.
TEST_F(TfSendelisteTimerTest, FilesWindowOfThePopupCell)
{
    TfSendeliste& f = *m_fenster;
    kavro::planner::Fensterfabrik& fabrik = kavro::planner::Fenster();
    std::vector<std::string> protokoll;
    bool sichtbar = false;
    fabrik.BlockDateienZeigen = [&](std::int32_t id, std::int32_t blockID, std::int32_t beginn, std::int32_t tag,
                                    bool, const std::string& name) {
        protokoll.push_back("zeigen " + std::to_string(id) + " " + std::to_string(blockID) + " " +
                            std::to_string(beginn) + " " + std::to_string(tag) + " " + name);
        sichtbar = true;
    };
    fabrik.BlockDateienGroesse = [](std::int32_t) { return std::pair<int, int>{300, 200}; };
    fabrik.BlockDateienVerschieben = [&](std::int32_t blockID, int, int oben) {
        protokoll.push_back("verschieben " + std::to_string(blockID) + " " + std::to_string(oben));
    };
    fabrik.BlockDateienSichtbar = [&] { return sichtbar; };
    fabrik.BlockDateienVerbergen = [&] {
        protokoll.push_back("verbergen");
        sichtbar = false;
    };

    auto& sel = kavro::planner::weekplan::PlanBearbeitungModell().Selektion;
    auto fueller = std::make_shared<kavro::planner::weekplan::TTabellenObject>();
    fueller->ID = 0;
    fueller->BlockID = -2;
    sel.PopupObjekt = fueller;
    f.DateienFensterZeigen();
    EXPECT_TRUE(protokoll.empty()) << "a filler has no files window";

    auto zelle = std::make_shared<kavro::planner::weekplan::TTabellenObject>();
    zelle->ID = 12;
    zelle->BlockID = 7;
    zelle->Zeit = 90000;
    zelle->Tag = 3;
    zelle->Text = "Wetter";
    sel.PopupObjekt = zelle;
    f.iPopupY = 10;  // high on the screen: the window opens right under the menu
    f.DateienFensterZeigen();
    EXPECT_EQ(protokoll, (std::vector<std::string>{"zeigen 12 7 90000 3 Wetter", "verschieben 7 10"}));
    EXPECT_EQ(sel.AktuellesObjekt, zelle);

    f.DateienSchliessenVormerken();
    EXPECT_TRUE(f.timDateienSchliessen.isActive());
    f.timDateienSchliessenTimer();
    EXPECT_EQ(protokoll.back(), "verbergen");
    EXPECT_FALSE(f.timDateienSchliessen.isActive());
    f.DateienSchliessenVormerken();
    EXPECT_FALSE(f.timDateienSchliessen.isActive()) << "nothing open: nothing to close";

    sel.PopupObjekt = nullptr;
    sel.AktuellesObjekt = nullptr;
    fabrik.BlockDateienZeigen = nullptr;
    fabrik.BlockDateienGroesse = nullptr;
    fabrik.BlockDateienVerschieben = nullptr;
    fabrik.BlockDateienSichtbar = nullptr;
    fabrik.BlockDateienVerbergen = nullptr;
}

// With the device offset known the clock shows the device's time; the now
// marker follows it; a manual start whose end has passed is ended by the
// timer itself while no status poll follows the plan.
TEST_F(TfSendelisteTimerTest, BlockTimerClockMarkerAndLocalEnd)
{
    TfSendeliste& f = *m_fenster;
    kavro::exchange::Plan().bPlanOffen = true;
    kavro::common::Zustand().oKavro.SendeplanBearbeiten = true;
    kavro::exchange::UhrSetzen(kavro::common::DatumZeit{
        std::chrono::local_days{std::chrono::year{2026} / 12 / 16} + std::chrono::hours{9} + std::chrono::seconds{20}});
    kavro::exchange::Plan().GeraeteZeitVersatz = 3600;
    kavro::exchange::Dienste().GeraeteZeitAnzeigen("");  // the device clock was read
    f.Plangitter->HeuteSetzen(3);
    kavro::exchange::Plan().ManuellerBlock.ScriptNr = 41;
    kavro::exchange::Plan().ManuellerBlock.Ende = 9 * 90000;  // 09:00, before the device's 10:00:20
    kavro::exchange::Plan().bPlaySCRVeraltet = true;

    f.timBlockTimer();
    EXPECT_EQ(f.lblNurZeit->text(), "10:00:20");
    EXPECT_EQ(kavro::common::GeraeteZeitInFrames(), 10 * 90000 + 20 * 25);
    EXPECT_EQ(kavro::exchange::Plan().ManuellerBlock.ScriptNr, 0);
    EXPECT_TRUE(kavro::exchange::Plan().bPlaySCRVeraltet) << "the redraws keep the pending change";
    f.timBlockTimer();
    EXPECT_EQ(f.Plangitter->grdZeit->MarkenZeile(), 290) << "10:00 at zoom 1";
    kavro::exchange::UhrSetzen(std::nullopt);
}

// Choosing a plan entry due in 40 s that the script does not hold yet warns
// through the window factory's box, with its countdown; with
// AutomatischSenden it is sent once instead; 100 s ahead nothing happens.
TEST_F(TfSendelisteTimerTest, ADueChangeWarnsOrSends)
{
    TfSendeliste& f = *m_fenster;
    TempDir daten;
    kavro::exchange::test::PlanTabellen tabellen(daten.path());
    kavro::exchange::Plan().bPlanOffen = true;
    kavro::common::KavroGeraet& k = kavro::common::Zustand().oKavro;
    k.SendeplanBearbeiten = true;
    k.Clustergroesse = 16;
    k.SendeDauer = 750;
    k.Offline = true;  // the connection check passes without a device
    kavro::exchange::UhrSetzen(kavro::exchange::test::Mittwoch10Uhr());
    f.Plangitter->HeuteSetzen(3);
    std::vector<kavro::planner::Fensterfabrik::WarnungDaten> warnungen;
    kavro::planner::Fenster().BlockWarnung = [&](const kavro::planner::Fensterfabrik::WarnungDaten& d) {
        warnungen.push_back(d);
        return 0;  // closed
    };
    const std::int32_t block = tabellen.Block("Nachrichten");
    const std::int32_t bald = tabellen.Eintrag({block, 3, 10 * 90000 + 40 * 25});

    f.timBlockTimer();
    ASSERT_EQ(warnungen.size(), 1u);
    EXPECT_EQ(warnungen[0].iWarnBlockZeitID, bald);
    EXPECT_EQ(warnungen[0].iRestSekunden, 40);
    EXPECT_TRUE(warnungen[0].bPlatzierungVorhanden);
    EXPECT_EQ(transfer.protokoll.anzahl("AllesSenden"), 0u);

    // Sending everything pending includes the plan's own device update.
    kavro::exchange::Auftraege().ListeLeeren();
    kavro::exchange::Plan().bPlaySCRVeraltet = true;
    k.AutomatischSenden = true;
    f.timBlockTimer();
    EXPECT_EQ(warnungen.size(), 1u);
    EXPECT_EQ(transfer.protokoll.anzahl("AllesSenden"), 1u);
    ASSERT_EQ(kavro::exchange::Auftraege().Anzahl(), 1);
    EXPECT_TRUE(kavro::exchange::IstGeraeteUpdate(kavro::exchange::Auftraege().Zeile(1).Auftrag));
    kavro::exchange::Auftraege().ListeLeeren();

    // The same entry 100 s ahead lies outside the lead time and a minute.
    kavro::exchange::UhrSetzen(kavro::exchange::test::Mittwoch10Uhr() - std::chrono::seconds{60});
    k.AutomatischSenden = false;
    f.timBlockTimer();
    EXPECT_EQ(warnungen.size(), 1u);
    EXPECT_EQ(transfer.protokoll.anzahl("AllesSenden"), 1u);
    kavro::planner::Fenster().BlockWarnung = nullptr;
    kavro::exchange::UhrSetzen(std::nullopt);
}

// The helper line's upkeep finds the running manual start of today and
// notes its weekday; a catalogue start without an entry is read from the
// chosen player's note ([ManuellerBlockstart_1] Ende).
TEST_F(TfSendelisteTimerTest, UpkeepFindsTheRunningManualStart)
{
    TfSendeliste& f = *m_fenster;
    TempDir daten;
    kavro::exchange::test::PlanTabellen tabellen(daten.path());
    kavro::common::Zustand().iniGeraeteNr = std::make_shared<kavro::platform::IniFile>(daten.path() / "4711.ini");
    kavro::common::Zustand().oKavro.Clustergroesse = 16;
    kavro::exchange::UhrSetzen(kavro::exchange::test::Mittwoch10Uhr());
    kavro::common::Zustand().GeraeteZeit = kavro::exchange::test::Mittwoch10Uhr();
    kavro::exchange::PlanZustand& plan = kavro::exchange::Plan();
    plan.LaufenderBlock.ScriptNr = kavro::exchange::PlanZustand::HandstartScriptNr;
    tabellen.Inhalt(1001);
    const std::int32_t block = tabellen.Block("Manuell");
    const std::int32_t id = tabellen.Eintrag({block, 3, 9 * 90000 + 50 * 1500, "100000", 0, 0, -20261216});
    tabellen.Posten(-(id + 1), 1, 1001, 20 * 1500);

    // With the status display on, the current block is brought up to date
    // while the poll counts as busy; afterwards it is free again.
    kavro::planner::weekplan::Ansicht().SendestatusAngezeigt = true;
    std::vector<bool> beschaeftigt;
    const auto alt = kavro::planner::Hauptfenster().AktuellerBlockAktualisieren;
    kavro::planner::Hauptfenster().AktuellerBlockAktualisieren = [&] {
        beschaeftigt.push_back(f.Playout().Status.Beschaeftigt());
    };
    f.HilfslinieAktualisieren();
    kavro::planner::Hauptfenster().AktuellerBlockAktualisieren = alt;
    kavro::planner::weekplan::Ansicht().SendestatusAngezeigt = false;
    EXPECT_EQ(beschaeftigt, std::vector<bool>{true});
    EXPECT_FALSE(f.Playout().Status.Beschaeftigt());
    EXPECT_EQ(plan.ManuellerBlock.ScriptNr, id);
    EXPECT_EQ(plan.ManuellerBlockTag, 3);
    EXPECT_EQ(plan.ManuellerBlock.Ende, 10 * 90000 + 10 * 1500);
    // The helper line's send publishes a start with the block of its entry;
    // an entry that is gone leaves the block as it was.
    {
        const kavro::common::TAktuellerBlock vorher = plan.ManuellerBlock;
        const std::int32_t tagVorher = plan.ManuellerBlockTag;
        plan.ManuellerBlock.BlockID = 0;
        kavro::exchange::Dienste().ManuellerStartSetzen(id, 0, 9 * 90000, 20261216);
        EXPECT_EQ(plan.ManuellerBlock.BlockID, block);
        kavro::exchange::Dienste().ManuellerStartSetzen(id + 100, 0, 9 * 90000, 20261216);
        EXPECT_EQ(plan.ManuellerBlock.ScriptNr, id + 100);
        EXPECT_EQ(plan.ManuellerBlock.BlockID, block);
        plan.ManuellerBlock = vorher;
        plan.ManuellerBlockTag = tagVorher;
    }

    // The entry has ended; the catalogue noted "until the next entry".
    kavro::exchange::UhrSetzen(kavro::exchange::test::Mittwoch10Uhr() + std::chrono::minutes{30});
    kavro::common::Zustand().GeraeteZeit = kavro::exchange::test::Mittwoch10Uhr() + std::chrono::minutes{30};
    (void)kavro::common::Zustand().iniGeraeteNr->writeInteger("ManuellerBlockstart_1", "Ende", -1);
    f.HilfslinieAktualisieren();
    EXPECT_EQ(plan.ManuellerBlock.ScriptNr, -1);
    EXPECT_TRUE(plan.ManuellerBlock.Wiederholen);
    EXPECT_EQ(plan.ManuellerBlock.Beginn, 10 * 90000 + 30 * 1500);
    kavro::common::Zustand().iniGeraeteNr.reset();
    kavro::exchange::UhrSetzen(std::nullopt);
}

// The week across both changes of summer time in Berlin, with the clock
// fixed at instants and the time zone set: when the clock's offset changes
// the block timer builds the week again, so today's column begins at the new
// "now", the block now playing is drawn as such at its height, every later
// entry begins at its start's height and column 8 ends at the new "now".
TEST_F(TfSendelisteTimerTest, TheWeekFollowsBothChangesOfSummerTime)
{
    namespace weekplan = kavro::planner::weekplan;
    using kavro::exchange::test::Frames;
    using std::chrono::sys_days;
    // Berlin's time zone and a clock fixed at instants for this test only,
    // however it ends.
    struct ZeitzoneBerlin
    {
        std::optional<std::string> vorher;
        ZeitzoneBerlin()
        {
            if (const char* tz = std::getenv("TZ"))
                vorher = tz;
            ::setenv("TZ", "Europe/Berlin", 1);
            ::tzset();
        }
        ~ZeitzoneBerlin()
        {
            kavro::exchange::UhrZeitpunktSetzen(std::nullopt);
            kavro::exchange::Plan().LaufenderBlock = {};
            kavro::planner::Hauptfenster().SendeplanVerfuegbar = nullptr;
            if (vorher)
                ::setenv("TZ", vorher->c_str(), 1);
            else
                ::unsetenv("TZ");
            ::tzset();
        }
    } zeitzone;

    TfSendeliste& f = *m_fenster;
    TempDir daten;
    kavro::exchange::test::PlanTabellen tabellen(daten.path());
    kavro::common::KavroZustand& z = kavro::common::Zustand();
    z.oKavro.SendeplanBearbeiten = true;
    z.oKavro.Clustergroesse = 16;
    z.oKavro.Firmware = 500;
    z.oKavro.Schreibschutz = true;  // no near-term check: the plan is only looked at
    kavro::exchange::Plan().bPlanOffen = true;
    kavro::planner::Hauptfenster().SendeplanVerfuegbar = [] { return true; };
    tabellen.Inhalt(101);
    const std::int32_t block = tabellen.Block("Nachrichten");
    tabellen.Posten(block, 1, 101, Frames(0, 30));  // half an hour

    struct Fall {
        const char* name;
        sys_days sonntag;            // the Sunday of the change
        std::chrono::seconds vorher;  // UTC, a minute before the change
        std::int32_t zeitVorher;      // the local time then
        std::int32_t zeitNachher;     // and half a minute after the change
        std::int32_t laufend;         // the entry the device plays after it
        std::int32_t spaeter;         // a later entry of the day
    };
    using std::chrono::hours;
    using std::chrono::minutes;
    using std::chrono::seconds;
    const Fall faelle[] = {
        // 02:00 CET becomes 03:00 CEST.
        {"summer time begins", sys_days{std::chrono::year{2026} / 3 / 29}, hours{0} + minutes{59} + seconds{30},
         Frames(1, 59, 30), Frames(3, 0, 30), Frames(3, 0), Frames(5, 0)},
        // 03:00 CEST becomes 02:00 CET: the hour from 02:00 comes again.
        {"summer time ends", sys_days{std::chrono::year{2026} / 10 / 25}, hours{0} + minutes{59} + seconds{30},
         Frames(2, 59, 30), Frames(2, 0, 30), Frames(2, 0), Frames(2, 30)},
    };
    std::int32_t scriptID = 500;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        kavro::exchange::Plan().LaufenderBlock = {};
        tabellen.Eintrag({.block = block, .tag = 7, .zeit = fall.laufend, .scriptID = ++scriptID});
        const std::int32_t laufendScript = scriptID;
        const std::int32_t spaeter =
            tabellen.Eintrag({.block = block, .tag = 7, .zeit = fall.spaeter, .scriptID = ++scriptID});
        f.Plangitter->HeuteSetzen(1);  // the first tick builds the week of the Sunday
        kavro::exchange::UhrZeitpunktSetzen(std::chrono::system_clock::time_point{fall.sonntag + fall.vorher});
        f.timBlockTimer();
        ASSERT_EQ(kavro::common::GeraeteZeitInFrames(), fall.zeitVorher);
        ASSERT_EQ(f.Plangitter->Heute(), 7);

        // The clock changes; the status poll says the entry of the new hour plays.
        kavro::exchange::UhrZeitpunktSetzen(
            std::chrono::system_clock::time_point{fall.sonntag + fall.vorher + minutes{1}});
        {
            kavro::common::TAktuellerBlock& l = kavro::exchange::Plan().LaufenderBlock;
            l.ScriptNr = laufendScript;
            l.BlockID = block;
            l.Name = "Nachrichten";
            l.Beginn = fall.laufend;
            l.Dauer = Frames(0, 30);
        }
        f.timBlockTimer();
        const std::int32_t jetzt = kavro::common::GeraeteZeitInFrames();
        ASSERT_EQ(jetzt, fall.zeitNachher);

        const std::int32_t zoom = f.Plangitter->Zoom();
        const weekplan::AGrids& grids = weekplan::WochenplanModell().Grids;
        ASSERT_EQ(grids.size(), 8u);
        // Today's column: the filler to now, then the block now playing.
        const weekplan::TagesGrid& heute = *grids[6];
        ASSERT_GE(heute.Zeilen.size(), 4u);
        const weekplan::TabellenObjekt& jetztZeile = heute.Zeilen[2].Objekt;
        ASSERT_TRUE(jetztZeile);
        EXPECT_TRUE(jetztZeile->bLaeuft) << "the block the device plays is drawn as playing";
        EXPECT_EQ(jetztZeile->ID, laufendScript);
        EXPECT_EQ(f.Plangitter->Grid(7)->ZeilenOben(jetztZeile.get()), weekplan::ZeitInPixel(jetzt, zoom));
        // The later entry begins at its start's height.
        weekplan::TabellenObjekt spaetere;
        for (const weekplan::GridZeile& zeile : heute.Zeilen)
            if (zeile.Objekt && zeile.Objekt->ID == spaeter)
                spaetere = zeile.Objekt;
        ASSERT_TRUE(spaetere) << "the later entry is in today's column";
        EXPECT_EQ(f.Plangitter->Grid(7)->ZeilenOben(spaetere.get()),
                  weekplan::iKopfHoehe + weekplan::ZeitInPixel(fall.spaeter, zoom));
        // Column 8 ends at now: its last row, the empty rest, begins there.
        const weekplan::TagesGrid& acht = *grids[7];
        ASSERT_FALSE(acht.Zeilen.empty());
        EXPECT_EQ(acht.ZeilenOben(acht.Zeilen.size() - 1), weekplan::iKopfHoehe + weekplan::ZeitInPixel(jetzt, zoom));
        // Later ticks at the new time keep the column as it is.
        const std::int32_t hoehe = f.Plangitter->Grid(7)->ZeilenOben(spaetere.get());
        f.timBlockTimer();
        EXPECT_EQ(f.Plangitter->Grid(7)->ZeilenOben(spaetere.get()), hoehe);

        weekplan::WochenplanModell().TagesGridsFreigeben();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
