/*
 * Checks the five-byte packing of a 33-bit PES time stamp: a four-bit prefix, then 3, 15 and 15
 * bits, each group followed by a marker bit of 1.
 */
#include "tools/shared/PesTimestamp.h"

#include <gtest/gtest.h>

namespace kavro::tools {
namespace {

TEST(PesTimestamp, GoldenBytesAndRoundTrip)
{
    // PTS-only prefix 0010 with 90000 (1 s), and the start packet's 0100 / 0101.
    EXPECT_EQ(PesTimestampBytes(0x2, 90000), std::string("\x21\x00\x05\xBF\x21", 5));
    // 97200 is 2 * 32768 + 31664: the 2 packs to 00 05 and 31664 (0x7BB0) to F7 61.
    EXPECT_EQ(PesTimestampBytes(0x4, 97200), std::string("\x41\x00\x05\xF7\x61", 5));
    EXPECT_EQ(PesTimestampBytes(0x5, 187200), std::string("\x51\x00\x0B\xB6\x81", 5));
    for (std::uint64_t v : {0ull, 1ull, 90000ull, 0x100000000ull, 0x1FFFFFFFFull})
        EXPECT_EQ(PesTimestampValue(PesTimestampBytes(0x3, v)), v) << v;
    EXPECT_EQ(PesTimestampValue(PesTimestampBytes(0x2, 0x3FFFFFFFFull)), 0x1FFFFFFFFull);  // 33 bits kept
    EXPECT_EQ(PesTimestampValue("\x21\x00"), 0u);
}

}  // namespace
}  // namespace kavro::tools
