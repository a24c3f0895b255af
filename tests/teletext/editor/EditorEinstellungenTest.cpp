/*
 * Checks the editor's stored settings: the binary configuration file, the command line, the
 * options read from ini files, the KavroPage section and the saved window position. Values are
 * written to a temporary folder or given as literal bytes, read back through the same functions
 * the editor uses, and compared. Much of the weight lies on bad input: a missing file, a short or
 * foreign one, and numbers out of range must end in defaults or clamped values. No editor object
 * or window is needed, and each test makes what it reads.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "teletext/editor/EditorKonfig.h"
#include "teletext/editor/EditorOptionen.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

TEST(EditorKonfig, WrittenWholeAndReadBackFromItsFirstEightBytes) {
  test::EditorOrdner o("kavro_cnf");
  EditorKonfig k;
  k.AllowBlackForeground = false;
  k.DefaultLeftMargin = 5;
  k.DefaultColours = 0x16;
  k.DefaultFlofLayout = 3;
  k.DefaultFlofOrder = 0;
  k.DefaultLanguage = 2;
  const fs::path datei = o.pfad() / kKonfigDatei;
  ASSERT_TRUE(KonfigSchreiben(datei, k).ok());
  EXPECT_EQ(fs::file_size(datei), kKonfigGroesse);
  EXPECT_EQ(KonfigLesen(datei), k);
  EXPECT_EQ(KonfigLesen(o.pfad() / "fehlt.CNF"), EditorKonfig{});
}

// The version is the first two bytes, low byte first: 0xC9, 0x02 is 0x02C9 = 713. One byte too few
// or another version rejects the whole block, so no field may be taken over from it.
TEST(EditorKonfig, ShortFilesAndOtherVersionsGiveTheDefaults) {
  struct Fall {
    std::vector<std::uint8_t> bytes;
    bool angenommen;
  };
  const std::vector<Fall> faelle{
      {{0xC9, 0x02, 0, 7, 0x21, 2, 0, 1}, true},      // 8 bytes, version 713
      {{0xC9, 0x02, 0, 7, 0x21, 2, 0}, false},        // 7 bytes
      {{0xC8, 0x02, 0, 7, 0x21, 2, 0, 1}, false},     // version 712
      {{}, false},
  };
  for (const Fall& f : faelle) {
    // For the empty case data() may be null, so the size has to decide before a byte is read.
    const EditorKonfig k = KonfigAusBytes(f.bytes.data(), f.bytes.size());
    if (f.angenommen) {
      EXPECT_FALSE(k.AllowBlackForeground);
      EXPECT_EQ(k.DefaultLeftMargin, 7);
      EXPECT_EQ(k.DefaultColours, 0x21);
      EXPECT_EQ(k.DefaultLanguage, 1);
    } else {
      EXPECT_EQ(k, EditorKonfig{}) << f.bytes.size();
    }
  }
  const std::vector<std::uint8_t> layoutNull{0xC9, 0x02, 1, 3, 0x43, 0, 1, 0};
  // The sixth byte is 0 here, yet the layout comes out as 1 in a block whose version and length
  // are accepted.
  EXPECT_EQ(KonfigAusBytes(layoutNull.data(), layoutNull.size()).DefaultFlofLayout, 1);
}

// Upper and lower case name the same switch, so /I: replaces the value of /i:. The name after /O:
// gets the extension ZTW in place of its own, the 24 characters after /H: are cut to 20, and the
// bare "x" disturbs none of them.
TEST(Kommandozeile, SwitchesByTheirFirstThreeCharactersLastOneWins) {
  const Kommandozeile k =
      KommandozeileLesen({"/i:first.ini", "/I:/tmp/geraet.ini", "/O:seiten.txt", "/H:123456789012345678901234", "x"});
  EXPECT_EQ(k.Ini, "/tmp/geraet.ini");
  EXPECT_EQ(k.Oeffnen, "seiten.ZTW");
  EXPECT_EQ(k.Manager, "12345678901234567890");
  EXPECT_FALSE(KommandozeileLesen({}).Ini.has_value());
  // The dot belongs to the folder, not to the name, so nothing is cut off before the extension is
  // added.
  EXPECT_EQ(ZtwName("a.b/name"), "a.b/name.ZTW");
}

// PgCnt is in neither ini file: the given ini then yields 200, the built-in options 1024. The
// transmit mixture comes back through the second argument, not in the options.
TEST(EditorOptionen, FromTheGivenIniOrBuiltInWithoutManager) {
  test::EditorOrdner o("kavro_opt");
  platform::IniFile ini(o.pfad() / "geraet.ini");
  ASSERT_TRUE(ini.writeString("Transmit", "Senden", "NEWS.ZTW+WETTER.ZTW").ok());
  ASSERT_TRUE(ini.writeInteger("EDITOR", "ChnPic", 1).ok());
  ASSERT_TRUE(ini.writeInteger("EDITOR", "FLOF", 0).ok());
  std::string misch;
  const EditorOptionen a = OptionenAusIni(ini, misch);
  EXPECT_EQ(misch, "NEWS.ZTW+WETTER.ZTW");
  EXPECT_EQ(a.PgCnt, 200);
  EXPECT_FALSE(a.Flof);
  EXPECT_TRUE(a.Kanalbild);
  EXPECT_FALSE(a.Html);
  EXPECT_FALSE(a.AltExportAus);

  platform::IniFile programm(o.pfad() / "KavroW.INI");
  ASSERT_TRUE(programm.writeInteger("Manager", "Language", 1).ok());
  const EditorOptionen b = OptionenOhneManager(programm);
  EXPECT_EQ(b.UiSprache, 1);
  EXPECT_TRUE(b.AltExportAus);
  EXPECT_TRUE(b.Html);
  EXPECT_EQ(b.PgCnt, 1024);
  EXPECT_EQ(b.Zeichensatz, 0);
}

TEST(KavroPageSektion, RoundTripAndClamps) {
  test::EditorOrdner o("kavro_sek");
  platform::IniFile ini(o.pfad() / "k.ini");
  // Nothing has been written to k.ini yet, so these are the defaults for absent keys.
  const KavroPageSektion leer = SektionLesen(ini);
  EXPECT_TRUE(leer.BlockMode);
  EXPECT_EQ(leer.UndoSize, 8);
  EXPECT_EQ(leer.AutoRepeat, 983553);
  EXPECT_EQ(leer.OpenMode, 1);

  KavroPageSektion s;
  s.Positionen[WMain] = PositionWert(100, 50);
  s.AutoOpen = "NEWS.ZTW";
  s.BlockMode = false;
  s.WinSize = 3;
  ASSERT_TRUE(SektionSchreiben(ini, s, true).ok());
  const KavroPageSektion r = SektionLesen(ini);
  // The test sets no version; writing the section puts it there.
  EXPECT_EQ(ini.readInteger(kSektion, "Version"), 713);
  EXPECT_FALSE(ini.valueExists(kSektion, "SonderZ"));  // not without the font
  EXPECT_EQ(r.Positionen[WMain], PositionWert(100, 50));
  EXPECT_EQ(r.AutoOpen, "NEWS.ZTW");
  EXPECT_FALSE(r.BlockMode);
  EXPECT_EQ(r.WinSize, 3);

  // UndoSize is held within 1 to 32 on reading: the stored 40 becomes 32 and 0 becomes 1, while 2
  // passes unchanged.
  for (auto [geschrieben, erwartet] : std::vector<std::pair<int, int>>{{40, 32}, {0, 1}, {2, 2}}) {
    ASSERT_TRUE(ini.writeInteger(kSektion, "UndoSize", geschrieben).ok());
    EXPECT_EQ(SektionLesen(ini).UndoSize, erwartet) << geschrieben;
  }
  ASSERT_TRUE(FlofDefaultsSchreiben(ini, 2, 1).ok());
  EXPECT_EQ(ini.readInteger("Transmit", "FlofDef"), 2);
  EXPECT_EQ(ini.readInteger("Transmit", "FlofDefR"), 1);
}

// The folder "fehlt" is never created, so the write has to fail; the error text must carry the
// full path.
TEST(KavroPageSektion, UnwritableIniIsReportedWithItsPath) {
  test::EditorOrdner o("kavro_sekro");
  platform::IniFile ini(o.pfad() / "fehlt" / "k.ini");
  auto r = SektionSchreiben(ini, KavroPageSektion{}, false);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text, "WriteError " + (o.pfad() / "fehlt" / "k.ini").string());
}

// On a screen of 1280 x 800 the fallback is 1280 / 8 = 160 and 800 / 8 = 100. Each axis is judged
// by itself: a stored x of 2000 becomes 160 while its y of 200 is kept.
TEST(FensterPosition, ZeroOrBeyondTheScreenGivesAnEighth) {
  struct Fall {
    int gespeichert;
    int x, y;
  };
  for (const Fall& f : std::vector<Fall>{{0, 160, 100},
                                         {PositionWert(300, 200), 300, 200},
                                         {PositionWert(2000, 200), 160, 200},
                                         {PositionWert(300, 900), 300, 100}}) {
    const Punkt p = FensterPosition(f.gespeichert, 1280, 800);
    EXPECT_EQ(p.x, f.x) << f.gespeichert;
    EXPECT_EQ(p.y, f.y) << f.gespeichert;
  }
  // A step of 0 takes the second argument, 7 comes down to 4, and 2 stays as it is.
  EXPECT_EQ(WindowSizeStep(0, 3), 3);
  EXPECT_EQ(WindowSizeStep(7, 1), 4);
  EXPECT_EQ(WindowSizeStep(2, 1), 2);
}

}  // namespace
}  // namespace kavro::teletext::editor
