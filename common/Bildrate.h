#pragma once
// How long a content item's count lasts in the plan's time base.
//
// The device keeps each item's count in the unit its content number word
// names: 24-ms frames for MPEG audio, pictures at the word's frame-rate code
// for everything else (25, 24, 30, 29.97, 50, 23.976, 60, 59.94 a second).
// The plan counts in 25ths of a second. Every place that shows or adds up
// the lengths of catalogue items turns a count into plan frames here, so a
// 20-s clip at 50 pictures a second and a 5-minute sound file last as long
// in the catalogue, a block's end time and the week plan as they play.
#include <cstdint>

namespace kavro::common {

// Units a second as an exact fraction: 29.97 is 30000/1001, an audio frame
// of 24 ms is 1000/24.
struct Bildrate {
  std::int64_t zaehler = 25;
  std::int64_t nenner = 1;
};

// The rate of a rate code as a content item carries it (`FrameRateCode`,
// `iFPS`): 25 or 0 for 25 a second, k x 8192 for k = 1..7, 65536 (the code
// of MPEG audio items) for 24-ms audio frames; anything else counts as 25,
// as FramerateAusCode reads the codes.
Bildrate BildrateAusCode(std::int64_t rateCode);

// A count at that rate code in whole 25ths of a second, the part of a 25th
// cut off (as every length of an item is added up into a block). Negative
// counts (an open-ended item) stay as they are.
std::int32_t FramesInPlanFrames(std::int64_t frames, std::int64_t rateCode);

}  // namespace kavro::common
