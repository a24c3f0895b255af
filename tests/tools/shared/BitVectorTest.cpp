/*
 * Pins down the bit container, with two helpers that turn strings of 0s and 1s into vectors and
 * back so that cases compare as readable bits. Positions count from the front, where takes and
 * reads shorten the vector, while appends go to the other end. A call that throws must leave the
 * contents as they were. ReadBits and ReadUe instead report a short read to a callback and empty
 * the vector.
 */
#include "tools/shared/BitVector.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

using kavro::tools::BitVector;
using kavro::tools::kShortReadCode;

namespace {

BitVector bits(const std::string& zeroOne)
{
    BitVector v;
    for (char c : zeroOne) v.AppendBits(c == '1', 1);
    return v;
}

std::string text(const BitVector& v)
{
    std::string s;
    for (std::size_t i = 0; i < v.BitCount(); ++i) s += v.BitAt(i) ? '1' : '0';
    return s;
}

}  // namespace

TEST(BitVector, AppendsMostSignificantBitFirst)
{
    struct Case { std::uint64_t value; unsigned count; std::string expected; };
    const std::vector<Case> cases = {
        {0x5, 3, "101"},
        {0x5, 0, ""},
        {0xFF, 4, "1111"},  // only the low count bits
        {0x1B9, 12, "000110111001"},
        {0x8000000000000001ull, 64, "1" + std::string(62, '0') + "1"},
    };
    for (const auto& c : cases) {
        BitVector v;
        v.AppendBits(c.value, c.count);
        EXPECT_EQ(text(v), c.expected) << c.value << "/" << c.count;
    }
}

TEST(BitVector, CountsAndBytes)
{
    BitVector v;
    v.AppendBits(0x5, 3);
    // The 3 bits 101 are padded with zeros to 1010 0000, which is 0xA0, while BitCount still says
    // 3.
    EXPECT_EQ(v.BitsToBytes(), std::string("\xA0", 1));
    EXPECT_EQ(v.ByteCount(), 1u);
    EXPECT_EQ(v.BitCount(), 3u);

    v.AppendBits(0x3FF, 10);  // 13 bits
    EXPECT_EQ(v.ByteCount(), 2u);
    EXPECT_EQ(v.BitsToBytes(), std::string("\xBF\xF8", 2));

    // Unaligned byte appends and vector appends keep the order.
    BitVector w;
    // A single 1, then 0x47 0x00, then 0000001 make 24 bits: 10100011 10000000 00000001.
    w.AppendBits(1, 1);
    w.AppendBytes(std::string("\x47\x00", 2));
    w.AppendVector(bits("0000001"));
    EXPECT_EQ(w.BitsToBytes(), std::string("\xA3\x80\x01", 3));
    // Source and destination are the same object here, so the append must copy just the 24 bits
    // present at the call.
    w.AppendVector(w);
    EXPECT_EQ(w.BitsToBytes(), std::string("\xA3\x80\x01\xA3\x80\x01", 6));
}

TEST(BitVector, PeekAndTake)
{
    BitVector v = BitVector::FromBytes(std::string("\x47\x1F", 2));
    // 0x471F is 0100 0111 0001 1111; the five bits from position 3 are 00111, which is 7.
    EXPECT_EQ(v.PeekBits(3, 5), 0x07u);
    EXPECT_EQ(v.BitCount(), 16u);
    EXPECT_EQ(v.PeekBits(40, 0), 0u);  // count 0 gives 0 whatever the position
    EXPECT_THROW(v.PeekBits(12, 5), std::out_of_range);

    EXPECT_EQ(v.TakeBits(0), 0u);
    EXPECT_EQ(v.BitCount(), 16u);
    EXPECT_EQ(v.TakeBits(4), 0x4u);
    EXPECT_EQ(v.TakeBits(8), 0x71u);
    EXPECT_EQ(v.BitCount(), 4u);

    BitVector eight = BitVector::FromBytes("\xAA");
    EXPECT_THROW(eight.TakeBits(9), std::out_of_range);
    EXPECT_EQ(eight.BitCount(), 8u);
    EXPECT_THROW(eight.BitAt(8), std::out_of_range);
}

TEST(BitVector, TakingManyBytesFromTheFrontKeepsTheRest)
{
    std::string data;
    for (int i = 0; i < 20000; ++i) data.push_back(static_cast<char>(i * 7));
    BitVector v = BitVector::FromBytes(data);
    // These takes leave ten bytes, and the append that follows must land right behind them,
    // however much was removed from the front.
    for (int i = 0; i < 19990; ++i) ASSERT_EQ(v.TakeBits(8), static_cast<unsigned char>(i * 7)) << i;
    EXPECT_EQ(v.BitsToBytes(), data.substr(19990));
    v.AppendBits(0xAB, 8);
    EXPECT_EQ(v.BitsToBytes(), data.substr(19990) + "\xAB");
}

