// What the editor has to say at start, once its message service is in place.
// A program of its own: the display tells a missing font once per run.
#include <gtest/gtest.h>

#include <QApplication>

#include "teletext/editor/Editor.h"
#include "tests/teletext/editor/SeitenDateien.h"
#include "support/QtTestAnwendung.h"

namespace kavro::teletext::editor {
namespace {

// Without the font file the display says so once the program can show it.
TEST(EditorFont, MissingFontFileIsToldAtStart) {
  test::EditorOrdner ordner("kavro_editor_font");
  TEditor editor(ordner.pfad() / "gibt-es-nicht.FON", ordner.pfad());
  std::vector<std::pair<std::string, bool>> boxen;
  editor.Meldung = [&](const std::string& t, bool fehler) { boxen.emplace_back(t, fehler); };
  EXPECT_TRUE(editor.Anzeige().FontFehlt());
  editor.StartMeldungenZeigen();
  editor.StartMeldungenZeigen();  // once only
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0], std::make_pair(std::string(kKeineZtFonts), false));
}

}  // namespace
}  // namespace kavro::teletext::editor

int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }
