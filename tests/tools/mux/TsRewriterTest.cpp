#include "tools/mux/TsRewriter.h"

#include <gtest/gtest.h>

#include <random>

#include "support/MediaFixtures.h"
#include "support/MuxTestSupport.h"
#include "support/PacketBuilder.h"
#include "support/TsChecker.h"

namespace kavro::mux {
namespace {

using namespace kavro::mux::test;

uint16_t PidOf(const std::string& p)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(p[1]) & 0x1F) << 8 | static_cast<uint8_t>(p[2]));
}

std::vector<std::string> Packets(const std::string& bytes)
{
    std::vector<std::string> out;
    for (size_t at = 0; at + 188 <= bytes.size(); at += 188)
        out.push_back(bytes.substr(at, 188));
    return out;
}

PacketGroup VideoGroup(size_t n, uint64_t prev, uint64_t cur)
{
    PacketGroup g;
    for (size_t i = 0; i < n; ++i)
        g.packets.push_back(ContinuationPacket(0x214, 0));
    g.has_video = true;
    g.prev_pcr = prev;
    g.cur_pcr = cur;
    return g;
}

TEST(EmitPacketGroup, PcrSpacingTable)
{
    const struct {
        size_t n;
        uint64_t delta;
        uint64_t spacing;
        uint64_t step;
        uint64_t opcr;
    } cases[] = {
        {1000, 36000, 20, 720, 34},   // 720 / 21
        {10, 36000, 4, 14400, 100},   // spacing raised to 4, OPCR capped
        {200, 1800, 80, 720, 8},      // ceil(200*720/1800) = 80; 720 / 81
    };
    for (const auto& c : cases) {
        const MuxSettings s = DefaultMuxSettings();
        EmitterState e;
        PacketGroup g = VideoGroup(c.n, 900000, 900000 + c.delta);
        const std::vector<std::string> out = Packets(EmitPacketGroup(s, g, e));
        EXPECT_TRUE(g.packets.empty());
        size_t pcrs = 0;
        size_t videoSeen = 0;
        for (const auto& p : out) {
            const bool pcrPacket = (static_cast<uint8_t>(p[3]) & 0x30) == 0x20;
            if (pcrPacket) {
                EXPECT_EQ(videoSeen % c.spacing, 0u) << c.n;
                EXPECT_EQ(PcrBaseOf(p), 900000 + pcrs * c.step) << c.n;
                EXPECT_EQ(OpcrBaseOf(p), c.opcr) << c.n;
                ++pcrs;
            } else {
                ++videoSeen;
            }
        }
        EXPECT_EQ(pcrs, (c.n + c.spacing - 1) / c.spacing) << c.n;
        EXPECT_EQ(videoSeen, c.n);
    }
}

TEST(EmitPacketGroup, OpcrOnlyFallsAndCountersRunOn)
{
    const MuxSettings s = DefaultMuxSettings();
    EmitterState e;
    PacketGroup small = VideoGroup(200, 0, 1800);  // OPCR 8
    std::string all = EmitPacketGroup(s, small, e);
    PacketGroup large = VideoGroup(1000, 1800, 37800);  // would be 34
    const std::vector<std::string> second = Packets(EmitPacketGroup(s, large, e));
    EXPECT_EQ(OpcrBaseOf(second[0]), 8u);
    all += second[0];
    // Video counters run 1, 2, ... across groups; PCR packets repeat the last one.
    int expected = 0;
    for (const auto& p : Packets(all)) {
        const int cc = static_cast<uint8_t>(p[3]) & 0x0F;
        if ((static_cast<uint8_t>(p[3]) & 0x10) != 0)
            expected = (expected + 1) & 0x0F;
        EXPECT_EQ(cc, expected);
    }
}