TEST(BitVector, EraseReplaceDropClear)
{
    BitVector v = bits("101100111000");
    // A count that runs beyond the end is cut to what is there, but a start beyond the end throws,
    // as position 13 of 12 bits does below.
    v.EraseBits(4, 100);
    EXPECT_EQ(text(v), "1011");

    BitVector w = bits("101100111000");
    EXPECT_THROW(w.EraseBits(13, 1), std::out_of_range);
    EXPECT_EQ(w.BitCount(), 12u);
    w.EraseBits(2, 3);
    EXPECT_EQ(text(w), "100111000");

    BitVector r = bits("11111111");
    r.ReplaceBits(2, 3, bits("000"));
    EXPECT_EQ(text(r), "11000111");
    r.ReplaceBits(8, 2, bits("0101"));  // at the end: appends
    EXPECT_EQ(text(r), "1100011101");
    // Position 11 lies past the 10 bits, which throws even with a count of 0; a source shorter
    // than the count throws too.
    EXPECT_THROW(r.ReplaceBits(11, 0, bits("1")), std::out_of_range);
    EXPECT_THROW(r.ReplaceBits(0, 2, bits("1")), std::out_of_range);
    EXPECT_EQ(text(r), "1100011101");

    r.DropLastBits(3);
    EXPECT_EQ(text(r), "1100011");
    r.AppendBits(0, 1);  // a dropped 1 bit must not come back
    EXPECT_EQ(text(r), "11000110");
    r.ClearBits();
    EXPECT_EQ(r.BitCount(), 0u);
}

TEST(BitVector, DumpBitsBreaksEveryEightBits)
{
    struct Case { unsigned count; std::string expected; };
    // The line end after eight full bits and the one that closes the dump are separate, so 16 bits
    // end in an empty line.
    const std::vector<Case> cases = {
        {12, "10101010\n1010\n"},
        {16, "10101010\n10101010\n\n"},
    };
    for (const auto& c : cases) {
        BitVector v;
        for (unsigned i = 0; i < c.count; ++i) v.AppendBits(i % 2 == 0, 1);
        std::ostringstream out;
        v.DumpBits(out);
        EXPECT_EQ(out.str(), c.expected);
    }
}

TEST(BitVector, ReadBitsReportsShortReads)
{
    std::vector<std::uint16_t> reported;
    auto onShort = [&](std::uint16_t code) { reported.push_back(code); };

    BitVector v = bits("1011");
    // Twelve bits are wanted and four are there: the result is 0 and those four are used up as
    // well.
    EXPECT_EQ(v.ReadBits(12, onShort), 0u);
    EXPECT_EQ(v.BitCount(), 0u);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], kShortReadCode);

    BitVector w = BitVector::FromBytes(std::string("\x12\x34\x56\x78\x9A", 5));
    EXPECT_EQ(w.ReadBits(40, onShort), 0x3456789Au);  // keeps the last 32 bits
    EXPECT_EQ(reported.size(), 1u);
}

TEST(BitVector, ExpGolombCodes)
{
    BitVector v = bits("1" "010" "011" "00100" "00111");
    // A code of n zeros, a 1 and n more bits is worth 2^n - 1 plus those last bits: 00111 has n =
    // 2, so 3 + 3 = 6 from 5 bits.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {0, 1}, {1, 3}, {2, 3}, {3, 5}, {6, 5}};
    for (const auto& [value, used] : expected) {
        const auto before = v.BitCount();
        EXPECT_EQ(v.ReadUe(), value);
        EXPECT_EQ(before - v.BitCount(), used);
    }

    BitVector s = bits("1" "010" "011" "00100" "00101");
    // The signed reading maps the code numbers 0, 1, 2, 3, 4 to 0, 1, -1, 2, -2.
    for (std::int32_t expected : {0, 1, -1, 2, -2}) EXPECT_EQ(s.ReadSe(), expected);

    // 31 leading zeros is the longest code.
    BitVector big;
    big.AppendBits(0, 31);
    big.AppendBits(1, 1);
    big.AppendBits(0x7FFFFFFF, 31);
    EXPECT_EQ(big.ReadUe(), 0xFFFFFFFEu);
    EXPECT_EQ(big.BitCount(), 0u);
}

TEST(BitVector, ExpGolombPastTheEndEndsTheRead)
{
    // In turn: no bits at all, no 1 bit, three last bits missing, two missing, and 40 leading
    // zeros, which are refused although enough bits follow.
    const std::vector<std::string> broken = {"", "0000", "0001", "001", std::string(40, '0') + "1" + std::string(40, '0')};
    for (const auto& b : broken) {
        int reports = 0;
        BitVector v = bits(b);
        EXPECT_EQ(v.ReadUe([&](std::uint16_t code) { reports += code == kShortReadCode; }), 0u) << b;
        EXPECT_EQ(reports, 1) << b;
        EXPECT_EQ(v.BitCount(), 0u) << b;
    }
}
