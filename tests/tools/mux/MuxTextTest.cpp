/*
 * Checks the mux tool's small conversions between text, numbers and bytes by calling free
 * functions with fixed inputs. The tests share no state and can run in any order. Expected values
 * also pin the results for malformed text, which come back as plain values.
 */
#include "tools/mux/MuxText.h"

#include <gtest/gtest.h>

namespace kavro::mux {
namespace {

TEST(MuxText, ParseNumber)
{
    // Reading stops at the first foreign character, so "12ab" gives 12, while a leading sign or
    // blank gives 0. A suffix scales hex too: "0xffM" is 255 * 1000000.
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"8M", 8000000},   {"1500k", 1500000}, {"0x1F", 31}, {"0x10", 16}, {"12ab", 12},
        {"-5", 0},         {"", 0},            {" 7", 0},    {"abc", 0},   {"255", 255},
        {"40", 40},        {"0xffM", 255000000},
        {"4294967296", 0},  // wraps at 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(MuxText, ParseRatio)
{
    // A zero or absent divisor leaves the numerator: "7:0" is 7 and "3:" is 3.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"16:9", 16.0 / 9.0}, {"4:3", 4.0 / 3.0}, {"30000/1001", 30000.0 / 1001.0},
        {"25", 25.0},         {"7:0", 7.0},       {"16:9]", 16.0 / 9.0},
        {"1.5", 15.0},        {"3:", 3.0},        {"", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseRatio(c.text), c.value) << c.text;
}

TEST(MuxText, FormatDuration)
{
    EXPECT_EQ(FormatDuration(0), "00:00:00.000");
    // 3723004 ms = 3600000 + 2 * 60000 + 3 * 1000 + 4.
    EXPECT_EQ(FormatDuration(3723004), "01:02:03.004");
    EXPECT_EQ(FormatDuration(59999), "00:00:59.999");
    EXPECT_EQ(FormatDuration(100u * 3600000u), "100:00:00.000");
}

TEST(MuxText, Quoting)
{
    EXPECT_EQ(QuotePath("C:\\My Files\\a.jpg"), "\"C:\\My Files\\a.jpg\"");
    EXPECT_EQ(QuotePath("a.jpg"), "a.jpg");
    // The blank in the program's name decides the quoting, not the blanks in the command, which is
    // edited in place.
    std::string command = "x -i y";
    QuoteCommand(command, "ffmpeg");
    EXPECT_EQ(command, "x -i y");
    QuoteCommand(command, "my ffmpeg");
    EXPECT_EQ(command, "\"x -i y\"");
}

TEST(MuxText, BigEndianBytes)
{
    EXPECT_EQ(ToBigEndianBytes(0x1B9, 4), std::string("\x00\x00\x01\xB9", 4));
    EXPECT_EQ(ToBigEndianBytes(0x1B9, 0), "");
    EXPECT_EQ(ToBigEndianBytes(0x0102030405060708ull, 8), "\x01\x02\x03\x04\x05\x06\x07\x08");
    EXPECT_EQ(FromBigEndianBytes(std::string("\x00\x01\xB9", 3)), 0x1B9u);
    EXPECT_EQ(FromBigEndianBytes(""), 0u);
    // Nine bytes overflow 64 bits: the leading 0xFF is shifted out and the last eight remain.
    EXPECT_EQ(FromBigEndianBytes("\xFF\x01\x02\x03\x04\x05\x06\x07\x08"), 0x0102030405060708ull);
}

TEST(MuxText, RemoveEmulationPrevention)
{
    // A 03 goes only after two zeros, even as the last byte; after a single zero it stays.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {std::string("\x00\x00\x03\x00\x00\x03", 6), std::string("\x00\x00\x00\x00", 4)},
        {std::string("\x00\x00\x03\x01", 4), std::string("\x00\x00\x01", 3)},
        {std::string("\x00\x03\x00", 3), std::string("\x00\x03\x00", 3)},
        {std::string("\x00\x00\x00\x03\x02", 5), std::string("\x00\x00\x00\x02", 4)},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string bytes = c.in;
        RemoveEmulationPrevention(bytes);
        EXPECT_EQ(bytes, c.out);
    }
}

TEST(MuxText, NumberFormats)
{
    EXPECT_EQ(FormatGeneral(16.0 / 9.0), "1.77778");
    EXPECT_EQ(FormatGeneral(0.2), "0.2");
    EXPECT_EQ(FormatFps(25.0), "25");
    EXPECT_EQ(FormatFps(30000.0 / 1001.0), "29.97");
    EXPECT_EQ(FormatFps(24000.0 / 1001.0), "23.976");
}

}  // namespace
}  // namespace kavro::mux
