// Counts of content items in the plan's 25ths of a second: by the rate code
// the item carries, exact for the NTSC rates and the 24-ms audio frames (the
// part of a 25th cut off), and in step with what the simulated device plays
// for the same count and word.
#include <gtest/gtest.h>

#include "support/fakecoder/FakePlayout.h"
#include "common/Bildrate.h"
#include "common/Inhaltsnummer.h"

namespace kavro::common {
namespace {

struct Fall {
  const char* was;
  std::int64_t frames;
  std::int64_t rateCode;
  std::int32_t planFrames;
};

const Fall kFaelle[] = {
    {"25 a second as code 25", 500, 25, 500},
    {"25 a second as code 0", 500, 0, 500},
    {"20 s at 24", 480, 1 * 8192, 500},
    {"20 s at 30", 600, 2 * 8192, 500},
    {"1001 pictures at 29.97", 1001, 3 * 8192, 835},  // 835.03
    {"600 pictures at 29.97", 600, 3 * 8192, 500},    // 500.5
    {"31 pictures at 30", 31, 2 * 8192, 25},          // 25.83
    {"20 s of 720p50", 1000, 4 * 8192, 500},
    {"one picture at 50 is half a 25th", 1, 4 * 8192, 0},
    {"23.976: 24000 pictures are 1001 s", 24000, 5 * 8192, 25025},
    {"20 s at 60", 1200, 6 * 8192, 500},
    {"59.94: 60000 pictures are 1001 s", 60000, 7 * 8192, 25025},
    {"five minutes of MPEG audio", 12500, RateAudioFrames, 7500},
    {"one audio frame is 0.6 of a 25th", 1, RateAudioFrames, 0},
    {"five audio frames are three 25ths", 5, RateAudioFrames, 3},
    {"an unknown code counts 25 a second", 500, 9 * 8192, 500},
    {"nothing stays nothing", 0, 4 * 8192, 0},
    {"an open-ended item stays open", -1, 4 * 8192, -1},
    {"a day of 720p50 without overflow", 4320000, 4 * 8192, 2160000},
};

TEST(Bildrate, CountsBecomePlanFramesByTheirOwnRate) {
  for (const Fall& f : kFaelle)
    EXPECT_EQ(FramesInPlanFrames(f.frames, f.rateCode), f.planFrames) << f.was;
}

TEST(Bildrate, RatesAreExactFractions) {
  struct Rate {
    std::int64_t code;
    double proSekunde;
  };
  for (const Rate& r : {Rate{25, 25.0}, Rate{8192, 24.0}, Rate{3 * 8192, 30000.0 / 1001}, Rate{4 * 8192, 50.0},
                        Rate{5 * 8192, 24000.0 / 1001}, Rate{7 * 8192, 60000.0 / 1001},
                        Rate{RateAudioFrames, 1000.0 / 24}}) {
    const Bildrate b = BildrateAusCode(r.code);
    ASSERT_GT(b.nenner, 0) << r.code;
    EXPECT_DOUBLE_EQ(static_cast<double>(b.zaehler) / static_cast<double>(b.nenner), r.proSekunde) << r.code;
    // The rounded rate the time texts use is the same rate.
    EXPECT_NEAR(FramerateAusCode(r.code), r.proSekunde, 0.005) << r.code;
  }
  // Codes outside the table read as FramerateAusCode reads them.
  for (const std::int64_t code : {std::int64_t{0}, std::int64_t{100}, std::int64_t{9 * 8192}, std::int64_t{-8192}}) {
    const Bildrate b = BildrateAusCode(code);
    EXPECT_DOUBLE_EQ(static_cast<double>(b.zaehler) / static_cast<double>(b.nenner), FramerateAusCode(code)) << code;
  }
}

// The word an item is sent under gives the rate code the catalogue keeps
// (the format of MPEG audio names the audio frames whatever its rate bits);
// the plan then counts as long as the device plays, short of it by less than
// the 25th the device rounds up and the plan cuts off.
TEST(Bildrate, ThePlanCountsAsLongAsTheDevicePlays) {
  const std::int64_t worte[] = {0x0801,         0x0801 | 8192,     0x0801 | 2 * 8192, 0x0801 | 3 * 8192,
                                0x0801 | 4 * 8192, 0x0801 | 5 * 8192, 0x0801 | 6 * 8192, 0x0801 | 7 * 8192,
                                FormatAudioMp2 | 1};
  for (const std::int64_t wort : worte) {
    const std::int64_t code = BildNrZerlegen(wort).FrameRateCode;
    for (const std::uint32_t count : {24u, 31u, 1000u, 1001u, 12500u, 90000u}) {
      const std::int32_t plan = FramesInPlanFrames(count, code);
      const auto gespielt = static_cast<std::int32_t>(fakecoder::playedFrames(count, static_cast<std::uint32_t>(wort)));
      EXPECT_GE(gespielt, plan) << "word " << wort << ", count " << count;
      EXPECT_LE(gespielt - plan, 1) << "word " << wort << ", count " << count;
    }
  }
}

}  // namespace
}  // namespace kavro::common
