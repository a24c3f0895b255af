// The editor's file import, page import and test pages, driven without windows.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>

#include "teletext/editor/Editor.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// ordner_ must stay declared before editor_: members are initialised in that order, and the editor
// is built with the folder's path.
class EditorImportTest : public ::testing::Test {
 protected:
  // The callbacks take the place of message boxes and sound, so a test can count and compare them.
  // Nein is the answer with which a scratch file may be closed.
  EditorImportTest()
      : ordner_("kavro_editorimport"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    editor_.Beep = [this] { ++beeps_; };
    editor_.Frage = [](const std::string&) { return Antwort::Nein; };
  }
  test::EditorOrdner ordner_;
  TEditor editor_;
  std::vector<std::string> meldungen_;
  int beeps_ = 0;
};

TEST_F(EditorImportTest, FileImportOpensTheScratchFileUnderAnAlias) {
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "news.ztw", {MakePageKey(100, 0), MakePageKey(150, 0), MakePageKey(999, 0)});
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "KavroPage" / "EIGEN.ZTW", {MakePageKey(100, 0)});
  ASSERT_TRUE(editor_.Neu().ok());

  // Refused files leave the open file alone.
  for (const fs::path& falsch : {ordner_.pfad() / "KavroPage" / "EIGEN.ZTW", ordner_.pfad() / "news.txt"}) {
    EXPECT_FALSE(editor_.DateiImportieren(falsch).ok());
    EXPECT_TRUE(editor_.DateiOffen());
  }
  // The messages follow the order of the loop: text 5 for the file inside the page folder, text 6
  // for the one ending in .txt.
  ASSERT_EQ(meldungen_.size(), 2u);
  EXPECT_EQ(meldungen_[0], ZtText(5));
  EXPECT_EQ(meldungen_[1], ZtText(6));

  // Attached after Neu, so that only the title change of the import is counted.
  QSignalSpy titel(&editor_, &TEditor::titelGeaendert);
  ASSERT_TRUE(editor_.DateiImportieren(ordner_.pfad() / "news.ztw").ok());
  EXPECT_TRUE(editor_.IstScratch());
  EXPECT_EQ(editor_.Titel(), "Kavro - Edit  [ NoName  (alias: news.ztw) ]");
  EXPECT_EQ(titel.count(), 1);
  EXPECT_EQ(editor_.Anzeige().DateiTitel, "NEWS");
  EXPECT_EQ(editor_.Anzeige().TopEintrag, 3);
  // Index counts from 1, so the second page of the source is entry 2. The file title is in
  // capitals although the alias keeps the spelling of the source.
  EXPECT_EQ(editor_.Anzeige().Index[2].key(), MakePageKey(150, 0));
  // The source itself is untouched.
  EXPECT_EQ(fs::file_size(ordner_.pfad() / "news.ztw"), 3 * kTafelSatzGroesse);

  // A source that cannot be read ends untitled with the error shown.
  fs::remove(ordner_.pfad() / "news.ztw");
  // Unlike a refused name, a failed read comes after the open file has been given up, so the
  // editor ends without a file.
  meldungen_.clear();
  EXPECT_FALSE(editor_.DateiImportieren(ordner_.pfad() / "news.ztw").ok());
  EXPECT_FALSE(editor_.DateiOffen());
  EXPECT_EQ(editor_.Titel(), UntitledTitel());
  EXPECT_EQ(meldungen_.size(), 1u);
}

// A new file holds pages 100 and 999. Entry 2 of the source, page 160, is imported as page 500 and
// lands between them, which moves 999 to entry 3. The undo step pushed before the import must be
// gone afterwards, while the unsaved typing on page 100 must have been stored before another page
// is shown.
TEST_F(EditorImportTest, PageImportShowsTheLastImportedPage) {
  test::EditorOrdner::SeitenDatei(ordner_.pfad() / "QUELLE.ZTW", {MakePageKey(150, 0), MakePageKey(160, 0)});
  ASSERT_TRUE(editor_.Neu().ok());
  editor_.PageBoxKey('X');  // typed on page 100, not yet written
  editor_.UndoPush();
  TTafelDatei quelle;
  ASSERT_TRUE(quelle.OpenImportSource(editor_.Anzeige(), ordner_.pfad() / "QUELLE.ZTW", false).ok());
  std::vector<ImportZiel> ziele(quelle.Index.size());
  // Targets are indexed like the source's Index, so slot 2 belongs to entry 2. That entry is also
  // marked below.
  ziele[2] = ImportZiel{ImportZiel::Art::Neu, MakePageKey(500, 0), 0};
  quelle.Mark(2);
  const auto erg = editor_.SeitenImport(quelle, ziele);
  quelle.Close();
  EXPECT_EQ(erg.Neu, 1);
  EXPECT_EQ(editor_.Anzeige().Tafel.key(), MakePageKey(500, 0));
  EXPECT_EQ(editor_.Anzeige().TopEintrag, 3);
  EXPECT_EQ(editor_.Anzeige().Index[3].key(), MakePageKey(999, 0));
  EXPECT_FALSE(editor_.Undo().KannUndo());
  // The typed character survived on page 100.
  editor_.Anzeige().GotoEntry(1);
  // The whole page is searched because the column of the X depends on the left margin.
  const auto& z = editor_.Anzeige().Zellen;
  EXPECT_NE(std::find_if(z.begin(), z.end(), [](const TafelZelle& c) { return c.Zeichen == 'X'; }), z.end());
}

// With a limit of 5 and two pages already in the new file, 5 - 2 = 3 test pages fit. The callback
// runs once for each of them, the beep once at the end.
TEST_F(EditorImportTest, TestPagesBeepWhenDone) {
  ASSERT_TRUE(editor_.Neu().ok());
  const auto alt = ztSettings().MaxTafeln;
  ztSettings().MaxTafeln = 5;
  int gemeldet = 0;
  EXPECT_EQ(editor_.TestSeiten([&](PageKey) { ++gemeldet; }), 3);
  // The settings are shared by the tests of the process, so the old limit is put back before the
  // remaining checks.
  ztSettings().MaxTafeln = alt;
  EXPECT_EQ(gemeldet, 3);
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(editor_.Anzeige().TopEintrag, 5);
  EXPECT_EQ(editor_.Anzeige().Index[4].key(), MakePageKey(201, 30));
}

}  // namespace
}  // namespace kavro::teletext::editor
