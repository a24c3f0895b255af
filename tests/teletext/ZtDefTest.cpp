/*
 * Checks the shared teletext helpers: parsing and printing of page numbers, dates and IP
 * addresses, character conversion, FLOF row templates, the merge formula, manager registration,
 * file copying and running programs. Several helpers read or change the settings behind
 * ztSettings(), so their results depend on what was set before the call. The fixture therefore
 * saves the settings before a test and puts them back afterwards. Most tests walk a table of cases
 * and name the failing input in the message.
 */
#include "teletext/ZtDef.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace kavro::teletext {
namespace {

// ztSettings() hands out a reference to shared settings, so saved_ has to be a full copy. TearDown
// also runs after a failed ASSERT, which keeps a changed character set from leaking into the next
// test.
class ZtDefTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = ztSettings(); }
  void TearDown() override { ztSettings() = saved_; }
  ZtSettings saved_;
};

// The text is seven characters wide in all forms, padded with blanks. Bit 7 of the sub number
// selects the colon and is not printed, so 0x85 gives ":05" while 7 gives ".07". Sub number 0 is
// left blank, and the 0x1000 bit of the page does not show.
TEST_F(ZtDefTest, PageNrToStrForms) {
  struct Case {
    PageKey key;
    const char* text;
  } cases[] = {
      {MakePageKey(100, 0), "100    "},  {MakePageKey(123, 0x85), "123:05 "}, {MakePageKey(456, 7), "456.07 "},
      {MakePageKey(999, 99), "999.99 "}, {MakePageKey(0x1000 | 200, 0x81), "200:01 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageNrToStr(c.key), c.text) << c.key;
  }
}

// Accepted pages run from 100 to 999 with a sub number of at most two digits, and a dot needs
// digits behind it. Blanks around the number are ignored.
TEST_F(ZtDefTest, StrToPageNrAcceptsAndRefuses) {
  struct Case {
    const char* text;
    bool ok;
    int page, sub;
  } cases[] = {
      {"100", true, 100, 0}, {"100.5", true, 100, 5}, {" 250.12 ", true, 250, 12}, {"999.99", true, 999, 99},
      {"99", false, 0, 0},   {"1000", false, 0, 0},   {"100.100", false, 0, 0},    {"195", false, 0, 0},
      {"1a0", false, 0, 0},  {"", false, 0, 0},       {"100.", false, 0, 0},
  };
  for (const Case& c : cases) {
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    const auto r = StrToPageNr(c.text);
    ASSERT_EQ(r.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(r->page, c.page) << c.text;
      EXPECT_EQ(r->sub, c.sub) << c.text;
    }
  }
  // Page 195 was refused in the table above; this setting alone makes it valid.
  ztSettings().Tafel19xErlaubt = true;
  ASSERT_TRUE(StrToPageNr("195").has_value());
}

TEST_F(ZtDefTest, StrToWord) {
  EXPECT_EQ(StrToWord("65535  "), std::optional<std::uint16_t>(65535));
  // A negative number wraps into 16 bits, while one above 65535 is refused.
  EXPECT_EQ(StrToWord("-1"), std::optional<std::uint16_t>(0xFFFF));
  EXPECT_FALSE(StrToWord("65536").has_value());
  EXPECT_FALSE(StrToWord("12x").has_value());
}

TEST_F(ZtDefTest, DosDates) {
  EXPECT_EQ(EncodeDosDate(1980, 1, 1), 0x0021);
  // The two-digit years split between 80 and 81: 80 means 2080 and 81 means 1981.
  EXPECT_EQ(EncodeDosDate(80, 1, 1), EncodeDosDate(2080, 1, 1));
  EXPECT_EQ(EncodeDosDate(81, 1, 1), EncodeDosDate(1981, 1, 1));
  EXPECT_EQ(EncodeDosDate(2024, 2, 29), ((2024 - 1980) << 9) | (2 << 5) | 29);

  EXPECT_EQ(DosDateToStr(EncodeDosDate(2024, 2, 29)), "29.02.2024");
  EXPECT_EQ(DosDateToMaskEdit(EncodeDosDate(2024, 2, 29)), "29.02.2024");
  // The edit mask shows "no date" as empty text, unlike DosDateToStr, which prints the
  // placeholder.
  EXPECT_EQ(DosDateToMaskEdit(0xFFFF), "");
  EXPECT_EQ(DosDateToMaskEdit(0), "");
  // Dates that do not exist, such as 29.02.2023 or a month 13, print like the two "no date"
  // values.
  for (std::uint16_t bad : {std::uint16_t{0}, std::uint16_t{0xFFFF}, EncodeDosDate(2023, 2, 29),
                            EncodeDosDate(2023, 13, 1)}) {
    EXPECT_EQ(DosDateToStr(bad), "__.__.____") << bad;
  }

  // Empty text and an untouched mask both mean no date, 0xFFFF, and are not errors. Years count
  // from 1980 in this format, so 1975 cannot be stored and becomes 2075. A day the month does not
  // have, a letter or a missing part is refused.
  struct Case {
    const char* text;
    bool ok;
    std::uint16_t date;
  } cases[] = {
      {"", true, 0xFFFF},           {"  ", true, 0xFFFF},
      {"__.__.____", true, 0xFFFF}, {"29.02.2024", true, EncodeDosDate(2024, 2, 29)},
      {" 1.1.85 ", true, EncodeDosDate(1985, 1, 1)}, {"1.1.05", true, EncodeDosDate(2005, 1, 1)},
      {"1.1.1975", true, EncodeDosDate(2075, 1, 1)}, {"31.04.2024", false, 0},
      {"1.x.2024", false, 0},       {"7", false, 0},
  };
  for (const Case& c : cases) {
    const auto r = StrToDosDate(c.text);
    ASSERT_EQ(r.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*r, c.date) << c.text;
    }
  }
}

