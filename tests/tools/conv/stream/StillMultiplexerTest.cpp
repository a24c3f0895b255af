/*
 * Checks the still-picture program stream from the inside out: the pack plan, the PES packets cut
 * to that plan, the video and audio units made of those packets, and finally the whole stream with
 * its clock references. Sizes fit together through the plan: a pack is a 14-byte pack header, a
 * 19-byte PES header and the payload. Times are in 90 kHz ticks for PTS and DTS and in 27 MHz
 * ticks for the SCR.
 */
#include "tools/conv/stream/StillMultiplexer.h"

#include "tools/conv/stream/PsHeaders.h"
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;

namespace {

// A stand-in for the encoder's I picture: GOP header, picture header, filler.
std::string fakeIPicture(std::size_t size)
{
    std::string es = Hex("000001B8 00 08 00 00") + Hex("00000100 00 0F FF F8");
    // The filler contains no zero bytes, so it cannot form a start code. The size must be at least
    // 16, or the two headers are cut.
    es.resize(size, '\x55');
    return es;
}

PsAnalysis sdFrame()
{
    PsAnalysis a;
    a.horizontal_size = 720;
    a.vertical_size = 576;
    // Value 3 means a frame picture, not a single field.
    a.picture_structure = 3;
    return a;
}

}  // namespace

TEST(StillMultiplexer, PackPlanShrinksPacksForSmallPictures)
{
    struct Case { std::uint32_t length; std::uint16_t pack, payload; std::uint32_t step; };
    // The payload is the pack size less 33 bytes of headers. The number of packs times the step is
    // 10260000, which is 0.38 s at 27 MHz: 60000 bytes need 30 packs of 2015, and 30 x 342000 =
    // 10260000.
    const Case cases[] = {
        {60000, 2048, 2015, 342000},
        {20000, 1792, 1759, 855000},
        {200000, 2048, 2015, 102600},
        {100, 256, 223, 10260000},  // never below 256 bytes
        {0, 256, 223, 10260000},    // an empty stream still takes one pack
    };
    for (const auto& c : cases) {
        StillStreamPlan plan = DefaultPlan();
        PlanStillPacks(c.length, plan);
        EXPECT_EQ(plan.pack_size, c.pack) << c.length;
        EXPECT_EQ(plan.pes_payload_size, c.payload) << c.length;
        EXPECT_EQ(plan.scr_step, c.step) << c.length;
    }
}

TEST(StillMultiplexer, PesPacketsFillWholePacks)
{
    const StillStreamPlan plan = DefaultPlan();
    const std::size_t u = plan.pes_payload_size;
    struct Case { std::size_t length; std::size_t packets; std::size_t lastStuffing; bool padding; };
    // The last packet of a unit has to be filled up so that the next unit starts on a pack
    // boundary.
    const Case cases[] = {
        {u, 2, 0, true},        // a full packet, then an empty one with U bytes of padding
        {u - 1, 1, 1, false},   // 1 to 6 bytes short: stuffing in the header
        {u - 6, 1, 6, false},
        {u - 7, 1, 0, true},    // 7 bytes short: a padding packet
        {2 * u + 10, 3, 0, true},
    };
    for (const auto& c : cases) {
        const std::string unit(c.length, '\x11');
        const std::string out = MakePesPackets(kVideoStreamId, unit, 45000, 41400, plan);
        // Payload and 19-byte header make 2034 bytes per packet, which with the 14-byte pack
        // header is one pack of 2048.
        ASSERT_EQ(out.size(), c.packets * (u + 19)) << c.length;
        const std::size_t last = (c.packets - 1) * (u + 19);
        const auto pes = ReadPesHeader(out.substr(last));
        ASSERT_TRUE(pes);
        // The data length stays 10 even in later packets without timestamps, so each packet has
        // the same room for payload.
        EXPECT_EQ(pes->PES_header_data_length, 10 + c.lastStuffing) << c.length;
        const std::size_t rest = c.length - (c.packets - 1) * u;
        EXPECT_EQ(pes->packetSize(), 19 + c.lastStuffing + rest) << c.length;
        if (c.padding) {
            // The fourth byte of a start code is the stream id, and the padding packet follows
            // directly after the PES packet.
            EXPECT_EQ(static_cast<unsigned char>(out[last + pes->packetSize() + 3]), kPaddingStreamId) << c.length;
        }
        // Only the first packet carries the timestamps.
        EXPECT_EQ(ReadPesHeader(out)->dts_flag, true);
        if (c.packets > 1) {
            EXPECT_FALSE(pes->pts_flag) << c.length;
        }
    }
    // Audio never carries a DTS, even on a short packet.
    EXPECT_FALSE(ReadPesHeader(MakePesPackets(kAudioStreamId, std::string(576, 'a'), 45000, 41400, plan))->dts_flag);
}

