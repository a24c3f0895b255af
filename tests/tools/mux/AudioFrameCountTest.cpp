/*
 * Feeds hand-made frame headers and a synthetic elementary stream to the audio frame reader and
 * checks what it derives from them. The first test passes only the leading bytes of a frame, since
 * length, samples and rate all follow from the header. The second builds whole frames and hands
 * them over in pieces, so the counter has to carry its place in the stream from one call to the
 * next.
 */
#include "tools/mux/AudioFrameCount.h"

#include <gtest/gtest.h>

namespace kavro::mux {
namespace {

// Takes ints because a braced list of char would reject constants such as 0xFF where char is
// signed.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s += static_cast<char>(v);
    return s;
}

TEST(AudioFrameHeader, LengthsSamplesAndRates)
{
    // The 44.1 kHz rows cover sizes that do not divide evenly: 144 * 192000 / 44100 is 626.9, cut
    // to 626, and the padding bit adds one byte for 627.
    const struct {
        const char* what;
        uint16_t type;
        std::string header;
        uint32_t length, samples, rate;  // length 0: no header
    } cases[] = {
        {"MP2 192k 48k", 0x03, Bytes({0xFF, 0xFD, 0xA4, 0x04}), 576, 1152, 48000},
        {"MP2 192k 44.1k padded", 0x04, Bytes({0xFF, 0xFD, 0xA2, 0x04}), 627, 1152, 44100},
        {"MP3 128k 44.1k", 0x03, Bytes({0xFF, 0xFB, 0x90, 0x64}), 417, 1152, 44100},
        {"MPEG-2 MP3 64k 24k", 0x03, Bytes({0xFF, 0xF3, 0x84, 0x64}), 192, 576, 24000},
        {"MP1 384k 48k", 0x03, Bytes({0xFF, 0xFF, 0xC4, 0x04}), 384, 384, 48000},
        {"free format", 0x03, Bytes({0xFF, 0xFD, 0x04, 0x04}), 0, 0, 0},
        {"no sync", 0x03, Bytes({0xFE, 0xFD, 0xA4, 0x04}), 0, 0, 0},
        {"AC-3 192k 48k", 0x06, Bytes({0x0B, 0x77, 0x00, 0x00, 0x14, 0x40}), 768, 1536, 48000},
        {"AC-3 192k 44.1k odd", 0x81, Bytes({0x0B, 0x77, 0x00, 0x00, 0x55, 0x40}), 836, 1536, 44100},
        {"E-AC-3 6 blocks 48k", 0x06, Bytes({0x0B, 0x77, 0x01, 0x7F, 0x30, 0x80}), 768, 1536, 48000},
        {"AAC ADTS 48k", 0x0F, Bytes({0xFF, 0xF1, 0x4C, 0x80, 0x2E, 0x7F, 0xFC}), 371, 1024, 48000},
        {"LATM is not counted", 0x11, Bytes({0x56, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00}), 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto f = ReadAudioFrameHeader(c.type, c.header);
        ASSERT_EQ(f.has_value(), c.length != 0) << c.what;
        if (!f)
            continue;
        EXPECT_EQ(f->length, c.length) << c.what;
        EXPECT_EQ(f->samples, c.samples) << c.what;
        EXPECT_EQ(f->sampling_rate, c.rate) << c.what;
    }
}

TEST(AudioFrameCounter, FramesAcrossPiecesAndAfterGarbage)
{
    // Ten MP2 frames of 576 bytes, cut into pieces of 100 bytes, after 3 bytes
    // that start no frame.
    std::string es = "\x01\x02\x03";
    // A frame is longer than a piece, so none arrives whole in one call. The filler 0x55 cannot
    // pass for a sync byte.
    for (int i = 0; i < 10; ++i) {
        std::string frame = Bytes({0xFF, 0xFD, 0xA4, 0x04});
        frame.append(572, '\x55');
        es += frame;
    }
    AudioFrameCounter c;
    c.stream_type = 0x03;
    for (size_t at = 0; at < es.size(); at += 100)
        c.Take(std::string_view(es).substr(at, 100));
    EXPECT_EQ(c.frames, 10u);
    // 1152 samples at 48000 Hz are 1152 * 90000 / 48000 = 2160 ticks of the 90 kHz clock.
    EXPECT_EQ(c.Ticks(), 10u * 2160);  // 24 ms a frame

    // The bytes still hold ten valid MP2 frames, so a count of zero shows that the stream type
    // decides, not the sync pattern.
    AudioFrameCounter latm;
    latm.stream_type = 0x11;
    latm.Take(es);
    EXPECT_EQ(latm.frames, 0u);
    EXPECT_EQ(latm.Ticks(), 0u);
}

}  // namespace
}  // namespace kavro::mux