TEST(EmitPacketGroup, GroupsWithoutVideo)
{
    const MuxSettings s = DefaultMuxSettings();
    EmitterState e;
    PacketGroup empty;
    EXPECT_EQ(EmitPacketGroup(s, empty, e), "");
    PacketGroup audio;
    audio.prev_pcr = 5000;
    audio.cur_pcr = 9000;
    for (int i = 0; i < 4; ++i)
        audio.packets.push_back(i % 2 == 0 ? PesStartPacket({0x314, 0xC0, 1, -1, false, "", 0})
                                           : ContinuationPacket(0x314, 0));
    const std::vector<std::string> out = Packets(EmitPacketGroup(s, audio, e));
    // one PCR packet first, then before each audio PES start an interpolated
    // PCR on the audio PID
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(PidOf(out[0]), 0x214);
    EXPECT_EQ(PcrBaseOf(out[0]), 5000u);
    EXPECT_EQ(OpcrBaseOf(out[0]), 10u);
    EXPECT_EQ(PidOf(out[1]), 0x314);
    EXPECT_EQ(PcrBaseOf(out[1]), 5000u);
    EXPECT_EQ(PidOf(out[4]), 0x314);
    EXPECT_EQ(PcrBaseOf(out[4]), 5000u + 4000u * 2 / 4);
    EXPECT_EQ(static_cast<uint8_t>(out[2][3]) & 0x0F, 1);  // first audio payload: counter 1
    EXPECT_EQ(static_cast<uint8_t>(out[4][3]) & 0x0F, 2);  // the PCR repeats the counter
    EXPECT_EQ(static_cast<uint8_t>(out[5][3]) & 0x0F, 3);
}

class Rewrite : public ::testing::Test {
protected:
    ScratchDir dir{"rewrite"};
    CapturedConsole console;
    TsAnalysis a = DefaultTsAnalysis();
    MuxSettings s = DefaultMuxSettings();

    MuxStatus RunOn(const std::string& bytes)
    {
        WriteAll(dir.file("in.ts"), bytes);
        a.input_path = dir.file("in.ts");
        s.output_path = dir.file("out.ts");
        s.log_path = dir.file("log.txt");
        return RewriteTransportStream(a, s);
    }
};

// The pass reads and writes in large blocks but takes the packets in the same
// chunks whatever the block size: the output, the analysis and the messages
// must not change with it, on good input and after lost sync alike.
TEST_F(Rewrite, BlockSizeChangesNoByte)
{
    const std::string longStream = ReadAll(Fixture("h264_mp2_long.ts"));
    ASSERT_GT(longStream.size(), 10u * 65536);
    std::string lostSync = longStream;
    lostSync[188 * (lostSync.size() / 188 * 2 / 3)] = 0x00;
    const std::string inputs[] = {longStream, ReadAll(Fixture("h264_ac3.ts")), ReadAll(Fixture("h265_mp2.ts")),
                                  ReadAll(Fixture("h264.m2ts")), ReadAll(Fixture("mp2_audio.ts")),
                                  longStream.substr(0, 65536 * 7 + 1000), lostSync};
    const size_t blockSizes[] = {188, 4096, 65536, 65536 * 3 + 100, kRewriteBlockSize, 16u << 20};
    for (const std::string& input : inputs) {
        WriteAll(dir.file("in.ts"), input);
        std::string reference;
        for (const size_t blockSize : blockSizes) {
            SCOPED_TRACE(testing::Message() << "input of " << input.size() << " bytes, block " << blockSize);
            CapturedConsole own;
            TsAnalysis analysis = DefaultTsAnalysis();
            MuxSettings settings = DefaultMuxSettings();
            analysis.input_path = dir.file("in.ts");
            settings.output_path = dir.file("out.ts");
            settings.log_path = dir.file("log.txt");
            const MuxStatus status = RewriteTransportStream(analysis, settings, blockSize);
            std::string result = ReadAll(dir.file("out.ts"));
            result += "|" + std::to_string(status.code()) + "|" + std::to_string(analysis.frame_count) + "|" +
                      std::to_string(analysis.audio_frame_count) + "|" + std::to_string(analysis.last_pcr) + "|" +
                      own.err();
            if (reference.empty())
                reference = result;
            else
                EXPECT_TRUE(result == reference);
        }
        EXPECT_GT(reference.size(), input.size() / 2);
    }
}

