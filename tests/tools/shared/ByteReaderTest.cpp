/*
 * Checks that the reader walks a byte string from front to back in big-endian fields, and that a
 * read past the end gives an empty result, keeps the position and sets a lasting failure flag.
 */
#include "tools/shared/ByteReader.h"

#include <gtest/gtest.h>

using kavro::tools::ByteReader;

TEST(ByteReader, ReadsBigEndianFields)
{
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string.
    const std::string data("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\xAB\xCD", 12);
    ByteReader r(data);
    EXPECT_EQ(r.u32(), 0x000001BAu);
    EXPECT_EQ(r.u8(), 0x44u);
    EXPECT_EQ(r.u16(), 0x0004u);
    EXPECT_EQ(r.u24(), 0x000401u);
    EXPECT_EQ(r.remaining(), 2u);
    EXPECT_EQ(r.bytes(2), std::string_view("\xAB\xCD", 2));
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, OverrunTakesNothingAndSticks)
{
    const std::string data("\x01\x02\x03", 3);
    ByteReader r(data);
    EXPECT_EQ(r.u8(), 1u);
    EXPECT_EQ(r.u32(), 0u);  // 2 bytes left: nothing taken
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.position(), 1u);
    EXPECT_TRUE(r.bytes(3).empty());
    EXPECT_FALSE(r.skip(5));
    EXPECT_EQ(r.u16(), 0x0203u);  // what is there can still be read
    EXPECT_TRUE(r.failed());      // but the failure is remembered
}