TEST_F(ZtDefTest, NationalCharacters) {
  // Windows-1252 letters to their teletext positions and back.
  const std::pair<std::uint8_t, std::uint8_t> german[] = {{0xE4, 0x7B}, {0xF6, 0x7C}, {0xFC, 0x7D}, {0xC4, 0x5B},
                                                          {0xD6, 0x5C}, {0xDC, 0x5D}, {0xDF, 0x7E}, {0xA7, 0x40},
                                                          {0xB0, 0x60}, {0x7E, 0x7F}};
  // These pairs must hold in both directions, so text survives being converted and converted back.
  for (auto [ansi, ttx] : german) {
    EXPECT_EQ(AnsiToTeletextChar(ansi), ttx) << int(ansi);
    EXPECT_EQ(TeletextToAnsiChar(ttx), ansi) << int(ttx);
  }
  // This direction only: æ shares 0x7B with ä, and Å shares 0x5D with Ü, so converting back gives
  // the German letter.
  EXPECT_EQ(AnsiToTeletextChar(0xE6), 0x7B);  // æ
  EXPECT_EQ(AnsiToTeletextChar(0xC5), 0x5D);  // Å
  EXPECT_EQ(AnsiToTeletextChar('A'), 'A');
  EXPECT_EQ(TeletextToAnsiChar('A'), 'A');

  // The same input byte now means another letter: 0xE4 gave 0x7B above and gives 0x64 here.
  ztSettings().Zeichensatz = 2;
  EXPECT_EQ(AnsiToTeletextChar(0xC0), 0x41);  // А
  EXPECT_EQ(AnsiToTeletextChar(0xDB), 0x5F);  // Ы
  EXPECT_EQ(AnsiToTeletextChar(0xFF), 0x71);  // я
  EXPECT_EQ(AnsiToTeletextChar(0xE4), 0x64);  // д, not ä
}

TEST_F(ZtDefTest, InstallationCodePageByCharacterSet) {
  const std::pair<int, platform::CodePage> faelle[] = {{0, platform::CodePage::Cp1252},
                                                       {1, platform::CodePage::Cp1250},
                                                       {2, platform::CodePage::Cp1251},
                                                       {3, platform::CodePage::Cp1252},
                                                       {255, platform::CodePage::Cp1252}};
  // The overload with an argument ignores the setting, and the one without reads it, so both are
  // checked for the same number. Unknown numbers such as 3 and 255 fall back to Cp1252.
  for (auto [zeichensatz, cp] : faelle) {
    EXPECT_EQ(SeitenCodePage(zeichensatz), cp) << zeichensatz;
    ztSettings().Zeichensatz = static_cast<std::uint8_t>(zeichensatz);
    EXPECT_EQ(SeitenCodePage(), cp) << zeichensatz;
  }
  // A title byte of the Cyrillic installation.
  ztSettings().Zeichensatz = 2;
  EXPECT_EQ(platform::decodeToUtf8("\xC0", SeitenCodePage()), "А");
}