TEST_F(Rewrite, LostSyncAndGarbage)
{
    std::string bytes = ReadAll(Fixture("h264_mp2.ts"));
    bytes[188 * 300] = 0x00;  // packet 300 loses its sync byte
    EXPECT_EQ(RunOn(bytes).code(), 0x0205);
    EXPECT_EQ(console.err(), "--> ERROR 0x0205 (lost ts packet sync)\n");
    // What was written before the loss is no stream a device should get: no output.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.ts")));
    EXPECT_EQ(RunOn("garbage, not a stream").code(), 0x0205);
    EXPECT_EQ(RunOn("").code(), 0x0205);
}

TEST_F(Rewrite, OutputOverTheInputIsRefused)
{
    const std::string bytes = ReadAll(Fixture("h264_mp2.ts"));
    WriteAll(dir.file("in.ts"), bytes);
    a.input_path = dir.file("in.ts");
    s.output_path = dir.path().string() + "/./in.ts";
    EXPECT_EQ(RewriteTransportStream(a, s).code(), 0x0004);
    EXPECT_EQ(ReadAll(dir.file("in.ts")), bytes);
    EXPECT_NE(console.err().find("--> ERROR 0x0004 (couldn't open output file "), std::string::npos);
}

// Nothing of the stream would survive the analysis, or only its sound while
// its picture is of a kind the devices do not play: the pass stops and leaves
// no output (not a start packet alone that nothing can play).
TEST_F(Rewrite, StreamsWithoutAPlayableProgrammeLeaveNoOutput)
{
    std::string packets;
    for (int i = 0; i < 50; ++i)
        packets += ContinuationPacket(0x100, static_cast<uint8_t>(i));
    const struct {
        const char* name;
        std::string bytes;
        uint16_t code;
    } cases[] = {
        {"no PAT", packets, 0x0206},
        {"no PMT", PatPacket(0x1000) + packets, 0x0208},
        {"MPEG-2 video", PatPacket(0x1000) + PmtPacket(0x1000, 0x100, {{0x02, 0x100}, {0x03, 0x101}}) + packets,
         0x0210},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.file("out.ts"));
        EXPECT_EQ(RunOn(c.bytes).code(), c.code);
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.ts")));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "in.ts and the log only";
    }
}

TEST_F(Rewrite, DamagedProgramsStopInsteadOfSucceeding)
{
    // A stream whose PCR PID carries no PCR at all, and one whose PMT entry
    // claims more descriptor bytes than the section holds.
    auto video = [](int64_t pts, uint8_t counter) {
        PesOptions o;
        o.pid = 0x100;
        o.pts = pts;
        o.rai = true;
        o.counter = counter;
        o.es = AvcAccessUnitStart();
        return PesStartPacket(o);
    };
    std::string noPcr = PatPacket(0x1000) + PmtPacket(0x1000, 0x100, {{0x1B, 0x100}, {0x03, 0x101}});
    for (uint8_t i = 0; i < 10; ++i)
        noPcr += video(90000 + 3600 * i, i);
    std::string badPmt = PatPacket(0x1000);
    std::string pmt = PmtPacket(0x1000, 0x100, {{0x03, 0x101}, {0x1B, 0x100}});
    pmt[4 + 1 + 3 + 9 + 5 + 4] = 0x30;  // ES_info_length of the second entry (low byte)
    badPmt += pmt;
    badPmt += PcrOnlyPacket(0x100, 1000) + video(90000, 0) + PcrOnlyPacket(0x100, 4600);

    const struct {
        const char* what;
        std::string bytes;
        uint16_t code;
        std::string err;
    } cases[] = {
        {"no PCR", noPcr, 0x0200, "--> ERROR 0x0200 (PCR error; no PCR on PID 0x0100)\n"},
        {"PMT overrun", badPmt, 0x0208, "--> ERROR 0x0208 (while reading PMT)\n"},
    };
    for (const auto& c : cases) {
        CapturedConsole own;
        a = DefaultTsAnalysis();  // one run per analysis, as in the program
        s = DefaultMuxSettings();
        EXPECT_EQ(RunOn(c.bytes).code(), c.code) << c.what;
        EXPECT_EQ(own.err(), c.err) << c.what;
    }
}

