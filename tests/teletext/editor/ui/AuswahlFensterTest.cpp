// The page overview window beside the main window and as the page-import
// dialog, and the special-character buttons, on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <QToolButton>

#include "common/texts/Language.h"
#include "teletext/editor/ui/GrafikSteuerung.h"
#include "teletext/editor/ui/MainForm.h"
#include "teletext/editor/ui/SonderzeichenLeiste.h"
#include "teletext/editor/ui/ZtAuswahl.h"
#include "tests/teletext/editor/SeitenDateien.h"
#include "support/Ansichtsbild.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// Fixture that puts an editor and its main window over a temporary folder holding one five-page
// file, NEWS.ZTW, already open when a test body starts. Tests drive the window through menu
// actions and synthetic key and mouse events, then compare the overview's row model (Logik) with
// the editor's own page state. Callbacks stand in for dialogs that would otherwise wait for a
// user.
class AuswahlFensterTest : public ::testing::Test {
 protected:
  AuswahlFensterTest()
      : ordner_("kavro_auswahlfenster"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    // Messages are collected instead of shown, so a test can check their texts and order; the
    // second argument is ignored here.
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    // Default answer for the editor's own questions. The page-import test sets a separate hook on
    // the dialog's logic, so this No does not apply there.
    editor_.Frage = [](const std::string&) { return Antwort::Nein; };
    // Five index entries but three rows while folded: 100, 101 with its three subpages behind it,
    // and 102. The row and entry numbers in the tests build on this set.
    test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "NEWS.ZTW",
                                    {MakePageKey(100, 0), MakePageKey(101, 1), MakePageKey(101, 2),
                                     MakePageKey(101, 3), MakePageKey(102, 0)});
    form_ = std::make_unique<TMainForm>(editor_);
    form_->show();
    // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot be
    // used in a constructor. If opening fails, the test body still runs.
    EXPECT_TRUE(editor_.OeffnenName("NEWS.ZTW").ok());
  }
  // Centre of a list row on screen.
  QPoint Zeile(TZtAuswahl& a, int zeile) {
    // List positions are relative to the first visible row. With a row height of 16 and TopItem 1,
    // row 3 gives y = 2 * 16 + 8 = 40. Compute the point right before the click, as scrolling
    // changes TopItem.
    const int h = a.Liste()->Modell().ItemHeight();
    return {60, (zeile - a.Liste()->Modell().TopItem()) * h + h / 2};
  }
  // The page loaded in the editor, which can differ from the row under the list cursor, as the
  // scroll bar test shows.
  PageKey Aktuell() { return editor_.Anzeige().Tafel.key(); }

  // Member order matters: the folder must exist before the editor gets its path, and the form,
  // which works on editor_, is destroyed before it.
  test::EditorOrdner ordner_;
  TEditor editor_;
  std::unique_ptr<TMainForm> form_;
  std::vector<std::string> meldungen_;
};

