/*
 * Drives the editor's main window from outside, by triggering named actions and sending key and
 * mouse events, and checks the effect in the editor model behind it. The editor reports back
 * through callbacks that the fixture replaces, so messages, questions and dialogs become recorded
 * values or fixed answers and nothing waits for a user. Page content is read from the live
 * display, and one test also reads it from the saved file. The order of steps matters: a file must
 * be open before a page can be inserted, and a page must exist before text is typed or marked.
 */
#include "teletext/editor/ui/MainForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <set>

#include "teletext/DateiDlgLogik.h"
#include "teletext/editor/ui/GrafikLeiste.h"
#include "teletext/editor/ui/GrafikSteuerung.h"
#include "teletext/editor/ui/SeitenKopf.h"
#include "tests/teletext/editor/SeitenDateien.h"
#include "support/QtTestAnwendung.h"
#include "support/Ansichtsbild.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// The member order carries the setup: ordner_ comes before editor_, whose constructor takes its
// path, and form_ comes after editor_, so the window is destroyed before the editor it refers to.
class MainFormTest : public ::testing::Test {
 protected:
  MainFormTest() : ordner_("kavro_mainform"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    // Messages are collected instead of shown, so a test can demand that a whole sequence ran
    // without one.
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    editor_.Frage = [](const std::string&) { return Antwort::Nein; };
    // Stands in for the file dialog but still runs the real save-as logic with the fixed name
    // KURS. The lambda that returns true accepts whatever that logic asks. A failed result becomes
    // nullopt, so the editor gets no name.
    editor_.SpeichernAlsDialog = [this](const fs::path& aktuell) -> std::optional<std::string> {
      DateiDlgLogik logik(ordner_.pfad() / "KavroPage");
      auto r = logik.SaveFileAs(aktuell, "KURS", [](const std::string&) { return true; });
      if (!r) return std::nullopt;
      return r.value();
    };
    form_ = std::make_unique<TMainForm>(editor_);
    form_->NeueSeiteFragen = [] { return std::make_pair(MakePageKey(300, 0), std::string("Kurs")); };
    // Records which form of the block menu was asked for and returns a fixed colour choice, which
    // the typing test later finds as foreground 2 on background 1.
    form_->BlockMenuAusfuehren = [this](bool kurz) {
      kurz_.push_back(kurz);
      return KurzFarbe(2, 1);
    };
    form_->show();
  }
  // Refers into the live display, so each call shows the cell as it is at that moment, after the
  // latest key, undo or redo.
  const TafelZelle& Zelle(int i) { return editor_.Anzeige().Zellen[static_cast<std::size_t>(i)]; }

  test::EditorOrdner ordner_;
  TEditor editor_;
  std::unique_ptr<TMainForm> form_;
  std::vector<std::string> meldungen_;
  std::vector<bool> kurz_;
};

