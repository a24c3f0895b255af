#include "teletext/ZtEditor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace kavro::teletext {
namespace {

// The stored bytes of a buffer row as hex.
std::string rowHex(const TTafelDatei& d, int row) {
  std::string s;
  char buf[4];
  for (int c = 0; c < 40; ++c) {
    std::snprintf(buf, sizeof buf, "%02X", EncodeZelle(d.Zellen[static_cast<std::size_t>(row * 40 + c)]));
    s += buf;
  }
  return s;
}

// A hex row: the given bytes, then `fill` up to 40 bytes.
std::string hexRow(const std::string& start, const std::string& fill) {
  std::string s = start;
  while (s.size() < 80) s += fill;
  return s;
}

const std::string kEndRow = hexRow("", "1B");

struct Fixture {
  TTafelDatei d;
  TZtEditEngine e{d};
  int beeps = 0;
  Fixture() {
    d.Zellen.fill(LeerZelle);
    e.Beep = [this] { ++beeps; };
  }
  void type(const std::string& text) {
    for (char c : text) e.HandleKey(taste::Zeichen(static_cast<std::uint8_t>(c)));
  }
  void key(std::uint16_t k) { e.HandleKey(k); }
};

TEST(ZtEditor, KeySequencesGiveRowBytes) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> keys;
    std::vector<std::string> rows;  // expected rows 0.. as hex
    int beeps;
  };
  const Case cases[] = {
      {"typing starts with a generated colour code and ends with the row-end mark",
       [](Fixture& f) { f.type("ab cd"); },
       {hexRow("8761622063641B", "9B"), kEndRow},
       0},
      {"a word reaching column 40 moves whole; the broken row ends in fillers",
       [](Fixture& f) { f.type("Hallo Welt, dies ist ein langer Text der umbrechen muss"); },
       {"8748616C6C6F2057656C742C2064696573206973742065696E206C616E6765722054657874A0A0A0",
        hexRow("8764657220756D6272656368656E206D7573731B", "9B"), kEndRow},
       0},
      {"enter splits the row; the first part ends with a typed row-end mark",
       [](Fixture& f) {
         f.type("ab cd");
         f.key(taste::Virtuell(taste::VkLeft));
         f.key(taste::Virtuell(taste::VkLeft));
         f.key(taste::Steuer(taste::Enter));
       },
       {hexRow("8761621B", "9B"), hexRow("8763641B", "9B"), kEndRow},
       0},
      {"delete at the row-end mark joins the next row",
       [](Fixture& f) {
         f.type("ab");
         f.key(taste::Steuer(taste::Enter));
         f.type("cd");
         f.key(taste::Virtuell(taste::VkUp));
         f.key(taste::Virtuell(taste::VkEnd));
         f.key(taste::Steuer(taste::Entf));
       },
       {hexRow("8761622063641B", "9B"), kEndRow},
       0},
      {"backspace deletes the character before the cursor",
       [](Fixture& f) {
         f.type("abc");
         f.key(taste::Steuer(taste::Backspace));
       },
       {hexRow("8761621B", "9B")},
       0},
      {"a blank where no word can start beeps",
       [](Fixture& f) { f.type(" a"); },
       {hexRow("87611B", "9B")},
       1},
      {"tab types the Tab filler",
       [](Fixture& f) {
         f.type("a");
         f.key(taste::Steuer(taste::Tab));
         f.type("b");
       },
       {hexRow("8761C1621B", "9B")},
       0},
      {"overwrite replaces the cell under the cursor",
       [](Fixture& f) {
         f.type("abc");
         f.key(taste::Virtuell(taste::VkHome));
         f.key(taste::Virtuell(taste::VkInsert));
         f.type("X");
       },
       {hexRow("875862631B", "9B")},
       0},
  };
  for (const Case& c : cases) {
    Fixture f;
    c.keys(f);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(rowHex(f.d, static_cast<int>(r)), c.rows[r]) << c.what << ", row " << r;
    }
    EXPECT_EQ(f.beeps, c.beeps) << c.what;
  }
}

TEST(ZtEditor, ColumnFortyRules) {
  Fixture f;
  f.type(std::string(39, 'x'));
  EXPECT_EQ(f.e.CursorSpalte, 40);
  // A blank behind the full row moves to the next row.
  f.type(" ");
  EXPECT_EQ(f.e.CursorZeile, 40);
  EXPECT_EQ(f.beeps, 0);

  Fixture g;
  g.type(std::string(39, 'x'));
  g.e.SetInsertMode(false);
  g.e.CursorSpalte = 40;
  g.type("y");
  EXPECT_EQ(g.beeps, 1);
  // A word longer than a row is refused.
  Fixture h;
  h.type(std::string(40, 'z'));
  EXPECT_EQ(h.beeps, 1);
  std::string z39;
  for (int i = 0; i < 39; ++i) z39 += "7A";
  EXPECT_EQ(rowHex(h.d, 0), "87" + z39);  // the 40th character was refused
}

TEST(ZtEditor, AttributesCodesAndBlocks) {
  Fixture f;
  f.type("ab cd");
  // Make "cd" red: the blank before it takes the colour code as a content cell.
  f.e.BlockStartZeile = f.e.BlockEndZeile = 0;
  f.e.BlockStartSpalte = 4;
  f.e.BlockEndSpalte = 6;
  f.e.BlockAction(0x0100, 0x8000 | 0x00FF);  // red foreground, keep the flag bits
  EXPECT_EQ(rowHex(f.d, 0), hexRow("876162016364", "9B").replace(12, 2, "1B"));

  // Delete on the spacing code beeps and changes nothing.
  const std::string vorher = rowHex(f.d, 0);
  f.e.CursorZeile = 0;
  f.e.CursorSpalte = 3;
  ASSERT_TRUE(f.e.IsCursorCell(3));
  f.key(taste::Steuer(taste::Entf));
  EXPECT_EQ(f.beeps, 1);
  EXPECT_EQ(rowHex(f.d, 0), vorher);

  // Cut "cd" (one content blank stays where the words met) and paste it
  // before "ab": the red stays with its characters and the codes are
  // generated anew around it.
  f.e.BlockAction(128, 0);
  EXPECT_FALSE(f.e.PasteBufferEmpty());
  EXPECT_EQ(rowHex(f.d, 0), hexRow("876162201B", "9B"));
  f.e.CursorZeile = 0;
  f.e.CursorSpalte = 1;
  f.e.InsertPasteBuffer();
  EXPECT_EQ(rowHex(f.d, 0), hexRow("81636407616220", "9B").replace(14, 2, "1B"));
}