TEST_F(ZtDefTest, NationalOptionBits) {
  const int western[] = {1, 0, 4, 3, 5, 2, 6, 7, 2};
  const int eastern[] = {1, 0, 2, 3, 5, 6, 7, 4, 7};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(NationalOptionBits(0, i), western[i]) << i;
    EXPECT_EQ(NationalOptionBits(1, i), eastern[i]) << i;
  }
  EXPECT_EQ(NationalOptionBits(2, 3), 4);
  // 130 modulo 128 is 2, and western[2] is 4.
  EXPECT_EQ(NationalOptionBits(0, 128 + 2), 4);  // taken modulo 128
  // An unknown first argument gives 0; with 0 in its place the result would be 1.
  EXPECT_EQ(NationalOptionBits(5, 0), 0);
}

TEST_F(ZtDefTest, FlofTemplatesAndLinks) {
  const FlofVorgabe v1 = MakeFlofRow(1, 0);
  // Four fields of ten columns, each opened by three codes: a colour, 29 to make that colour the
  // background, then the text colour. Inserting a byte would shift all later fields.
  const std::uint8_t expected1[40] = {1, 29, 6, ' ', ' ', '+', ' ', ' ', ' ', ' ', 2, 29, 4, ' ',
                                      ' ', '-', ' ', ' ', ' ', ' ', 3, 29, 4, ' ', ' ', '>', '>', ' ',
                                      ' ', ' ', 6, 29, 4, ' ', ' ', '<', '<', ' ', ' ', ' '};
  EXPECT_TRUE(std::equal(v1.zeile.begin(), v1.zeile.end(), expected1));
  // The page numbers 1 to 6 are placeholders; they lie below 100, the lowest page StrToPageNr
  // accepts.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(v1.links[i], (FlofLinkSlot{std::uint16_t(i + 1), std::uint8_t(0x81 + i)}));
  }

  // Labels and links change places together: "-" comes first here, and so does link 2.
  const FlofVorgabe v4 = MakeFlofRow(4, 5);  // order above 1 counts as 1
  EXPECT_EQ(v4.zeile[2], '-');
  EXPECT_EQ(v4.zeile[6], '+');
  EXPECT_EQ(v4.zeile[16], '<');
  EXPECT_EQ(v4.links[0], (FlofLinkSlot{2, 0x82}));
  EXPECT_EQ(v4.links[1], (FlofLinkSlot{1, 0x81}));
  EXPECT_EQ(v4.links[5], (FlofLinkSlot{5, 0x85}));

  const FlofVorgabe v0 = MakeFlofRow(0, 0);
  EXPECT_TRUE(std::all_of(v0.zeile.begin(), v0.zeile.end(), [](std::uint8_t b) { return b == 0; }));
  // The key labels stand where reorganisation expects them (layout 2: columns 3, 8, 13, 28).
  const FlofVorgabe v2 = MakeFlofRow(2, 0);
  EXPECT_EQ(v2.zeile[3], '+');
  EXPECT_EQ(v2.zeile[8], '-');
  EXPECT_EQ(v2.zeile[18], '>');
  EXPECT_EQ(v2.zeile[32], '<');
}

TEST_F(ZtDefTest, HexSwapAndIp) {
  EXPECT_EQ(ByteToHex(0xAB), "AB");
  EXPECT_EQ(WordToHex(0x0F1E), "0F1E");
  EXPECT_EQ(LongToHex(0x12ABCDEF), "12ABCDEF");
  // SwapWords exchanges the 16-bit halves and keeps the byte order inside them, while SwapBytes
  // reverses all four bytes.
  EXPECT_EQ(SwapWords(0x11223344), 0x33441122u);
  EXPECT_EQ(SwapBytes(0x11223344), 0x44332211u);
  EXPECT_EQ(MakeLong(0x1234, 0x5678), 0x12345678u);

  // An empty part counts as 0, so "10..0.1" is valid, but a part above 255 or with a letter is
  // refused.
  struct Case {
    const char* text;
    bool ok;
    std::array<std::uint8_t, 4> ip;
  } cases[] = {
      {"10.0.0.1", true, {10, 0, 0, 1}},   {" 192.168.1.20 ", true, {192, 168, 1, 20}},
      {"10..0.1", true, {10, 0, 0, 1}},    {"10.0.0.256", false, {}},
      {"10.a.0.1", false, {}},
  };
  for (const Case& c : cases) {
    const auto r = StrToIP(c.text);
    ASSERT_EQ(r.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*r, c.ip) << c.text;
    }
  }
  EXPECT_EQ(IPToStr({10, 0, 0, 1}), "10.0.0.1");
}

