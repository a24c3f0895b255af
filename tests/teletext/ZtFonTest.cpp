/*
 * Checks the bitmap fonts of the build and the code that writes and reads them. fc-query lists the
 * faces of ZT.FON as an outside program sees them, then ReadFon must find the glyphs of the same
 * file at the expected codes. Fonts made by smallFont need no build output: they go through
 * WriteFnt or WriteFon and back, or get single bytes spoilt so that the readers have to report an
 * error.
 */
#include "teletext/ZtFon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "platform/Process.h"
#include "teletext/ZtDef.h"

namespace kavro::teletext {
namespace {

namespace fs = std::filesystem;

const fs::path kFon = fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON";

// A file that can't be opened gives an empty vector, so the failure shows up later as an error of
// ReadFon.
std::vector<std::uint8_t> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The sum is a count because each pixel is stored as its own 0 or 1, not packed into bits.
int pixelsOn(const FntGlyph& g) {
  int n = 0;
  for (auto p : g.pixels) n += p;
  return n;
}

// FreeType (through fontconfig's fc-query) reads the generated file: eight
// faces at four sizes each.
TEST(ZtFon, FreeTypeListsEightFacesAtFourSizes) {
  ASSERT_TRUE(fs::exists(kFon));
  // The doubled backslash hands fc-query a literal \n, which its format turns into a line end; a
  // line reads like "ZtWest:12".
  auto r = platform::runProcess("fc-query", {"--format=%{family}:%{pixelsize}\\n", kFon.string()});
  ASSERT_TRUE(r.ok()) << r.error().text;
  std::map<std::string, std::set<int>> sizes;
  std::istringstream lines(r.value().out);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    sizes[line.substr(0, colon)].insert(static_cast<int>(std::stod(line.substr(colon + 1))));
  }
  const std::map<std::string, std::set<int>> expected{
      {"ZtWest", {12, 16, 24, 32}},  {"ZtGraf", {12, 16, 24, 32}},  {"ZtEast", {12, 16, 24, 32}},
      {"ZtKyr", {12, 16, 24, 32}},   {"ZtWestH", {24, 32, 48, 64}}, {"ZtGrafH", {24, 32, 48, 64}},
      {"ZtEastH", {24, 32, 48, 64}}, {"ZtKyrH", {24, 32, 48, 64}},
  };
  EXPECT_EQ(sizes, expected);
}

TEST(ZtFon, ReaderFindsTheCodeLayout) {
  auto fonts = ReadFon(readAll(kFon));
  ASSERT_TRUE(fonts.ok()) << fonts.error().text;
  ASSERT_EQ(fonts.value().size(), 32u);
  std::map<std::pair<std::string, int>, const FntFont*> by;
  // The map points into the vector held by `fonts`, which must stay alive and unchanged while it
  // is used.
  for (const FntFont& f : fonts.value()) by[{f.face, f.pixHeight}] = &f;
  const FntFont& west = *by.at({"ZtWest", 12});
  const FntFont& graf = *by.at({"ZtGraf", 12});
  const FntFont& kyr = *by.at({"ZtKyr", 16});
  EXPECT_EQ(west.pixWidth, 10);
  EXPECT_EQ(by.at({"ZtGrafH", 64})->pixWidth, 28);
  // Letters are drawn, the blank is empty, national characters exist.
  EXPECT_GT(pixelsOn(*west.glyph('A')), 10);
  EXPECT_EQ(pixelsOn(*west.glyph(' ')), 0);
  // 128 + 13 * 4 + 3 = 183: position 3 in block 4, with 13 national characters to a block.
  EXPECT_NE(west.glyph(0x5B)->pixels, west.glyph(128 + 13 * 4 + 3)->pixels);  // Ä vs French ë
  EXPECT_GT(pixelsOn(*kyr.glyph(0xC1)), 10);                                  // Cyrillic А
  // Mosaics: 0x7F is the full cell, its separated form has gaps, 0x20 is empty.
  EXPECT_EQ(pixelsOn(*graf.glyph(0x7F)), 10 * 12);
  EXPECT_LT(pixelsOn(*graf.glyph(0xBF)), 10 * 12);
  EXPECT_GT(pixelsOn(*graf.glyph(0xBF)), 40);
  EXPECT_EQ(pixelsOn(*graf.glyph(0x20)), 0);
  // Top-left sextant only (0x21): pixels only in the upper left.
  const FntGlyph& tl = *graf.glyph(0x21);
  // A 10 x 12 cell has sextants 5 wide and 4 high. Pixels lie row by row, so x 3, y 2 is entry 23.
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(tl.pixels[static_cast<std::size_t>(y * 10 + x)], (x < 5 && y < 4) ? 1 : 0) << x << "," << y;
    }
  }
  // The marks exist in every face.
  for (int m : {27, 28, 29, 30, 31}) EXPECT_GT(pixelsOn(*west.glyph(m)), 0) << m;
}