TEST(StillMultiplexer, VideoAndAudioUnits)
{
    const StillStreamPlan plan = DefaultPlan();
    const PesList video = BuildVideoPesList(std::string(5000, 'i'), std::string(342, 'p'), plan);
    ASSERT_EQ(video.units.size(), 25u);
    // 3600 ticks are one picture at 25 pictures per second.
    for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(video.pts[i], 45000 + 3600 * i);
    // 5000 bytes at 2015 per packet need three packets.
    EXPECT_EQ(video.units[0].size(), 3u * 2034u);
    EXPECT_TRUE(ReadPesHeader(video.units[0])->dts_flag);
    EXPECT_FALSE(ReadPesHeader(video.units[1])->dts_flag);

    const PesList audio = BuildAudioPesList(MakeSilentAudioFrame(), plan);
    ASSERT_EQ(audio.units.size(), 14u);
    for (std::size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(audio.pts[i], 45000 + 2160 * 3 * i);
        const auto pes = ReadPesHeader(audio.units[i]);
        // A unit holds three audio frames of 192 bytes, the last one only two: 13 x 3 + 2 = 41
        // frames of 2160 ticks, or 88560 ticks, which stays within the 90000 of the 25 pictures.
        EXPECT_EQ(pes->packetSize() - pes->payloadOffset(), i < 13 ? 576u : 384u) << i;
    }
    EXPECT_EQ(MakeSilentAudioFrame().size(), 192u);
    EXPECT_EQ(ToHex(MakeSilentAudioFrame().substr(0, 4)), "FF FD 44 00");
}

TEST(StillMultiplexer, PacksOfAStillStream)
{
    StillStreamPlan plan = DefaultPlan();
    std::vector<std::string> log;
    StreamContext context;
    context.log = [&](const std::string& text) { log.push_back(text); };
    const std::string stream = BuildStillStream(fakeIPicture(60000), plan, sdFrame(), context);

    ASSERT_EQ(log.size(), 1u);
    // The header field counts units of 50 bytes/s: 3172 x 400 bits = 1268800 bit/s, logged as 1269
    // kbps.
    EXPECT_EQ(log[0], "\nset muxrate to 1269 kbps\n");
    ASSERT_EQ(stream.size() % 2048, 4u);
    EXPECT_EQ(ToHex(stream.substr(stream.size() - 4)), "00 00 01 B9");

    const std::size_t packs = stream.size() / 2048;
    EXPECT_EQ(packs, 30u + 24u + 14u);
    std::string order;
    std::vector<std::uint64_t> scr;
    for (std::size_t p = 0; p < packs; ++p) {
        const std::string pack = stream.substr(p * 2048, 2048);
        const auto header = ReadPackHeader(pack);
        ASSERT_TRUE(header && header->mpeg2);
        EXPECT_EQ(header->program_mux_rate, 3172u);
        // The base counts 90 kHz ticks and the extension the 27 MHz ticks between them, hence the
        // factor 300.
        scr.push_back(header->scr_base * 300 + header->scr_extension);
        const auto pes = ReadPesHeader(pack.substr(14));
        ASSERT_TRUE(pes && pes->fits) << p;
        order += pes->stream_id == kVideoStreamId ? 'v' : 'a';
    }
    EXPECT_EQ(order.substr(0, 37), std::string(30, 'v') + "vavavva");
    EXPECT_EQ(scr[0], 0u);
    EXPECT_EQ(scr[29], 9918000u);
    EXPECT_EQ(scr[30], 10260000u);
    EXPECT_EQ(scr[31] - scr[30], 429230u);
    EXPECT_EQ(scr.back() - scr[packs - 2], 429230u);
    // Length 07 EC is 2028, the 2034 bytes of the packet less the 6 up to and including the length
    // field. The two timestamps decode to PTS 45000 and DTS 41400, one picture apart.
    EXPECT_EQ(ToHex(stream.substr(14, 19)), "00 00 01 E0 07 EC 80 C0 0A 31 00 03 5F 91 11 00 03 43 71");
}
