#pragma once
// The fourteen special-character buttons: button t (1..14) stands for the
// national G0 position NationalePositionen[t - 1]. Its caption is the glyph
// the page's language shows there (a glyph number of the teletext font);
// a click types that position raw, bypassing the keyboard's mapping.
#include <cstdint>

namespace kavro::teletext::editor {

inline constexpr int kSonderzeichenAnzahl = 14;

// Font glyph of button t for a font set (0 West, 1 East, 2 Cyrillic) and
// page language.
std::uint8_t SonderzeichenGlyphe(int t, int zeichensatz, int sprache);

// The key code a click on button t hands to the editing engine.
std::uint16_t SonderzeichenTaste(int t, int zeichensatz, int sprache);

}  // namespace kavro::teletext::editor