// A PCR past the PTS of the video PES before it: the picture arrives after
// its time. In a stream as it came that is a warning; in one KavroMux made
// itself (a still) it is a failed run, with no output beside its error line.
TEST_F(Rewrite, LatePesFailsOnlyAStreamMadeHere)
{
    auto video = [](int64_t pts, uint8_t counter) {
        PesOptions o;
        o.pid = 0x100;
        o.pts = pts;
        o.rai = true;
        o.counter = counter;
        o.es = AvcAccessUnitStart();
        return PesStartPacket(o);
    };
    std::string late = PatPacket(0x1000) + PmtPacket(0x1000, 0x100, {{0x1B, 0x100}});
    late += PcrOnlyPacket(0x100, 1000) + video(90000, 0) + PcrOnlyPacket(0x100, 95000) + video(93600, 1) +
            PcrOnlyPacket(0x100, 96000);
    for (const bool converted : {false, true}) {
        SCOPED_TRACE(converted ? "converted here" : "as it came");
        CapturedConsole own;
        a = DefaultTsAnalysis();
        s = DefaultMuxSettings();
        a.input_converted = converted ? 1 : 0;
        std::filesystem::remove(dir.file("out.ts"));
        EXPECT_EQ(RunOn(late).code(), converted ? 0x0201 : 0);
        EXPECT_NE(own.err().find("--> ERROR 0x0201 (TS is invalid; PCR(95000) > vPTS(90000))"), std::string::npos)
            << own.err();
        EXPECT_EQ(std::filesystem::exists(dir.file("out.ts")), !converted);
    }
}

TEST_F(Rewrite, M2tsPrefixesAreDropped)
{
    ASSERT_FALSE(RunOn(ReadAll(Fixture("h264.m2ts"))).stopped());
    EXPECT_EQ(a.packet_size, 192);
    const std::string out = ReadAll(dir.file("out.ts"));
    const TsCheckResult check = CheckTransportStream(out, 1);
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
    EXPECT_EQ(a.frame_count, 25);
}

TEST_F(Rewrite, ExactMultipleOfTheBlockSize)
{
    std::string bytes = ReadAll(Fixture("h264_mp2.ts"));
    ASSERT_GT(bytes.size(), 65536u);
    bytes.resize(65536u);  // the last read finds nothing; an incomplete packet is discarded
    ASSERT_FALSE(RunOn(bytes).stopped());
    const TsCheckResult check = CheckTransportStream(ReadAll(dir.file("out.ts")), 1);
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
}

TEST_F(Rewrite, DamagedStreamsNeverCrash)
{
    const std::string good = ReadAll(Fixture("h264_mp2.ts"));
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
        std::string bytes = good.substr(0, 188 * 400);
        const int kind = round % 4;
        for (size_t at = 0; at + 188 <= bytes.size(); at += 188) {
            const unsigned r = random();
            if (kind == 0 && r % 7 == 0)  // lost packets
                bytes.replace(at, 188, ContinuationPacket(0x1FFF, 0));
            else if (kind == 1 && r % 5 == 0)  // broken counters and flags
                bytes[at + 3] = static_cast<char>(random());
            else if (kind == 2 && r % 3 == 0)  // random bytes after the sync byte
                for (size_t i = 1; i < 188; ++i)
                    bytes[at + i] = static_cast<char>(random());
            else if (kind == 3 && at == 0)  // no PAT at all
                bytes.replace(at, 188, ContinuationPacket(0x1FFF, 0));
        }
        a = DefaultTsAnalysis();
        s = DefaultMuxSettings();
        const MuxStatus st = RunOn(bytes);
        if (!st.stopped()) {
            const std::string out = ReadAll(dir.file("out.ts"));
            EXPECT_EQ(out.size() % 188, 0u) << round;
        }
    }
}

}  // namespace
}  // namespace kavro::mux

namespace kavro::mux {
namespace {

// An H.264 access unit of one field: AUD, (SPS for the first), a picture
// timing SEI with the given pic_struct, a slice.
std::string FieldAccessUnit(bool first, int picStruct)
{
    std::string au("\x00\x00\x00\x01\x09\x10", 6);
    if (first) {
        // Main profile, 120x34 map units of field pairs (1920x1088), frame_mbs_only 0,
        // VUI: timing 1/50 fixed, pic_struct_present_flag 1.
        const std::string bits = "1 1 1 1 010 0 0000001111000 00000100010 0 0 1 0 1 0 0 0 0 1" +
                                 std::string(31, '0') + "1" + std::string(26, '0') + "110010" + "1 0 0 1 0 1";
        std::string packed;
        std::string b;
        for (char c : bits)
            if (c != ' ')
                b += c;
        b.append((8 - b.size() % 8) % 8, '0');
        for (size_t i = 0; i < b.size(); i += 8)
            packed += static_cast<char>(std::stoi(b.substr(i, 8), nullptr, 2));
        std::string escaped;
        int zeros = 0;
        for (char c : packed) {
            if (zeros >= 2 && static_cast<uint8_t>(c) <= 3) {
                escaped += '\x03';
                zeros = 0;
            }
            escaped += c;
            zeros = c == 0 ? zeros + 1 : 0;
        }
        au += std::string("\x00\x00\x00\x01\x67\x4D\x00\x28", 8) + escaped;
    }
    au += std::string("\x00\x00\x00\x01\x06\x01\x01", 7);
    au += static_cast<char>(picStruct << 4);
    au += '\x80';
    au += first ? std::string("\x00\x00\x00\x01\x65\x88", 6) : std::string("\x00\x00\x00\x01\x41\x9A", 6);
    return au;
}

TEST_F(Rewrite, FieldCodedVideoCountsFrames)
{
    std::string bytes = PatPacket(0x1000) + PmtPacket(0x1000, 0x100, {{0x1B, 0x100}});
    uint8_t cc = 0;
    for (int i = 0; i < 4; ++i) {
        PesOptions o;
        o.pid = 0x100;
        o.pts = 90000 + 1800 * i;
        o.pcr = 45000 + 1800 * i;
        o.rai = i == 0;
        o.counter = cc++;
        o.es = FieldAccessUnit(i == 0, i % 2 == 0 ? 1 : 2);
        bytes += PesStartPacket(o) + ContinuationPacket(0x100, cc++);
    }
    ASSERT_FALSE(RunOn(bytes).stopped()) << console.err();
    EXPECT_EQ(a.frame_mbs_only_flag, 0);
    EXPECT_EQ(a.pic_struct, 1);
    EXPECT_EQ(a.pic_struct_changed, 1);
    EXPECT_EQ(a.frame_count, 2);  // four fields
    EXPECT_EQ(a.duration_ms, 80);
    const std::string out = ReadAll(dir.file("out.ts"));
    EXPECT_EQ(out.substr(23, 4), std::string("\x02\x00\x00\x00", 4));  // the start packet's count
    const TsCheckResult check = CheckTransportStream(out, 1);
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
}

}  // namespace
}  // namespace kavro::mux
