#include "planner/weekplan/Pixelmass.h"

#include "common/Zeitfunktionen.h"
#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {

std::int32_t StundenPixel(std::int32_t zoom) { return iStundenFaktor * (zoom < 1 ? 1 : zoom); }

std::int32_t TagesHoehe(std::int32_t zoom) { return iKopfHoehe + 24 * StundenPixel(zoom); }

std::int32_t ZeitInPixel(std::int64_t frames, std::int32_t zoom) {
  const std::int64_t minuten = frames / 1500;
  return static_cast<std::int32_t>(minuten * StundenPixel(zoom) / 60);
}

std::int32_t ZeitTextInPixel(std::string_view text, std::int32_t zoom) {
  const auto frames = common::ZeitInFrames(text);
  return frames ? ZeitInPixel(*frames, zoom) : 0;
}

std::int32_t MinutenAnPosition(bool zeitspalte, std::int32_t y, std::int32_t zoom) {
  if (!zeitspalte) y -= iKopfHoehe;
  const std::int32_t belegt = StundenPixel(zoom);  // hour row and its grid line
  const std::int32_t r = belegt - 1;               // the hour row's own height
  // Above the first or below the last hour row: the day's first or last minute.
  if (y < 0) return 0;
  if (y >= 24 * belegt) return 24 * 60 - 1;
  std::int32_t h = y / belegt;
  std::int32_t minuten = (y - belegt * h) * 60 / r;
  if (minuten >= 60) {
    minuten = 0;
    ++h;
  }
  return h * 60 + minuten;
}

std::int32_t MinutenAnZeitspalte(std::int32_t y, std::int32_t zoom) { return MinutenAnPosition(true, y, zoom); }

}  // namespace kavro::planner::weekplan