TEST_F(ZtDefTest, MergeFormula) {
  SetMergeFormula("a+b+c");
  // Index 0 returns the whole formula; the parts between the plus signs count from 1, and an index
  // past the last part gives empty text.
  EXPECT_EQ(GetMergeFile(0), "a+b+c");
  EXPECT_EQ(GetMergeFile(1), "a");
  EXPECT_EQ(GetMergeFile(2), "b");
  EXPECT_EQ(GetMergeFile(3), "c");
  EXPECT_EQ(GetMergeFile(4), "");
  SetMergeFormula(std::string(300, 'x'));
  EXPECT_EQ(GetMergeFile(0).size(), 260u);
  SetMergeFormula("");
  EXPECT_EQ(GetMergeFile(1), "");  // no manager to ask
}

TEST_F(ZtDefTest, ManagerIsAbsent) {
  EXPECT_EQ(SendToManager(2), -1);
  EXPECT_FALSE(RegisterWithManager(2, {"/I:x.ini"}));
  // The code is stored even though the registration returned false.
  EXPECT_EQ(ztSettings().ManagerCode, 2);
  EXPECT_TRUE(RegisterWithManager(3, {"/h:1234"}));
  NotifyManagerExit();
  EXPECT_EQ(ztSettings().ManagerCode, 255);
}

TEST_F(ZtDefTest, TrimAndFill) {
  EXPECT_EQ(RTrimStr("  ab  "), "  ab");
  EXPECT_EQ(TrimStr("  ab  "), "ab");
  EXPECT_EQ(FillStr('-', 3), "---");
  EXPECT_EQ(FillStr('-', -1), "");
  // The separator added is "/", and only when the path does not already end in one.
  EXPECT_EQ(AddBackslash("a/b"), "a/b/");
  EXPECT_EQ(AddBackslash("a/b/"), "a/b/");
}

TEST_F(ZtDefTest, FileCopyAndRunAndWait) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("kavro_ztdef_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "a") << "inhalt"; }
  ASSERT_TRUE(FileCopy(dir / "a", dir / "b").ok());
  EXPECT_EQ(fs::file_size(dir / "b"), 6u);
  // The "." makes the target path differ in spelling but not in file, so comparing the two paths
  // as text would miss it. Opening the target for writing first would empty the source.
  auto self = FileCopy(dir / "a", dir / "." / "a");
  EXPECT_FALSE(self.ok());
  EXPECT_EQ(fs::file_size(dir / "a"), 6u);  // not truncated
  // A missing source must fail without leaving an empty target behind.
  EXPECT_FALSE(FileCopy(dir / "missing", dir / "c").ok());
  EXPECT_FALSE(fs::exists(dir / "c"));
  fs::remove_all(dir);

  // A non-zero exit code is a normal result; an error is reported when the program cannot be
  // started, with the command line in the text.
  EXPECT_EQ(RunAndWait("sh", {"-c", "exit 3"}).value(), 3);
  auto missing = RunAndWait("/nonexistent/prog", {"x y"});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text, "Fehler (1023) beim Ausf\u00fchren: /nonexistent/prog x y");
}

TEST_F(ZtDefTest, InitSetsIniInConfigFolder) {
  InitZtDef();
  // Just the file name and an absolute path are checked, because the folder depends on the
  // machine.
  EXPECT_EQ(ztSettings().IniDatei.filename(), "KavroW.INI");
  EXPECT_TRUE(ztSettings().IniDatei.is_absolute());
}

}  // namespace
}  // namespace kavro::teletext