TEST_F(AuswahlFensterTest, FileModeFollowsKeysAndMouseAndDeletesMarkedPages) {
  TZtAuswahl* a = form_->Auswahl();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->isVisible());
  form_->Aktion("AuswahlItem")->trigger();  // F4
  ASSERT_TRUE(a->isVisible());
  EXPECT_EQ(a->windowTitle(), QString::fromStdString(ZtText(180, "NEWS")));
  EXPECT_EQ(a->Logik().Zeilen(), 3);
  auto* del = a->findChild<QPushButton*>("DelBtn");
  ASSERT_NE(del, nullptr);
  EXPECT_FALSE(del->isEnabled());

  // A key that loads another page drops the editor's undo.
  editor_.UndoPush();
  QTest::keyClick(a->Liste(), Qt::Key_Down);
  EXPECT_EQ(Aktuell(), MakePageKey(101, 1));
  EXPECT_FALSE(editor_.Undo().KannUndo());
  // Landing on 101 unfolds it, so the rows are now 100, 101.01, 101.02, 101.03 and 102.
  EXPECT_EQ(a->Logik().Zeilen(), 5);

  // A page step in the main window moves the list with it.
  editor_.PageBoxKey(0x2200);
  EXPECT_EQ(Aktuell(), MakePageKey(101, 2));
  // Rows count from 0: 100 is row 0, 101.01 row 1, 101.02 row 2.
  EXPECT_EQ(a->Logik().CursorZeile(), 2);

  // Insert marks 101.02; Shift-click on 102 marks 101.02 .. 102.
  QTest::keyClick(a->Liste(), Qt::Key_Insert);
  EXPECT_TRUE(del->isEnabled());
  QTest::mouseClick(a->Liste(), Qt::LeftButton, Qt::ShiftModifier, Zeile(*a, 4));
  EXPECT_EQ(Aktuell(), MakePageKey(102, 0));
  EXPECT_EQ(a->Logik().Markiert(), 3);

  // Delete asks with the count.
  std::string frage;
  // Replaces the confirmation box. The text is kept because it has to carry the number of marked
  // pages, and returning true lets the deletion go ahead.
  a->Logik().Bestaetigen = [&](const std::string& f) {
    frage = f;
    return true;
  };
  QTest::mouseClick(del, Qt::LeftButton);
  EXPECT_EQ(frage, ZtText(189, "3"));
  // Five pages less the three marked ones leaves 100 and 101.01, each with a row of its own.
  EXPECT_EQ(editor_.Anzeige().TopEintrag, 2);
  EXPECT_EQ(a->Logik().Zeilen(), 2);
  EXPECT_FALSE(del->isEnabled());

  // The popup menu marks and unmarks all.
  QTest::mouseClick(a->Liste(), Qt::RightButton, Qt::NoModifier, Zeile(*a, 0));
  EXPECT_TRUE(a->Popup()->isVisible());
  // The right click must return with the menu still open, or the visibility check could not run.
  // The actions are then triggered directly, which works on a hidden menu too.
  a->Popup()->hide();
  a->Popup()->findChild<QAction*>("MarkAll")->trigger();
  EXPECT_EQ(a->Logik().Markiert(), 2);
  EXPECT_TRUE(del->isEnabled());  // the buttons follow the popup's marks
  a->Popup()->findChild<QAction*>("UnMarkAll")->trigger();
  EXPECT_EQ(a->Logik().Markiert(), 0);
  EXPECT_FALSE(del->isEnabled());

  // Closing the window clears the menu check.
  a->close();
  EXPECT_FALSE(form_->Aktion("AuswahlItem")->isChecked());

  QImage bild(a->size(), QImage::Format_RGB32);
  a->show();
  a->render(&bild);
  kavro::testsupport::AnsichtsbildSpeichern(bild, "KavroPage_Auswahl.png");
}

TEST_F(AuswahlFensterTest, PageImportChoosesTargetsInTheImportDialog) {
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "QUELLE.ZTW", {MakePageKey(150, 0), MakePageKey(160, 0)});
  // Takes the place of choosing a source file: it opens QUELLE.ZTW into the object the form hands
  // over and reports whether that worked.
  form_->ImportQuelleOeffnen = [this](TTafelDatei& q) {
    return q.OpenImportSource(editor_.Anzeige(), ordner_.pfad() / "QUELLE.ZTW", false).ok();
  };
  bool gefragt = false;
  // Runs in place of the dialog's modal loop. Everything inside happens during the menu action
  // below, and the returned bool tells the form whether to carry out the import.
  form_->ImportDialogAusfuehren = [&](TZtAuswahl& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromStdString(ZtText(181, "QUELLE")));
    // Yes is needed here because 102 already exists in the open file and is about to be replaced.
    d.Logik().Frage = [&](const std::string&) {
      gefragt = true;
      return Antwort::Ja;
    };
    d.show();
    // 160 -> new page 300 through the target edit.
    QTest::mouseClick(d.Liste(), Qt::LeftButton, Qt::NoModifier, Zeile(d, 1));
    QTest::keyClick(d.Liste(), Qt::Key_Insert);
    EXPECT_TRUE(d.ZielEdit()->isVisible());
    EXPECT_EQ(d.ZielEdit()->text(), "160");
    EXPECT_FALSE(d.findChild<QPushButton*>("OKBtn")->isEnabled());
    // The typed digits have to replace the suggested 160, not follow it, as page 300 is expected
    // in the end.
    QTest::keyClicks(d.ZielEdit(), "300");
    QTest::keyClick(d.ZielEdit(), Qt::Key_Return);
    EXPECT_FALSE(d.ZielEdit()->isVisible());
    // 150 over the editor's 102 by a right click.
    QTest::mouseClick(d.Liste(), Qt::RightButton, Qt::NoModifier, Zeile(d, 0));
    d.ZielEdit()->setText("102");
    QTest::keyClick(d.ZielEdit(), Qt::Key_Return);
    EXPECT_TRUE(gefragt);
    // Source entries count from 1 while list rows count from 0, so entry 1 is page 150 in row 0.
    EXPECT_EQ(d.Logik().ZielText(1), "102 <");
    QImage bild(d.size(), QImage::Format_RGB32);
    d.render(&bild);
    kavro::testsupport::AnsichtsbildSpeichern(bild, "KavroPage_Import.png");
    QTest::mouseClick(d.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    return d.result() == QDialog::Accepted;
  };
  form_->Aktion("PgImportZTW")->trigger();  // F10
  const TTafelAnzeige& an = editor_.Anzeige();
  // Two pages were imported but the count grows by one, from 5 to 6: 160 arrives as the new page
  // 300, while 150 takes over the existing entry of 102.
  ASSERT_EQ(an.TopEintrag, 6);
  EXPECT_EQ(an.Index[6].key(), MakePageKey(300, 0));
  EXPECT_EQ(an.Index[5].key(), MakePageKey(102, 0));
  EXPECT_NE(editor_.Sektion.PgImpDim, 0);
}

// The page-import overview speaks the session's language on every button.
TEST_F(AuswahlFensterTest, ImportDialogButtonsFollowTheLanguage) {
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "QUELLE.ZTW", {MakePageKey(150, 0)});
  form_->ImportQuelleOeffnen = [this](TTafelDatei& q) {
    return q.OpenImportSource(editor_.Anzeige(), ordner_.pfad() / "QUELLE.ZTW", false).ok();
  };
  struct Fall {
    int sprache;
    QString abbrechen;
    QString hilfe;
  };
  for (const Fall& f : {Fall{0, "&Abbruch", "&Hilfe"}, Fall{1, "&Cancel", "&Help"}}) {
    // Must be set before the action is triggered, since the button texts are read while that
    // action runs.
    texts::UiSpracheSetzen(f.sprache);
    QStringList texte;
    form_->ImportDialogAusfuehren = [&](TZtAuswahl& d) {
      texte << d.findChild<QPushButton*>("CancelBtn")->text() << d.findChild<QPushButton*>("HelpBtn")->text();
      // Declining the import keeps the open file unchanged, so both languages start from the same
      // state.
      return false;
    };
    form_->Aktion("PgImportZTW")->trigger();
    EXPECT_EQ(texte, (QStringList{f.abbrechen, f.hilfe})) << f.sprache;
  }
  // The language is set through a free function and outlives the fixture, so it goes back to 0 for
  // the tests that follow.
  texts::UiSpracheSetzen(0);
  EXPECT_EQ(editor_.Anzeige().TopEintrag, 5);  // nothing imported
}

TEST_F(AuswahlFensterTest, SpecialCharacterButtonsTypeRawPositionsIntoTheActivePage) {
  // The font comes from the program folder, not from the test's own folder, so it may be absent.
  // Without it the menu item is disabled and there is nothing to click.
  if (editor_.Anzeige().FontFehlt()) GTEST_SKIP() << "no teletext font";
  form_->Aktion("SonZItem")->trigger();
  TSonderzeichenLeiste* s = form_->Sonderzeichen();
  ASSERT_TRUE(s->isVisible());
  ASSERT_NE(s->findChild<QToolButton*>("SZ40"), nullptr);
  ASSERT_NE(s->findChild<QToolButton*>("SZ7F"), nullptr);

  form_->activateWindow();
  // The buttons type only while the page box has focus, and a widget gets real focus only in an
  // active window. The assertions stop the test here rather than let the counts below fail for the
  // wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  form_->PageBox()->setFocus();
  ASSERT_TRUE(form_->PageBox()->hasFocus());
  // Counts cells holding a given raw code over the whole page, so the checks need not know where
  // the cursor stands.
  auto anzahl = [this](std::uint8_t c) {
    return std::count_if(editor_.Anzeige().Zellen.begin(), editor_.Anzeige().Zellen.end(),
                         [c](const TafelZelle& z) { return z.Zeichen == c; });
  };
  // The page may already contain this code, so later checks compare with this count instead of
  // with zero.
  const auto vorher = anzahl(0x40);
  QImage bild(form_->size(), QImage::Format_RGB32);
  form_->render(&bild);
  kavro::testsupport::AnsichtsbildSpeichern(bild, "KavroPage_SonderZ.png");
  QTest::mouseClick(s->Knopf(3), Qt::LeftButton);  // national position 0x40, typed raw
  EXPECT_EQ(anzahl(0x40), vorher + 1);

  // Graphics mode: the page box takes no characters.
  form_->Grafik()->WerkzeugWaehlen(1);
  ASSERT_TRUE(form_->Grafik()->Aktiv());
  QTest::mouseClick(s->Knopf(3), Qt::LeftButton);
  EXPECT_EQ(anzahl(0x40), vorher + 1);
  // Tool 0 leaves graphics mode. Focus is then set again, because without it the next click would
  // type nothing.
  form_->Grafik()->WerkzeugWaehlen(0);
  form_->PageBox()->setFocus();
  QTest::mouseClick(s->Knopf(3), Qt::LeftButton);
  // The count rises again only if the second character lands in a different cell, so this also
  // shows that the cursor moved on after the first.
  EXPECT_EQ(anzahl(0x40), vorher + 2);

  // Not active: nothing is typed.
  form_->PageBox()->clearFocus();
  ASSERT_FALSE(form_->PageBox()->hasFocus());
  QTest::mouseClick(s->Knopf(3), Qt::LeftButton);
  EXPECT_EQ(anzahl(0x40), vorher + 2);
}

TEST_F(AuswahlFensterTest, ClipboardPasteIsOfferedOnlyWithTextOnTheClipboard) {
  QClipboard* ablage = QGuiApplication::clipboard();
  QAction* paste = form_->Aktion("PasteWItem");
  // Sends the focus event straight to the page box, so the menu update can be tested without real
  // window focus. sendEvent delivers at once and does not take ownership, so the event can live on
  // the stack.
  auto fokus = [this] {
    QFocusEvent e(QEvent::FocusIn);
    QApplication::sendEvent(form_->PageBox(), &e);
  };
  ablage->setText("Wetter");
  fokus();
  EXPECT_TRUE(paste->isEnabled());
  ablage->clear();
  fokus();
  EXPECT_FALSE(paste->isEnabled());
  // No focus event follows this change; activating the window has to be enough to refresh the menu
  // item.
  ablage->setText("Sport");
  QEvent aktiv(QEvent::WindowActivate);
  QApplication::sendEvent(form_.get(), &aktiv);
  EXPECT_TRUE(paste->isEnabled());
  // No file open: never.
  ASSERT_TRUE(editor_.CloseCurrentFile());
  editor_.ShowUntitled();
  fokus();
  // The clipboard still holds "Sport", so it is the missing file that turns the command off.
  EXPECT_FALSE(paste->isEnabled());
  // Of this part's commands only the file import works without a file.
  EXPECT_TRUE(form_->Aktion("ImportItem")->isEnabled());
  for (const char* name : {"PgImportZTW", "AuswahlItem", "CreateZtwItem", "ShowAllPagesItem", "FontTableItem"})
    EXPECT_FALSE(form_->Aktion(name)->isEnabled()) << name;
  EXPECT_FALSE(form_->Auswahl()->isVisible());
}

TEST_F(AuswahlFensterTest, MaximiseEnlargesToAFixedSizeAndNarrowButtonsGetShortTexts) {
  TZtAuswahl leer;
  EXPECT_EQ(leer.Logik().Art(), AuswahlLogik::Modus::Frei);
  EXPECT_FALSE(leer.Liste()->isVisible());  // "NoInit" until bound

  TZtAuswahl* a = form_->Auswahl();
  form_->Aktion("AuswahlItem")->trigger();
  // Starting size for this test: wide enough for the long button texts, and the size that
  // minimising must bring back later.
  a->resize(250, 300);
  auto* druck = a->findChild<QPushButton*>("PrintBtn");
  EXPECT_EQ(druck->width(), 70);
  EXPECT_EQ(druck->text(), QString::fromStdString(texts::GetLangText(194)));
  // Maximising is turned into a fixed size of 420 x 450 and the maximised flag is dropped again,
  // so the window remains a normal, resizable one.
  a->setWindowState(Qt::WindowMaximized);
  EXPECT_EQ(a->size(), QSize(420, 450));
  EXPECT_FALSE(a->windowState() & Qt::WindowMaximized);
  // Minimising acts as the way back from the enlarged size: the window returns to 250 x 300.
  a->setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(a->size(), QSize(250, 300));
  // Somewhere between 250 and 200 the layout switches: the print button shrinks from 70 to 31
  // pixels and takes its short text.
  a->resize(200, 300);
  EXPECT_EQ(druck->width(), 31);
  EXPECT_EQ(druck->text(), QString::fromStdString(texts::GetLangText(196)));
  EXPECT_EQ(a->findChild<QPushButton*>("ItvBtn")->text(), "iTV");
}

// Each file-mode button says what it does, in both languages and both widths,
// and does that: print runs the print module without a question, delete and
// iTV ask with the count of marked pages.
TEST_F(AuswahlFensterTest, FileModeButtonsAreLabelledByTheirJobs) {
  struct Knopf {
    const char* name;
    std::vector<QString> texte;  // German wide, German narrow, English wide, English narrow
    int frage;                   // the question's text, 0: none
    bool druckt;
  };
  const Knopf knoepfe[] = {
      {"PrintBtn", {"Drucken", "Dr.", "Print", "Pr."}, 0, true},
      {"DelBtn", {QString::fromUtf8("L\u00f6schen"), QString::fromUtf8("L\u00f6."), "Delete", "Del"}, 189, false},
      {"ItvBtn", {"==> iTV", "iTV", "==> iTV", "iTV"}, 193, false},
  };
  TZtAuswahl* a = form_->Auswahl();
  form_->Aktion("AuswahlItem")->trigger();
  int gedruckt = 0;
  a->Drucken = [&] { ++gedruckt; };
  std::vector<std::string> fragen;
  // Refusing keeps the marked page and the file as they are, so one marked page serves all three
  // buttons.
  a->Logik().Bestaetigen = [&](const std::string& f) {
    fragen.push_back(f);
    return false;  // Cancel: nothing changes
  };
  QTest::keyClick(a->Liste(), Qt::Key_Insert);  // one page marked
  ASSERT_EQ(a->Logik().Markiert(), 1);
  for (const Knopf& k : knoepfe) {
    auto* b = a->findChild<QPushButton*>(k.name);
    ASSERT_NE(b, nullptr) << k.name;
    int i = 0;
    // The loops run in the order of the text table: language outside, width inside. English narrow
    // is thus index 1 * 2 + 1 = 3.
    for (int sprache : {0, 1}) {
      texts::UiSpracheSetzen(sprache);
      for (int breite : {250, 200}) {
        a->resize(breite, 300);
        EXPECT_EQ(b->text(), k.texte[static_cast<std::size_t>(i)]) << k.name << " " << sprache << " " << breite;
        ++i;
      }
    }
    texts::UiSpracheSetzen(0);
    // Both records are emptied for every button, so a question or print run from the previous one
    // cannot count here.
    fragen.clear();
    gedruckt = 0;
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(gedruckt, k.druckt ? 1 : 0) << k.name;
    if (k.frage) EXPECT_EQ(fragen, std::vector<std::string>{ZtText(k.frage, "1")}) << k.name;
    else EXPECT_TRUE(fragen.empty()) << k.name;
    EXPECT_EQ(editor_.Anzeige().TopEintrag, 5) << k.name;  // nothing deleted
  }
}

TEST_F(AuswahlFensterTest, HiddenPagesShowOnlyWhenAsked) {
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "MOVIE.ZTW",
                                  {MakePageKey(100, 0), MakePageKey(200, 0x81), MakePageKey(0x1000 | 200, 0x82)});
  ASSERT_TRUE(editor_.OeffnenName("MOVIE.ZTW").ok());
  TZtAuswahl* a = form_->Auswahl();
  // The file has three pages but the list shows two rows. The rows are kept up to date although
  // the overview window was not opened in this test.
  EXPECT_EQ(a->Logik().Zeilen(), 2);
  EXPECT_EQ(a->Logik().Liste().Zeilen[1].Art, ZeilenArt::Movie);
  form_->Aktion("ShowAllPagesItem")->trigger();
  EXPECT_EQ(a->Logik().Zeilen(), 3);
  form_->Aktion("ShowAllPagesItem")->trigger();
  EXPECT_EQ(a->Logik().Zeilen(), 2);
}

TEST_F(AuswahlFensterTest, TestPagesFromTheMenuLandInTheList) {
  const auto alt = ztSettings().MaxTafeln;
  // The page limit is a shared setting. It is lowered to keep the generated file small and
  // restored straight after the action, before any check.
  ztSettings().MaxTafeln = 8;
  form_->Aktion("CreateZtwItem")->trigger();
  ztSettings().MaxTafeln = alt;
  EXPECT_EQ(editor_.Anzeige().TopEintrag, 8);
  // The last page made is shown: 100, 101 folded, 102, and 201.10 .. 201.30 open around it.
  EXPECT_EQ(editor_.Anzeige().Tafel.key(), MakePageKey(201, 30));
  // Six rows for eight pages: 100, 101, 102 and three subpages of 201 make six, so the folded 101
  // stands for three pages.
  EXPECT_EQ(form_->Auswahl()->Logik().Zeilen(), 6);
}

TEST_F(AuswahlFensterTest, FontTablesAreDrawnOverThePageUntilTheNextRedraw) {
  // Held by reference, so the later pixel reads see what has been drawn since. The first check
  // makes sure the pixel is not yellow beforehand.
  const QImage& bild = editor_.Anzeige().GetBitmap();
  const QPoint punkt(1, 1);  // the first cell of the text table: yellow ground
  EXPECT_NE(QColor(bild.pixel(punkt)), QColor(Qt::yellow));
  form_->Aktion("FontTableItem")->trigger();
  EXPECT_EQ(QColor(bild.pixel(punkt)), QColor(Qt::yellow));
  form_->PageBox()->Refresh();
  EXPECT_NE(QColor(bild.pixel(punkt)), QColor(Qt::yellow));
}

TEST_F(AuswahlFensterTest, ItvConvertsTheMarkedPagesAndTheScrollBarMovesOnlyTheCursor) {
  TZtAuswahl* a = form_->Auswahl();
  form_->Aktion("AuswahlItem")->trigger();
  // Agrees to the conversion question; without a yes the marked page would stay as it is.
  a->Logik().Bestaetigen = [](const std::string&) { return true; };
  // Row 2 is 102 because 101 is still folded into a single row.
  QTest::mouseClick(a->Liste(), Qt::LeftButton, Qt::NoModifier, Zeile(*a, 2));  // 102
  QTest::keyClick(a->Liste(), Qt::Key_Insert);
  QTest::mouseClick(a->findChild<QPushButton*>("ItvBtn"), Qt::LeftButton);
  const TTafelAnzeige& an = editor_.Anzeige();
  EXPECT_EQ(an.Tafel.key(), MakePageKey(102, 0));
  EXPECT_TRUE(an.Tafel.Flags & flag::Untertitel);
  EXPECT_GE(an.Tafel.Rand, 3);
  // The flag has to reach both the loaded page and its index entry. Entry 5 is 102; entry 1, page
  // 100, was not marked and must stay without it.
  EXPECT_TRUE(an.Index[5].Flags & flag::Untertitel);
  EXPECT_FALSE(an.Index[1].Flags & flag::Untertitel);

  // The scroll bar moves the cursor, the page stays.
  a->Liste()->ScrollBar()->setValue(0);
  // Unlike the arrow keys and clicks, scrolling loads no page, so the cursor is on 100 while the
  // editor still shows 102.
  EXPECT_EQ(a->Logik().CursorZeile(), 0);
  EXPECT_EQ(an.Tafel.key(), MakePageKey(102, 0));
}

TEST_F(AuswahlFensterTest, FileImportAsksAgainAfterARefusedFile) {
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "SPORT.ZTW", {MakePageKey(100, 0), MakePageKey(300, 0)});
  // Answers in the order they are given: the first two are refused, each with its own message, and
  // the third is accepted.
  std::vector<fs::path> antworten{ordner_.pfad() / "KavroPage" / "NEWS.ZTW", ordner_.pfad() / "sport.txt",
                                  ordner_.pfad() / "SPORT.ZTW"};
  std::size_t gefragt = 0;
  form_->ImportDateiFragen = [&]() -> std::optional<fs::path> {
    // Once the answers run out the dialog counts as cancelled. The second import at the end of the
    // test relies on this.
    if (gefragt >= antworten.size()) return std::nullopt;
    return antworten[gefragt++];
  };
  form_->Aktion("AuswahlItem")->setChecked(true);
  form_->Aktion("ImportItem")->trigger();
  EXPECT_EQ(gefragt, 3u);
  ASSERT_EQ(meldungen_.size(), 2u);
  EXPECT_EQ(meldungen_[0], ZtText(5));
  EXPECT_EQ(meldungen_[1], ZtText(6));
  EXPECT_EQ(form_->windowTitle(), "Kavro - Edit  [ NoName  (alias: SPORT.ZTW) ]");
  EXPECT_EQ(editor_.Sektion.ImpFilter, 2);
  EXPECT_EQ(editor_.Sektion.ImpPath, ordner_.pfad().string() + "/");
  // The overview shows the imported file.
  EXPECT_TRUE(form_->Auswahl()->isVisible());
  EXPECT_EQ(form_->Auswahl()->Logik().Zeilen(), 2);

  // Cancel in the dialog leaves nothing open.
  form_->Aktion("ImportItem")->trigger();
  // SPORT.ZTW was open until now, so starting another import closes the current file even when the
  // dialog is then cancelled.
  EXPECT_FALSE(editor_.DateiOffen());
  EXPECT_FALSE(form_->Auswahl()->isVisible());
}

TEST(SonderzeichenOhneFont, TheMenuItemIsOffAndTheSettingKept) {
  test::EditorOrdner ordner("kavro_sonderz_ohnefont");
  TEditor editor(ordner.pfad() / "FEHLT.FON", ordner.pfad());
  // Everything below depends on the font being absent; FEHLT.FON is not created in the fresh
  // folder.
  ASSERT_TRUE(editor.Anzeige().FontFehlt());
  // The stored wish is on before the form applies the settings, so the item ends up off because of
  // the missing font and not because of the setting.
  editor.Sektion.SonderZ = true;
  TMainForm form(editor);
  form.EinstellungenAnwenden();
  EXPECT_FALSE(form.Aktion("SonZItem")->isChecked());
  EXPECT_FALSE(form.Aktion("SonZItem")->isEnabled());
  EXPECT_FALSE(form.Sonderzeichen()->isVisible());
  // Closing is the point at which the item's unchecked state could be written back over the stored
  // setting.
  form.close();
  EXPECT_TRUE(editor.Sektion.SonderZ);  // not overwritten by the forced-off item
}

}  // namespace
}  // namespace kavro::teletext::editor
