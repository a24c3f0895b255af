// Text imports that run past a page without any line end.
#include <gtest/gtest.h>

#include <fstream>

#include "teletext/editor/Editor.h"
#include "teletext/editor/FremdImport.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

struct LangerText {
  const char* name;
  std::string text;
  int mindestens;  // pages the text needs at least
};
void PrintTo(const LangerText& t, std::ostream* os) { *os << t.name; }

class ImportTextGrenzenTest : public ::testing::TestWithParam<LangerText> {};

// Counting printing characters on both sides catches a lost one as well as a doubled one, without
// fixing where the import breaks its rows.
TEST_P(ImportTextGrenzenTest, NoCharacterIsLostWhenAPageIsFull) {
  // Declared before the editor and so destroyed after it: the folder is deleted only once the
  // editor is gone.
  test::EditorOrdner ordner("kavro_import_grenzen");
  TEditor editor(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner.pfad());
  editor.Optionen.PgCnt = 1024;
  ASSERT_TRUE(editor.Neu().ok());
  const fs::path datei = ordner.pfad() / "lang.txt";
  {
    // The inner block ends the stream's life, so the text is flushed to disk before ImportPages
    // opens the file.
    std::ofstream out(datei, std::ios::binary);
    out << GetParam().text;
  }
  ImportAuftrag a;
  a.modus = ImportTextWindows;
  a.quelle = datei;
  a.start = MakePageKey(300, 1);
  ImportDienste d;
  auto r = ImportPages(editor, a, d);
  ASSERT_TRUE(r.ok());
  // Every non-blank character of the text is on one of the pages.
  TTafelAnzeige& s = editor.Anzeige();
  std::size_t gefunden = 0;
  int seiten = 0;
  for (int i = 1; i <= s.TopEintrag; ++i) {
    // The index counts from 1, and the import starts at 300.01, so its pages are the entries
    // numbered 300.
    if (s.Index[static_cast<std::size_t>(i)].TafelNr != 300) continue;
    ++seiten;
    s.GotoEntry(i);
    // A page has 23 text rows of 40 cells, 920 in all.
    for (int c = 0; c < 920; ++c) {
      const TafelZelle& z = s.Zellen[static_cast<std::size_t>(c)];
      // Cells marked as layout are skipped, since they hold no character of the text; blanks are
      // left out here and in the expected count.
      if (!(z.Attr & attr::Layout) && z.Zeichen > 32 && z.Zeichen < 128) ++gefunden;
    }
  }
  std::size_t erwartet = 0;
  // The same limit drops blanks and the CR and LF of the third text.
  for (char c : GetParam().text) erwartet += c > 32 ? 1 : 0;
  EXPECT_EQ(gefunden, erwartet) << seiten << " pages";
  EXPECT_GE(seiten, GetParam().mindestens);
}

// Each word takes six characters with its blank, so 200 words make 1200 characters, more than the
// 920 cells of one page.
std::string Worte(int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += "Wort" + std::to_string(i % 10) + " ";
  return t;
}

INSTANTIATE_TEST_SUITE_P(Texte, ImportTextGrenzenTest,
                         ::testing::Values(LangerText{"Worte", Worte(200), 2},
                                           // A word longer than a row is broken, also at the page's end.
                                           LangerText{"OhneBlank", std::string(1500, 'x'), 2},
                                           LangerText{"Trennlinie", "Oben\r\n" + std::string(45, '-') + "\r\nUnten", 1}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace kavro::teletext::editor
