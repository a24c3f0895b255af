/*
 * Checks the settings values on their way from the stored records through editing and back. Laden
 * fills a KonfigWerte from an EditorKonfig and a KavroPageSektion, the fields are changed, and
 * Uebernehmen writes both records again. Colour picking and the delay bars are tested on the
 * values alone, without an editor. The last test runs KonfigAnwenden on an editor in a temporary
 * folder and follows the values into the undo stack, the global ztSettings and the settings file.
 * Because ztSettings is shared by the whole process, that test copies it first and assigns it back
 * in its last statement.
 */
#include "teletext/editor/KonfigWerte.h"

#include <gtest/gtest.h>

#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

TEST(KonfigWerte, LoadedFromTheSettingsAndTakenBack) {
  EditorKonfig k;
  k.DefaultFlofLayout = 0;  // read as 1
  KavroPageSektion s;
  // The three delays are packed one to a byte: 0x0A is Start 10, 0x03 is Repeat 3 and 0x05 is
  // Movie 5.
  s.AutoRepeat = 0x0A0305;
  // Out-of-range values are pulled in on loading: -7 becomes -1 here, and the undo size of 40
  // becomes kUndoMax.
  s.OpenMode = -7;
  s.UndoSize = 40;
  KonfigWerte w = KonfigWerte::Laden(k, s);
  EXPECT_EQ(w.FlofIndex, 0);
  EXPECT_EQ(w.FlofFolge, 1);
  EXPECT_EQ(w.Vordergrund, 3);
  EXPECT_EQ(w.Hintergrund, 4);
  EXPECT_EQ(w.PaarText(), "Gelb auf Blau");
  EXPECT_EQ(w.Start, 10);
  EXPECT_EQ(w.Repeat, 3);
  EXPECT_EQ(w.Movie, 5);
  EXPECT_EQ(w.OpenMode, -1);
  EXPECT_EQ(w.UndoSize, kUndoMax);

  // The index counts from 0 but the stored layout from 1, so 3 is written back as 4.
  w.FlofIndex = 3;
  w.FlofFolgeUmschalten();
  w.Rand = 5;
  w.Sprache = 2;
  w.SchwarzErlaubt = false;
  w.Vordergrund = 7;
  w.Hintergrund = 1;
  w.UndoSize = 3;
  w.OpenMode = 0;
  w.GrafKey = true;
  w.OwrAfterGraf = false;
  // Start 20, Repeat 4 and Movie 2 are packed again as 0x14, 0x04 and 0x02.
  w.BalkenBewegt(20, 4, 2);
  w.Uebernehmen(k, s);
  EXPECT_EQ(k.DefaultFlofLayout, 4);
  EXPECT_EQ(k.DefaultFlofOrder, 0);
  EXPECT_EQ(k.DefaultLeftMargin, 5);
  EXPECT_EQ(k.DefaultLanguage, 2);
  EXPECT_FALSE(k.AllowBlackForeground);
  // The background is in the high four bits and the foreground in the low four: 1 and 7 give 0x17.
  EXPECT_EQ(k.DefaultColours, 0x17);
  EXPECT_EQ(s.AutoRepeat, 0x140402);
  EXPECT_EQ(s.UndoSize, 3);
  EXPECT_EQ(s.OpenMode, 0);
  EXPECT_TRUE(s.GrafKey);
  EXPECT_FALSE(s.OwrAfterGraf);
}

TEST(KonfigWerte, ColourStripPicksAndEqualColoursAreRefused) {
  KonfigWerte w;  // yellow on blue
  // Eight fields of 20 pixels: x = 45 lies in the third, which is colour 6, so the fields do not
  // follow the colour numbers. The upper ten pixel rows pick the foreground, the lower ten the
  // background.
  const int breite = 160, hoehe = 20;
  struct Fall {
    int x, y;
    bool schwarz;
    bool genommen, gleich;
    int vorder, hinter;
  };
  const Fall faelle[] = {
      {5, 2, false, false, false, 3, 4},   // black foreground not allowed
      {5, 2, true, true, false, 0, 4},     // black foreground allowed
      {45, 15, true, true, false, 3, 6},   // third field, lower half: cyan background
      {45, 2, true, true, true, 6, 6},     // cyan foreground over a cyan background
      {155, 19, false, true, false, 3, 7}, // white background
  };
  for (const Fall& f : faelle) {
    KonfigWerte v = w;
    v.SchwarzErlaubt = f.schwarz;
    // The background is made cyan beforehand, so that the click on cyan in the upper half produces
    // an equal pair.
    if (f.gleich) v.Hintergrund = 6;
    bool gleich = false;
    // A click that makes both colours equal still counts as taken; the clash is reported only
    // through gleich, and Pruefen then refuses the values.
    EXPECT_EQ(v.FarbeWaehlen(StreifenKlick(f.x, f.y, breite, hoehe), gleich), f.genommen) << f.x << "," << f.y;
    EXPECT_EQ(gleich, f.gleich);
    if (!f.gleich) {
      EXPECT_EQ(v.Vordergrund, f.vorder);
      EXPECT_EQ(v.Hintergrund, f.hinter);
    }
    EXPECT_EQ(v.Pruefen().ok(), !f.gleich);
  }
  w.Vordergrund = w.Hintergrund = 4;
  auto r = w.Pruefen();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, textnr::FarbenGleich);
  EXPECT_EQ(w.PaarText(), "Blau auf Blau !!?");
}

TEST(KonfigWerte, DelayBarsResetAndDefault) {
  KavroPageSektion s;
  s.AutoRepeat = (15 << 16) | (2 << 8) | 1;
  KonfigWerte w = KonfigWerte::Laden(EditorKonfig{}, s);
  EXPECT_FALSE(w.ResetAktiv);
  w.BalkenBewegt(40, 3, 1);
  EXPECT_TRUE(w.ResetAktiv);
  EXPECT_EQ(w.Start, 30);  // the bar ends at 30
  w.Zuruecksetzen();
  EXPECT_FALSE(w.ResetAktiv);
  EXPECT_EQ(w.Start, 15);
  w.Standard();  // the defaults are the delays in use: nothing to reset
  EXPECT_FALSE(w.ResetAktiv);

  s.AutoRepeat = (8 << 16) | (2 << 8) | 1;
  KonfigWerte v = KonfigWerte::Laden(EditorKonfig{}, s);
  // The loaded start delay of 8 differs from the default 15, so there is something to reset, and
  // the reset goes back to the loaded 8, not to the default.
  v.Standard();
  EXPECT_TRUE(v.ResetAktiv);
  EXPECT_EQ(v.Start, 15);
  v.Zuruecksetzen();
  EXPECT_EQ(v.Start, 8);
}

TEST(KonfigWerte, TakenOverByTheEditorWritesTheFileAndShrinksUndo) {
  const ZtSettings alt = ztSettings();
  test::EditorOrdner ordner("kavro_konfigwerte");
  TEditor editor(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner.pfad());
  // A depth of 8 holds all five states, so the later drop to 3 must come from applying the values.
  editor.Undo().SetTiefe(8);
  for (int i = 0; i < 5; ++i) editor.UndoPush();
  ASSERT_EQ(editor.Undo().Anzahl(), 5);

  KonfigWerte w = KonfigWerte::Laden(editor.Konfig, editor.Sektion);
  w.UndoSize = 3;
  w.FlofIndex = 2;
  w.FlofFolge = 0;
  w.Vordergrund = 7;
  w.Hintergrund = 0;
  ASSERT_TRUE(KonfigAnwenden(editor, w).ok());

  // Applying the smaller size empties the stack; five new pushes then keep only three.
  EXPECT_EQ(editor.Undo().Anzahl(), 0);
  for (int i = 0; i < 5; ++i) editor.UndoPush();
  EXPECT_EQ(editor.Undo().Anzahl(), 3);
  EXPECT_EQ(editor.Sektion.UndoSize, 3);
  EXPECT_EQ(ztSettings().FlofTlgStandard, 3);
  EXPECT_EQ(ztSettings().FlofFolgeStandard, 0);

  const EditorKonfig gelesen = KonfigLesen(ordner.pfad() / kKonfigDatei);
  EXPECT_EQ(gelesen, editor.Konfig);
  EXPECT_EQ(gelesen.DefaultColours, 0x07);
  EXPECT_EQ(fs::file_size(ordner.pfad() / kKonfigDatei), kKonfigGroesse);

  // A settings file that cannot be written is told, the values stay taken.
  fs::remove(ordner.pfad() / kKonfigDatei);
  // A folder with the file's name makes opening it for writing fail, whatever rights the test runs
  // with.
  fs::create_directory(ordner.pfad() / kKonfigDatei);
  auto r = KonfigAnwenden(editor, w);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "WriteError KavroPage.CNF");
  ztSettings() = alt;
}

}  // namespace
}  // namespace kavro::teletext::editor
