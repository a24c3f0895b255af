// The main window offscreen with a plan over tables in memory: a click marks
// an entry, Down and Up on the day grid shift it by a minute, F2 opens its
// properties, Del deletes the marked entries, and the hidden commands go to
// the catalogue when one of its grids was clicked last.
#include "planner/weekplan/ui/TfSendeliste.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlaySCRFixture.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Uhr.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"
#include "support/planner/NahtRekorder.h"

namespace kavro::test {
namespace {

using exchange::test::Frames;
using exchange::test::PlanTabellen;
using planner::weekplan::ui::TfSendeliste;
namespace weekplan = planner::weekplan;

// Runs the real window against process-wide state: the common, plan, clock, catalogue and text
// singletons are filled in SetUp and put back in TearDown. A new global handler set in a test
// needs its own reset, or it leaks into the next test. Monday and Tuesday carry the same block at
// the same time, so a test can change one entry and check that the other stayed.
class TfSendelisteLoeschenTest : public ::testing::Test {
 protected:
  // HOME, the paths, the language and both text hooks are in place before the window is built. The
  // plan's tables and the device's data come after it, and loading the week plan is last because
  // it needs them.
  void SetUp() override {
    ::setenv("HOME", m_home.path().c_str(), 1);
    common::Zustand().reset();
    exchange::Plan().reset();
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    ASSERT_FALSE(common::PfadeEinrichten(m_programm.path(), common::Zustand().pfad));
    // Each message box is answered with OK at once and its text kept, so none waits for a user.
    // The lambda holds this, so TearDown has to take it out again.
    texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
      boxen.push_back(a.text);
      return texts::BoxAntwort{texts::kIdOk, false};
    });
    // LoeschenNachfragen reads as false and every other switch as the default its caller passes.
    // Writes are dropped, so no test changes a setting for another.
    texts::EinstellungsZugriffSetzen({[](std::string_view key, bool standard) {
                                        return key == "LoeschenNachfragen" ? false : standard;
                                      },
                                      [](std::string_view, bool) {}});
    fenster = std::make_unique<TfSendeliste>();
    fenster->show();
    // Set again once the window stands: the expected texts are German whatever its start did to
    // the offset.
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    // Stopped so that neither timer fires while the tests let events run.
    fenster->timRootSichern.stop();
    fenster->timbSendeDaten.stop();
    fenster->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and Klicken and Tasten both
    // rely on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));

    tabellen = std::make_unique<PlanTabellen>(m_programm.path() / "plan");
    common::KavroZustand& z = common::Zustand();
    z.oKavro.KundenNr = 4711;
    z.oKavro.ControlerArt = 14;
    z.oKavro.DevCode = 209;
    z.oKavro.Firmware = 500;
    z.oKavro.Clustergroesse = 16;
    z.oKavro.SendeplanBearbeiten = true;
    common::FirmwareGrenzenSetzen();
    // The clock and the device's time get the same fixed value, so no result depends on when the
    // test runs.
    exchange::UhrSetzen(exchange::test::Mittwoch10Uhr());
    z.GeraeteZeit = exchange::test::Mittwoch10Uhr();
    exchange::Plan().bPlanOffen = true;
    planner::Hauptfenster().SendeplanVerfuegbar = [] { return true; };

    tabellen->Inhalt(101);
    block = tabellen->Block("Nachrichten");
    tabellen->Posten(block, 1, 101, Frames(0, 10));
    montag = tabellen->Eintrag({.block = block, .tag = 1, .zeit = Frames(10, 0)});
    dienstag = tabellen->Eintrag({.block = block, .tag = 2, .zeit = Frames(10, 0)});
    // Fills the grids that Zelle searches, so entries added later, as in the arrow key test, are
    // not in them until a rebuild.
    weekplan::WochenplanModell().WochenplanLaden(true, 0);
    QCoreApplication::processEvents();
  }
  // The selection and the day grids are released while the window still exists, and the window
  // goes before the tables it was shown over.
  void TearDown() override {
    weekplan::PlanBearbeitungModell().Selektion.SelektionAufheben();
    weekplan::WochenplanModell().TagesGridsFreigeben();
    // The handler refers to a local variable of the test body, which has ended by now.
    planner::Fenster().BlockDialog = nullptr;
    exchange::Plan().reset();
    fenster->close();
    fenster.reset();
    planner::Katalog() = {};
    tabellen.reset();
    texts::BoxPresenterSetzen(nullptr);
    texts::EinstellungsZugriffSetzen({});
    exchange::UhrSetzen(std::nullopt);
    common::Zustand().reset();
  }

