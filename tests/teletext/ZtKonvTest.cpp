/*
 * Runs the page file conversion, the ZTY and ASCII exports and the reorganising on small files
 * built byte by byte. The fixture gives each test an empty directory and puts the shared settings
 * back afterwards. Old files come from oldRecord, current ones from WriteTafelSatz; the code under
 * test works on them on disk, and records() reads the result back for comparison. The reorganising
 * tests also look at what lies beside the page file, since a refused, failed or killed run must
 * leave the old content whole.
 */
#include "teletext/ZtKonv.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include "support/TestOrdnerPfad.h"

namespace kavro::teletext {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is closed at the end of the statement, so the file is complete when the
// function returns.
void writeAll(const fs::path& p, const std::vector<std::uint8_t>& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), b.size());
}

// Takes whole records only: a rest shorter than kTafelSatzGroesse is ignored, and an empty or
// absent file gives an empty vector. A test that cares about the length has to check the size
// itself.
std::vector<TafelSatz> records(const fs::path& p) {
  const auto b = readAll(p);
  std::vector<TafelSatz> v;
  for (std::size_t at = 0; at + kTafelSatzGroesse <= b.size(); at += kTafelSatzGroesse) {
    v.push_back(ReadTafelSatz(std::span(b).subspan(at).first<kTafelSatzGroesse>()));
  }
  return v;
}

// Low byte first: 0x0123 is stored as 23 01. The caller must have sized b to hold at + 1.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// One old record written from the layouts: page, sub-page, flags, dates,
// cells "A" (0x41) in row 0, title "\x84x" (DOS "äx").
struct Alt {
  std::uint16_t page;
  std::uint8_t sub = 0;
  std::uint8_t flags = 0;
  // What reaches the file depends on the version: up to 301 neither date nor the sub-page is
  // stored, up to 399 only `bis`, and later versions hold both dates.
  std::uint16_t von = 0, bis = 0xFFFF;
};

// Builds the three layouts by hand, independent of the converter. Up to 301 the page comes first
// and the version stands behind the cells; after that the version leads. Each cell takes two bytes
// and the title follows the cells or, up to 301, the version word: 8 + 2 * 920 = 1848 with one
// date, 10 + 2 * 920 = 1850 with two.
std::vector<std::uint8_t> oldRecord(int version, const Alt& a) {
  std::vector<std::uint8_t> b(AltSatzGroesse(static_cast<std::uint16_t>(version)), 0);
  std::size_t cells, title;
  if (version <= 301) {
    put16(b, 0, a.page);
    b[2] = a.flags & 1;
    cells = 5;
    put16(b, 1845, static_cast<std::uint16_t>(version));
    title = 1847;
  } else {
    put16(b, 0, static_cast<std::uint16_t>(version));
    b[2] = a.flags;
    put16(b, 3, a.page);
    b[5] = a.sub;
    if (version <= 399) {
      put16(b, 6, a.bis);
      cells = 8;
      title = 1848;
    } else {
      put16(b, 6, a.von);
      put16(b, 8, a.bis);
      cells = 10;
      title = 1850;
    }
  }
  // Cell 0 has 0x87 as its second byte and must come out as that code, while cell 1 with 0x07 must
  // come out as its character 'A'. The conversion tests compare both.
  for (int i = 0; i < kTextBytes; ++i) {
    b[cells + 2 * static_cast<std::size_t>(i)] = i == 0 ? 7 : (i == 1 ? 'A' : ' ');
    b[cells + 2 * static_cast<std::size_t>(i) + 1] = i == 0 ? 0x87 : 0x07;  // a layout colour code, then text
  }
  // The title carries its length in front: 2, then the two characters.
  b[title] = 2;
  b[title + 1] = 0x84;
  b[title + 2] = 'x';
  return b;
}

class ZtKonvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ztSettings() hands out shared state that some tests change, so it is copied here and written
    // back in TearDown. Without that, a limit such as MaxTafeln = 2 would leak into later tests.
    saved_ = ztSettings();
    dir_ = testsupport::TestOrdnerPfad("kavro_ztkonv_");
    // Clears what an aborted earlier run may have left, so checks for absent files start from an
    // empty directory.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    ztSettings() = saved_;
    fs::remove_all(dir_);
  }
  // An old page file is just its records one after the other, without a file header.
  fs::path oldFile(int version, const std::vector<Alt>& pages) {
    std::vector<std::uint8_t> b;
    for (const Alt& a : pages) {
      const auto r = oldRecord(version, a);
      b.insert(b.end(), r.begin(), r.end());
    }
    const fs::path p = dir_ / ("alt" + std::to_string(version) + ".ZTW");
    writeAll(p, b);
    return p;
  }
  fs::path dir_;
  ZtSettings saved_;
};

TEST_F(ZtKonvTest, EveryOldVersionConverts) {
  // Old flag bit 0x04 turns into margin 3: 0x25 and 0x2D contain it, 0x01, 0x21 and 0x08 don't.
  // Bit 0x20 is lost from version 320, kept from 412 and 440, and added for 500, where 0x08
  // becomes 0x28. Version 301 has no dates, so its page gets the open range 0 to 0xFFFF.
  struct Case {
    int version;
    std::uint16_t von, bis;          // expected dates
    std::uint8_t flagsIn, flagsOut;  // flags of the page, old and new
    int rand;
  } cases[] = {
      {301, 0, 0xFFFF, 0x01, 0x01, 0},
      {320, 0, EncodeDosDate(2024, 2, 29), 0x25, 0x01, 3},  // to-date one day back (stored 1.3.)
      {412, EncodeDosDate(2023, 1, 1), EncodeDosDate(2023, 3, 1), 0x21, 0x21, 0},
      {440, EncodeDosDate(2023, 1, 1), EncodeDosDate(2023, 3, 1), 0x2D, 0x21, 3},
      {500, EncodeDosDate(2023, 1, 1), EncodeDosDate(2023, 3, 1), 0x08, 0x28, 0},
  };
  for (const Case& c : cases) {
    Alt a{200, 0, c.flagsIn, EncodeDosDate(2023, 1, 1), EncodeDosDate(2023, 3, 1)};
    // A leap year makes the step back cross a month end: 1 March 2024 must become 29 February, not
    // the 28th.
    if (c.version >= 302 && c.version <= 399) a.bis = EncodeDosDate(2024, 3, 1);
    const fs::path alt = oldFile(c.version, {a, Alt{1005}});
    // Each round writes to the same name, so the converter also has to replace an existing target;
    // appending would break the count of one record.
    const fs::path neu = dir_ / "neu.ZTW";
    auto r = UpdateFileVersion(alt, neu);
    ASSERT_TRUE(r.ok()) << c.version << ": " << r.error().text;
    const auto v = records(neu);
    ASSERT_EQ(v.size(), 1u) << c.version;  // hidden page 1005 skipped
    EXPECT_EQ(v[0].Version, kVersionEditor);
    EXPECT_EQ(v[0].TafelNr, 200) << c.version;
    EXPECT_EQ(v[0].DatumVon, c.von) << c.version;
    EXPECT_EQ(v[0].DatumBis, c.bis) << c.version;
    EXPECT_EQ(v[0].Flags, c.flagsOut) << c.version;
    EXPECT_EQ(v[0].Rand, c.rand) << c.version;
    // DOS 0x84 must arrive as 0xE4, the Windows code of the same letter.
    EXPECT_EQ(TitelText(v[0].Titel), "\xE4x") << c.version;
    EXPECT_EQ(v[0].Text[0], 0x87) << c.version;
    EXPECT_EQ(v[0].Text[1], 'A') << c.version;
  }
}

TEST_F(ZtKonvTest, SubPagesAndExtensionRecords) {
  // The pages are out of order on purpose: the converted records must keep the order of the file.
  // Page 100 has a .00 but no .01 beside it, so its sub-page stays 0, and sub-page 130 moves its
  // page from 200 to 4296.
  const fs::path alt = oldFile(412, {Alt{300, 0}, Alt{300, 1}, Alt{200, 130}, Alt{100, 0}});
  const fs::path neu = dir_ / "neu.ZTW";
  ASSERT_TRUE(UpdateFileVersion(alt, neu).ok());
  const auto v = records(neu);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].key(), MakePageKey(300, 99));  // .00 beside .01 becomes .99
  EXPECT_EQ(v[1].key(), MakePageKey(300, 1));
  EXPECT_EQ(v[2].key(), MakePageKey(200 + 4096, 130));
  EXPECT_EQ(v[3].key(), MakePageKey(100, 0));
}

TEST_F(ZtKonvTest, Version301IsFoundBehindAPageNumber) {
  // The first word is page 100 (below 210): the version stands at 1845.
  const auto b = oldRecord(301, Alt{100});
  EXPECT_EQ(AltVersion(b), std::optional<std::uint16_t>(301));
  // Two digits always follow the dot, so 301 must not shrink to "3.1".
  EXPECT_EQ(VersionText(301), "3.01");
  EXPECT_EQ(VersionText(713), "7.13");
}

TEST_F(ZtKonvTest, ZtyExportAndImportRoundTrip) {
  std::vector<std::uint8_t> file;
  // The second page uses sub-page 0x81, flags 0x28 and margin 2 to show what survives the ZTY form
  // and what is only approximated.
  for (auto [nr, sub, flags, rand] : {std::tuple{100, 0, 0x01, 0}, std::tuple{200, 0x81, 0x28, 2}}) {
    TafelSatz s;
    s.TafelNr = static_cast<std::uint16_t>(nr);
    s.UnterNr = static_cast<std::uint8_t>(sub);
    s.Flags = static_cast<std::uint8_t>(flags);
    s.Rand = static_cast<std::uint8_t>(rand);
    s.DatumVon = EncodeDosDate(2024, 5, 1);
    s.DatumBis = 0xFFFF;
    s.Text.fill(0x1B);
    s.Text[0] = 0x87;
    s.Text[1] = 'Z';
    s.Text[2] = 0xC3;  // mosaic blank
    const FlofVorgabe f = MakeFlofRow(2, 0);
    s.FlofTlg = 2;
    s.FlofZeile = f.zeile;
    s.FlofLink = f.links;
    // Replaces one link of the standard row, so an import that merely rebuilt the standard links
    // would be noticed.
    s.FlofLink[0].TafelNr = 150;
    s.Titel = MakeTitel("T\xFC");
    const auto b = WriteTafelSatz(s);
    file.insert(file.end(), b.begin(), b.end());
  }
  writeAll(dir_ / "T.ZTW", file);
  TTafelDatei d;
  d.SeitenOrdner = dir_;
  ASSERT_TRUE(d.Open("T.ZTW", true, false).ok());
  // Entries count from 1. The export has to visit both pages, so the second is made current first
  // to show that the position is restored.
  d.GotoEntry(2);
  ASSERT_TRUE(ExportZty(d, dir_ / "T.zty").ok());
  EXPECT_EQ(d.AktEintrag, 2);  // the page shown before is back
  EXPECT_EQ(fs::file_size(dir_ / "T.zty"), 2 * kZtyGroesse);
  d.Close();

  ASSERT_TRUE(UpdateFileVersion(dir_ / "T.zty", dir_ / "Z.ZTW").ok());
  const auto orig = records(dir_ / "T.ZTW");
  const auto back = records(dir_ / "Z.ZTW");
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back[i].key(), orig[i].key()) << i;
    EXPECT_EQ(back[i].DatumVon, orig[i].DatumVon) << i;
    EXPECT_EQ(back[i].DatumBis, orig[i].DatumBis) << i;
    EXPECT_EQ(back[i].FlofZeile, orig[i].FlofZeile) << i;
    EXPECT_EQ(back[i].FlofLink, orig[i].FlofLink) << i;
    // Only bits 0, 3 and 5 are compared, which covers both inputs: 0x01 and 0x28.
    EXPECT_EQ(back[i].Flags & 0x29, orig[i].Flags & 0x29) << i;
    EXPECT_EQ(back[i].Text[1], 'Z') << i;
    EXPECT_EQ(back[i].Text[2], ' ') << i;  // the mosaic blank comes back as a plain blank
    EXPECT_EQ(TitelText(back[i].Titel), "T\xFC") << i;
  }
  EXPECT_EQ(back[0].Rand, 0);
  EXPECT_EQ(back[1].Rand, 3);  // any margin comes back as 3
}

TEST_F(ZtKonvTest, AsciiExport) {
  TafelSatz s;
  s.TafelNr = 123;
  s.Titel = MakeTitel("Titel");
  s.Text.fill(' ');
  // Expected as "H", 0xE4, "x", four blanks, "b". The leading 0x83 leaves no blank and 0x7B
  // becomes the German letter. 0x11 starts mosaic, which hides '#' and 'a', and 0x07 ends it, so
  // these four cells give the blanks. 0xA0 and the blanks behind it are cut off.
  const std::uint8_t row0[] = {0x83, 'H', 0x7B, 'x', 0x11, '#', 'a', 0x07, 'b', 0xA0};
  std::copy(std::begin(row0), std::end(row0), s.Text.begin());
  writeAll(dir_ / "A.ZTW", [&] {
    const auto b = WriteTafelSatz(s);
    return std::vector<std::uint8_t>(b.begin(), b.end());
  }());
  TTafelDatei d;
  d.SeitenOrdner = dir_;
  ASSERT_TRUE(d.Open("A.ZTW", true, false).ok());
  ASSERT_TRUE(ExportAscii(d, dir_ / "A.txt").ok());
  d.Close();
  const auto b = readAll(dir_ / "A.txt");
  const std::string text(b.begin(), b.end());
  std::string expected = "//123       Titel\r\nH\xE4x    b\r\n";
  // Rows 1 to 22 are empty but keep their line ends; one more line end and a form feed close the
  // page.
  for (int i = 1; i < 23; ++i) expected += "\r\n";
  expected += "\r\n\f";
  EXPECT_EQ(text, expected);
}

// Adds builders for current records. pageFile writes to R.ZTW each time, so the tests can look for
// R.BAK, R.$$$ and R.IDW, and a second call in the same test would replace the first file.
class ReorganizeTest : public ZtKonvTest {
 protected:
  fs::path pageFile(const std::vector<TafelSatz>& saetze) {
    std::vector<std::uint8_t> b;
    for (const TafelSatz& s : saetze) {
      const auto r = WriteTafelSatz(s);
      b.insert(b.end(), r.begin(), r.end());
    }
    const fs::path p = dir_ / "R.ZTW";
    writeAll(p, b);
    return p;
  }
  static TafelSatz page(std::uint16_t nr, std::uint8_t sub = 0, std::uint8_t flags = 0) {
    TafelSatz s;
    s.TafelNr = nr;
    s.UnterNr = sub;
    s.Flags = flags;
    s.Text.fill(' ');
    return s;
  }
};

TEST_F(ReorganizeTest, DropsDeletedKeepsBakAndTidiesMovieFlags) {
  TafelSatz rand = page(400);
  // 20 is not accepted as a margin and must come out as 0.
  rand.Rand = 20;
  const fs::path p = pageFile({page(300), page(kTafelGeloescht, 0, flag::Geloescht), page(100, 0, 0xC0),
                               page(200, 0x81, 0), page(250, 1, flag::MovieSeite), rand});
  const auto vorher = readAll(p);
  ASSERT_TRUE(Reorganize(p).ok());
  // The backup is the old file byte for byte, the deleted record included.
  EXPECT_EQ(readAll(dir_ / "R.BAK"), vorher);
  const auto v = records(p);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0].TafelNr, 300);
  EXPECT_EQ(v[1].Flags, 0);                 // bits 6 and 7 dropped
  EXPECT_EQ(v[2].UnterNr, 1);               // sub-page bit 7 without movie flags
  EXPECT_EQ(v[3].Flags, 0);                 // movie flag without sub-page bit 7
  EXPECT_EQ(v[4].Rand, 0);
  EXPECT_FALSE(fs::exists(dir_ / "R.$$$"));

  // The next opening builds an index that matches the records.
  TTafelDatei d;
  d.SeitenOrdner = dir_;
  ASSERT_TRUE(d.Open("R.ZTW", true, false).ok());
  EXPECT_EQ(d.SatzAnzahl, 5);
  std::vector<std::uint16_t> pages;
  // Index counts from 1 and is sorted by page, while SatzNr counts records from 0 in file order.
  // Page 300 is index entry 4 but record 0, and page 100 is entry 1 but record 1.
  for (int i = 1; i <= d.SatzAnzahl; ++i) {
    pages.push_back(d.Index[static_cast<std::size_t>(i)].TafelNr);
    EXPECT_EQ(v[d.Index[static_cast<std::size_t>(i)].SatzNr].TafelNr, d.Index[static_cast<std::size_t>(i)].TafelNr);
  }
  EXPECT_EQ(pages, (std::vector<std::uint16_t>{100, 200, 250, 300, 400}));
  // While it is open, reorganising is refused with 103, also under its name in another case.
  for (const fs::path& name : {p, p.parent_path() / "r.ztw"}) {
    // `d` still has the file open here. Both spellings must be refused, and the message names
    // R.ZTW even when asked for r.ztw.
    const auto r = Reorganize(name);
    ASSERT_FALSE(r.ok()) << name;
    EXPECT_EQ(r.error().code, 103) << name;
    EXPECT_EQ(r.error().text, ZtText(103, "R.ZTW")) << name;
  }
}

TEST_F(ReorganizeTest, FlofPairsFollowTheStandardOrder) {
  ztSettings().FlofAktiv = true;
  // The standard is layout 1 in order 0. The first page is stored in order 1 and has to be turned
  // round; the second has no layout and must receive layout 1.
  ztSettings().FlofTlgStandard = 1;
  ztSettings().FlofFolgeStandard = 0;
  TafelSatz s = page(100);
  const FlofVorgabe order1 = MakeFlofRow(1, 1);
  s.FlofTlg = 1;
  s.FlofFolge = 1;
  s.FlofZeile = order1.zeile;
  s.FlofLink = order1.links;
  TafelSatz ohne = page(101);
  ohne.FlofLink = MakeFlofRow(1, 0).links;  // links but no layout
  std::vector<Error> hinweise;
  ZtKonvOptionen opt;
  opt.Hinweis = [&](const Error& e) { hinweise.push_back(e); };
  const fs::path p = pageFile({s, ohne});
  ASSERT_TRUE(Reorganize(p, opt).ok());
  const auto v = records(p);
  const FlofVorgabe order0 = MakeFlofRow(1, 0);
  EXPECT_EQ(v[0].FlofZeile, order0.zeile);
  // Slots 1..4 follow the standard order; slots 5 and 6 have no key field.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(v[0].FlofLink[i], order0.links[i]) << i;
  EXPECT_EQ(v[0].FlofFolge, 0);
  EXPECT_EQ(v[1].FlofTlg, 1);
  // Only page 101 raises a notice; changing the order of page 100 is silent.
  ASSERT_EQ(hinweise.size(), 1u);
  EXPECT_EQ(hinweise[0].text, " No FlofTLG: 101    ");
}

// A pair whose first slot already links a real page is still exchanged when its second slot holds a
// placeholder in the other order: labels and links end in the standard order.
TEST_F(ReorganizeTest, PlaceholderInTheSecondSlotExchangesItsPair) {
  ztSettings().FlofAktiv = true;
  ztSettings().FlofTlgStandard = 1;
  ztSettings().FlofFolgeStandard = 1;
  const FlofVorgabe order0 = MakeFlofRow(1, 0);
  const FlofVorgabe order1 = MakeFlofRow(1, 1);
  TafelSatz s = page(100);
  s.FlofTlg = 1;
  s.FlofFolge = 0;
  s.FlofZeile = order0.zeile;
  s.FlofLink = order0.links;
  // The slots now hold 150, 2, 3, 4. Exchanging within each pair gives 2, 150, 4, 3, so the real
  // link moves together with its label.
  s.FlofLink[0] = FlofLinkSlot{150, 0};
  const fs::path p = pageFile({s});
  ASSERT_TRUE(Reorganize(p).ok());
  const auto v = records(p);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].FlofZeile, order1.zeile);
  const std::array<std::uint16_t, 4> erwartet = {2, 150, 4, 3};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(v[0].FlofLink[i].TafelNr, erwartet[i]) << i;
  EXPECT_EQ(v[0].FlofFolge, 1);
}

TEST_F(ReorganizeTest, CancelAndFailuresLeaveTheFileWhole) {
  // Three pages against a limit of two force the question whether to cut off the rest; answering
  // no must end the run without a change.
  ztSettings().MaxTafeln = 2;
  const fs::path p = pageFile({page(100), page(200), page(300)});
  const auto vorher = readAll(p);
  int gefragt = 0;
  ZtKonvOptionen nein;
  nein.RestAbschneiden = [&](const std::string&, int grenze) {
    ++gefragt;
    EXPECT_EQ(grenze, 2);
    return false;
  };
  EXPECT_FALSE(Reorganize(p, nein).ok());
  EXPECT_EQ(gefragt, 1);
  EXPECT_EQ(readAll(p), vorher);
  EXPECT_FALSE(fs::exists(dir_ / "R.$$$"));
  EXPECT_FALSE(fs::exists(dir_ / "R.IDW"));  // no empty index left behind

  // A failing rename leaves the old file under its name.
  ztSettings().MaxTafeln = 100;
  ZtKonvOptionen kaputt;
  kaputt.Umbenennen = [](const fs::path&, const fs::path&) { return std::make_error_code(std::errc::io_error); };
  EXPECT_FALSE(Reorganize(p, kaputt).ok());
  EXPECT_EQ(readAll(p), vorher);
  EXPECT_FALSE(fs::exists(dir_ / "R.$$$"));

  // A process killed between the steps leaves the old file complete.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ZtKonvOptionen stirb;
    // _exit ends the child inside the rename step without destructors or TearDown, so the
    // directory stays for the parent. Code 9 proves that the step was reached; a normal return
    // would give 0.
    stirb.Umbenennen = [](const fs::path&, const fs::path&) -> std::error_code { ::_exit(9); };
    (void)Reorganize(p, stirb);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 9);
  EXPECT_EQ(readAll(p), vorher);
  EXPECT_EQ(readAll(dir_ / "R.BAK"), vorher);

  // Cancelled through the progress: untouched.
  ZtKonvOptionen halt;
  // Progress 0 is allowed and 1 is refused, so the run stops after it has begun.
  halt.Fortschritt = [](int fertig, int) { return fertig < 1; };
  EXPECT_EQ(Reorganize(p, halt).error().code, kAbgebrochen);
  EXPECT_EQ(readAll(p), vorher);
}

}  // namespace
}  // namespace kavro::teletext
