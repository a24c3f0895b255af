// The page import: each kind of source built as a few bytes here and
// imported into a page file.
#include "teletext/editor/FremdImport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "teletext/editor/Editor.h"
#include "teletext/editor/ImportLeser.h"
#include "teletext/editor/ImportText.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

void Schreiben(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// A row of 40 characters, blanks behind the text.
Bytes Zeile40(const Bytes& text) {
  Bytes z = text.substr(0, 40);
  z.resize(40, ' ');
  return z;
}

// A binary page block: header row, then rows 1..23.
Bytes Block(const Bytes& kopf, const std::map<int, Bytes>& zeilen) {
  Bytes b = Zeile40(kopf);
  for (int r = 1; r <= 23; ++r) b += Zeile40(zeilen.count(r) ? zeilen.at(r) : Bytes());
  return b;
}

Bytes Le16(int v) { return Bytes{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

class FremdImportTest : public ::testing::Test {
 protected:
  FremdImportTest()
      : ordner_("kavro_import"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    editor_.Optionen.PgCnt = 1024;
    quelle_ = ordner_.pfad() / "quelle";
    fs::create_directories(quelle_);
    dienste_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    dienste_.Warnung = [this](const std::string& t) { warnungen_.push_back(t); };
    dienste_.Leeren = [this](const std::string&) {
      ++leerenFragen_;
      return leerenJa_;
    };
    dienste_.Beep = [this] { ++beeps_; };
    EXPECT_TRUE(editor_.Neu().ok());  // pages 100 and 999
  }

  FremdImportErgebnis Import(int modus, const fs::path& quelle, PageKey start = 0, const std::string& titel = "T") {
    ImportAuftrag a;
    a.modus = modus;
    a.quelle = quelle;
    a.start = start;
    a.titel = titel;
    a.heute = EncodeDosDate(2026, 12, 13);
    auto r = ImportPages(editor_, a, dienste_);
    EXPECT_TRUE(r.ok()) << r.error().text;
    return r.ok() ? r.value() : FremdImportErgebnis{};
  }

  // The pages of the file in index order.
  std::vector<PageKey> Seiten() {
    std::vector<PageKey> k;
    for (int i = 1; i <= editor_.Anzeige().TopEintrag; ++i) k.push_back(editor_.Anzeige().Index[static_cast<std::size_t>(i)].key());
    return k;
  }
  // Loads a page of the file by its key.
  const TTafelAnzeige& Laden(PageKey key) {
    TTafelAnzeige& a = editor_.Anzeige();
    for (int i = 1; i <= a.TopEintrag; ++i)
      if (a.Index[static_cast<std::size_t>(i)].key() == key) a.GotoEntry(i);
    EXPECT_EQ(a.Tafel.key(), key);
    return a;
  }
  // The characters of a page row (0..22) as stored.
  static Bytes Zeichen(const TTafelAnzeige& a, int zeile) {
    Bytes s;
    for (int i = 0; i < 40; ++i) s += static_cast<char>(a.Zellen[static_cast<std::size_t>(zeile * 40 + i)].Zeichen);
    return s;
  }
  // The typed characters of a row: its content cells.
  static Bytes Inhalt(const TTafelAnzeige& a, int zeile) {
    Bytes s;
    for (int i = 0; i < 40; ++i) {
      const TafelZelle& z = a.Zellen[static_cast<std::size_t>(zeile * 40 + i)];
      if (!(z.Attr & attr::Layout) && z.Zeichen != kZeichenZeilenende) s += static_cast<char>(z.Zeichen);
    }
    return s;
  }

  test::EditorOrdner ordner_;
  TEditor editor_;
  fs::path quelle_;
  ImportDienste dienste_;
  std::vector<std::string> meldungen_;
  std::vector<std::string> warnungen_;
  int leerenFragen_ = 0;
  bool leerenJa_ = true;
  int beeps_ = 0;
};

const PageKey k100 = MakePageKey(100, 0);
const PageKey k999 = MakePageKey(999, 0);

// --- Cell conversion --------------------------------------------------------------

TEST(ImportKonvertierung, SpacingCodesColourTheFollowingCharacters) {
  TafelZellen z;
  z.fill(kImportZelle);
  const Bytes zeile0 = Zeile40("  AB\x01" "C\x03\x1D" "D\x1C" "E");
  for (int i = 0; i < 40; ++i) z[static_cast<std::size_t>(i)].Zeichen = static_cast<std::uint8_t>(zeile0[static_cast<std::size_t>(i)]);
  ConvertPage(z);
  // Of the leading blanks only the first becomes the tab marker.
  EXPECT_EQ(z[0], (TafelZelle{kZeichenTabFueller, 0x0700}));
  EXPECT_EQ(z[1], (TafelZelle{' ', 0x0700}));
  EXPECT_EQ(z[2], (TafelZelle{'A', 0x0700}));
  EXPECT_EQ(z[4], (TafelZelle{0x01, 0x0700}));  // a spacing code keeps its attribute
  EXPECT_EQ(z[5], (TafelZelle{'C', 0x0100}));   // red
  EXPECT_EQ(z[8], (TafelZelle{'D', 0x3300}));   // yellow on yellow (new background)
  EXPECT_EQ(z[10], (TafelZelle{'E', 0x0300}));  // black background again
  // Rows without text: untouched row ends.
  EXPECT_EQ(z[40], kImportZelle);
}

TEST(ImportKonvertierung, DoubleHeightRowRebuildsTheRowBelow) {
  TafelZellen z;
  z.fill(kImportZelle);
  const Bytes oben = Bytes("\x0D" "AB") + static_cast<char>(194);
  for (std::size_t i = 0; i < oben.size(); ++i) z[i].Zeichen = static_cast<std::uint8_t>(oben[i]);
  z[40 + 5].Zeichen = 'X';  // the lower row's own content is replaced
  ConvertPage(z);
  EXPECT_EQ(z[0], (TafelZelle{0x0D, 0x0700}));
  EXPECT_EQ(z[1], (TafelZelle{'A', 0x0700}));
  // From the row end on the upper row holds normal-size codes.
  EXPECT_EQ(z[3], (TafelZelle{12, 0x8000}));
  EXPECT_EQ(z[39], (TafelZelle{12, 0x8000}));
  // Lower row: the code copied, lower halves under the big characters.
  EXPECT_EQ(z[40], (TafelZelle{0x0D, 0x8700}));
  EXPECT_EQ(z[41], (TafelZelle{kZeichenUnterZeile, 0x8000}));
  EXPECT_EQ(z[42], (TafelZelle{kZeichenUnterZeile, 0x8000}));
  EXPECT_EQ(z[43], (TafelZelle{12, 0x8000}));
  EXPECT_EQ(z[45], (TafelZelle{12, 0x8000}));
  EXPECT_EQ(z[79].Zeichen, kZeichenZeilenende);
  // The row after the pair is converted as a row of its own again.
  EXPECT_EQ(z[80], kImportZelle);
}

TEST(ImportKonvertierung, HexDigitsReadAsDecimal) {
  const std::vector<std::pair<std::uint16_t, std::optional<int>>> faelle{
      {0x0150, 150}, {0x01A0, std::nullopt}, {0x0195, 195}, {0x0000, 0}, {0x0899, 899}, {0x1234, 1234}};
  for (const auto& [wert, nr] : faelle) EXPECT_EQ(HexAlsDezimal(wert), nr) << std::hex << wert;
}

TEST(ImportKonvertierung, TextCharacters) {
  const std::vector<std::tuple<std::uint8_t, bool, std::uint8_t>> faelle{
      {0x84, true, 0xE4}, {0x84, false, 0x84}, {0xE1, true, 0xDF}, {0x9A, true, 0xDC},
      {'[', false, '('},  {'{', true, '('},    {']', false, ')'},  {'}', false, ')'},
      {'|', false, '/'},  {'\\', false, '/'},  {'a', true, 'a'}};
  for (const auto& [c, dos, erwartet] : faelle) EXPECT_EQ(TextZeichen(c, dos), erwartet) << int(c) << dos;
}

// --- Text and clipboard -----------------------------------------------------------------

TEST_F(FremdImportTest, TextOfThreePagesStartsAtTheAskedNumber) {
  Schreiben(quelle_ / "drei.txt", "Eins\r\nzwei\fZwei\fDrei\r\n");
  const auto erg = Import(ImportTextWindows, quelle_ / "drei.txt", MakePageKey(300, 5), "Wetter");
  EXPECT_EQ(erg.hinzugefuegt, 3);
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{k100, MakePageKey(300, 5), MakePageKey(300, 6), MakePageKey(300, 7), k999}));
  const TTafelAnzeige& a = Laden(MakePageKey(300, 5));
  EXPECT_EQ(Inhalt(a, 0), "Eins");
  EXPECT_EQ(Inhalt(a, 1), "zwei");  // the line feed is no character of the page
  EXPECT_EQ(TitelText(a.Tafel.Titel), "Wetter");
  EXPECT_EQ(a.Tafel.DatumVon, EncodeDosDate(2026, 12, 13));
  EXPECT_EQ(a.Tafel.DatumBis, 0xFFFF);
  EXPECT_EQ(a.Tafel.Rand, 0);
  // Typed in the default colours of new pages (yellow on blue).
  EXPECT_EQ(a.Zellen[static_cast<std::size_t>(Zeichen(a, 0).find('E'))].Attr & 0x7700, 0x4300);
  EXPECT_EQ(a.Zellen[static_cast<std::size_t>(40 + Zeichen(a, 1).find('z'))].Attr & 0x7700, 0x4300);
  EXPECT_EQ(Inhalt(Laden(MakePageKey(300, 7)), 0), "Drei");
}

TEST_F(FremdImportTest, TextCharactersLeadingBlanksAndSubPageZero) {
  Schreiben(quelle_ / "dos.txt", "\x84[x]\r\n  Y\r\n");
  Import(ImportTextDos, quelle_ / "dos.txt", MakePageKey(400, 0));
  // Sub-page 0 becomes 1.
  const TTafelAnzeige& a = Laden(MakePageKey(400, 1));
  EXPECT_EQ(Inhalt(a, 0), "\x7B(x)");  // a-umlaut at its teletext position, brackets as parentheses
  // The first blank of the row becomes a tab, the second a blank.
  const Bytes z1 = Inhalt(a, 1);
  EXPECT_NE(z1.find(Bytes{static_cast<char>(kZeichenTabFueller), ' ', 'Y'}), Bytes::npos) << z1;
}

TEST_F(FremdImportTest, LineEndsOfEveryKind) {
  Schreiben(quelle_ / "zeilen.txt", "A\r\nB\nC\rD\n\nF");
  Import(ImportTextWindows, quelle_ / "zeilen.txt", MakePageKey(310, 1));
  const TTafelAnzeige& a = Laden(MakePageKey(310, 1));
  const std::vector<Bytes> erwartet{"A", "B", "C", "D", "", "F"};
  for (std::size_t r = 0; r < erwartet.size(); ++r) EXPECT_EQ(Inhalt(a, static_cast<int>(r)), erwartet[r]) << r;
}

TEST(ImportKonvertierung, TitlesAndTextsInTheCodePage) {
  EXPECT_EQ(InSeitenCodePage("a\u00e4\u2713b"), "a\xE4?b");  // a check mark has no place in Windows-1252
  EXPECT_EQ(ImportTitel("COMO: eine_sehr_lange_exportdatei.exp"), "COMO: eine_sehr_lange_ex");
}

TEST_F(FremdImportTest, EmptyTextAndEmptyClipboardAddNoPage) {
  Schreiben(quelle_ / "leer.txt", "");
  EXPECT_EQ(Import(ImportTextWindows, quelle_ / "leer.txt", MakePageKey(300, 0)).hinzugefuegt, 0);
  ImportAuftrag a;
  a.modus = ImportAblage;
  a.start = MakePageKey(300, 0);
  auto r = ImportPages(editor_, a, dienste_);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().abgebrochen);
  EXPECT_EQ(beeps_, 1);
  ASSERT_EQ(meldungen_.size(), 1u);
  EXPECT_EQ(meldungen_[0], ZtText(7));
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{k100, k999}));
}

