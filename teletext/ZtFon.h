#pragma once
// Windows raster font files (".FON"), the form of the teletext font "ZT.FON".
//
// A .FON file is a 16-bit "New Executable" module without code: an MZ header
// whose word at 0x3C points to the NE header; the NE header's resource table
// lists resources of type 0x8008 (RT_FONT), each one FNT raster font, and one
// of type 0x8007 (RT_FONTDIR). All integers are little-endian.
// An FNT font (version 2.0 or 3.0) is a header (118 / 148 bytes: version,
// size, copyright, type, points, resolutions, ascent, charset, pixel width
// and height, first/last/default/break character, face-name offset ...), a
// character table of (last - first + 2) entries (width 2 + offset 2 / 4),
// the glyph bitmaps and the zero-terminated face name. A glyph bitmap is
// stored in byte columns: for each 8 pixels of width, all rows top down, the
// leftmost pixel in bit 7.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace kavro::teletext {

// One glyph: `width` x font height pixels, one byte per pixel (0 or 1), rows top down.
struct FntGlyph {
  int width = 0;
  std::vector<std::uint8_t> pixels;  // width * height
};

struct FntFont {
  std::string face;              // face name ("ZtWest")
  std::string copyright;         // at most 60 characters
  int pixHeight = 0;             // cell height in pixels
  int pixWidth = 0;              // cell width (fixed pitch)
  int ascent = 0;
  std::uint8_t charSet = 0;      // 0 ANSI, 2 symbol, 204 Cyrillic, 238 Eastern
  std::uint8_t firstChar = 0;
  std::uint8_t defaultChar = 0;  // relative to firstChar
  std::uint8_t breakChar = 0;    // relative to firstChar
  std::vector<FntGlyph> glyphs;  // firstChar .. firstChar + size - 1

  int lastChar() const { return firstChar + static_cast<int>(glyphs.size()) - 1; }
  // The glyph of a code, or nullptr outside the font's range.
  const FntGlyph* glyph(int code) const;
};

// One FNT resource; version 3.0 is written when a 2.0 font would pass 64 KiB.
std::vector<std::uint8_t> WriteFnt(const FntFont& font);
platform::Result<FntFont> ReadFnt(std::span<const std::uint8_t> bytes);

// A whole .FON module holding the fonts in the given order.
std::vector<std::uint8_t> WriteFon(const std::vector<FntFont>& fonts, const std::string& moduleName);
platform::Result<std::vector<FntFont>> ReadFon(std::span<const std::uint8_t> bytes);

}  // namespace kavro::teletext
