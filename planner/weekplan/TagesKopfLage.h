#pragma once
// Where the day headers, the week separator and the day grids stand: the
// visible weekdays from today's on, wrapping after Sunday, the separator
// right after the Sunday-most visible weekday, and column 8 (today's
// weekday a week ahead) at the right end. x counts from the plan panel's
// left edge; the time column stands at 0.
#include <array>
#include <cstdint>

namespace kavro::planner::weekplan {

inline constexpr std::int32_t kStrichBreite = 21;  // the week separator in the grid area

// Width of one day column for a plan panel this wide (at least 1; one less
// while the scroll bar is shown).
std::int32_t Spaltenbreite(std::int32_t panelBreite, std::int32_t zeitBreite, int sichtbareSpalten,
                           bool scrollbarSichtbar, std::int32_t scrollbarBreite);

struct KopfLage {
  std::array<std::int32_t, 8> Links{-1, -1, -1, -1, -1, -1, -1, -1};  // column 1..8; -1 hidden
  std::int32_t StrichLinks = -1;  // -1: no weekday shown
  std::int32_t Rechts = 0;        // right end of the last column
};

// heute: today's weekday index (0 Monday .. 6 Sunday); sichtbar: columns 1..8.
KopfLage KoepfeAnordnen(std::int32_t zeitBreite, std::int32_t spaltenbreite, const std::array<bool, 8>& sichtbar,
                        int heute);

// The header draws its name kNamensRand pixels in from its edges in all.
inline constexpr std::int32_t kNamensRand = 7;

// The short weekday names are shown when one of the long ones (their
// widths in the header's font) would be cut in a column this wide: the
// width of "Donnerstag" alone decides nothing in a language whose longest
// name is another.
bool KurzeTagesnamen(std::int32_t spaltenbreite, const std::array<std::int32_t, 7>& langeBreiten);

}  // namespace kavro::planner::weekplan