TEST_F(FremdImportTest, ClipboardTextEndsAtItsZero) {
  ImportAuftrag a;
  a.modus = ImportAblage;
  a.ablage = Bytes("Ablage\0Rest", 11);
  a.start = MakePageKey(500, 0);
  a.titel = "ClipBoard";
  ASSERT_TRUE(ImportPages(editor_, a, dienste_).ok());
  EXPECT_EQ(Inhalt(Laden(MakePageKey(500, 1)), 0), "Ablage");
  EXPECT_EQ(editor_.Anzeige().Tafel.key(), MakePageKey(500, 1));
}

TEST_F(FremdImportTest, LongTextFillsPagesUntilTheSubPageLimit) {
  // 23 lines fill a page; the text needs pages 98, 99 and a third that is refused.
  Bytes text;
  for (int i = 0; i < 23 * 3; ++i) text += "Zeile\r";
  Schreiben(quelle_ / "lang.txt", text);
  const auto erg = Import(ImportTextWindows, quelle_ / "lang.txt", MakePageKey(300, 98));
  EXPECT_EQ(erg.gelesen, 3);
  EXPECT_EQ(erg.hinzugefuegt, 2);
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{k100, MakePageKey(300, 98), MakePageKey(300, 99), k999}));
  ASSERT_EQ(meldungen_.size(), 1u);
  EXPECT_EQ(meldungen_[0], ZtText(74));
}

