/*
 * Checks number parsing and small arithmetic helpers on ordinary and odd input, which must yield a
 * defined value and not an error. Text without digits, a NaN and a zero divisor give 0, while
 * counts that are too large stop at the maximum. The interval trackers keep their state in the
 * caller's variables, so consecutive calls build on each other.
 */
#include "tools/shared/NumberHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace kavro::tools;

TEST(StringToDouble, ReadsOptionValuesAndFfmpegNumbers)
{
    struct Case { const char* text; double value; };
    // A minus sign and stray letters are skipped, and k or M scales only as the last character:
    // "10kx" is 10. In "1.a5" the skipped letter still takes up a decimal place, so the digits 15
    // become 0.15.
    const Case cases[] = {
        {"", 0},          {"0x", 0},          {"7x", 7},           {"1.50", 1.5},
        {"3M", 3e6},      {"0xFFk", 255000},  {"k", 0},            {"5000k", 5e6},
        {"1.5k", 1500},   {"2.5M", 2.5e6},    {"0x00FF00", 65280}, {"25", 25},
        {"-10", 10},      {"12a3", 123},      {"29.97", 29.97},    {"8M", 8e6},
        {"0x1F4", 500},   {"0x2A", 42},       {"0x1f", 31},        {"1.a5", 0.15},
        {"Mk", 0},        {"10kx", 10},       {"48000", 48000},    {"0.5", 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.value) << '"' << c.text << '"';
}

TEST(TruncateToCount, KeepsTheWholePartAndSaturatesBeyondACount)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case { double value; std::uint64_t count; };
    // 18446744073709549568 is 2^64 - 2048, the largest double below 2^64; the next double is 2^64
    // itself, which no longer fits the count.
    const Case cases[] = {
        {0, 0},           {0.99, 0},         {7.9, 7},
        {65536, 65536},   {-3, 0},           {1.8446744073709550e19, 18446744073709549568u},
        {1.8446744073709552e19, kMax},       {7e39, kMax},
        {std::numeric_limits<double>::infinity(), kMax}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TruncateToCount(c.value), c.count) << c.value;
    // Forty digits, as a damaged file may hold them.
    EXPECT_EQ(TruncateToCount(StringToDouble(std::string(40, '9'))), kMax);
}

TEST(GetBitField, TakesBitsFirstToLast)
{
    struct Case { std::uint16_t value, first, last, field; };
    // Bit 0 is the least significant: bits 2 to 6 of 0xB4 (10110100) are 01101, which is 0x0D. A
    // reversed range, a start past bit 15 and the nine-bit span 0 to 8 give 0.
    const Case cases[] = {
        {0xB4, 2, 6, 0x0D}, {0xB4, 5, 4, 0},     {0xB4, 0, 7, 0xB4}, {0xFFFF, 8, 15, 0xFF},
        {0xFFFF, 0, 8, 0},  {0x8000, 15, 15, 1}, {0xFFFF, 16, 17, 0}, {0x0004, 2, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetBitField(c.value, c.first, c.last), c.field) << c.value << ' ' << c.first << ' ' << c.last;
}

TEST(TrackInterval, KeepsLargestAndSmallestWithFirstPositionOnTies)
{
    // Starting from the lowest value lets the first difference win whatever its size.
    std::int32_t best = std::numeric_limits<std::int32_t>::min();
    std::int64_t position = -1;
    TrackMaxInterval(3600, 0, best, position, 10);
    TrackMaxInterval(7200, 3600, best, position, 20);  // tie: first position stays
    EXPECT_EQ(best, 3600);
    EXPECT_EQ(position, 10);
    TrackMaxInterval(9000, 3600, best, position, 30);
    EXPECT_EQ(best, 5400);
    EXPECT_EQ(position, 30);

    best = std::numeric_limits<std::int32_t>::max();
    position = -1;
    // The three differences are 60, 60 and 10, so the last call wins.
    TrackMinInterval(100, 40, best, position, 1);
    TrackMinInterval(160, 100, best, position, 2);
    TrackMinInterval(170, 160, best, position, 3);
    EXPECT_EQ(best, 10);
    EXPECT_EQ(position, 3);

    // The difference is taken in 32 bits: a wrap of the low half still gives a small step.
    best = 0;
    TrackMaxInterval(0x100000010LL, 0xFFFFFFF0LL, best, position, 4);
    EXPECT_EQ(best, 0x20);
}

TEST(WordRatio, DividesAndRefusesZero)
{
    EXPECT_DOUBLE_EQ(WordRatio(16, 9), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(WordRatio(5, 0), 0.0);
}
