/*
 * Turns a rate code into an exact fraction and uses it to convert a frame count into plan frames
 * of 25 per second, in integers throughout.
 */
#include "common/Bildrate.h"

#include "common/Inhaltsnummer.h"

#include <algorithm>
#include <array>

namespace kavro::common {

Bildrate BildrateAusCode(std::int64_t rateCode) {
  // The same reading of a code as FramerateAusCode's, without its rounding.
  constexpr std::array<Bildrate, 9> kRaten{{{25, 1},
                                            {24, 1},
                                            {30, 1},
                                            {30000, 1001},
                                            {50, 1},
                                            {24000, 1001},
                                            {60, 1},
                                            {60000, 1001},
                                            {1000, 24}}};
  static_assert(RateAudioFrames >> 13 == 8);
  if (rateCode == 25) return {};
  // The code without its low 13 bits is the table index: 24576 gives 3, so 30000/1001. An index
  // outside 0 to 8 yields the default Bildrate.
  const std::int64_t k = rateCode >> 13;
  return k >= 0 && k < static_cast<std::int64_t>(kRaten.size()) ? kRaten[static_cast<std::size_t>(k)] : Bildrate{};
}

std::int32_t FramesInPlanFrames(std::int64_t frames, std::int64_t rateCode) {
  if (frames <= 0) return static_cast<std::int32_t>(frames);
  const Bildrate r = BildrateAusCode(rateCode);
  // Dividing last loses only the final fraction: 100 frames at 30000/1001 are 2502500 / 30000, so
  // 83.
  const std::int64_t plan = frames * 25 * r.nenner / r.zaehler;
  return static_cast<std::int32_t>(std::min<std::int64_t>(plan, INT32_MAX));
}

}  // namespace kavro::common
