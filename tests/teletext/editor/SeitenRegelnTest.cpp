/*
 * Checks the rules for single pages and page files: what may be deleted, what a new page starts
 * with, how dates, clipboard text and file names are treated, and how a file is saved elsewhere.
 * The page rules are run as tables of cases through plain functions, while the file rules work on
 * real page files in a test folder. Saving gets its dialogs as callbacks in SpeichernNachDienste,
 * so each test scripts the operator's answers. SpeichernNachZiel only settles the target, and
 * SpeichernNach goes on to copy the file there.
 */
#include "teletext/editor/SeitenRegeln.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "teletext/TafelDatei.h"
#include "teletext/ZtEditor.h"
#include "tests/teletext/SchreibGrenze.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// Page 100 is protected only as 100.00, so its subpage 100.01 may go. For page 999 the subpage
// makes no difference: 999.05 is kept as well.
TEST(SeitenRegeln, PagesThatMayBeDeleted) {
  struct Fall {
    PageKey key;
    bool darf;
  };
  for (const Fall& f : std::vector<Fall>{{MakePageKey(100, 0), false},
                                         {MakePageKey(100, 1), true},
                                         {MakePageKey(999, 0), false},
                                         {MakePageKey(999, 5), false},
                                         {MakePageKey(300, 0), true}}) {
    EXPECT_EQ(DarfLoeschen(f.key), f.darf) << PageNrToStr(f.key);
  }
}

TEST(SeitenRegeln, NewPageTakesTheDefaults) {
  EditorKonfig k;
  k.DefaultColours = 0x43;
  k.DefaultLeftMargin = 20;  // beyond the ruler: 16
  k.DefaultLanguage = 2;
  k.DefaultFlofOrder = 1;
  TafelSatz s;
  // The flags start out set so that the check for 0 proves NeueSeite clears them and does not rely
  // on a fresh record.
  s.Flags = 0xFF;
  TafelZellen z{};
  NeueSeite(s, z, k, MakePageKey(300, 2), "Wetter");
  EXPECT_EQ(s.TafelNr, 300);
  EXPECT_EQ(s.UnterNr, 2);
  EXPECT_EQ(s.Flags, 0);
  EXPECT_EQ(s.Rand, 16);
  EXPECT_EQ(s.Sprache, 2);
  EXPECT_EQ(s.DatumBis, 0xFFFF);
  EXPECT_EQ(s.FlofTlg, 0);
  EXPECT_EQ(s.FlofFolge, 1);
  EXPECT_EQ(TitelText(s.Titel), "Wetter");
  EXPECT_EQ(s.Titel[0], 6);  // the title is a length byte and its characters
  // The default colours land in the high byte of the attribute: 0x43 becomes 0x4300. The first and
  // the last cell are compared to show that the filling reaches both ends of the page.
  EXPECT_EQ(z[0], (TafelZelle{kZeichenZeilenende, 0x4300}));
  EXPECT_EQ(z[kZellenAnzahl - 1], (TafelZelle{kZeichenZeilenende, 0x4300}));
}

TEST(SeitenRegeln, ValidToBeforeValidFromMeansNone) {
  struct Fall {
    std::uint16_t von, bis, ergebnis;
  };
  // A DOS date packs year, month and day from the high bits down, so dates compare as plain
  // numbers: 1 April 2025 is 0x5A81 and 1 May 2025 is 0x5AA1.
  const std::uint16_t mai = EncodeDosDate(2025, 5, 1), april = EncodeDosDate(2025, 4, 1);
  const std::uint16_t juni = EncodeDosDate(2025, 6, 1);
  // 0xFFFF stands for no end date. The same day for both is still a valid range, a start of 0 lets
  // any of these ends stand, and an end of 0 lies before May and so becomes 0xFFFF.
  for (const Fall& f : std::vector<Fall>{{mai, april, 0xFFFF},
                                         {mai, juni, juni},
                                         {mai, mai, mai},
                                         {0, april, april},
                                         {mai, 0, 0xFFFF},
                                         {mai, 0xFFFF, 0xFFFF}})
    EXPECT_EQ(GueltigBis(f.von, f.bis), f.ergebnis) << DosDateToStr(f.von) << " " << DosDateToStr(f.bis);
}