// Colouring a marked block changes only the cells from the block start (moved
// to the start of its word and over the codes before it) to the block end:
// the word before keeps its colour even when only a code separates the two.
TEST(ZtEditor, BlockColourChangesOnlyTheMarkedWords) {
  struct Schritt {
    int von, bis;  // block columns; the end column is taken one to the left
    int vorder, hinter;
    std::string zeile;  // row 0 afterwards, hex
  };
  struct Case {
    const char* what;
    std::vector<Schritt> schritte;
  };
  const std::string ende = "1B";
  auto zeile = [&](const std::string& start) { return hexRow(start + ende, "9B"); };
  const Case cases[] = {
      {"the second of two words separated only by a code",
       {{1, 8, 1, 0, zeile("8161616120626262")},
        {5, 8, 7, 0, zeile("8161616107626262")},
        {5, 8, 2, 0, zeile("8161616102626262")}}},
      {"a block starting inside the word takes the whole word",
       {{1, 8, 1, 0, zeile("8161616120626262")},
        {5, 8, 7, 0, zeile("8161616107626262")},
        {6, 8, 2, 0, zeile("8161616102626262")}}},
      {"a block starting on the code before the word",
       {{1, 8, 1, 0, zeile("8161616120626262")},
        {5, 8, 7, 0, zeile("8161616107626262")},
        {4, 8, 3, 0, zeile("8161616103626262")}}},
      {"a block starting on the first word leaves the second alone",
       {{5, 8, 1, 0, zeile("8761616101626262")},
        {1, 4, 2, 0, zeile("8261616101626262")}}},
      {"a block from the middle of the first word",
       {{2, 4, 6, 0, zeile("8661616107626262")}}},
      {"a block ending inside a word changes only the cells up to its end",
       {{1, 3, 6, 0, zeile("866161876120626262")}}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.type("aaa bbb");
    ASSERT_EQ(rowHex(f.d, 0), zeile("8761616120626262")) << c.what;
    int n = 0;
    for (const Schritt& s : c.schritte) {
      f.e.BlockStartZeile = f.e.BlockEndZeile = 0;
      f.e.BlockStartSpalte = s.von;
      f.e.BlockEndSpalte = s.bis;
      const auto wahl = static_cast<std::uint16_t>((s.hinter << 12) | (s.vorder << 8));
      f.e.BlockAction(wahl, 0x887F);  // the short block menu's colour choice
      EXPECT_EQ(rowHex(f.d, 0), s.zeile) << c.what << ", step " << n;
      ++n;
    }
  }
}

TEST(ZtEditor, DoubleHeightGetsALowerRow) {
  Fixture f;
  f.type("ab");
  f.key(taste::Steuer(taste::Enter));
  f.type("cd");
  f.e.BlockStartZeile = f.e.BlockEndZeile = 0;
  f.e.BlockStartSpalte = 1;
  f.e.BlockEndSpalte = 3;
  f.e.BlockAction(attr::DoppelHoch | 0x0700, 0x00FE);
  EXPECT_EQ(rowHex(f.d, 0), hexRow("878D61621B", "9B"));
  EXPECT_EQ(rowHex(f.d, 1), hexRow("878DC0C08C", "8C"));
  EXPECT_EQ(rowHex(f.d, 2), hexRow("8763641B", "9B"));
  // The lower row takes no cursor.
  f.e.CursorZeile = 0;
  f.e.CursorSpalte = 2;
  f.key(taste::Virtuell(taste::VkDown));
  EXPECT_EQ(f.e.CursorZeile, 80);
}

TEST(ZtEditor, MosaicEntryDrawsInPlace) {
  Fixture f;
  f.e.MosaikEingabe = true;
  f.e.InsertMode = false;
  f.e.CursorSpalte = 5;
  f.type("\x21");  // top-left sextant at column 5: a mosaic white code at 4; the row end stays behind
  EXPECT_EQ(rowHex(f.d, 0), hexRow("202020209721", "1B"));
  EXPECT_EQ(f.e.CursorSpalte, 6);
  f.e.CursorSpalte = 5;
  f.type("\x22");  // top-right: combined with the top-left
  EXPECT_EQ(rowHex(f.d, 0), hexRow("202020209723", "1B"));
  f.type("\x30");  // next cell, same mode: no new code
  EXPECT_EQ(rowHex(f.d, 0), hexRow("20202020972330", "1B"));
  f.e.CursorSpalte = 0;
  f.type("\x7F");  // the first position takes the mosaic blank
  EXPECT_EQ(rowHex(f.d, 0).substr(0, 2), "C3");
  EXPECT_EQ(f.beeps, 0);
  // The rendered cells are mosaics: the decoded attribute has the mosaic bit.
  EXPECT_TRUE(f.d.Zellen[5].Attr & attr::Mosaik);
}

TEST(ZtEditor, MoviePageRefusesEveryKey) {
  Fixture f;
  f.d.Tafel.Flags = flag::MovieSeite;
  const auto vorher = f.d.Zellen;
  EXPECT_EQ(f.e.HandleKey(taste::Zeichen('a')), 0);
  EXPECT_EQ(f.e.HandleKey(taste::Steuer(taste::Enter)), 0);
  EXPECT_EQ(f.e.HandleKey(taste::Virtuell(taste::VkRight)), 0);
  EXPECT_EQ(f.beeps, 3);
  EXPECT_TRUE(f.d.Zellen == vorher);
}

TEST(ZtEditor, KeyResults) {
  Fixture f;
  f.type("abc");
  EXPECT_EQ(f.e.HandleKey(taste::Virtuell(taste::VkLeft, taste::ShiftShift)), (taste::VkLeft << 8) | 1 | 4);
  EXPECT_EQ(f.e.HandleKey(taste::Virtuell(taste::VkRight)), (taste::VkRight << 8) | 1);
  EXPECT_EQ(f.e.HandleKey(taste::Steuer(taste::Enter)), 3);
  EXPECT_EQ(f.e.HandleKey(taste::Virtuell(0x70)), 0);  // F1 is not the engine's
}

TEST(ZtEditor, NationalLettersAreConverted) {
  Fixture f;
  f.type("\xE4\xDF");  // "äß" in Windows-1252
  EXPECT_EQ(rowHex(f.d, 0), hexRow("877B7E1B", "9B"));
}

TEST(ZtEditor, FlofRowEditing) {
  Fixture f;
  f.e.SetFlofLayout(1);
  EXPECT_EQ(f.d.Tafel.FlofTlg, 1);
  EXPECT_EQ(f.d.Tafel.FlofLink[0].TafelNr, 1);
  f.e.FlofCursor = 3;
  EXPECT_EQ(f.e.FlofKey(taste::Zeichen('X')), 2);
  EXPECT_EQ(f.d.Tafel.FlofZeile[3], 'X');
  EXPECT_EQ(f.d.Tafel.FlofZeile[6], '+');  // insert mode moved the label right
  EXPECT_EQ(f.d.Tafel.FlofLink[0].TafelNr, 99);  // a placeholder asks for a page now
  EXPECT_EQ(f.d.Tafel.FlofLink[1].TafelNr, 2);
  EXPECT_EQ(f.e.FlofCursor, 4);
  f.e.FlofKey(taste::Steuer(taste::Tab));
  EXPECT_EQ(f.e.FlofCursor, 13);
  f.e.FlofKey(taste::Virtuell(taste::VkPrior));
  EXPECT_EQ(f.e.FlofCursor, 9);
  f.e.FlofCursor = 3;
  f.e.FlofKey(taste::Steuer(taste::Entf));
  EXPECT_EQ(f.d.Tafel.FlofZeile[3], ' ');
  EXPECT_EQ(f.d.Tafel.FlofZeile[9], ' ');

  struct Link {
    const char* text;
    bool ok;
    int page;
  } links[] = {{"", true, 99}, {"150", true, 150}, {"99", false, 150}, {"900", false, 150}, {"abc", false, 150}};
  for (const Link& l : links) {
    EXPECT_EQ(f.e.StoreFlofLink(1, l.text), l.ok) << l.text;
    EXPECT_EQ(f.d.Tafel.FlofLink[0].TafelNr, l.page) << l.text;
  }
}

TEST(ZtEditor, ConvertMarkedPagesForItv) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kavro_itv_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "T.ZTW", std::ios::binary);
    for (std::uint16_t nr : {100, 200}) {
      TafelSatz s;
      s.TafelNr = nr;
      s.Text.fill(0x1B);
      s.Text[0] = 0x87;
      s.Text[1] = 'a';
      s.Text[2] = 'b';
      const auto b = WriteTafelSatz(s);
      out.write(reinterpret_cast<const char*>(b.data()), b.size());
    }
  }
  TTafelDatei d;
  d.SeitenOrdner = dir;
  ASSERT_TRUE(d.Open("T.ZTW", true, false).ok());
  TZtEditEngine e(d);
  d.Mark(2);
  EXPECT_EQ(e.ConvertMarkedForITV(), 1);
  EXPECT_EQ(d.AktEintrag, 1);
  EXPECT_EQ(d.Tafel.TafelNr, 100);
  EXPECT_EQ(d.Tafel.Flags & flag::Untertitel, 0);
  d.GotoEntry(2);
  EXPECT_EQ(d.Tafel.Rand, 3);
  EXPECT_TRUE(d.Tafel.Flags & flag::Untertitel);
  EXPECT_TRUE(d.Index[2].Flags & flag::Untertitel);
  EXPECT_EQ(rowHex(d, 0), hexRow("878B8B61621B", "9B"));
  d.Close();
  fs::remove_all(dir);
}

