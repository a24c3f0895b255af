// zt_fon_gen: writes the teletext font file "ZT.FON" at build time.
//
//   zt_fon_gen <letters.ttf> <fallback.ttf> <output ZT.FON>
//
// Eight faces (ZtWest, ZtGraf, ZtWestH, ZtGrafH, ZtEast, ZtEastH, ZtKyr,
// ZtKyrH) at the four cell sizes 10x12, 14x16, 20x24, 28x32 (double-height
// faces twice as high). Letters are rasterised from a free outline font with
// FreeType in monochrome; mosaics and marks are drawn by rule.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "teletext/ZtDef.h"
#include "teletext/ZtFon.h"
#include "teletext/fontgen/ZtMosaik.h"
#include "teletext/fontgen/ZtZeichen.h"

namespace {

using namespace kavro::teletext;
using namespace kavro::teletext::fontgen;

// Turns characters into cell bitmaps with FreeType, trying the main font first and then the
// fallback. open must succeed before letter is called. The object owns the FreeType handles and is
// therefore passed on by reference; a copy would release them a second time.
class Rasterer {
 public:
  bool open(const char* haupt, const char* ersatz) {
    if (FT_Init_FreeType(&lib_)) return false;
    if (FT_New_Face(lib_, haupt, 0, &faces_[0])) return false;
    // The fallback font is optional. A null entry makes letter and the destructor skip it.
    if (FT_New_Face(lib_, ersatz, 0, &faces_[1])) faces_[1] = nullptr;
    return true;
  }
  ~Rasterer() {
    for (FT_Face f : faces_) {
      if (f) FT_Done_Face(f);
    }
    // Goes last, because closing the library also discards the faces that belong to it.
    if (lib_) FT_Done_FreeType(lib_);
  }