TEST_F(FremdImportTest, MissingFileEndsWithTheSystemMessage) {
  ImportAuftrag a;
  a.modus = ImportBinaer;
  a.quelle = quelle_ / "fehlt.bin";
  a.start = MakePageKey(300, 1);
  EXPECT_FALSE(ImportPages(editor_, a, dienste_).ok());
  ASSERT_EQ(meldungen_.size(), 1u);
  EXPECT_NE(meldungen_[0].find("fehlt.bin"), std::string::npos);
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{k100, k999}));
}

// --- Binary page blocks --------------------------------------------------------------

TEST_F(FremdImportTest, BinaryFileOfOneBlockAndFortyBytesGivesOnePage) {
  Schreiben(quelle_ / "a.bin", Block("KOPF", {{1, " Erste"}, {23, "Letzte"}}) + Bytes(40, 'x'));
  EXPECT_EQ(Import(ImportBinaer, quelle_ / "a.bin", MakePageKey(300, 0)).hinzugefuegt, 1);
  const TTafelAnzeige& a = Laden(MakePageKey(300, 1));
  EXPECT_EQ(Zeichen(a, 0).substr(0, 6), "\xC1" "Erste");  // the leading blank became the tab marker
  EXPECT_EQ(Zeichen(a, 22).substr(0, 6), "Letzte");
}

