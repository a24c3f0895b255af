/*
 * Maps a button number to a font glyph and to a key code, both from the position table unless font
 * set and language call for other numbers.
 */
#include "teletext/editor/Sonderzeichen.h"

#include "teletext/ZtDef.h"

namespace kavro::teletext::editor {

namespace {
constexpr int kKyrillisch = 2;

std::uint8_t Position(int t) { return NationalePositionen[static_cast<std::size_t>(t - 1)]; }
}  // namespace

std::uint8_t SonderzeichenGlyphe(int t, int zeichensatz, int sprache) {
  if (t < 1 || t > kSonderzeichenAnzahl) return 0x20;
  if ((zeichensatz != kKyrillisch && sprache == 0) || t == kSonderzeichenAnzahl) return Position(t);
  const int n = NationalOptionBits(zeichensatz, sprache);
  if (zeichensatz == kKyrillisch && n == 4) return t == 6 ? 255 : static_cast<std::uint8_t>(t + 32);
  if (sprache == 8 && (t == 10 || t == 11)) return static_cast<std::uint8_t>(140 + t);
  // Each value of n has a block of 13 glyphs, button 14 having returned above: t = 13, n = 0 gives
  // 140 and t = 1, n = 1 gives 141.
  return static_cast<std::uint8_t>(127 + t + 13 * n);
}

std::uint16_t SonderzeichenTaste(int t, int zeichensatz, int sprache) {
  if (t < 1 || t > kSonderzeichenAnzahl) return 0;
  if (zeichensatz == kKyrillisch && sprache == 3 && t <= 13) return static_cast<std::uint16_t>(0xFF20 + t);
  return static_cast<std::uint16_t>(0xFF00 + Position(t));
}

}  // namespace kavro::teletext::editor
