/*
 * Reads the ID and time out of play-script start lines, measures the way between two points of the
 * week, and scales frames to pixels. The two readers answer 0 for a bad line, which a caller
 * cannot tell from a real 0 or from midnight. FramesInPixel depends on the shared grid that
 * Wochenplanraster hands out.
 */
#include "common/PlanZeitRechnung.h"

#include <cmath>
#include <string>

#include "common/Zeitfunktionen.h"

namespace kavro::common {

namespace {

std::string_view Trimmen(std::string_view s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const auto b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool IstStartzeile(std::string_view zeile) { return !zeile.empty() && zeile.front() == '!'; }

}  // namespace

std::int32_t PlaySCRZeileID(std::string_view zeile) {
  if (!IstStartzeile(zeile)) return 0;
  const auto pos = zeile.find("/ID:");
  if (pos == std::string_view::npos) return 0;
  // For "/ID: 27 /C" the rest is " 27 /C", cut to " 27 " and trimmed to 27.
  std::string_view rest = zeile.substr(pos + 4);
  rest = rest.substr(0, rest.find('/'));
  const auto zahl = TextInZahl(Trimmen(rest));
  return zahl ? *zahl : 0;
}

std::int32_t PlaySCRZeileZeit(std::string_view zeile) {
  // "!3-14:30:00:00": the time stands at characters 4..14 (counted from 1).
  if (!IstStartzeile(zeile) || zeile.size() < 14) return 0;
  const std::string_view zeit = zeile.substr(3, 11);
  if (zeit[2] != ':' || zeit[5] != ':' || zeit[8] != ':') return 0;
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 9u, 10u})
    if (zeit[i] < '0' || zeit[i] > '9') return 0;
  const auto frames = ZeitInFrames(zeit);
  return frames ? *frames : 0;
}

// Equal days give 7, not 0; from day 6 to day 2 it is 3.
std::int32_t TageBisWochentag(std::int32_t a, std::int32_t b) { return a < b ? b - a : b - a + 7; }

std::int64_t FramesBisWochentag(std::int32_t tag, std::int64_t zeit, std::int32_t zielTag, std::int64_t zielZeit) {
  if (tag == zielTag && zielZeit > zeit) return zielZeit - zeit;
  std::int64_t frames = FramesProTag - zeit;
  std::int32_t d = tag;
  for (int i = 0; i < 7; ++i) {
    d = d >= 7 ? 1 : d + 1;
    // Each step adds a whole day, and the target day is then exchanged for its part up to
    // zielZeit. From day 6 at 2,000,000 to day 1 at 100,000: 160,000 left of day 6, 2,160,000 for
    // day 7, plus 100,000, is 2,420,000.
    frames += FramesProTag;
    if (d == zielTag) {
      frames += zielZeit - FramesProTag;
      break;
    }
  }
  return frames;
}

WochenplanRaster& Wochenplanraster() {
  static WochenplanRaster raster;
  return raster;
}

std::int32_t FramesInPixel(std::int64_t frames) {
  const WochenplanRaster& r = Wochenplanraster();
  // A minute has 1500 frames. At 29 and zoom 1, half an hour (45,000 frames) gives 14.5, cut to
  // 14.
  const double pixel = static_cast<double>(r.Zeilenhoehe) * r.Zoom / 60.0 * static_cast<double>(frames) / 1500.0;
  return static_cast<std::int32_t>(std::trunc(pixel));
}

}  // namespace kavro::common