// Follows one word from typing to disk. Later checks depend on earlier steps: the colours read
// from the saved file are those the redo put back, so leaving out the redo would change the
// expected file content.
TEST_F(MainFormTest, NewPageTypedColouredUndoneRedoneAndSavedAs) {
  EXPECT_FALSE(form_->Aktion("FileCloseItem")->isEnabled());  // untitled
  EXPECT_TRUE(form_->Aktion("FileNewItem")->isEnabled());
  form_->Aktion("FileNewItem")->trigger();
  ASSERT_TRUE(editor_.DateiOffen());
  EXPECT_TRUE(form_->Aktion("FileCloseItem")->isEnabled());
  form_->Aktion("PgInsItem")->trigger();
  ASSERT_EQ(editor_.Anzeige().Tafel.TafelNr, 300);
  // The title field shows a leading blank that is not part of the title given by NeueSeiteFragen.
  EXPECT_EQ(form_->Kopf()->TitelFeld()->text(), " Kurs");

  TZtEdit* box = form_->PageBox();
  box->setFocus();
  QTest::keyClicks(box, "Kurse");
  const int rand = editor_.Anzeige().Tafel.Rand;
  // Cells are numbered through the page from 0, so in the top row the left margin is also the cell
  // index. The five letters of the word lie in wort to wort + 4.
  const int wort = rand;  // the text starts at the left margin
  EXPECT_EQ(Zelle(wort).Zeichen, 'K');
  EXPECT_EQ(Zelle(wort + 4).Zeichen, 'e');
  // Typed in the default colours of new pages (yellow on blue).
  EXPECT_EQ(attr::Vorder(Zelle(wort).Attr), 3);
  EXPECT_EQ(attr::Hinter(Zelle(wort).Attr), 4);

  // Mark the word with Shift+Left and let go of Shift: the block menu runs.
  // (Sent as plain events: QTest would press and release Shift with every key.)
  for (int i = 0; i < 5; ++i) {
    // Five steps to the left cover the five letters just typed, with the cursor starting behind
    // the last one.
    QKeyEvent links(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::sendEvent(box, &links);
  }
  // While Shift is down the block can still grow, so the menu must not run before the release.
  EXPECT_TRUE(kurz_.empty());
  QKeyEvent los(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(box, &los);
  // Exactly one entry shows that the menu ran once, and true is the value passed while the
  // BlockKurz action is left at its initial state.
  ASSERT_EQ(kurz_, std::vector<bool>{true});
  // Foreground is read at the first letter and background at the last, so both ends of the block
  // are covered.
  EXPECT_EQ(attr::Vorder(Zelle(wort).Attr), 2);
  EXPECT_EQ(attr::Hinter(Zelle(wort + 4).Attr), 1);
  EXPECT_TRUE(form_->Aktion("UndoItem")->isEnabled());

  form_->Aktion("UndoItem")->trigger();
  EXPECT_EQ(attr::Hinter(Zelle(wort).Attr), 4);
  EXPECT_TRUE(form_->Aktion("RedoItem")->isEnabled());
  form_->Aktion("RedoItem")->trigger();
  EXPECT_EQ(attr::Hinter(Zelle(wort).Attr), 1);

  // The main window with a rendered page, for a look by eye.
  kavro::testsupport::AnsichtsbildSpeichern(form_->grab(), "KavroPage_main.png");

  form_->Aktion("FileSaveAsItem")->trigger();
  // The title bar drops the extension, while AutoOpen below keeps the full file name.
  EXPECT_EQ(form_->windowTitle(), "Kavro - Edit  [ KURS ]");
  form_->close();
  EXPECT_EQ(editor_.Sektion.AutoOpen, "KURS.ZTW");

  // A separate file object reads the page back from disk, so these checks do not rest on anything
  // the editor still holds in memory.
  TTafelDatei d;
  d.SeitenOrdner = ordner_.pfad() / "KavroPage";
  ASSERT_TRUE(d.Open("KURS.ZTW", true, true).ok());
  // The first value is true when the page is missing. The entry number is used only after that has
  // been ruled out.
  const auto [fehlt, eintrag] = d.FindPage(300);
  ASSERT_FALSE(fehlt);
  d.GotoEntry(eintrag);
  std::string text;
  for (int i = wort; i < wort + 5; ++i) text += static_cast<char>(d.Zellen[static_cast<std::size_t>(i)].Zeichen);
  EXPECT_EQ(text, "Kurse");
  EXPECT_EQ(attr::Vorder(d.Zellen[static_cast<std::size_t>(wort)].Attr), 2);
  EXPECT_EQ(attr::Hinter(d.Zellen[static_cast<std::size_t>(wort)].Attr), 1);
  EXPECT_TRUE(meldungen_.empty());
}

// Covers the two ways into the block menu that differ from marking with the arrow keys: a bare
// Shift, which must do nothing, and a mouse drag, which must run the menu on release.
TEST_F(MainFormTest, MouseDragMarksABlockAndShiftWithoutMoveDoesNot) {
  form_->Aktion("FileNewItem")->trigger();
  TZtEdit* box = form_->PageBox();
  const int w = editor_.Anzeige().CharW(), h = editor_.Anzeige().CharH();
  // Without a cursor move there is no block, so letting go of Shift has nothing to offer a menu
  // for.
  QTest::keyPress(box, Qt::Key_Shift);
  QTest::keyRelease(box, Qt::Key_Shift);
  EXPECT_TRUE(kurz_.empty());

  // With this action unchecked the callback receives false, where the typing test got true.
  form_->Aktion("BlockKurz")->setChecked(false);
  // Adding one pixel puts the point inside the cell at column 5, row 2, and not on its edge.
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5 * w + 1, 2 * h + 1));
  // A move event names no button of its own, and the held left button is passed in the separate
  // button state. The target lies far outside the page, at column 500 and row 100, to force the
  // block end to its limits.
  QMouseEvent zug(QEvent::MouseMove, QPointF(500 * w, 100 * h), QPointF(), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(box, &zug);
  const auto& e = editor_.Engine();
  EXPECT_EQ(e.BlockEndZeile, 880);  // past the last row
  EXPECT_EQ(e.BlockEndSpalte, kSpalten);
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(500 * w, 100 * h));
  EXPECT_EQ(kurz_, std::vector<bool>{false});
}