TEST(ZtEditor, FlofCursorSkipsControlBytes) {
  Fixture f;
  f.e.SetFlofLayout(1);
  f.e.SetFlofCursorAtX(5, 10);  // column 0: the colour codes of the first field
  EXPECT_EQ(f.e.FlofCursor, 3);
}

TEST(ZtEditor, ReflowKeepsLaidOutText) {
  Fixture f;
  f.type("Hallo Welt, dies ist ein langer Text der umbrechen muss");
  const std::string r0 = rowHex(f.d, 0), r1 = rowHex(f.d, 1);
  f.e.ReflowPage();
  EXPECT_EQ(rowHex(f.d, 0), r0);
  EXPECT_EQ(rowHex(f.d, 1), r1);
  // A margin of 3 pads every row with code 31.
  f.d.Tafel.Rand = 3;
  f.e.ReflowPage();
  EXPECT_EQ(rowHex(f.d, 0).substr(0, 10), "879F9F4861");
}

}  // namespace
}  // namespace kavro::teletext

namespace kavro::teletext {
namespace {

// Random key sequences (fixed seed): the engine keeps the cursor in range and
// the cells in the form a load of the stored bytes would give them.
TEST(ZtEditor, RandomKeysKeepThePageConsistent) {
  const std::uint16_t keys[] = {
      taste::Zeichen('a'), taste::Zeichen('b'), taste::Zeichen(' '), taste::Zeichen('x'), taste::Zeichen('y'),
      taste::Zeichen(0xE4), taste::Steuer(taste::Enter), taste::Steuer(taste::Entf), taste::Steuer(taste::Backspace),
      taste::Steuer(taste::Tab), taste::Steuer(taste::CtrlY), taste::Virtuell(taste::VkLeft),
      taste::Virtuell(taste::VkRight), taste::Virtuell(taste::VkUp), taste::Virtuell(taste::VkDown),
      taste::Virtuell(taste::VkHome), taste::Virtuell(taste::VkEnd), taste::Virtuell(taste::VkInsert),
      taste::Virtuell(taste::VkLeft, taste::ShiftCtrl), taste::Virtuell(taste::VkRight, taste::ShiftCtrl),
  };
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    Fixture f;
    f.d.Tafel.Rand = static_cast<std::uint8_t>(seed % 3 == 0 ? 4 : 0);
    if (seed >= 7) {  // a new page in yellow on blue
      f.d.Zellen.fill(TafelZelle{kZeichenZeilenende, 0x4300});
      f.e.ReflowPage();
    }
    if (seed == 5 || seed == 6 || seed == 8) {  // graphics mode
      f.e.MosaikEingabe = true;
      f.e.InsertMode = false;
    }
    if (seed % 2 == 0 && seed < 7) {
      // A page of arbitrary bytes, as a foreign tool may have written it.
      TafelText text{};
      unsigned z = seed * 7919u;
      for (auto& b : text) {
        z = z * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(z >> 16);
      }
      f.d.Zellen = DecodeText(text);
    }
    unsigned state = seed;
    for (int i = 0; i < 1500; ++i) {
      state = state * 1103515245u + 12345u;
      const unsigned pick = (state >> 16) % (sizeof keys / sizeof keys[0] + 2);
      if (pick >= sizeof keys / sizeof keys[0]) {
        // Now and then a block gets colours or double height.
        f.e.BlockStartZeile = f.e.CursorZeile;
        f.e.BlockEndZeile = f.e.CursorZeile;
        f.e.BlockStartSpalte = 0;
        f.e.BlockEndSpalte = 10;
        f.e.BlockAction(pick % 2 ? 0x0300 : (0x0700 | attr::DoppelHoch), 0x00FE);
      } else {
        f.key(keys[pick]);
      }
      ASSERT_EQ(f.e.CursorZeile % 40, 0) << seed << "/" << i;
      ASSERT_GE(f.e.CursorZeile, 0);
      ASSERT_LE(f.e.CursorZeile, 1800);
      ASSERT_GE(f.e.CursorSpalte, 0);
      ASSERT_LE(f.e.CursorSpalte, 40);
      const TafelZellen neu = DecodeText(EncodeText(f.d.Zellen));
      for (int k = 0; k < kTextBytes; ++k) {
        ASSERT_EQ(neu[static_cast<std::size_t>(k)].Zeichen, f.d.Zellen[static_cast<std::size_t>(k)].Zeichen)
            << seed << "/" << i << " cell " << k;
        ASSERT_EQ(neu[static_cast<std::size_t>(k)].Attr, f.d.Zellen[static_cast<std::size_t>(k)].Attr & ~attr::Markiert)
            << seed << "/" << i << " cell " << k;
      }
    }
  }
}

}  // namespace
}  // namespace kavro::teletext

