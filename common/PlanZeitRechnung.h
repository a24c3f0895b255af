#pragma once
// Small readers of play-script start lines and the week-day arithmetic of the
// plan. Plan days are 1 (Monday) .. 7 (Sunday); times are frames at 25 per
// second, one day 2,160,000 frames. A start line reads
// "!<day>-hh:mm:ss:ff [/R] [/Un] /ID:<n> [/C] [/B]".
#include <cstdint>
#include <string_view>

namespace kavro::common {

inline constexpr std::int64_t FramesProTag = 2160000;

// The number after "/ID:" of a start line (up to the next "/", trimmed); 0
// for any other line or when it is not a number.
std::int32_t PlaySCRZeileID(std::string_view zeile);
// The start time (11 characters from the fourth, "hh:mm:ss:ff") of a start
// line as frames; 0 for any other line and for a short or malformed one.
std::int32_t PlaySCRZeileZeit(std::string_view zeile);

// Days from day a forward to day b: b - a when a < b, else b - a + 7.
std::int32_t TageBisWochentag(std::int32_t a, std::int32_t b);
// Frames from (day, time) forward to (target day, target time); the same
// day with an earlier or equal target time counts a whole week round.
std::int64_t FramesBisWochentag(std::int32_t tag, std::int64_t zeit, std::int32_t zielTag, std::int64_t zielZeit);

// The week plan's grid: row height per hour in pixels and the zoom factor
// (at least 1). The main window sets them; they start at 29 and 1.
struct WochenplanRaster {
  std::int32_t Zeilenhoehe = 29;
  std::int32_t Zoom = 1;
};
WochenplanRaster& Wochenplanraster();

// Pixels of a length in frames on the week plan's grid (cut towards zero).
std::int32_t FramesInPixel(std::int64_t frames);

}  // namespace kavro::common