// The names of the enabled commands of a menu and its sub-menus.
std::set<std::string> Aktive(const QMenu* menu) {
  std::set<std::string> namen;
  for (QAction* a : menu->actions()) {
    // The test comes before the descent, so a disabled or hidden sub-menu takes its whole branch
    // out of the result, even if its own entries are enabled.
    if (a->isSeparator() || !a->isEnabled() || !a->isVisible()) continue;
    if (a->menu()) {
      for (const std::string& n : Aktive(a->menu())) namen.insert(n);
    } else {
      namen.insert(a->objectName().toStdString());
    }
  }
  return namen;
}

// Checks the window first without a file and then with one, since menus, buttons and the tool
// column must change state together.
TEST_F(MainFormTest, WithNoFileOnlyFileCommandsWork) {
  // With every option on, as the settings read at start give them.
  editor_.Optionen.Html = true;
  editor_.Optionen.Kanalbild = true;
  editor_.Optionen.AltExportAus = false;
  // The options were set directly in the editor, so the window has to be told to take them over
  // before its menus are read.
  form_->EinstellungenAnwenden();
  std::set<std::string> aktiv = Aktive(form_->findChild<QMenu*>("FileMenu"));
  for (const std::string& n : Aktive(form_->findChild<QMenu*>("TafelMenu"))) aktiv.insert(n);
  for (const std::string& n : Aktive(form_->findChild<QMenu*>("EditMenu"))) aktiv.insert(n);
  // Comparing the whole set also catches a command that is enabled by mistake, not just one that
  // is missing.
  EXPECT_EQ(aktiv, (std::set<std::string>{"FileNewItem", "FileOpenItem", "ImportItem", "FileEraItem", "ReorgItem",
                                          "FileExitItem"}));
  const std::vector<std::string> knoepfe{"OpenBtn", "PgSaveBtn", "PgNewBtn", "PgDelBtn", "ReReadBtn",
                                         "MovieBtn", "ChnBtn",    "HTMLBtn",  "ExitBtn"};
  for (const std::string& k : knoepfe) {
    auto* b = form_->findChild<QToolButton*>(QString::fromStdString(k));
    ASSERT_NE(b, nullptr) << k;
    EXPECT_TRUE(b->isVisible()) << k;
    EXPECT_EQ(b->isEnabled(), k == "OpenBtn" || k == "ExitBtn") << k;
  }
  // The tool column draws on a page: with none it is off, so drawing mode
  // cannot lock the file menu and the end button.
  EXPECT_FALSE(form_->Grafik()->Leiste()->isEnabled());
  // A disabled parent disables its children in Qt, and click() on a disabled button does nothing,
  // so drawing mode must stay off.
  form_->Grafik()->Leiste()->Knopf(werkzeug::Frei)->click();
  EXPECT_FALSE(form_->Grafik()->Aktiv());
  EXPECT_TRUE(form_->Aktion("FileOpenItem")->isEnabled());
  EXPECT_TRUE(form_->findChild<QToolButton*>("ExitBtn")->isEnabled());

  // A file open: every button works, and the buttons do what their commands do.
  form_->Aktion("FileNewItem")->trigger();
  ASSERT_TRUE(editor_.DateiOffen());
  EXPECT_TRUE(form_->Grafik()->Leiste()->isEnabled());
  for (const std::string& k : knoepfe)
    EXPECT_TRUE(form_->findChild<QToolButton*>(QString::fromStdString(k))->isEnabled()) << k;
  // The count is taken beforehand because a new file may already hold pages, and only the
  // difference of one belongs to the button.
  const int seiten = editor_.Anzeige().SatzAnzahl;
  QTest::mouseClick(form_->findChild<QToolButton*>("PgNewBtn"), Qt::LeftButton);
  EXPECT_EQ(editor_.Anzeige().SatzAnzahl, seiten + 1);
  EXPECT_EQ(editor_.Anzeige().Tafel.TafelNr, 300);
  QTest::mouseClick(form_->findChild<QToolButton*>("ChnBtn"), Qt::LeftButton);
  EXPECT_TRUE(editor_.Anzeige().Tafel.Flags & flag::Kanalbild);
  EXPECT_TRUE(form_->findChild<QToolButton*>("ChnBtn")->isChecked());

  // Without the channel-picture and HTML options their buttons stay off.
  editor_.Optionen.Html = false;
  editor_.Optionen.Kanalbild = false;
  // The argument says that a file is open, yet the two buttons stay off, so the options decide as
  // well as the file state.
  form_->EnableFileControls(true);
  EXPECT_FALSE(form_->findChild<QToolButton*>("ChnBtn")->isEnabled());
  EXPECT_FALSE(form_->findChild<QToolButton*>("HTMLBtn")->isEnabled());
}