TEST_F(FremdImportTest, BinaryFileOfOneBlockAndFortyOneBytesGivesTwoPages) {
  Bytes b = Block("", {{1, "\xC1" "B"}});  // bit 7 is cleared
  b += Bytes(40, ' ') + "Z";
  Schreiben(quelle_ / "b.bin", b);
  EXPECT_EQ(Import(ImportBinaer, quelle_ / "b.bin", MakePageKey(300, 0)).hinzugefuegt, 2);
  EXPECT_EQ(Zeichen(Laden(MakePageKey(300, 1)), 0).substr(0, 2), "AB");
  const TTafelAnzeige& a = Laden(MakePageKey(300, 2));
  EXPECT_EQ(a.Zellen[0].Zeichen, 'Z');
  for (int i = 1; i < kTextBytes; ++i) ASSERT_EQ(a.Zellen[static_cast<std::size_t>(i)].Zeichen, kZeichenZeilenende) << i;
}

// --- Sources that carry their page numbers ------------------------------------------------

// A Tratec row record: 40 characters and the row byte.
Bytes TratecZeile(const Bytes& text, int zeile) { return Zeile40(text) + static_cast<char>(zeile); }

TEST_F(FremdImportTest, TratecFolderGivesOnePagePerFile) {
  // Magazine 0 with digits 2 and 3 is page 823.
  Schreiben(quelle_ / "a.VTS", Bytes("\x00\x23\x01\x00\x00\x00\x00", 7) + TratecZeile("Oben   ", 1) + TratecZeile("", 0) +
                                   TratecZeile("Zeile 23", 23) + TratecZeile("FLOF", 24) + TratecZeile("danach", 2));
  // A page without rows, and one whose row records stop at a short one.
  Schreiben(quelle_ / "b.vts", Bytes("\x01\x50\x00\x00\x00\x00\x00", 7));
  Schreiben(quelle_ / "c.vts", Bytes("\x02\x01\x01\x00\x00\x00\x00", 7) + TratecZeile("Zwei", 2) + "kurz");
  Schreiben(quelle_ / "d.vts", Bytes("\x03\x01", 2));  // no whole header: no page
  Schreiben(quelle_ / "e.txt", Bytes("\x04\x01\x00\x00\x00\x00\x00", 7));
  const auto erg = Import(ImportTratec, quelle_ / "egal.vts");
  EXPECT_EQ(leerenFragen_, 0);  // a new file of two pages is emptied without asking
  EXPECT_EQ(erg.hinzugefuegt, 3);
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{MakePageKey(150, 0), MakePageKey(201, 0), MakePageKey(823, 0)}));
  const TTafelAnzeige& a = Laden(MakePageKey(823, 0));
  EXPECT_EQ(TitelText(a.Tafel.Titel), "Tratec S" + PageNrToStr(MakePageKey(823, 0)));
  // Trailing blanks became row ends; the record after row 24 was not read.
  EXPECT_EQ(Zeichen(a, 0).substr(0, 5), "Oben\xC2");
  EXPECT_EQ(Zeichen(a, 1), Bytes(40, '\xC2'));
  EXPECT_EQ(Zeichen(a, 22).substr(0, 8), "Zeile 23");
  EXPECT_EQ(Zeichen(Laden(MakePageKey(201, 0)), 1).substr(0, 4), "Zwei");
}