TEST(SeitenRegeln, PageAsClipboardText) {
  TafelZellen z;
  // Cells left at the row-end mark come out as spaces, which is why each expected row is padded to
  // its full width.
  z.fill(TafelZelle{kZeichenZeilenende, 0x0700});
  auto zeile = [&](int r, const std::vector<std::uint8_t>& cs) {
    for (std::size_t i = 0; i < cs.size(); ++i) z[static_cast<std::size_t>(r * kSpalten) + i].Zeichen = cs[i];
  };
  zeile(0, {'A', 'b', 0x7B, 200, 3, 'x'});        // umlaut, code above 127, colour code
  zeile(1, {17, 'a', 0x41, 0x60, 7, 'a'});        // mosaic: only 64..95 stay, alpha colour ends it
  zeile(2, {13, 'H', 'i'});                        // double height: the row below is skipped
  zeile(3, {'n', 'o'});
  const std::string text = SeiteAlsText(z);
  // Each of the 23 rows gives 40 characters and CR LF, 42 in all, so row r starts at offset r * 42
  // in the checks below.
  ASSERT_EQ(text.size(), 23u * 42u);
  EXPECT_EQ(text.substr(0, 42), std::string("Ab\xE4  x") + std::string(34, ' ') + "\r\n");
  // In mosaic mode 'a' (97) and 0x60 (96) turn into spaces and 0x41 (65) stays. The codes 17 and 7
  // take a space each, and after 7 the second 'a' is text again.
  EXPECT_EQ(text.substr(42, 42), std::string("  A  a") + std::string(34, ' ') + "\r\n");
  EXPECT_EQ(text.substr(84, 42), std::string(" Hi") + std::string(37, ' ') + "\r\n");
  // Row 3 holds "no" but is covered by the double-height row above, so it comes out blank and
  // still keeps its place in the text.
  EXPECT_EQ(text.substr(126, 42), std::string(40, ' ') + "\r\n");
}

TEST(SeitenRegeln, SaveToAnswers) {
  test::EditorOrdner o("kavro_save2");
  test::EditorOrdner::SeitenDatei(o.pfad() / "DA.ZTW", {MakePageKey(100, 0)});
  struct Fall {
    std::vector<std::string> namen;  // the dialog's answers in turn ("" = cancel)
    std::vector<Antwort> antworten;  // answers to the overwrite question
    std::string ziel;                // "" = nothing copied
    int fragen;
  };
  // Any extension typed is replaced by .ZTW. Nein leads back to the name dialog, so "ANDERS" is
  // taken next, while Abbruch ends the whole save without a target.
  const std::vector<Fall> faelle{
      {{"NEU.txt"}, {}, "NEU.ZTW", 0},
      {{"DA"}, {Antwort::Ja}, "DA.ZTW", 1},
      {{"da"}, {Antwort::Ja}, "DA.ZTW", 1},  // the existing file in another case is the one asked about
      {{"DA", "ANDERS"}, {Antwort::Nein}, "ANDERS.ZTW", 1},
      {{"DA"}, {Antwort::Abbruch}, "", 1},
      {{""}, {}, "", 0},
  };
  for (const Fall& f : faelle) {
    std::size_t n = 0, a = 0;
    SpeichernNachDienste d;
    d.NameFragen = [&]() -> std::optional<fs::path> {
      // Running out of names counts as a cancel too, so asking once more than scripted still comes
      // to an end.
      if (n >= f.namen.size() || f.namen[n].empty()) return std::nullopt;
      return o.pfad() / f.namen[n++];
    };
    d.UeberschreibenFragen = [&](const fs::path&) { return f.antworten.at(a++); };
    const auto ziel = SpeichernNachZiel(d);
    // A cancelled save is a success without a path, not an error.
    ASSERT_TRUE(ziel.ok()) << ziel.error().text;
    EXPECT_EQ(ziel.value() ? ziel.value()->filename().string() : "", f.ziel);
    EXPECT_EQ(static_cast<int>(a), f.fragen);
  }
}

TEST(SeitenRegeln, SaveToThatFailsKeepsTheTarget) {
  // "Save to" over an existing file while the disk fills: the old file stays
  // whole, no half copy is left beside it, and the message says why.
  test::EditorOrdner o("kavro_save2voll");
  const fs::path quelle = o.pfad() / "KavroPage" / "NEU.ZTW";
  test::EditorOrdner::SeitenDatei(quelle, {MakePageKey(100, 0), MakePageKey(200, 0), MakePageKey(999, 0)});
  fs::create_directories(o.pfad() / "ziel");
  const fs::path alt = o.pfad() / "ziel" / "ALT.ZTW";
  test::EditorOrdner::SeitenDatei(alt, {MakePageKey(150, 0)});
  const std::uintmax_t altGroesse = fs::file_size(alt);

  SpeichernNachDienste d;
  d.NameFragen = [&]() -> std::optional<fs::path> { return alt; };
  d.UeberschreibenFragen = [](const fs::path&) { return Antwort::Ja; };
  platform::Result<std::optional<fs::path>> r = std::optional<fs::path>{};
  {
    // The source has three records and the limit allows two, so the copy breaks off partway. The
    // inner block lifts the limit again before the checks and the second attempt.
    test::SchreibGrenze grenze(2 * kTafelSatzGroesse);
    r = SpeichernNach(quelle, d);
  }
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().text.find(std::strerror(EFBIG)), std::string::npos) << r.error().text;
  EXPECT_EQ(fs::file_size(alt), altGroesse);
  // One entry in the folder means that only ALT.ZTW is there and no partial copy was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(o.pfad() / "ziel"), fs::directory_iterator{}), 1);

  // With room the copy replaces it.
  r = SpeichernNach(quelle, d);
  ASSERT_TRUE(r.ok()) << r.error().text;
  EXPECT_EQ(r.value(), alt);
  EXPECT_EQ(fs::file_size(alt), fs::file_size(quelle));
}

TEST(SeitenRegeln, PageFilesAreFoundWhateverTheCase) {
  test::EditorOrdner o("kavro_finden");
  test::EditorOrdner::SeitenDatei(o.pfad() / "KavroPage" / "NEWS.ZTW", {MakePageKey(100, 0)});
  // The name is returned as it is spelled on disk. Only case may differ: "NEW.ZTW" does not match
  // NEWS.ZTW, and a missing folder gives no result instead of an exception.
  EXPECT_EQ(SeitenDateiFinden(o.pfad() / "KavroPage", "news.ZTW"), "NEWS.ZTW");
  EXPECT_EQ(SeitenDateiFinden(o.pfad() / "KavroPage", "NEWS.ZTW"), "NEWS.ZTW");
  EXPECT_FALSE(SeitenDateiFinden(o.pfad() / "KavroPage", "NEW.ZTW").has_value());
  EXPECT_FALSE(SeitenDateiFinden(o.pfad() / "fehlt", "NEWS.ZTW").has_value());
}

TEST(SeitenRegeln, HtmlConverterArguments) {
  EXPECT_EQ(HtmlArgumente(0, "NEWS.ZTW"), (std::vector<std::string>{"/H:0", "/D:./KavroPage/NEWS.ZTW"}));
}

TEST(SeitenRegeln, ClipboardTextStopsAtThePageEnd) {
  test::EditorOrdner o("kavro_tippen");
  test::EditorOrdner::SeitenDatei(o.pfad() / "KavroPage" / "T.ZTW", {MakePageKey(100, 0)});
  TTafelDatei d;
  d.SeitenOrdner = o.pfad() / "KavroPage";
  ASSERT_TRUE(d.Open("T.ZTW", true, false).ok());
  TZtEditEngine e(d);
  // Six characters give a count of 5: a, b, CR, c and d. CursorZeile is the cell offset where the
  // row starts, so kSpalten means the second row.
  EXPECT_EQ(TextEintippen(e, "ab\r\ncd"), 5);  // the line feed of CR LF is skipped
  EXPECT_EQ(e.CursorZeile, kSpalten);
  std::string lang;
  for (int i = 0; i < 60; ++i) lang += "Zeile mit Text\r\n";
  // Sixty lines are more than the page has rows, so typing ends early. The count stays below the
  // 960 characters offered, and the cursor has reached at least the last row.
  const int n = TextEintippen(e, lang);
  EXPECT_LT(n, static_cast<int>(lang.size()));
  EXPECT_GE(e.Cursor(), kTextBytes - kSpalten);
}

}  // namespace
}  // namespace kavro::teletext::editor
