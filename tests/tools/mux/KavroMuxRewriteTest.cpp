// Transport streams made by ffmpeg, rewritten by the program and judged by
// ffprobe and by a checker written from the standard.
#include <gtest/gtest.h>

#include "support/MediaFixtures.h"
#include "support/MuxTestSupport.h"
#include "support/PacketBuilder.h"
#include "support/TsChecker.h"
#include "tools/mux/MuxText.h"
#include "tools/mux/TsRewriter.h"

namespace kavro::mux {
namespace {

using namespace kavro::mux::test;

// GoogleTest builds a new fixture object for each test, but within one test all Mux calls name the
// same out.ts and run.log. A test must read what it needs from them before it calls Mux again.
class KavroMuxRewrite : public ::testing::Test {
protected:
    ScratchDir dir{"rewrite-e2e"};
    ProgramRun Mux(const std::string& input, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> args = {input, "-l", dir.file("run.log"), "-o", dir.file("out.ts")};
        args.insert(args.end(), options.begin(), options.end());
        return RunProgram(KavroMuxPath(), args);
    }
};

TEST_F(KavroMuxRewrite, FfmpegStreamsPassIndependentChecks)
{
    // The types are those expected in the output's PMT: 0x1B is H.264, 0x24 is HEVC, 0x03 is
    // MPEG-1 audio and 0x06 is private data in PES packets, the type DVB uses for AC-3.
    const struct {
        const char* fixture;
        uint8_t videoType;
        uint8_t audioType;
    } cases[] = {
        {"h264_ac3.ts", 0x1B, 0x06},
        {"h264_mp2.ts", 0x1B, 0x03},
        {"h265_mp2.ts", 0x24, 0x03},
        {"h264.m2ts", 0x1B, 0x06},
    };
    for (const auto& c : cases) {
        const std::string input = Fixture(c.fixture);
        const ProgramRun r = Mux(input);
        ASSERT_EQ(r.exitCode, 0) << c.fixture << r.err;
        // frame counts of video and audio, one a line, video first
        const std::string in = ProbeAll(input, "stream=nb_read_frames");
        const std::string out = dir.file("out.ts");
        // With no line break in the text, find gives npos and substr takes the whole of it.
        const std::string frames = in.substr(0, in.find('\n'));
        EXPECT_EQ(r.out, "frames=" + frames + " fps=25") << c.fixture;
        EXPECT_EQ(ProbeAll(out, "stream=nb_read_frames"), in) << c.fixture;
        // Exact comparison of doubles works here because a multiple of 1/25 has at most two
        // decimals: 30 frames give 1.2 both by division and when read from text.
        EXPECT_EQ(std::stod(Probe(out, "v", "stream=duration")), std::stoi(frames) / 25.0) << c.fixture;
        TsCheckResult check = CheckTransportStream(ReadAll(out), 1);
        // The message after << is evaluated only when the expectation fails, so front() is not
        // reached on an empty list.
        EXPECT_TRUE(check.problems.empty()) << c.fixture << ": " << check.problems.front();
        // The output PIDs do not depend on the input: all four fixtures must give 0x114 for the
        // PMT, 0x214 for video and 0x314 for audio.
        EXPECT_EQ(check.pmtPid, 0x114);
        EXPECT_EQ(check.pcrPid, 0x214);
        EXPECT_GT(check.pcrCount[0x214], 0u);
        // Compared before the lookups below, since operator[] on a standard map adds a missing key
        // and would change the size.
        EXPECT_EQ(check.streams.size(), 2u);
        EXPECT_EQ(check.streams[0x214], c.videoType) << c.fixture;
        EXPECT_EQ(check.streams[0x314], c.audioType) << c.fixture;
        // every audio PES start is preceded by a PCR packet on the audio PID
        EXPECT_EQ(check.pcrCount[0x314], check.pesStarts[0x314]) << c.fixture;
        EXPECT_GT(check.randomAccess[0x214], 0u) << c.fixture;
        EXPECT_NE(ReadAll(dir.file("run.log")).find("\n\n--> Done\n"), std::string::npos);
    }
}

TEST_F(KavroMuxRewrite, AudioOnlyStreamsLastAsLongAsTheirFrames)
{
    const struct {
        const char* fixture;
        uint32_t msPerFrame;  // 1152 or 1536 samples at 48 kHz
    } cases[] = {
        {"mp2_audio.ts", 24},
        {"ac3_audio.ts", 32},
    };
    for (const auto& c : cases) {
        const std::string input = Fixture(c.fixture);
        const ProgramRun r = Mux(input);
        ASSERT_EQ(r.exitCode, 0) << c.fixture << r.err;
        const uint32_t frames = static_cast<uint32_t>(std::stoi(Probe(input, "a", "stream=nb_read_frames", true)));
        // Keeps the comparisons below from passing on a nearly empty fixture.
        EXPECT_GT(frames, 50u) << c.fixture;
        // Without video the program prints a duration instead of a frame count. 100 MP2 frames of
        // 24 ms, for example, must print as 2400 ms.
        EXPECT_EQ(r.out, FormatDuration(frames * c.msPerFrame) + "\n\n") << c.fixture;
        // The opening bracket is part of the search so that a count of 50 cannot match the end of
        // 150.
        EXPECT_NE(ReadAll(dir.file("run.log")).find("(" + std::to_string(frames) + " audio frames)"),
                  std::string::npos)
            << c.fixture;
        EXPECT_EQ(Probe(dir.file("out.ts"), "a", "stream=nb_read_frames", true), std::to_string(frames));
    }
}

TEST_F(KavroMuxRewrite, PcrDistanceOption)
{
    const std::string input = Fixture("h264_ac3.ts");
    ASSERT_EQ(Mux(input).exitCode, 0);
    // Counted now because the next run writes to the same out.ts.
    const size_t every8ms = CheckTransportStream(ReadAll(dir.file("out.ts")), 1).pcrCount[0x214];
    ASSERT_EQ(Mux(input, {"-p", "40"}).exitCode, 0);
    TsCheckResult wide = CheckTransportStream(ReadAll(dir.file("out.ts")), 1);
    EXPECT_TRUE(wide.problems.empty()) << wide.problems.front();
    // A wanted distance five times as long gives fewer PCR packets (not five
    // times fewer: the spacing never goes below 4 packets).
    EXPECT_LT(wide.pcrCount[0x214], every8ms);
    EXPECT_GT(wide.pcrCount[0x214], 0u);
}

TEST_F(KavroMuxRewrite, PcrThatDoesNotRiseStopsTheRun)
{
    // The second video packet with a PCR is sent twice: its PCR repeats.
    const std::string ts = ReadAll(Fixture("h264_mp2.ts"));
    std::string damaged;
    int pcrPackets = 0;
    uint64_t repeated = 0;
    // Copies whole packets of 188 bytes; a shorter rest at the end is dropped.
    for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
        const std::string p = ts.substr(at, 188);
        damaged += p;
        // Bit 0x20 of byte 3 announces an adaptation field, byte 4 is its length and bit 0x10 of
        // byte 5 says that it holds a PCR. With length 0 there is no flags byte, and byte 5 would
        // already be payload.
        const bool pcr = (static_cast<uint8_t>(p[3]) & 0x20) && static_cast<uint8_t>(p[4]) > 0 &&
                         (static_cast<uint8_t>(p[5]) & 0x10);
        // The counter rises only for packets with a PCR, whatever their PID. It passes 3 once, so
        // exactly one packet is doubled.
        if (pcr && ++pcrPackets == 3) {
            repeated = PcrBaseOf(p);
            damaged += p;
        }
    }
    // Still zero if the stream had fewer than three PCR packets, in which case nothing was damaged
    // and the run would prove nothing.
    ASSERT_NE(repeated, 0u);
    const std::string input = dir.file("damaged.ts");
    WriteAll(input, damaged);
    const ProgramRun r = Mux(input);
    // The low byte of 0x0200 is zero, so the eight bits of a plain exit status could not tell this
    // error from success.
    EXPECT_EQ(r.exitCode, 0x0200);  // status byte 255, the full code from the "ExitCode=" line
    const std::string text = std::to_string(repeated) + " <= " + std::to_string(repeated);
    EXPECT_NE(r.err.find("--> ERROR 0x0200 (PCR error; " + text + ")"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string log = ReadAll(dir.file("run.log"));
    EXPECT_EQ(log.find("--> Done"), std::string::npos);
    // Compares from the last error line to the end of the log, so nothing may follow it. Without
    // such a line substr throws and the test fails.
    EXPECT_EQ(log.substr(log.rfind("--> ERROR")), "--> ERROR 0x0200 (PCR error; " + text + ")\n");
}

// The h264_mp2 fixture with one more elementary stream: metadata PES packets
// (stream_type 0x15) on PID 0x300, announced in the PMT with a descriptor.
std::string WithDataStream(const std::string& ts)
{
    std::string out;
    uint8_t cc = 0;
    size_t count = 0;
    for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
        std::string p = ts.substr(at, 188);
        // The PID is 13 bits wide: bytes 0x50 and 0x00 give PID 0x1000, with bit 0x40 marking the
        // start of a section.
        const uint16_t pid = static_cast<uint16_t>((static_cast<uint8_t>(p[1]) & 0x1F) << 8 | static_cast<uint8_t>(p[2]));
        if (pid == 0x1000 && (static_cast<uint8_t>(p[1]) & 0x40)) {
            // The fixed offsets need a PMT packet without an adaptation field and with a pointer
            // byte of 0, so that the section starts at byte 5.
            const size_t length = (static_cast<uint8_t>(p[6]) & 0x0F) << 8 | static_cast<uint8_t>(p[7]);
            std::string section = p.substr(5, 3 + length - 4);  // without the CRC
            // The length is given because the literal holds a zero byte, which would otherwise end
            // the string early.
            section += std::string("\x15\xE3\x00\xF0\x03\x52\x01\x07", 8);  // metadata PES, stream_identifier_descriptor
            // The length field counts what follows its own three header bytes, CRC included. An
            // old length of 23 leaves 22 bytes without the CRC, the new entry makes 30, and 30 - 3
            // + 4 = 31.
            const size_t newLength = section.size() - 3 + 4;
            section[1] = static_cast<char>(0xB0 | (newLength >> 8));
            section[2] = static_cast<char>(newLength & 0xFF);
            // Computed after the length is patched, since the CRC covers the section header too.
            const uint32_t crc = ReferenceCrc32(section);
            for (int i = 3; i >= 0; --i)
                section += static_cast<char>((crc >> (8 * i)) & 0xFF);
            p = p.substr(0, 5) + section;
            // Fills the packet up to 188 bytes. The section may take at most 183 bytes, or the
            // unsigned subtraction wraps round.
            p.append(188 - p.size(), '\xFF');
        }
        out += p;
        if (++count % 20 == 0) {
            PesOptions o;
            o.pid = 0x300;
            o.streamId = 0xBD;
            o.pts = 90000;
            // Continuity is counted for each PID on its own, so this counter rises only with the
            // added packets.
            o.counter = cc++;
            out += PesStartPacket(o);
        }
    }
    return out;
}

TEST_F(KavroMuxRewrite, PassthroughCarriesFurtherStreams)
{
    const std::string input = dir.file("data.ts");
    WriteAll(input, WithDataStream(ReadAll(Fixture("h264_mp2.ts"))));

    const ProgramRun plain = Mux(input);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const TsCheckResult dropped = CheckTransportStream(ReadAll(dir.file("out.ts")), 1);
    EXPECT_EQ(dropped.streams.size(), 2u);
    EXPECT_EQ(dropped.payloadPackets.count(0x300), 0u);

    const ProgramRun pass = Mux(input, {"-passthrough"});
    ASSERT_EQ(pass.exitCode, 0) << pass.err;
    const std::string out = ReadAll(dir.file("out.ts"));
    TsCheckResult check = CheckTransportStream(out, 1);
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
    // This is byte 1 of the output's second packet. 0x40 means that only the payload start bit is
    // set; the error bit would be 0x80.
    EXPECT_EQ(static_cast<uint8_t>(out[188 + 1]), 0x40);  // no error bit on the PAT in this mode
    ASSERT_EQ(check.streams.size(), 3u);
    EXPECT_EQ(check.streams[0x214], 0x1B);
    EXPECT_EQ(check.streams[0x0C03], 0x03);  // the audio becomes passthrough stream 0
    // In both passthrough PIDs the low byte equals the stream type, and the high byte goes up by
    // one from the first stream to the second.
    EXPECT_EQ(check.streams[0x0D15], 0x15);
    EXPECT_EQ(check.esInfo[0x0D15], std::string("\x52\x01\x07", 3));
    EXPECT_GT(check.payloadPackets[0x0D15], 10u);
    EXPECT_EQ(pass.out, "frames=25 fps=25");
    EXPECT_EQ(Probe(dir.file("out.ts"), "v", "stream=nb_read_frames", true), "25");
    const std::string log = ReadAll(dir.file("run.log"));
    EXPECT_NE(log.find("anc00: 0x03 - mp2 audio\nanc01: 0x15 - Metadata carried in PES packets\n"),
              std::string::npos);
}

// The parameter-set readers against ffprobe's view of the same streams.
TEST(ParameterSets, MatchFfprobe)
{
    const struct {
        const char* fixture;
        const char* profileName;
        int profileIdc;
    } cases[] = {{"h264_ac3.ts", "High", 100}, {"h265_mp2.ts", "Main", 1}};
    for (const auto& c : cases) {
        ScratchDir dir("params");
        CapturedConsole console;
        TsAnalysis a = DefaultTsAnalysis();
        MuxSettings s = DefaultMuxSettings();
        const std::string input = Fixture(c.fixture);
        a.input_path = input;
        s.output_path = dir.file("out.ts");
        // Runs the rewriter inside the test process, because the comparisons below read the fields
        // it leaves in the analysis.
        ASSERT_FALSE(RewriteTransportStream(a, s).stopped()) << c.fixture;
        const bool hevc = a.video_stream_type == 0x24;
        EXPECT_EQ(Probe(input, "v", "stream=profile"), c.profileName) << c.fixture;
        EXPECT_EQ(hevc ? a.general_profile_idc : a.profile_idc, c.profileIdc) << c.fixture;
        EXPECT_EQ(std::to_string(hevc ? a.general_level_idc : a.level_idc), Probe(input, "v", "stream=level"))
            << c.fixture;
        EXPECT_EQ(std::to_string(a.pic_width), Probe(input, "v", "stream=coded_width")) << c.fixture;
        EXPECT_EQ(std::to_string(a.pic_height), Probe(input, "v", "stream=coded_height")) << c.fixture;
        // H.264 timing counts two ticks to a frame, HEVC one: 50 ticks a second mean 25 frames in
        // the first case and 50 in the second.
        const double rate = hevc ? static_cast<double>(a.time_scale) / a.num_units_in_tick
                                 : static_cast<double>(a.time_scale) / a.num_units_in_tick / 2;
        EXPECT_EQ(Probe(input, "v", "stream=r_frame_rate"), std::to_string(static_cast<int>(rate)) + "/1")
            << c.fixture;
        // Expected for the HEVC case too, although this flag belongs to the H.264 parameter set.
        EXPECT_EQ(a.frame_mbs_only_flag, 1);
        if (!hevc) {
            EXPECT_EQ(Probe(input, "v", "stream=field_order"), "progressive") << c.fixture;
            EXPECT_EQ(a.pic_struct, 0) << c.fixture;  // x264's pic timing SEI: a frame
        }
    }
}

}  // namespace
}  // namespace kavro::mux