TEST_F(FremdImportTest, RetrievedDataSkipsPages190To199AndHexNumbersAndReadsTheLanguage) {
  auto kopf = [](int nr, int unter, int option, int satz) {
    return Le16(nr) + static_cast<char>(unter) + static_cast<char>(option) + static_cast<char>(satz);
  };
  Schreiben(quelle_ / "abruf.ztx", Block(kopf(0x0150, 2, 4, 0), {{1, "Hundertfuenfzig"}}) +
                                       Block(kopf(0x0195, 0, 0, 0), {{1, "weg"}}) +
                                       Block(kopf(0x01A0, 0, 0, 0), {{1, "Hex"}}) +
                                       Block(kopf(0x08FF, 0, 0, 0), {{1, "Hex"}}) +
                                       Block(kopf(0x0000, 0, 0, 0), {{1, "Null"}}) +
                                       Block(kopf(0x0300, 0, 0, 3), {{1, "Dreihundert"}}));
  leerenJa_ = true;
  const auto erg = Import(ImportAbruf, quelle_ / "abruf.ztx");
  ASSERT_EQ(warnungen_.size(), 1u);
  EXPECT_NE(warnungen_[0].find("Der Re-Import von abgerufenen Daten erzeugt zwar"), std::string::npos);
  EXPECT_EQ(erg.hinzugefuegt, 2);
  // A number with a digit A..F, or 0, names no page: the block is skipped
  // and counted; the pages 190..199 are left without a word.
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{MakePageKey(150, 2), MakePageKey(300, 0)}));
  EXPECT_EQ(erg.uebersprungen, 3);
  EXPECT_EQ(meldungen_, (std::vector<std::string>{ZtText(118, "3")}));
  // Entry 1 is shown afterwards.
  EXPECT_EQ(editor_.Anzeige().AktEintrag, 1);
  const TTafelAnzeige& a = Laden(MakePageKey(150, 2));
  EXPECT_EQ(a.Tafel.Sprache, 2);  // national option 4 of the Western set
  EXPECT_EQ(TitelText(a.Tafel.Titel), "Abruf: abruf.ztx");
  EXPECT_EQ(Zeichen(a, 0).substr(0, 15), "Hundertfuenfzig");
  EXPECT_EQ(Laden(MakePageKey(300, 0)).Tafel.Sprache, 0);  // character set 3 names no language
}

// A COMO record: page value, sub-page - 1 and rows.
Bytes ComoSatz(int wert, int unter, const Bytes& zeile1, char erstes = 0) {
  Bytes s(1052, ' ');
  s[0] = erstes;
  const Bytes w = Le16(wert);
  s.replace(23, 2, w);
  s[25] = static_cast<char>(unter - 1);
  s.replace(2 + 42, 40, Zeile40(zeile1));
  return s;
}

TEST_F(FremdImportTest, ComoExportNumbersAndSubPages) {
  Schreiben(quelle_ / "como.exp", Bytes(214, 'H') + ComoSatz(0x0150, 1, "Einzeln") + ComoSatz(0x0160, 1, "Erste") +
                                      ComoSatz(0x0160, 2, "Zweite") + ComoSatz(0x0170, 1, "frei", '\xFF') +
                                      ComoSatz(0x01A0, 1, "Hex") + ComoSatz(0x0180, 256, "Unterseite 256") +
                                      Bytes(500, 'k'));
  const auto erg = Import(ImportComo, quelle_ / "como.exp");
  EXPECT_EQ(erg.gelesen, 5);  // the unused record and the short one at the end are no pages
  // Sub-page 255 + 1 is skipped and counted, not wrapped round to 0.
  EXPECT_EQ(meldungen_, (std::vector<std::string>{ZtText(118, "1")}));
  // A page that came only as sub-page 1 is stored as sub-page 0.
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{MakePageKey(150, 0), MakePageKey(160, 1), MakePageKey(160, 2),
                                            MakePageKey(998, 0)}));
  const TTafelAnzeige& a = Laden(MakePageKey(150, 0));
  EXPECT_EQ(Zeichen(a, 0).substr(0, 7), "Einzeln");
  EXPECT_EQ(a.Tafel.Sprache, 0);
  EXPECT_EQ(TitelText(a.Tafel.Titel), "COMO: como.exp");
  EXPECT_EQ(Zeichen(Laden(MakePageKey(160, 2)), 0).substr(0, 6), "Zweite");
}