TEST_F(MainFormTest, QuickHelpSwitchesTheHintsOnAndOff) {
  form_->Aktion("FileNewItem")->trigger();
  auto* knopf = form_->findChild<QToolButton*>("PgSaveBtn");
  ASSERT_NE(knopf, nullptr);
  EXPECT_FALSE(knopf->toolTip().isEmpty());
  // Whether a hint event reaches the button decides whether it shows.
  int ankommend = 0;
  // Counts hint events without consuming them, since returning false lets them go on to the
  // button. Qt runs filters of the application before those of the object, so an event stopped
  // there is not counted.
  struct Zaehler : QObject {
    int& n;
    explicit Zaehler(int& z) : n(z) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::ToolTip) ++n;
      return false;
    }
  } zaehler(ankommend);
  knopf->installEventFilter(&zaehler);
  auto hinweis = [&] {
    QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), knopf->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(knopf, &e);
  };
  QAction* schnell = form_->Aktion("HintItem");
  ASSERT_TRUE(schnell->isChecked());
  hinweis();
  EXPECT_EQ(ankommend, 1);
  schnell->trigger();
  EXPECT_FALSE(schnell->isChecked());
  EXPECT_FALSE(editor_.Sektion.Hint);
  hinweis();
  // The count stays at 1: the second hint event was stopped before it reached the button's own
  // filter.
  EXPECT_EQ(ankommend, 1);
  schnell->trigger();
  hinweis();
  EXPECT_EQ(ankommend, 2);
  // The filter is local to this test while the button belongs to the fixture's window and outlives
  // it.
  knopf->removeEventFilter(&zaehler);
}

}  // namespace
}  // namespace kavro::teletext::editor

// Widgets need an application object before the first one is built, so the tests start through
// this helper instead of the stock gtest main.
int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }
