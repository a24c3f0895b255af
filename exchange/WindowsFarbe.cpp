/*
 * Turns a stored colour number into plain RGB and derives a readable text colour from it.
 * TextFarbeFuer goes through FarbeInRgb first, so a system colour is judged by its table value.
 */
#include "exchange/WindowsFarbe.h"

#include <array>

#include "common/Textfunktionen.h"

namespace kavro::exchange {

namespace {

constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

// The system colours 0 (scroll bar) to 30 (menu bar) of the classic scheme.
constexpr std::array<std::uint32_t, 31> kSystemFarben = {
    rgb(200, 200, 200), rgb(0, 0, 0),       rgb(153, 180, 209), rgb(191, 205, 219), rgb(240, 240, 240),
    rgb(255, 255, 255), rgb(100, 100, 100), rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(0, 0, 0),
    rgb(180, 180, 180), rgb(244, 247, 252), rgb(171, 171, 171), rgb(0, 120, 215),   rgb(255, 255, 255),
    rgb(240, 240, 240), rgb(160, 160, 160), rgb(109, 109, 109), rgb(0, 0, 0),       rgb(0, 0, 0),
    rgb(255, 255, 255), rgb(105, 105, 105), rgb(227, 227, 227), rgb(0, 0, 0),       rgb(255, 255, 225),
    rgb(0, 0, 0),       rgb(0, 102, 204),   rgb(185, 209, 234), rgb(215, 228, 242), rgb(51, 153, 255),
    rgb(240, 240, 240)};

}  // namespace

// The unsigned copy lets the shift yield the bare top byte. $FF00000F arrives as -16777201, gives
// top byte $FF and index 15, hence rgb(240, 240, 240).
std::uint32_t FarbeInRgb(std::int32_t farbe) {
  const auto wert = static_cast<std::uint32_t>(farbe);
  if ((wert >> 24) == 0xFF) {
    const std::uint32_t index = wert & 0x00FFFFFF;
    // The bounds test keeps an index of 31 or more from reading past the table.
    return index < kSystemFarben.size() ? kSystemFarben[index] : 0u;
  }
  return wert & 0x00FFFFFF;
}

std::uint32_t TextFarbeFuer(std::int32_t farbe) { return common::SchriftFarbeFuerHintergrund(FarbeInRgb(farbe)); }

}  // namespace kavro::exchange