TEST_F(FremdImportTest, OperaFileRowsAndNumbers) {
  auto satz = [](int nr, int unter, const Bytes& zeile23, char erstes = 0) {
    Bytes s(1128, ' ');
    s.replace(0, 2, Le16(nr));
    if (erstes) s[0] = erstes;
    s[2] = static_cast<char>(unter);
    s.replace(28 + 40 * 23, 40, Zeile40(zeile23));
    return s;
  };
  Schreiben(quelle_ / "o.vtt", satz(300, 1, "Unten") + satz(0x1FF, 1, "frei", '\xFF') + satz(301, 3, "Drei"));
  Import(ImportOpera, quelle_ / "o.vtt");
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{MakePageKey(300, 0), MakePageKey(301, 3)}));
  EXPECT_EQ(Zeichen(Laden(MakePageKey(300, 0)), 22).substr(0, 5), "Unten");
  EXPECT_EQ(TitelText(editor_.Anzeige().Tafel.Titel), "Opera: o.vtt");
}

// An OPERA file may carry numbers no page file holds; those pages are left
// and counted, the rest imported.
TEST_F(FremdImportTest, OperaPagesWhoseNumbersTheFileMayNotHoldAreSkippedAndCounted) {
  struct Satz {
    int nr;
    int unter;
  };
  struct Fall {
    const char* was;
    std::vector<Satz> saetze;
    std::vector<PageKey> seiten;
    int uebersprungen;
    int erster;  // the record the first page comes from (a key read again does not replace it)
  };
  const Fall faelle[] = {
      {"page 0, a key twice, a deleted and a too large number", {{0, 0}, {150, 1}, {150, 1}, {32000, 1}, {5000, 1}},
       {MakePageKey(150, 0)}, 4, 1},
      {"the edges of the visible pages", {{99, 1}, {100, 1}, {999, 1}, {1000, 1}, {29999, 1}},
       {MakePageKey(100, 0), MakePageKey(999, 0)}, 3, 1},
      {".00 after sub-pages", {{200, 1}, {200, 2}, {200, 0}}, {MakePageKey(200, 1), MakePageKey(200, 2)}, 1, 0},
      {"sub-pages after .00", {{201, 0}, {201, 1}, {201, 2}, {202, 0}}, {MakePageKey(201, 0), MakePageKey(202, 0)}, 2, 0},
      {"one key three times", {{300, 2}, {300, 2}, {300, 3}, {300, 2}}, {MakePageKey(300, 2), MakePageKey(300, 3)}, 2, 0},
      {"damaged sub-page bytes", {{500, 100}, {500, 1}, {501, 255}, {500, 99}, {502, 200}},
       {MakePageKey(500, 1), MakePageKey(500, 99)}, 3, 1},
      {"nothing to skip", {{400, 1}, {400, 2}, {401, 7}},
       {MakePageKey(400, 1), MakePageKey(400, 2), MakePageKey(401, 7)}, 0, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Bytes datei;
    for (std::size_t i = 0; i < f.saetze.size(); ++i) {
      Bytes satz(1128, ' ');
      satz.replace(0, 2, Le16(f.saetze[i].nr));
      satz[2] = static_cast<char>(f.saetze[i].unter);
      satz.replace(28 + 40, 40, Zeile40("R" + std::to_string(i)));
      datei += satz;
    }
    Schreiben(quelle_ / "o.vtt", datei);
    meldungen_.clear();
    const auto erg = Import(ImportOpera, quelle_ / "o.vtt");
    EXPECT_EQ(Seiten(), f.seiten);
    EXPECT_EQ(erg.gelesen, static_cast<int>(f.saetze.size()));
    EXPECT_EQ(erg.uebersprungen, f.uebersprungen);
    EXPECT_EQ(erg.hinzugefuegt, static_cast<int>(f.seiten.size()));
    if (f.uebersprungen > 0) {
      EXPECT_EQ(meldungen_, (std::vector<std::string>{ZtText(118, std::to_string(f.uebersprungen))}));
    } else {
      EXPECT_TRUE(meldungen_.empty());
    }
    EXPECT_EQ(Zeichen(Laden(f.seiten.front()), 0).substr(0, 3), "R" + std::to_string(f.erster) + " ");
  }
}

TEST_F(FremdImportTest, EttPageTakesItsTextRows) {
  auto eintrag = [](int typ, int zeile, const Bytes& text) {
    return Bytes{static_cast<char>(typ), static_cast<char>(zeile)} + Zeile40(text);
  };
  Bytes b(43, '\0');
  b[0] = 4;
  b += eintrag(14, 2, "Zwei") + eintrag(13, 3, "anderer Typ") + eintrag(14, 0x20 | 5, "\xC6" "uenf") + eintrag(14, 24, "FLOF");
  b += eintrag(14, 7, "nicht gezaehlt");
  Schreiben(quelle_ / "e.ttp", b);
  Import(ImportEtt, quelle_ / "e.ttp", MakePageKey(600, 0), "ETT");
  const TTafelAnzeige& a = Laden(MakePageKey(600, 1));
  EXPECT_EQ(Zeichen(a, 1).substr(0, 4), "Zwei");
  EXPECT_EQ(Zeichen(a, 2), Bytes(40, '\xC2'));
  EXPECT_EQ(Zeichen(a, 4).substr(0, 4), "Fuen");  // row bits 0-4, bit 7 of the characters cleared
  EXPECT_EQ(Zeichen(a, 6), Bytes(40, '\xC2'));
}

TEST_F(FremdImportTest, Ep1PageAndFolderOfEp1Pages) {
  const Bytes vorspann = "EP1hdr";
  Schreiben(quelle_ / "eins.ep1", vorspann + Block("", {{1, "Einzeln"}}));
  Import(ImportEp1, quelle_ / "eins.ep1", MakePageKey(700, 0));
  EXPECT_EQ(Zeichen(Laden(MakePageKey(700, 1)), 0).substr(0, 7), "Einzeln");

  // Every file of the folder whose name gives page and sub-page; the run
  // goes on after the first file.
  Schreiben(quelle_ / "150_02.EP1", vorspann + Block("", {{1, "A"}}));
  Schreiben(quelle_ / "151_00.ep1", vorspann + Block("", {{1, "B"}}));
  Schreiben(quelle_ / "099_01.ep1", vorspann + Block("", {{1, "klein"}}));
  Schreiben(quelle_ / "152.ep1", vorspann + Block("", {{1, "ohne Unterseite"}}));
  Schreiben(quelle_ / "153_100.ep1", vorspann + Block("", {{1, "Unterseite zu gross"}}));
  fs::remove(quelle_ / "eins.ep1");
  const auto erg = Import(ImportEp1Ordner, quelle_ / "x.ep1");
  EXPECT_EQ(erg.hinzugefuegt, 2);
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{MakePageKey(150, 2), MakePageKey(151, 0)}));
  const TTafelAnzeige& a = Laden(MakePageKey(151, 0));
  EXPECT_EQ(a.Zellen[0].Zeichen, 'B');
  EXPECT_EQ(TitelText(a.Tafel.Titel), "EP1-n-" + PageNrToStr(MakePageKey(151, 0)));
}