// Pixel p of glyph i is on when p + i is a multiple of 3 (7 leaves remainder 1): glyph 0 has 0, 3,
// 6, glyph 1 has 2, 5, 8. Neighbours differ, so a shift by one glyph is noticed.
FntFont smallFont(int glyphs, int w, int h) {
  FntFont f;
  f.face = "Test";
  f.pixWidth = w;
  f.pixHeight = h;
  f.firstChar = 32;
  for (int i = 0; i < glyphs; ++i) {
    FntGlyph g;
    g.width = w;
    g.pixels.resize(static_cast<std::size_t>(w * h));
    for (std::size_t p = 0; p < g.pixels.size(); ++p) g.pixels[p] = ((p * 7 + static_cast<std::size_t>(i)) % 3) == 0;
    f.glyphs.push_back(g);
  }
  return f;
}

TEST(ZtFon, FntRoundTripsInBothVersions) {
  // 9 pixels take two bytes a row, 2 * 12 * 200 = 4800 bytes in all, within the 16-bit offsets of
  // version 2.0. 5 * 120 * 200 = 120000 bytes are not, so the writer has to choose 3.0.
  for (auto [w, h, version] : {std::tuple{9, 12, 0x0200}, std::tuple{40, 120, 0x0300}}) {
    const FntFont f = smallFont(200, w, h);
    const auto bytes = WriteFnt(f);
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), version);
    auto back = ReadFnt(bytes);
    ASSERT_TRUE(back.ok()) << back.error().text;
    EXPECT_EQ(back.value().face, "Test");
    ASSERT_EQ(back.value().glyphs.size(), f.glyphs.size());
    for (std::size_t i = 0; i < f.glyphs.size(); ++i) EXPECT_EQ(back.value().glyphs[i].pixels, f.glyphs[i].pixels);
  }
}

TEST(ZtFon, BrokenFilesGiveErrors) {
  const auto good = WriteFon({smallFont(10, 8, 8)}, "T");
  // Proves the starting file readable; otherwise the spoilt copies could fail for some other
  // reason.
  ASSERT_TRUE(ReadFon(good).ok());
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)});
  auto noNe = good;
  noNe[0x40] = 'X';
  cases.push_back({"no NE header", noNe});
  // The little-endian offset at 0x3C becomes at least 0xFFFFFF, far behind the end of this small
  // font.
  auto farNe = good;
  farNe[0x3C] = 0xFF;
  farNe[0x3D] = 0xFF;
  farNe[0x3E] = 0xFF;
  cases.push_back({"NE offset past the end", farNe});
  for (const Case& c : cases) {
    auto r = ReadFon(c.bytes);
    EXPECT_FALSE(r.ok()) << c.what;
  }
  // An FNT whose glyph offset points past the end.
  auto fnt = WriteFnt(smallFont(3, 8, 8));
  // The glyph table follows the 118-byte header with width and offset, two bytes each, so glyph 0
  // now points to 0xFFFF.
  fnt[118 + 2] = 0xFF;
  fnt[118 + 3] = 0xFF;
  EXPECT_FALSE(ReadFnt(fnt).ok());
  auto vector = WriteFnt(smallFont(3, 8, 8));
  // Bit 0 of the type word at 66 marks a vector font, which has no bitmaps to read.
  vector[66] = 1;
  EXPECT_FALSE(ReadFnt(vector).ok());
}

}  // namespace
}  // namespace kavro::teletext
