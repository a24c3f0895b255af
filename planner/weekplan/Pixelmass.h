#pragma once
// The week plan's pixel scale: one hour is 29 x zoom pixels, the time
// column's hour row 29 x zoom - 1 pixels high plus one pixel of grid line.
// FramesInPixel (common/PlanZeitRechnung.h) measures lengths with fractional
// minutes; ZeitInPixel counts whole minutes on the same scale, so both agree
// to a pixel and a block row starts at its start time's height.
#include <cstdint>
#include <string_view>

namespace kavro::planner::weekplan {

// Pixels of an hour at the zoom.
std::int32_t StundenPixel(std::int32_t zoom);
// Height of a whole day column: the top row and 24 hours.
std::int32_t TagesHoehe(std::int32_t zoom);
// Pixels of the whole minutes in a length of frames.
std::int32_t ZeitInPixel(std::int64_t frames, std::int32_t zoom);
// The same for a "hh:mm:ss:ff" text; 0 for an unreadable one.
std::int32_t ZeitTextInPixel(std::string_view text, std::int32_t zoom);
// Minute of the day at height y of a day grid (zeitspalte false: y counts
// the grid's top row) or of the time column (true). Above the hour rows it
// is 0, below them 23:59; the grid line at the bottom of an hour row is minute 0 of
// the next hour.
std::int32_t MinutenAnPosition(bool zeitspalte, std::int32_t y, std::int32_t zoom);
std::int32_t MinutenAnZeitspalte(std::int32_t y, std::int32_t zoom);

}  // namespace kavro::planner::weekplan
