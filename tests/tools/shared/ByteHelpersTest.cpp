/*
 * Checks the conversions between integers and byte strings in both byte orders, and the hex dump.
 * Input of an awkward length is cut or padded, not refused: big-endian reading keeps the last
 * eight bytes, little-endian reading the first four. The s suffix matters wherever a string holds
 * zero bytes, since a plain literal would end at the first one.
 */
#include "tools/shared/ByteHelpers.h"

#include <gtest/gtest.h>

#include <array>

using namespace kavro::tools;
using namespace std::string_literals;

TEST(IntToBytes, LowBytesMostSignificantFirst)
{
    struct Case { std::uint64_t value; std::uint16_t count; std::string bytes; };
    // 0x1FF in one byte loses its high bit and gives 0xFF; a count of 9 puts a zero byte before
    // the eight of the value.
    const Case cases[] = {
        {0x1B3, 4, "\x00\x00\x01\xB3"s},
        {0x1FF, 1, "\xFF"s},
        {0x1FF, 3, "\x00\x01\xFF"s},
        {0x1234, 0, ""s},
        {0x0102030405060708ULL, 8, "\x01\x02\x03\x04\x05\x06\x07\x08"s},
        {0x0102030405060708ULL, 9, "\x00\x01\x02\x03\x04\x05\x06\x07\x08"s},
        {0x000001B3780438'13ULL, 8, "\x00\x00\x01\xB3\x78\x04\x38\x13"s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntToBytes(c.value, c.count), c.bytes) << c.value << '/' << c.count;
}

TEST(BytesToInt, ReadsMostSignificantFirstAndKeepsLastEight)
{
    EXPECT_EQ(BytesToInt(""), 0u);
    EXPECT_EQ(BytesToInt("\x00\x00\x01\xB3"s), 0x1B3u);
    EXPECT_EQ(BytesToInt("\x01\x02\x03\x04\x05\x06\x07\x08\x09"s), 0x0203040506070809ULL);
    EXPECT_EQ(BytesToInt(IntToBytes(0xDEADBEEFCAFEULL, 6)), 0xDEADBEEFCAFEULL);

    const std::array<std::uint8_t, 3> buffer{0x12, 0x34, 0x56};
    EXPECT_EQ(BytesToIntN(buffer, 2), 0x1234u);
    EXPECT_EQ(BytesToIntN(buffer, 7), 0x123456u);  // never past the buffer's end
    EXPECT_EQ(FromBigEndianBytes(ToBigEndianBytes(4660, 2)), 4660u);
}

TEST(LittleEndian, ReadsLeastSignificantFirst)
{
    EXPECT_EQ(LittleEndianToInt("\x45\x4C"s), 0x4C45u);
    EXPECT_EQ(LittleEndianToInt("\x01\x02\x03\x04\x05"s), 0x04030201u);
    const std::array<std::uint8_t, 4> buffer{0x10, 0x00, 0x01, 0x01};
    EXPECT_EQ(LittleEndianSum(buffer, 2), 0x0010u);
    EXPECT_EQ(LittleEndianSum(buffer, 4), 0x01010010u);
    // The span holds one byte, so a count of 4 stops there.
    EXPECT_EQ(LittleEndianSum(std::span<const std::uint8_t>(buffer).first(1), 4), 0x10u);
}

TEST(HexDump, EightBytesPerLineAndOneMoreLineEnd)
{
    // A blank follows each byte, even the last of a line.
    EXPECT_EQ(HexDump(""), "\n");
    EXPECT_EQ(HexDump("\x00\xab"s), "00 AB \n");
    EXPECT_EQ(HexDump("\x01\x02\x03\x04\x05\x06\x07\x08\x09"s),
              "01 02 03 04 05 06 07 08 \n09 \n");
}