  // The letter in a w x h cell; blank when no font has it.
  FntGlyph letter(char32_t c, int w, int h) {
    FntGlyph g = Leer(w, h);
    if (c == 0 || c == U' ') return g;
    for (FT_Face face : faces_) {
      if (!face) continue;
      const FT_UInt index = FT_Get_Char_Index(face, c);
      // Index 0 is FreeType's sign for a missing character, so the next font gets its turn.
      if (index == 0) continue;
      // The em box fits the cell height; letters are squeezed to the cell width.
      const int emY = static_cast<int>(std::lround(h * 0.82));
      // A 10x12 cell gives 10 by 10. A double-height 10x24 cell gives emY 20 but only emX 16, so
      // the letter grows taller without running out of the cell.
      const int emX = std::min(emY, static_cast<int>(std::lround(w / 0.62)));
      FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(emX), static_cast<FT_UInt>(emY));
      if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      const int baseline = static_cast<int>(std::lround(h * 0.78));
      // FreeType gives the advance in 1/64 pixel. The letter is centred by its advance and not by
      // its ink, so it keeps its side bearings.
      const int advance = static_cast<int>(slot->advance.x >> 6);
      const int left = (w - advance) / 2 + slot->bitmap_left;
      // bitmap_top counts upwards from the baseline, while rows in the cell count downwards.
      const int top = baseline - slot->bitmap_top;
      for (unsigned row = 0; row < bm.rows; ++row) {
        for (unsigned col = 0; col < bm.width; ++col) {
          // A monochrome bitmap packs eight pixels into a byte, leftmost in the highest bit:
          // column 10 is byte 1, mask 0x20. Other bitmaps are read as one byte per pixel and cut
          // at half intensity.
          const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO
                              ? (bm.buffer[row * static_cast<unsigned>(bm.pitch) + col / 8] & (0x80 >> (col % 8))) != 0
                              : bm.buffer[row * static_cast<unsigned>(bm.pitch) + col] >= 128;
          const int x = left + static_cast<int>(col);
          const int y = top + static_cast<int>(row);
          // Parts outside the cell are cut off, which also keeps the index within the pixel array.
          if (on && x >= 0 && x < w && y >= 0 && y < h) g.pixels[static_cast<std::size_t>(y * w + x)] = 1;
        }
      }
      return g;
    }
    return g;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face faces_[2] = {nullptr, nullptr};
};

FntGlyph grafGlyph(Rasterer& r, int code, int w, int h) {
  if (code >= 26 && code <= 31) return Marke(code, w, h);
  if ((code >= 0x20 && code <= 0x3F) || (code >= 0x60 && code <= 0x7F)) return Mosaik(code, false, w, h);
  if (code >= 0x40 && code <= 0x5F) return r.letter(TextZeichen(Gesicht::West, code), w, h);
  if (code >= 0x80 && code <= 0x9F) return Mosaik(code - 0x60, true, w, h);
  if (code >= 0xA0 && code <= 0xBF) return Mosaik(code - 0x40, true, w, h);
  if (code >= 0xC0 && code <= 0xDF) return r.letter(KyrillZeichen(code - 0x80), w, h);
  return Leer(w, h);
}

// Builds one face at one size; zoom is an index from 0 to 3 into the cell size tables.
FntFont face(Rasterer& r, const std::string& name, Gesicht g, bool doppelt, int zoom) {
  FntFont f;
  f.face = name;
  f.copyright = "Kavro teletext font; letters from DejaVu Sans Mono";
  f.pixWidth = ZeichenBreite[static_cast<std::size_t>(zoom)];
  f.pixHeight = ZeichenHoehe[static_cast<std::size_t>(zoom)] * (doppelt ? 2 : 1);
  // Same factor as the baseline in letter; the two have to change together, or the stated ascent
  // no longer fits the drawn letters.
  f.ascent = static_cast<int>(std::lround(f.pixHeight * 0.78));
  // Windows character set numbers: 2 symbol, 238 Eastern Europe, 204 Russian, 0 ANSI.
  f.charSet = g == Gesicht::Graf ? 2 : g == Gesicht::East ? 238 : g == Gesicht::Kyr ? 204 : 0;
  f.firstChar = 26;
  // Counted from firstChar, so the space is stored as 6.
  f.defaultChar = ' ' - 26;
  f.breakChar = ' ' - 26;
  // Each code adds exactly one glyph, blank or not, 230 in all. The position in the list stands
  // for the code, so skipping one would shift all that follow.
  for (int code = 26; code <= 255; ++code) {
    if (g == Gesicht::Graf) {
      f.glyphs.push_back(grafGlyph(r, code, f.pixWidth, f.pixHeight));
    } else if (code <= 31) {
      f.glyphs.push_back(Marke(code, f.pixWidth, f.pixHeight));
    } else {
      f.glyphs.push_back(r.letter(TextZeichen(g, code), f.pixWidth, f.pixHeight));
    }
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zt_fon_gen <letters.ttf> <fallback.ttf> <ZT.FON>\n");
    return 2;
  }
  Rasterer r;
  if (!r.open(argv[1], argv[2])) {
    std::fprintf(stderr, "zt_fon_gen: cannot read the font %s\n", argv[1]);
    return 1;
  }
  struct Face {
    const char* name;
    Gesicht g;
    bool doppelt;
  } const faces[] = {
      {"ZtWest", Gesicht::West, false}, {"ZtGraf", Gesicht::Graf, false}, {"ZtWestH", Gesicht::West, true},
      {"ZtGrafH", Gesicht::Graf, true}, {"ZtEast", Gesicht::East, false}, {"ZtEastH", Gesicht::East, true},
      {"ZtKyr", Gesicht::Kyr, false},   {"ZtKyrH", Gesicht::Kyr, true},
  };
  std::vector<FntFont> fonts;
  for (const Face& f : faces) {
    for (int zoom = 0; zoom < 4; ++zoom) fonts.push_back(face(r, f.name, f.g, f.doppelt, zoom));
  }
  const std::vector<std::uint8_t> bytes = WriteFon(fonts, "ZTFONTS");
  // Written under a temporary name first, so that a failed write does not leave half a font under
  // the final name. The block below closes the stream before the rename.
  const std::string tmp = std::string(argv[3]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "zt_fon_gen: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[3]) != 0) {
    std::fprintf(stderr, "zt_fon_gen: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
