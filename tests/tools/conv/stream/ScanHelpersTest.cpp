// The start-code search and the audio frame header reader run for every byte
// and every frame of a stream; these compare them with plain byte-by-byte
// forms of the same rule.
#include "tools/conv/stream/AudioFrameHeader.h"
#include "tools/conv/stream/ByteQueue.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace kavro::conv::stream;

namespace {

std::size_t SlowFind(std::string_view bytes, std::size_t from)
{
    for (std::size_t i = from; i + 3 <= bytes.size(); ++i)
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) return i;
    return std::string_view::npos;
}

}  // namespace

// Every start offset and every placement against the block edges of a wide
// search: a prefix split over two blocks, one in the last three bytes, one
// before `from`, runs of zeros before a 01, and 01s without two zeros.
TEST(StartCodeSearch, FindsTheFirstPrefixAtOrAfterFrom)
{
    std::mt19937 random(86);
    // Byte alphabets: few values (prefixes everywhere), any value (almost no
    // prefix), and zeros and ones among other bytes (near misses).
    const auto pick = [&random](int alphabet) {
        const unsigned v = random();
        if (alphabet == 0) return static_cast<char>(v % 3);
        if (alphabet == 1) return static_cast<char>(v & 0xFF);
        const unsigned k = v % 8;
        return static_cast<char>(k == 0 || k == 1 ? 0 : k == 2 ? 1 : 0x80 | (v >> 8));
    };
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::size_t length = random() % 200;
        std::string bytes(length, '\0');
        const int alphabet = round % 3;
        for (char& c : bytes) c = pick(alphabet);
        for (std::size_t from = 0; from <= length + 2; ++from) {
            const std::size_t expected = SlowFind(bytes, from);
            ASSERT_EQ(FindStartCodePrefix(bytes, from), expected) << "length " << length << " from " << from;
            if (expected != std::string_view::npos) ++found;
        }
    }
    EXPECT_GT(found, 1000);  // the rounds did meet prefixes

    // One prefix at each place in a long run of bytes that hold none.
    std::string plain(200, '\x55');
    for (std::size_t at = 0; at + 3 <= plain.size(); ++at) {
        std::string bytes = plain;
        bytes.replace(at, 3, std::string("\0\0\x01", 3));
        EXPECT_EQ(FindStartCodePrefix(bytes, 0), at);
        EXPECT_EQ(FindStartCodePrefix(bytes, at), at);
        EXPECT_EQ(FindStartCodePrefix(bytes, at + 1), std::string_view::npos);
    }
    // Zeros before the one: the prefix is the two zeros right before it.
    std::string zeros(40, '\0');
    zeros += '\x01';
    EXPECT_EQ(FindStartCodePrefix(zeros, 0), 38u);
    EXPECT_EQ(FindStartCodePrefix(std::string_view(zeros).substr(0, 40), 0), std::string_view::npos);
}

TEST(AudioFrameHeader, FieldsFromTheFourBytes)
{
    struct Case {
        const char* bytes;
        AudioFrameHeader h;
        std::uint32_t length;
    };
    const Case cases[] = {
        // Layer II, 192 kbit/s, 48 kHz, joint stereo off (mode 3), original.
        {"\xFF\xFD\xA4\xC4", {0xFFF, 1, 2, 1, 10, 1, 0, 0, 3, 0, 0, 1, 0}, 576},
        // Every other bit set the other way: 32 kbit/s at 32 kHz with padding.
        {"\xFF\xF4\x1B\x6A", {0xFFF, 0, 2, 0, 1, 2, 1, 1, 1, 2, 1, 0, 2}, 145},
        // No sync word; free bit rate (index 0) has no length.
        {"\x7F\xF5\x04\x00", {0x7FF, 0, 2, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const AudioFrameHeader h = ReadAudioFrameHeader(std::string_view(c.bytes, 4));
        EXPECT_EQ(h.syncword, c.h.syncword);
        EXPECT_EQ(h.id, c.h.id);
        EXPECT_EQ(h.layer, c.h.layer);
        EXPECT_EQ(h.protection_bit, c.h.protection_bit);
        EXPECT_EQ(h.bitrate_index, c.h.bitrate_index);
        EXPECT_EQ(h.sampling_frequency, c.h.sampling_frequency);
        EXPECT_EQ(h.padding_bit, c.h.padding_bit);
        EXPECT_EQ(h.private_bit, c.h.private_bit);
        EXPECT_EQ(h.mode, c.h.mode);
        EXPECT_EQ(h.mode_extension, c.h.mode_extension);
        EXPECT_EQ(h.copyright, c.h.copyright);
        EXPECT_EQ(h.original, c.h.original);
        EXPECT_EQ(h.emphasis, c.h.emphasis);
        EXPECT_EQ(AudioFrameLength(h), c.length);
    }
}