TEST_F(FremdImportTest, NewsMaxFilesGiveSeveralPagesEach) {
  auto datei = [](const std::vector<Bytes>& zeilen) {
    Bytes b = "ND" + Bytes(58, '\0');
    for (const Bytes& z : zeilen) b += Block("", {{1, z}}) + Bytes(40, '-');
    return b;
  };
  Schreiben(quelle_ / "400_nachrichten.nmd", datei({"Eins", "Zwei"}));
  Schreiben(quelle_ / "401_wetter.NMD", datei({"Wetter"}));
  Schreiben(quelle_ / "402_falsch.nmd", "XX" + datei({"kein Kopf"}).substr(2));
  Schreiben(quelle_ / "abc_name.nmd", datei({"kein Name"}));
  Schreiben(quelle_ / "403_kurz.nmd", "ND" + Bytes(100, ' '));
  const auto erg = Import(ImportNewsMax, quelle_ / "400_nachrichten.nmd");
  EXPECT_EQ(erg.hinzugefuegt, 3);
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{MakePageKey(400, 1), MakePageKey(400, 2), MakePageKey(401, 0)}));
  const TTafelAnzeige& a = Laden(MakePageKey(400, 2));
  EXPECT_EQ(Zeichen(a, 0).substr(0, 4), "Zwei");
  EXPECT_EQ(TitelText(a.Tafel.Titel), "NewsMax-" + PageNrToStr(MakePageKey(400, 2)));
}

