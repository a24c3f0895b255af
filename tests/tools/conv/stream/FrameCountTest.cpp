#include "tools/conv/stream/FrameCount.h"

#include "tools/conv/stream/PsHeaders.h"
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;

namespace {

std::string videoPacket(const std::string& payload)
{
    return MakePesHeader(kVideoStreamId, static_cast<std::uint16_t>(payload.size()), 0, kNoTimestamp, kNoTimestamp) +
           payload;
}

std::string gop(int h, int m, int s, int p)
{
    // drop_frame 0, hours(5), minutes(6), marker, seconds(6), pictures(6), closed 1, broken 0
    const std::uint32_t bits = (static_cast<std::uint32_t>(h) << 26) | (static_cast<std::uint32_t>(m) << 20) |
                               (1u << 19) | (static_cast<std::uint32_t>(s) << 13) |
                               (static_cast<std::uint32_t>(p) << 7) | (1u << 6);
    std::string out = Hex("000001B8");
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
    return out;
}

const std::string kPicture = Hex("00000100 00 0F FF F8 00000101 F8");

}  // namespace

TEST(FrameCount, VideoPacketsAreTakenWhenConfirmed)
{
    const std::string a = videoPacket("AAAA"), b = videoPacket("BBBB");
    struct Case { std::string buffer; std::string payload; std::string left; };
    const Case cases[] = {
        {a + Hex("000001B9"), "AAAA", Hex("0001B9")},                // followed by the end code
        {"xx" + a, "AAAA", ""},                                        // ends the buffer exactly
        {a + "zzzz" + b, "BBBB", ""},                                  // followed by no start code: skipped
        {a + b.substr(0, 7), "AAAA", b.substr(0, 7)},                  // the next one waits for more
        {std::string(10, 'q'), "", std::string(3, 'q')},               // nothing: only the last bytes wait
    };
    for (const auto& c : cases) {
        std::string buffer = c.buffer;
        EXPECT_EQ(ExtractVideoPayload(buffer, false), c.payload) << ToHex(c.buffer);
        EXPECT_EQ(buffer, c.left) << ToHex(c.buffer);
    }
    // Backward: what precedes the first packet taken stays for the chunk before it.
    std::string backward = "tail-of-earlier" + a + b;
    EXPECT_EQ(ExtractVideoPayload(backward, true), "AAAABBBB");
    EXPECT_EQ(backward, "tail-of-earlier");

    // A packet too short for its header gives no payload and reads nothing outside.
    std::string shortPacket = Hex("000001E0 0001 80") + Hex("000001B9");
    EXPECT_EQ(ExtractVideoPayload(shortPacket, false), "");
}

TEST(FrameCount, GopTimeCodeAcrossChunks)
{
    const std::string header = gop(1, 2, 3, 4);
    std::string es = "xyz" + header.substr(0, 6);
    std::uint32_t frames = 0;
    EXPECT_FALSE(ReadGopTimeCode(es, frames));
    EXPECT_EQ(es, header.substr(0, 6));
    es += header.substr(6);
    ASSERT_TRUE(ReadGopTimeCode(es, frames));
    EXPECT_EQ(frames, 93079u);
    EXPECT_EQ(MakeLogLine("250 frames"), "\n--> 250 frames");
}

TEST(FrameCount, SyntheticStreams)
{
    ScratchDir dir("frames");
    struct Case { const char* name; std::string stream; std::uint32_t frames; };
    std::string tenHours = videoPacket(gop(10, 0, 0, 0) + kPicture + kPicture);
    for (int g = 1; g < 10; ++g) tenHours += videoPacket(gop(10, 0, 0, g * 2) + kPicture + kPicture);
    const std::string wrap = videoPacket(gop(23, 59, 59, 24) + kPicture) + videoPacket(gop(0, 0, 0, 0) + kPicture);
    std::string large;  // many chunks, GOP headers only at the ends
    large += videoPacket(gop(0, 0, 0, 0) + kPicture);
    for (int i = 0; i < 3000; ++i) large += videoPacket(kPicture + std::string(300, '\x11'));
    large += Hex("000001B9");
    std::string noGop;
    for (int i = 0; i < 5000; ++i) noGop += videoPacket(kPicture + std::string(400, '\x22'));
    const Case cases[] = {
        {"ten hours", tenHours, 20},
        {"wraps at midnight", wrap, 2},
        {"large", large, 3001},
        {"no gop header", noGop, 5000},
        {"empty", "", 0},
        {"no video", std::string(70000, '\x33'), 0},
    };
    for (const auto& c : cases) {
        WriteAll(dir / "clip.mpg", c.stream);
        EXPECT_EQ(CountFrames((dir / "clip.mpg").string()), c.frames) << c.name;
    }
    EXPECT_EQ(CountFrames(dir.path().string()), 0u);  // a folder has no frames (and no length)
    EXPECT_EQ(CountFrames((dir / "missing.mpg").string()), 0u);
}