  weekplan::ui::TagesGridAnzeige* Spalte(int c) { return fenster->Plangitter->Grid(c); }
  // Columns count from 1, the Grids vector from 0: column 1 is Grids.at(0), Monday. A missing
  // entry fails the test but still yields an empty object, so callers may dereference the result.
  weekplan::TabellenObjekt Zelle(std::int32_t id, int c) {
    for (const weekplan::GridZeile& z : weekplan::WochenplanModell().Grids.at(static_cast<std::size_t>(c - 1))->Zeilen)
      if (z.Objekt && z.Objekt->ID == id) return z.Objekt;
    ADD_FAILURE() << "no cell of entry " << id << " in column " << c;
    return std::make_shared<weekplan::TTabellenObject>();
  }
  // The pointer moves into entry id's row of column c (the grid takes the
  // keys) and clicks there.
  void Klicken(std::int32_t id, int c) {
    const weekplan::TabellenObjekt o = Zelle(id, c);
    // The middle of the entry's row, but at least one pixel below its top: a height of 30 gives
    // 15, a height of 1 gives 0 and is raised to 1.
    const QPoint p(20, Spalte(c)->ZeilenOben(o.get()) + std::max(o->iHoehe / 2, 1));
    QMouseEvent bewegen(QEvent::MouseMove, p, Spalte(c)->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Delivered directly and handled before the call returns, so the focus can be examined right
    // after it.
    QApplication::sendEvent(Spalte(c), &bewegen);
    // The hover panel now covers the row and takes the click and the keys.
    QWidget* ziel = Spalte(c);
    QPoint punkt = p;
    if (QWidget* panel = QApplication::focusWidget(); panel && panel->objectName() == QStringLiteral("oGridTemp")) {
      ziel = panel;
      // The point p is in the grid's coordinates and means nothing inside the panel, so its centre
      // is used.
      punkt = panel->rect().center();
    }
    QTest::mouseClick(ziel, Qt::LeftButton, Qt::NoModifier, punkt);
    // A failure here only leaves this helper; the calling test goes on.
    ASSERT_TRUE(ziel->hasFocus());
  }
  // Where the keys go: the panel's key sink or the grid.
  static QWidget* Tasten() { return QApplication::focusWidget(); }
  // Loads the entry afresh instead of reading the grid, so it shows what was stored. An ID that
  // can't be loaded, such as a deleted one, gives -1.
  static std::int32_t Zeit(std::int32_t id) {
    common::cBlockZeiten e;
    e.LadenID(id);
    return e.ID == id ? e.Zeit : -1;
  }
  std::string Status(int panel) const { return fenster->StatusBar1.at(static_cast<std::size_t>(panel))->text().toStdString(); }

  platform::test::TempDir m_home;
  platform::test::TempDir m_programm;
  NahtRekorder naht;  // the catalogue and settings dialog beside the window
  std::unique_ptr<TfSendeliste> fenster;
  std::unique_ptr<PlanTabellen> tabellen;
  std::vector<std::string> boxen;
  std::int32_t block = 0, montag = 0, dienstag = 0;
};

// The steps build on each other: 10:00 to 10:01, back to 10:00, then a second entry at 9:59 blocks
// the next Up.
TEST_F(TfSendelisteLoeschenTest, PfeiltastenVerschiebenDenMarkiertenEintrag) {
  Klicken(montag, 1);
  ASSERT_EQ(weekplan::WochenplanModell().SelektierteObjekte.size(), 1u);
  // Tasten() is asked anew for every key, as a shift rebuilds the day and the focus may sit on
  // another widget afterwards.
  QTest::keyClick(Tasten(), Qt::Key_Down);
  EXPECT_EQ(Zeit(montag), Frames(10, 1));
  EXPECT_EQ(Status(0), "Nachrichten Beginn: 10:01:00:00");
  EXPECT_EQ(Zelle(montag, 1)->Zeit, Frames(10, 1)) << "Monday was rebuilt";
  // No new click: the entry must still be marked after its day was rebuilt.
  QTest::keyClick(Tasten(), Qt::Key_Up);
  EXPECT_EQ(Zeit(montag), Frames(10, 0));

  // Onto a taken start: the box names the reason, nothing moves.
  tabellen->Eintrag({.block = block, .tag = 1, .zeit = Frames(9, 59)});
  QTest::keyClick(Tasten(), Qt::Key_Up);
  EXPECT_EQ(Zeit(montag), Frames(10, 0));
  ASSERT_FALSE(boxen.empty());
  EXPECT_EQ(boxen.back(), "Der Block kann nicht verschoben werden!\r\nZu dieser Zeit wurde bereits ein Block verplant.");
  // The refused move leaves the undo of the two earlier shifts available.
  EXPECT_TRUE(weekplan::PlanBearbeitungModell().Undo.UndoMoeglich());
}

TEST_F(TfSendelisteLoeschenTest, EntfUndF2AufDemTagesraster) {
  // Stays empty until the handler runs, so it also tells whether F2 opened anything.
  std::optional<planner::Fensterfabrik::BlockDialogDaten> dialog;
  planner::Fenster().BlockDialog = [&dialog](const planner::Fensterfabrik::BlockDialogDaten& d) { dialog = d; };
  // The device has no audio tracks to offer the dialog.
  struct Zurueck {
    decltype(planner::HauptfensterDienste::AudioAuswahl) audio = planner::Hauptfenster().AudioAuswahl;
    decltype(exchange::PlanDienste::BlockImPlanAktualisieren) zeile = exchange::Dienste().BlockImPlanAktualisieren;
    // Runs on every way out, including a failed ASSERT. The old handlers were copied when zurueck
    // was created, which therefore has to come before the replacements below.
    ~Zurueck() {
      planner::Hauptfenster().AudioAuswahl = audio;
      exchange::Dienste().BlockImPlanAktualisieren = zeile;
    }
  } zurueck;
  planner::Hauptfenster().AudioAuswahl = [] { return std::vector<std::pair<std::string, std::int32_t>>{}; };
  std::vector<std::int32_t> katalogZeilen;
  exchange::Dienste().BlockImPlanAktualisieren = [&katalogZeilen](std::int32_t b) { katalogZeilen.push_back(b); };
  Klicken(dienstag, 2);
  QTest::keyClick(Tasten(), Qt::Key_F2);
  ASSERT_TRUE(dialog) << "F2 opens the block dialog";
  EXPECT_EQ(dialog->iBlockZeitID, dienstag);
  EXPECT_EQ(dialog->iTag, 2);
  EXPECT_TRUE(dialog->Platzierung);

  // This click must replace Tuesday's mark, otherwise Del would take both entries.
  Klicken(montag, 1);
  QTest::keyClick(Tasten(), Qt::Key_Delete);
  EXPECT_EQ(Zeit(montag), -1) << "Del deleted the marked entry";
  EXPECT_EQ(Zeit(dienstag), Frames(10, 0));
  EXPECT_TRUE(weekplan::WochenplanModell().SelektierteObjekte.empty());
  for (const weekplan::GridZeile& z : weekplan::WochenplanModell().Grids.at(0)->Zeilen)
    EXPECT_NE(z.Objekt ? z.Objekt->ID : 0, montag) << "Monday was rebuilt without it";
  // The catalogue's row of the block and its uses show the deletion.
  EXPECT_EQ(katalogZeilen, std::vector<std::int32_t>{block});
  // Exactly one refresh for one deletion.
  EXPECT_EQ(naht.anzahl("KatalogDienste.AlleVerwendungenAnzeigen"), 1);
}

TEST_F(TfSendelisteLoeschenTest, VersteckteBefehleFuerDenKatalog) {
  std::vector<std::string> gerufen;
  planner::KatalogDienste& k = planner::Katalog();
  k.BlockEntfernen = [&gerufen](const std::string& g) { gerufen.push_back("BlockEntfernen " + g); };
  k.BlockAusGeraetLoeschen = [&gerufen] { gerufen.push_back("BlockAusGeraetLoeschen"); };
  k.AllesMarkieren = [&gerufen](const std::string& g) { gerufen.push_back("AllesMarkieren " + g); };
  k.BlockEigenschaften = [&gerufen] { gerufen.push_back("BlockEigenschaften"); };
  // This name decides where the commands go, and it is the argument the catalogue's handlers
  // receive.
  planner::Hauptfenster().LetztesGridSetzen("grdBlock");
  // The focus is on a day grid on purpose: the grid clicked last counts, not the one with the
  // keys.
  Spalte(1)->setFocus();
  for (QAction* a : {fenster->Entfernen1, fenster->Lschen1, fenster->AllesMarkieren1, fenster->Eigenschaften1})
    a->trigger();
  // Not while a text input has the keys.
  fenster->cmbZoom->setEditable(true);
  // If this trigger got through, a second "BlockEntfernen grdBlock" would end the list compared
  // below.
  fenster->cmbZoom->setFocus();
  fenster->Entfernen1->trigger();
  EXPECT_EQ(gerufen, (std::vector<std::string>{"BlockEntfernen grdBlock", "BlockAusGeraetLoeschen",
                                               "AllesMarkieren grdBlock", "BlockEigenschaften"}));
  // The plan's own entries are untouched, so no command reached the week plan as well.
  EXPECT_EQ(Zeit(montag), Frames(10, 0));
  EXPECT_EQ(Zeit(dienstag), Frames(10, 0));
}

}  // namespace
}  // namespace kavro::test

// An own main, since widgets need a QApplication before the first test builds one.
int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }
