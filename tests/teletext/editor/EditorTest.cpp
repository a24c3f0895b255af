/*
 * Drives a complete editor without windows: creating, opening, typing, colouring, undo, deleting,
 * saving and closing page files in a temporary folder. The fixture replaces the editor's dialogs
 * with callbacks that record messages or give answers a test has set beforehand. Tests then act
 * through the editor's methods and key codes and look at the shown page, the signals, the messages
 * and the files on disk. Since answers are read only when the editor asks, they must be set before
 * the call that triggers the question. The main function at the end supplies the Qt application
 * object the tests run under.
 */
#include "teletext/editor/Editor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "platform/FileLock.h"
#include "teletext/DateiDlgLogik.h"
#include "teletext/ZtTexte.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// The folder is declared before the editor because the editor's constructor takes its path. The
// answers start as Nein and an empty name, which means a cancelled save dialog.
class EditorTest : public ::testing::Test {
 protected:
  EditorTest() : ordner_("kavro_editor"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    editor_.Optionen.PgCnt = 1024;
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    editor_.Beep = [this] { ++beeps_; };
    editor_.Frage = [this](const std::string&) { return antwort_; };
    editor_.Bestaetigen = [](const std::string&) { return true; };
    // Plays the save dialog: an empty speichernAls_ is a cancel, any other name goes through the
    // real dialog logic for the KavroPage folder, with its question answered yes. A name the logic
    // refuses looks like a cancel to the editor.
    editor_.SpeichernAlsDialog = [this](const fs::path& aktuell) -> std::optional<std::string> {
      if (speichernAls_.empty()) return std::nullopt;
      DateiDlgLogik logik(ordner_.pfad() / "KavroPage");
      auto r = logik.SaveFileAs(aktuell, speichernAls_, [](const std::string&) { return true; });
      if (!r) return std::nullopt;
      return r.value();
    };
  }
  // The cast keeps characters from 0x80 on from turning negative where char is signed; they would
  // arrive as other key codes.
  void Tippen(const std::string& text) {
    for (char c : text) editor_.PageBoxKey(static_cast<std::uint8_t>(c));
  }
  // Cells lie row after row, 40 to a row, and both row and column count from 0: row 2, column 5 is
  // cell 85.
  std::string Zeile(int r, int von, int n) {
    std::string s;
    for (int i = von; i < von + n; ++i) s += static_cast<char>(editor_.Anzeige().Zellen[static_cast<std::size_t>(r * 40 + i)].Zeichen);
    return s;
  }

  test::EditorOrdner ordner_;
  TEditor editor_;
  std::vector<std::string> meldungen_;
  int beeps_ = 0;
  Antwort antwort_ = Antwort::Nein;
  std::string speichernAls_;
};

TEST_F(EditorTest, NewFileNewPageTypeColourUndoRedoSaveAs) {
  // Attached before Neu, so the one signal that reports the open file is caught.
  QSignalSpy zustand(&editor_, &TEditor::dateiZustand);
  ASSERT_TRUE(editor_.Neu().ok());
  EXPECT_TRUE(editor_.DateiOffen());
  EXPECT_TRUE(editor_.IstScratch());
  EXPECT_EQ(editor_.Titel(), "Kavro - Edit  [ NoName ]");
  ASSERT_EQ(zustand.count(), 1);
  EXPECT_TRUE(zustand.takeFirst().at(0).toBool());

  ASSERT_TRUE(editor_.NeueTafel(MakePageKey(300, 0), "Wetter").ok());
  EXPECT_EQ(editor_.Anzeige().Tafel.TafelNr, 300);
  // Page 300 joins the pages 100 and 999 of a new file.
  EXPECT_EQ(editor_.Anzeige().SatzAnzahl, 3);
  Tippen("Hallo");
  // The text starts at the left margin.
  const int rand = editor_.Anzeige().Tafel.Rand - 1;
  // rand is one less than the page's margin, so the text begins at rand + 1: with a margin of 5 it
  // fills columns 5 to 9. The cell rand + 2 used below is the "a" of the word.
  EXPECT_EQ(Zeile(0, rand + 1, 5), "Hallo");

  // Typed in the default colours of new pages (yellow on blue).
  const auto neu = editor_.Anzeige().Zellen[static_cast<std::size_t>(rand + 2)].Attr;
  EXPECT_EQ(attr::Vorder(neu), 3);
  EXPECT_EQ(attr::Hinter(neu), 4);

  // Colour the word: green on red.
  auto& e = editor_.Engine();
  e.BlockStartZeile = e.BlockEndZeile = 0;
  e.BlockStartSpalte = rand + 1;
  // The word ends in column rand + 5; the end column is set one past it.
  e.BlockEndSpalte = rand + 6;
  editor_.BlockAktion(KurzFarbe(2, 1));
  const auto gefaerbt = editor_.Anzeige().Zellen[static_cast<std::size_t>(rand + 2)].Attr;
  EXPECT_EQ(attr::Vorder(gefaerbt), 2);
  EXPECT_EQ(attr::Hinter(gefaerbt), 1);
  EXPECT_TRUE(editor_.Undo().KannUndo());

  ASSERT_TRUE(editor_.UndoAusfuehren());
  EXPECT_NE(editor_.Anzeige().Zellen[static_cast<std::size_t>(rand + 2)].Attr, gefaerbt);
  ASSERT_TRUE(editor_.RedoAusfuehren());
  EXPECT_EQ(editor_.Anzeige().Zellen[static_cast<std::size_t>(rand + 2)].Attr, gefaerbt);

  speichernAls_ = "WETTER";
  ASSERT_TRUE(editor_.SpeichernAls().ok());
  // The name was given without extension; the page shown before saving is still shown afterwards.
  EXPECT_EQ(editor_.Anzeige().DateiName, "WETTER.ZTW");
  EXPECT_EQ(editor_.Anzeige().Tafel.TafelNr, 300);
  EXPECT_TRUE(editor_.CloseCurrentFile());
  // Closing notes the file's name for the next automatic opening.
  EXPECT_EQ(editor_.Sektion.AutoOpen, "WETTER.ZTW");

  // Read back by the library alone.
  TTafelDatei d;
  // Open is given a bare name, so the folder has to be set first.
  d.SeitenOrdner = ordner_.pfad() / "KavroPage";
  ASSERT_TRUE(d.Open("WETTER.ZTW", true, true).ok());
  // The first value is true when the page is missing, the second is its entry.
  auto [fehlt, eintrag] = d.FindPage(300);
  ASSERT_FALSE(fehlt);
  d.GotoEntry(eintrag);
  std::string text;
  for (int i = rand + 1; i < rand + 6; ++i) text += static_cast<char>(d.Zellen[static_cast<std::size_t>(i)].Zeichen);
  EXPECT_EQ(text, "Hallo");
  EXPECT_EQ(attr::Vorder(d.Zellen[static_cast<std::size_t>(rand + 2)].Attr), 2);
  EXPECT_EQ(attr::Hinter(d.Zellen[static_cast<std::size_t>(rand + 2)].Attr), 1);
  // front() is evaluated only when the check fails, and then the list is not empty.
  EXPECT_TRUE(meldungen_.empty()) << meldungen_.front();
}

// Abbruch keeps the file open and Nein closes it. Ja closes it only if the save goes through: with
// an empty name the dialog is cancelled, and the file must stay open so that the work is not lost.
TEST_F(EditorTest, ClosingTheScratchFileAsks) {
  struct Fall {
    Antwort antwort;
    std::string name;
    bool geschlossen;
  };
  for (const Fall& f : std::vector<Fall>{{Antwort::Abbruch, "", false},
                                         {Antwort::Nein, "", true},
                                         {Antwort::Ja, "GESICHERT", true},
                                         {Antwort::Ja, "", false}}) {
    ASSERT_TRUE(editor_.Neu().ok());
    antwort_ = f.antwort;
    speichernAls_ = f.name;
    EXPECT_EQ(editor_.CloseCurrentFile(), f.geschlossen) << static_cast<int>(f.antwort) << f.name;
    if (!f.name.empty()) {
      EXPECT_TRUE(fs::exists(ordner_.pfad() / "KavroPage" / (f.name + ".ZTW")));
    }
    // The cases that end with an open file are closed with Nein here, so the next Neu starts from
    // a closed editor.
    antwort_ = Antwort::Nein;
    if (editor_.Anzeige().IsOpen()) {
      ASSERT_TRUE(editor_.CloseCurrentFile());
    }
  }
}

// Page 100.00 and the 999 page refuse to go, each with one message; only 100.01 between them is
// deleted. Key 0x2200 moves on to the next page, so two presses lead through the three pages.
TEST_F(EditorTest, DeletingPagesFollowsTheRules) {
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "D.ZTW",
                                  {MakePageKey(100, 0), MakePageKey(100, 1), MakePageKey(999, 3)});
  ASSERT_TRUE(editor_.OeffnenName("D.ZTW").ok());
  EXPECT_EQ(editor_.Titel(), "Kavro - Edit 7.13  [ D ]");
  EXPECT_FALSE(editor_.SeiteLoeschen());  // 100.00
  ASSERT_EQ(meldungen_.size(), 1u);
  editor_.PageBoxKey(0x2200);
  EXPECT_EQ(editor_.Anzeige().Tafel.UnterNr, 1);
  EXPECT_TRUE(editor_.SeiteLoeschen());  // 100.01
  EXPECT_EQ(editor_.Anzeige().Index[1].TafelNr, 100);
  editor_.PageBoxKey(0x2200);
  EXPECT_EQ(editor_.Anzeige().Tafel.TafelNr, 999);
  EXPECT_FALSE(editor_.SeiteLoeschen());
  EXPECT_EQ(meldungen_.size(), 2u);
}

TEST_F(EditorTest, MoviePagesAndClosedFiles) {
  EXPECT_TRUE(editor_.PageBoxKey(0x2200));  // no file: nothing, no beep
  EXPECT_EQ(beeps_, 0);
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "M.ZTW", {MakePageKey(100, 0)});
  ASSERT_TRUE(editor_.OeffnenName("M.ZTW").ok());
  editor_.Anzeige().Tafel.Flags |= flag::MovieSeite;
  // A copy, not a reference, or the comparison below would compare the cells with themselves.
  const auto vorher = editor_.Anzeige().Zellen;
  EXPECT_FALSE(editor_.PageBoxKey('x'));
  EXPECT_FALSE(editor_.PageBoxKey('y'));
  // The lock is reported for each key, not just for the first.
  EXPECT_EQ(meldungen_, (std::vector<std::string>{kMovieGesperrt, kMovieGesperrt}));
  EXPECT_EQ(editor_.Anzeige().Zellen, vorher);
  EXPECT_FALSE(editor_.PastePuffer());
}

// Both 17 and the margin already set leave the page unchanged, but the header signal still comes
// each time, hence 0 and 2.
TEST_F(EditorTest, LeftMarginChangesOnlyWithinTheRuler) {
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "R.ZTW", {MakePageKey(100, 0)});
  ASSERT_TRUE(editor_.OeffnenName("R.ZTW").ok());
  QSignalSpy seite(&editor_, &TEditor::seiteGeaendert);
  QSignalSpy kopf(&editor_, &TEditor::kopfGeaendert);
  const int rand = editor_.Anzeige().Tafel.Rand;
  editor_.ChangeLeftMargin(17);
  editor_.ChangeLeftMargin(rand);
  EXPECT_EQ(seite.count(), 0);
  EXPECT_EQ(kopf.count(), 2);
  // Picks a value that differs from the present margin, since an equal one would not count as a
  // change.
  editor_.ChangeLeftMargin(rand == 5 ? 6 : 5);
  EXPECT_EQ(seite.count(), 1);
}

TEST_F(EditorTest, OpeningAMissingFileShowsUntitled) {
  EXPECT_FALSE(editor_.OeffnenName("FEHLT.ZTW").ok());
  EXPECT_FALSE(editor_.DateiOffen());
  EXPECT_EQ(editor_.Titel(), UntitledTitel());
}

// Messages of the page file come as information or as error, as each one
// is meant: a file in use is information, a file over the page limit an error.
TEST_F(EditorTest, PageFileMessagesKeepTheirKind) {
  std::vector<std::pair<std::string, bool>> boxen;
  // Replaces the fixture's callback, which drops the error flag this test is about.
  editor_.Meldung = [&](const std::string& t, bool fehler) { boxen.emplace_back(t, fehler); };
  const fs::path datei = ordner_.pfad() / "KavroPage" / "ART.ZTW";
  test::EditorOrdner::SeitenDatei(datei, {MakePageKey(100, 0), MakePageKey(101, 0), MakePageKey(102, 0)});
  {
    // The lock is taken on the index file, not on the page file. It lasts only for this block, so
    // the second attempt gets as far as the page limit, where three pages meet a limit of 2.
    auto sperre = platform::FileLock::tryLock(IndexNameFor(datei), platform::FileLock::Mode::Exclusive);
    ASSERT_TRUE(sperre.ok());
    EXPECT_FALSE(editor_.OeffnenName("ART.ZTW").ok());
  }
  test::SettingsMerken merken;
  ztSettings().MaxTafeln = 2;
  EXPECT_FALSE(editor_.OeffnenName("ART.ZTW").ok());
  ASSERT_EQ(boxen.size(), 2u);
  EXPECT_EQ(boxen[0], std::make_pair(ZtText(109), false));
  EXPECT_EQ(boxen[1].first, ZtText(110, "2"));
  EXPECT_TRUE(boxen[1].second);
}

}  // namespace
}  // namespace kavro::teletext::editor

// The application object is created before the first test and lives until the last has run, as Qt
// expects for its objects and events.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