namespace kavro::teletext {
namespace {

// A new page: every cell a row-end mark in the page's default colours.
void newPage(Fixture& f, std::uint16_t farben, int rand) {
  f.d.Zellen.fill(TafelZelle{kZeichenZeilenende, farben});
  f.d.Tafel.Rand = static_cast<std::uint8_t>(rand);
  f.e.ReflowPage();
}

TEST(ZtEditor, EmptyRowsKeepTheirColoursThroughReflowAndReload) {
  struct Case {
    const char* what;
    std::uint16_t farben;
    int rand;
    std::string leer;     // an empty row after the re-wrap
    std::string getippt;  // row 0 after a reload and typing "ab"
  };
  const Case cases[] = {
      {"white on black stays the mark alone", 0x0700, 0, hexRow("1B", "9B"), hexRow("8761621B", "9B")},
      {"yellow on blue: background, new background, foreground", 0x4300, 0, hexRow("849D831B", "9B"),
       hexRow("849D8361621B", "9B")},
      {"black on white: new background alone takes the white", 0x7000, 0, hexRow("9D801B", "9B"),
       hexRow("879D8061621B", "9B")},
      {"with a margin above 2 the background gets its colour code", 0x7000, 4, hexRow("879D801B", "9B"),
       hexRow("879D809F61621B", "9B")},
  };
  for (const Case& c : cases) {
    Fixture f;
    newPage(f, c.farben, c.rand);
    for (int r : {0, 1, 22, 45}) EXPECT_EQ(rowHex(f.d, r), c.leer) << c.what << ", row " << r;
    // Laid out again, nothing changes.
    f.e.ReflowPage();
    EXPECT_EQ(rowHex(f.d, 0), c.leer) << c.what;
    // Saved and loaded again: the marks carry the colours, typing takes them.
    f.d.Zellen = DecodeText(EncodeText(f.d.Zellen));
    f.e.CursorZeile = 0;
    f.e.CursorSpalte = 0;
    f.e.FixCursor();
    f.type("ab");
    EXPECT_EQ(rowHex(f.d, 0), c.getippt) << c.what;
    for (const TafelZelle& z : f.d.Zellen) {
      if (z.Zeichen == 'a') {
        EXPECT_EQ(z.Attr, c.farben) << c.what;
        break;
      }
    }
    EXPECT_EQ(f.beeps, 0) << c.what;
  }
}

TEST(ZtEditor, EnterOnAPageOfEmptyRows) {
  struct Case {
    std::uint16_t farben;
    std::string zeile0, zeile1, leer;
  };
  const Case cases[] = {
      {0x0700, hexRow("8761621B", "9B"), hexRow("8763641B", "9B"), hexRow("1B", "9B")},
      {0x4300, hexRow("849D8361621B", "9B"), hexRow("849D8363641B", "9B"), hexRow("849D831B", "9B")},
  };
  for (const Case& c : cases) {
    Fixture f;
    newPage(f, c.farben, 0);
    f.type("ab");
    f.key(taste::Steuer(taste::Enter));
    f.type("cd");
    EXPECT_EQ(f.beeps, 0) << c.farben;
    EXPECT_EQ(f.e.CursorZeile, 40) << c.farben;
    EXPECT_EQ(rowHex(f.d, 0), c.zeile0) << c.farben;
    EXPECT_EQ(rowHex(f.d, 1), c.zeile1) << c.farben;
    for (int r : {2, 45}) EXPECT_EQ(rowHex(f.d, r), c.leer) << c.farben << ", row " << r;
    // Emptied again, the row is an empty row in the same colours.
    f.key(taste::Steuer(taste::Backspace));
    f.key(taste::Steuer(taste::Backspace));
    EXPECT_EQ(rowHex(f.d, 1), c.leer) << c.farben;
    EXPECT_EQ(f.beeps, 0) << c.farben;
  }
  // Text in the last buffer row is never pushed off: Enter is refused.
  Fixture f;
  for (int r = 0; r < 46; ++r) {
    f.d.Zellen[static_cast<std::size_t>(r * 40)] = TafelZelle{'x', 0x0700};
    f.d.Zellen[static_cast<std::size_t>(r * 40 + 1)] = LeerZelle;
  }
  f.e.ReflowPage();
  const TafelZellen vorher = f.d.Zellen;
  f.key(taste::Virtuell(taste::VkEnd));
  f.key(taste::Steuer(taste::Enter));
  EXPECT_EQ(f.beeps, 1);
  EXPECT_TRUE(f.d.Zellen == vorher);
}

}  // namespace
}  // namespace kavro::teletext
