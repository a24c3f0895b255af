#include "tools/mux/TsPacketAnalysis.h"

#include <gtest/gtest.h>

#include "support/MuxTestSupport.h"
#include "support/PacketBuilder.h"

namespace kavro::mux {
namespace {

using namespace kavro::mux::test;

constexpr uint16_t kPmt = 0x1000;
constexpr uint16_t kVideo = 0x100;
constexpr uint16_t kAudio = 0x101;
constexpr uint16_t kData = 0x102;

// Feeds packets to the per-packet analysis as the rewriting pass does.
class Analysis : public ::testing::Test {
protected:
    CapturedConsole console;
    TsAnalysis a = DefaultTsAnalysis();
    MuxSettings s = DefaultMuxSettings();
    PacketGroup group;
    TsPacketState state;
    int intervals = 0;

    MuxStatus Feed(std::string packet)
    {
        packet[1] = static_cast<char>(static_cast<uint8_t>(packet[1]) & 0x5F);
        const uint16_t pid = static_cast<uint16_t>((static_cast<uint8_t>(packet[1]) & 0x1F) << 8 |
                                                   static_cast<uint8_t>(packet[2]));
        bool closes = false;
        const MuxStatus st = AnalyseTsPacket(pid, a, s, packet, group, state, closes);
        intervals += closes ? 1 : 0;
        return st;
    }
    void Program(uint8_t audioType = 0x03, std::vector<EsEntry> extra = {})
    {
        std::vector<EsEntry> streams = {{0x1B, kVideo}, {audioType, kAudio}};
        streams.insert(streams.end(), extra.begin(), extra.end());
        ASSERT_FALSE(Feed(PatPacket(kPmt)).stopped());
        ASSERT_FALSE(Feed(PmtPacket(kPmt, kVideo, streams)).stopped());
    }
    std::string VideoStart(int64_t pts, bool rai, int64_t pcr = -1, bool withSps = true)
    {
        PesOptions o;
        o.pid = kVideo;
        o.pts = pts;
        o.rai = rai;
        o.pcr = pcr;
        o.es = withSps ? AvcAccessUnitStart() : std::string("\x00\x00\x00\x01\x09\x30\x00\x00\x01\x41\x9A", 11);
        return PesStartPacket(o);
    }
    std::string AudioStart(int64_t pts, uint8_t streamId = 0xC0)
    {
        PesOptions o;
        o.pid = kAudio;
        o.streamId = streamId;
        o.pts = pts;
        return PesStartPacket(o);
    }
};

TEST_F(Analysis, ProgramAndFirstFrame)
{
    Program();
    EXPECT_EQ(a.pmt_pid, kPmt);
    EXPECT_EQ(a.pcr_pid, kVideo);
    EXPECT_TRUE(group.packets.empty());  // PAT and PMT are not passed on
    ASSERT_FALSE(Feed(VideoStart(90000, true, 45000)).stopped());
    EXPECT_EQ(a.frame_count, 1);
    EXPECT_EQ(a.first_video_pts, 90000u);
    EXPECT_EQ(a.first_pcr, 45000u);
    EXPECT_EQ(a.profile_idc, 66);
    EXPECT_EQ(a.pic_width, 176);
    EXPECT_EQ(a.pic_height, 144);
    EXPECT_EQ(a.num_units_in_tick, 1u);
    EXPECT_EQ(a.time_scale, 50u);
    ASSERT_EQ(group.packets.size(), 1u);
    const std::string& out = group.packets[0];
    EXPECT_EQ(static_cast<uint8_t>(out[2]), 0x14);  // output PID 0x214
    EXPECT_EQ(static_cast<uint8_t>(out[5]) & 0x10, 0);  // PCR removed
    EXPECT_EQ(static_cast<uint8_t>(out[5]) & 0x60, 0x60);  // RAI kept, ESPI added
    EXPECT_EQ(a.rai_seen, 1);
    EXPECT_EQ(a.espi_seen, 0);  // the bit as read
    EXPECT_EQ(out.substr(6, 6), std::string(6, '\xFF'));
    const size_t pes = out.find(std::string("\x00\x00\x01\xE0", 4));
    ASSERT_NE(pes, std::string::npos);
    EXPECT_EQ(out.substr(pes + 4, 2), std::string(2, '\0'));  // PES_packet_length 0
}

TEST_F(Analysis, VideoBeforeTheFirstRandomAccessPointIsDropped)
{
    Program();
    ASSERT_FALSE(Feed(AudioStart(80000)).stopped());
    ASSERT_FALSE(Feed(VideoStart(86400, false, -1, false)).stopped());
    ASSERT_FALSE(Feed(ContinuationPacket(kVideo, 1)).stopped());
    EXPECT_EQ(group.packets.size(), 1u);  // the audio only
    EXPECT_EQ(a.audio_pes_count[0], 1);
    EXPECT_EQ(a.first_audio_pts, 80000u);
    ASSERT_FALSE(Feed(VideoStart(90000, false)).stopped());  // an SPS starts the output
    EXPECT_EQ(group.packets.size(), 2u);
    EXPECT_EQ(a.frame_count, 1);
}

TEST_F(Analysis, IPictureWithoutIndicatorIsMarked)
{
    Program();
    ASSERT_FALSE(Feed(VideoStart(90000, false)).stopped());
    EXPECT_TRUE(s.marks_inserted);
    ASSERT_EQ(group.packets.size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(group.packets[0][3]) & 0x20, 0x20);
    EXPECT_EQ(static_cast<uint8_t>(group.packets[0][5]), 0x60);
    EXPECT_EQ(state.marking.carry.size(), 2u);
    ASSERT_FALSE(Feed(ContinuationPacket(kVideo, 1)).stopped());
    EXPECT_EQ(group.packets[1].substr(4, 2), "\xAA\xAA");  // carried from the start packet
}

TEST_F(Analysis, FrameCountingFollowsPtsChanges)
{
    Program();
    ASSERT_FALSE(Feed(VideoStart(90000, true)).stopped());
    ASSERT_FALSE(Feed(VideoStart(93600, false, -1, false)).stopped());
    ASSERT_FALSE(Feed(VideoStart(93600, false, -1, false)).stopped());  // same PTS: no frame
    ASSERT_FALSE(Feed(VideoStart(-1, false, -1, false)).stopped());     // no PTS later: no frame, no error
    EXPECT_EQ(a.frame_count, 2);
    EXPECT_EQ(console.err(), "");
}

TEST_F(Analysis, PcrRulesAndIntervals)
{
    Program();
    ASSERT_FALSE(Feed(PcrOnlyPacket(kVideo, 1000)).stopped());  // still awaiting payload
    EXPECT_EQ(a.first_pcr, 1000u);
    ASSERT_FALSE(Feed(VideoStart(90000, true, 2000)).stopped());
    EXPECT_EQ(a.first_pcr, 2000u);  // the last PCR before the first payload
    EXPECT_EQ(intervals, 0);
    ASSERT_FALSE(Feed(PcrOnlyPacket(kVideo, 5600)).stopped());
    EXPECT_EQ(intervals, 1);
    EXPECT_EQ(group.prev_pcr, 2000u);
    EXPECT_EQ(group.cur_pcr, 5600u);
    EXPECT_EQ(a.max_pcr_interval, 3600u);
    EXPECT_EQ(a.last_video_pcr, 5600u);
    ASSERT_FALSE(Feed(PcrOnlyPacket(kVideo, 95000)).stopped());  // later than the video PTS
    EXPECT_EQ(console.err(), "--> ERROR 0x0201 (TS is invalid; PCR(95000) > vPTS(90000))\n");
    EXPECT_EQ(a.last_video_pcr, 5600u);  // no video payload since the last PCR
    EXPECT_EQ(a.last_pcr, 95000u);
    const MuxStatus st = Feed(PcrOnlyPacket(kVideo, 95000));
    EXPECT_EQ(st.code(), 0x0200);
    EXPECT_NE(console.err().find("--> ERROR 0x0200 (PCR error; 95000 <= 95000)"), std::string::npos);
}

TEST_F(Analysis, Ac3StreamIdBecomesPrivateStream1)
{
    Program(0x81);
    ASSERT_FALSE(Feed(AudioStart(80000, 0xC0)).stopped());
    ASSERT_EQ(group.packets.size(), 1u);
    EXPECT_EQ(a.audio_stream_id[0], 0xC0);
    EXPECT_EQ(static_cast<uint8_t>(group.packets[0][7]), 0xBD);
    EXPECT_EQ(static_cast<uint8_t>(group.packets[0][2]), 0x14);  // PID 0x314
}

TEST_F(Analysis, PesErrors)
{
    Program();
    EXPECT_EQ(Feed(AudioStart(-1)).code(), 0x0204);  // no PTS before the first frame
    EXPECT_EQ(console.err(), "--> ERROR 0x0204 (no PTS in the 1st video PES packet)\n");
}

TEST_F(Analysis, MissingSpsStops)
{
    Program();
    PesOptions o;
    o.pid = kVideo;
    o.pts = 90000;
    o.rai = true;
    // An access unit delimiter, then the picture's slice: no SPS came before it.
    o.es = std::string("\x00\x00\x00\x01\x09\x10\x00\x00\x01\x65\x88\x84", 12);
    EXPECT_EQ(Feed(PesStartPacket(o)).code(), 0x0220);
}

TEST_F(Analysis, SpsRunningPastItsPacketIsReadFromTheNext)
{
    Program();
    // The PES start packet of the first picture has so long an adaptation
    // field that its SPS is cut after 3 bytes; the next packet brings the rest.
    PesOptions o;
    o.pid = kVideo;
    o.pts = 90000;
    o.rai = true;
    o.es = AvcAccessUnitStart();
    const std::string whole = PesStartPacket(o);
    const std::string pesAndEs = whole.substr(6, 14 + o.es.size());  // after header and 2-byte field
    const size_t inFirst = 14 + 6 + 8 + 3;  // PES header, AUD, SPS start code and 3 bytes of it
    std::string first = whole.substr(0, 4);
    first += static_cast<char>(183 - inFirst);  // adaptation_field_length
    first += '\x40';                           // random_access_indicator
    first += std::string(182 - inFirst, '\xFF');
    first += pesAndEs.substr(0, inFirst);
    ASSERT_EQ(first.size(), 188u);
    std::string second = ContinuationPacket(kVideo, 1, '\xAA');
    second.replace(4, pesAndEs.size() - inFirst, pesAndEs.substr(inFirst));

    ASSERT_FALSE(Feed(first).stopped()) << console.err();
    EXPECT_EQ(a.frame_count, 1);
    EXPECT_EQ(a.time_scale, 0u);  // not whole yet
    ASSERT_FALSE(Feed(second).stopped()) << console.err();
    EXPECT_EQ(a.num_units_in_tick, 1u);
    EXPECT_EQ(a.time_scale, 50u);
    EXPECT_EQ(a.pic_width, 176);
    EXPECT_EQ(a.pic_height, 144);
    EXPECT_EQ(group.packets.size(), 2u);
    EXPECT_EQ(console.err(), "");
}

TEST_F(Analysis, PassthroughKeepsRecordedStreamsOnly)
{
    s.passthrough = true;
    Program(0x06, {{0x06, kData}});
    EXPECT_EQ(s.anc_pid[0], 0x0C06);  // the audio entry becomes a passthrough stream too
    EXPECT_EQ(s.anc_pid[1], 0x0D06);
    ASSERT_FALSE(Feed(ContinuationPacket(kData, 5)).stopped());
    ASSERT_FALSE(Feed(ContinuationPacket(0x1234, 0)).stopped());
    ASSERT_FALSE(Feed(ContinuationPacket(0x1FFF, 0)).stopped());
    ASSERT_EQ(group.packets.size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(group.packets[0][1]) & 0x1F, 0x0D);
    EXPECT_EQ(static_cast<uint8_t>(group.packets[0][2]), 0x06);
    EXPECT_EQ(static_cast<uint8_t>(group.packets[0][3]) & 0x0F, 5);  // counter kept
}

// Where the first audio stream's sound ends: its last time stamp plus the
// frames counted since, across a gap and a PES without a time stamp.
TEST_F(Analysis, SoundEndsWhereTheFramesAfterItsLastTimeStampPlayOut)
{
    Program();
    ASSERT_FALSE(Feed(VideoStart(90000, true, 45000)).stopped());
    // One MP2 frame of 96 bytes (32 kbit/s at 48 kHz): 1152 samples, 2160 ticks.
    std::string frame("\xFF\xFD\x14\x04", 4);
    frame.append(92, '\0');
    const auto audio = [&](int64_t pts, uint8_t counter) {
        PesOptions o;
        o.pid = kAudio;
        o.streamId = 0xC0;
        o.pts = pts;
        o.es = frame;
        o.counter = counter;
        return PesStartPacket(o);
    };
    const struct {
        int64_t pts;
        uint64_t end;
    } steps[] = {{90000, 92160}, {900000, 902160}, {-1, 904320}};
    uint8_t counter = 0;
    for (const auto& step : steps) {
        ASSERT_FALSE(Feed(audio(step.pts, counter++)).stopped());
        EXPECT_EQ(a.audio_end_pts, step.end) << step.pts;
    }
    EXPECT_EQ(a.audio_frame_count, 3);
    EXPECT_EQ(a.first_audio_pts, 90000u);
}

TEST(ReadPesPts, Cases)
{
    TsAnalysis a = DefaultTsAnalysis();
    uint64_t pts = 7;
    EXPECT_EQ(ReadPesPts(a, std::string(15, '\0'), pts), 0x203);
    PesOptions o;
    o.pts = -1;
    const std::string noPts = PesStartPacket(o).substr(4);
    EXPECT_EQ(ReadPesPts(a, noPts, pts), 0x204);
    a.frame_count = 3;
    EXPECT_EQ(ReadPesPts(a, noPts, pts), 0);
    EXPECT_EQ(pts, 7u);
    o.pts = 0x1FFFFFFFFll;
    EXPECT_EQ(ReadPesPts(a, PesStartPacket(o).substr(4), pts), 0);
    EXPECT_EQ(pts, 0x1FFFFFFFFull);
    EXPECT_EQ(a.first_video_pts, 0x1FFFFFFFFull);
    // A PTS flag whose header data is too short to hold one counts as none.
    std::string shortHeader = PesStartPacket(o).substr(4);
    shortHeader[8] = 2;
    pts = 1;
    EXPECT_EQ(ReadPesPts(a, shortHeader, pts), 0);
    EXPECT_EQ(pts, 1u);
}

}  // namespace
}  // namespace kavro::mux