TEST_F(FremdImportTest, NewsMaxFileOfMoreThan99PagesIsLeftAtSubPage99) {
  Bytes b = "ND" + Bytes(58, '\0');
  for (int i = 0; i < 101; ++i) b += Block("", {{1, "S" + std::to_string(i + 1)}}) + Bytes(40, '-');
  Schreiben(quelle_ / "500_viel.nmd", b);
  const auto erg = Import(ImportNewsMax, quelle_ / "500_viel.nmd");
  EXPECT_EQ(erg.hinzugefuegt, 99);
  EXPECT_EQ(Seiten().back(), MakePageKey(500, 99));
  ASSERT_EQ(meldungen_.size(), 1u);
  EXPECT_EQ(meldungen_[0], ZtText(74) + "\n500_viel.nmd\n");
}

// --- Emptying the target ---------------------------------------------------------------

TEST_F(FremdImportTest, FileOfThreePagesOrMoreIsEmptiedOnlyAfterAsking) {
  // These imports start the file anew. A new file (pages 100 and 999) is
  // emptied without a word; from three pages on the user is asked first.
  Schreiben(quelle_ / "como.exp", Bytes(214, 'H') + ComoSatz(0x0150, 1, "Neu"));
  fs::create_directories(quelle_ / "tratec");
  Schreiben(quelle_ / "tratec" / "a.VTS", Bytes("\x02\x01\x01\x00\x00\x00\x00", 7) + TratecZeile("Zwei", 2));
  const PageKey k150 = MakePageKey(150, 0);
  const PageKey k201 = MakePageKey(201, 0);
  const PageKey k300 = MakePageKey(300, 0);
  struct Fall {
    int modus;
    fs::path quelle;
    bool dritteSeite;
    bool ja;
    int fragen;
    std::vector<PageKey> danach;
  };
  const std::vector<Fall> faelle{
      {ImportComo, quelle_ / "como.exp", false, false, 0, {k150}},
      {ImportComo, quelle_ / "como.exp", true, false, 1, {k100, k300, k999}},
      {ImportComo, quelle_ / "como.exp", true, true, 1, {k150}},
      {ImportTratec, quelle_ / "tratec" / "egal.vts", false, false, 0, {k201}},
      {ImportTratec, quelle_ / "tratec" / "egal.vts", true, false, 1, {k100, k300, k999}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << "modus " << f.modus << (f.dritteSeite ? ", three pages" : ", two pages"));
    ASSERT_TRUE(editor_.Neu().ok());
    if (f.dritteSeite) {
      ASSERT_TRUE(editor_.NeueTafel(k300, "Dritte").ok());
    }
    leerenFragen_ = 0;
    leerenJa_ = f.ja;
    const auto erg = Import(f.modus, f.quelle);
    EXPECT_EQ(leerenFragen_, f.fragen);
    EXPECT_EQ(erg.abgebrochen, f.fragen == 1 && !f.ja);
    EXPECT_EQ(Seiten(), f.danach);
  }
  // What the last case left is what the file holds once closed and opened again.
  ASSERT_TRUE(editor_.CloseCurrentFile());
  ASSERT_TRUE(editor_.Anzeige().Open(kScratchName, true, false).ok());
  EXPECT_EQ(Seiten(), faelle.back().danach);
}

TEST_F(FremdImportTest, SourceWithoutPagesLeavesTheFileAsItWas) {
  Schreiben(quelle_ / "leer.exp", Bytes(214, 'H'));
  Import(ImportComo, quelle_ / "leer.exp");
  EXPECT_EQ(leerenFragen_, 0);
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{k100, k999}));
  ASSERT_TRUE(editor_.NeueTafel(MakePageKey(300, 0), "Dritte").ok());
  Import(ImportComo, quelle_ / "leer.exp");
  EXPECT_EQ(leerenFragen_, 1);
  EXPECT_EQ(Seiten(), (std::vector<PageKey>{k100, MakePageKey(300, 0), k999}));
}

TEST_F(FremdImportTest, FullFileRefusesFurtherPagesAndGoesOn) {
  ztSettings().MaxTafeln = 3;
  Schreiben(quelle_ / "c.bin", Block("", {{1, "a"}}) + Block("", {{1, "b"}}) + Block("", {{1, "c"}}));
  const auto erg = Import(ImportBinaer, quelle_ / "c.bin", MakePageKey(300, 1));
  ztSettings().MaxTafeln = 1024;
  EXPECT_EQ(erg.gelesen, 3);
  EXPECT_EQ(erg.hinzugefuegt, 1);
  EXPECT_EQ(meldungen_, (std::vector<std::string>{ZtText(117), ZtText(117)}));
}

}  // namespace
}  // namespace kavro::teletext::editor
