#include "tools/conv/stream/ProgramStreamAnalyser.h"

#include "tools/conv/stream/FileSummary.h"
#include "tools/conv/stream/PsHeaders.h"
#include "tools/conv/stream/StillMultiplexer.h"
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;

namespace {

// SCR in 90 kHz ticks.
std::string pack(std::uint64_t scr90k, int stuffing = 0)
{
    std::string p = MakePackHeader(scr90k * 300, 3172);
    p[13] = static_cast<char>(0xF8 | stuffing);
    return p + std::string(static_cast<std::size_t>(stuffing), '\xFF');
}

std::string pes(std::uint8_t id, const std::string& payload, std::uint64_t pts = kNoTimestamp,
                std::uint64_t dts = kNoTimestamp)
{
    return MakePesHeader(id, static_cast<std::uint16_t>(payload.size()), 0, pts, dts) + payload;
}

// A whole pack of the given size: pack header and a padding packet.
std::string paddedPack(std::uint64_t scr90k, std::size_t size)
{
    return pack(scr90k) + MakePaddingPackets(static_cast<std::uint16_t>(size - 14), 1);
}

std::string systemHeader(int entries, bool fixed)
{
    // rate_bound, then audio_bound 1 with fixed_flag in bit 1, then the locks and video_bound
    std::string h = Hex("000001BB 00 0C 80 00 01") + static_cast<char>(fixed ? 0x06 : 0x04) + Hex("E1 FF");
    for (int i = 0; i < entries; ++i) h += Hex("E0 E0 E8");
    return h;
}

struct Analysed {
    PsAnalysis a;
    StreamStatus status;
    std::vector<std::string> warnings;
    std::string console;
};

Analysed analyse(const std::string& stream, bool detailed = true, bool dev = false,
                 std::size_t readSize = kPsReadSize)
{
    ScratchDir dir("analyse");
    WriteAll(dir / "in.mpg", stream);
    Analysed r;
    std::ostringstream console;
    StreamContext context;
    context.dev = dev;
    context.out = &console;
    context.warn = [&](std::uint16_t code, const std::string& arg) { r.warnings.push_back(std::to_string(code) + arg); };
    r.status = AnalyseProgramStream(r.a, context, detailed, (dir / "in.mpg").string(), readSize);
    r.console = console.str();
    return r;
}

// A still-picture stream around a stand-in I picture of the given size, and
// the pack plan it was built with.
struct Still {
    std::string bytes;
    StillStreamPlan plan;
};
Still stillStream(std::size_t pictureBytes)
{
    Still still{{}, DefaultPlan()};
    PsAnalysis frame;
    frame.horizontal_size = 720;
    frame.vertical_size = 576;
    std::string es = Hex("000001B8 00 08 00 00 00000100 00 0F FF F8");
    es.resize(pictureBytes, '\x55');
    still.bytes = BuildStillStream(es, still.plan, frame, StreamContext{});
    return still;
}

std::string silentFrames(int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += MakeSilentAudioFrame();
    return out;
}

}  // namespace

TEST(ProgramStreamAnalyser, PackSizesAndScrIntervals)
{
    const Analysed r = analyse(paddedPack(1000, 2048) + paddedPack(4600, 2048) + Hex("000001B9"));
    ASSERT_FALSE(r.status);
    EXPECT_EQ(r.a.pack_count, 2);
    EXPECT_EQ(r.a.max_pack_size, 2048);
    EXPECT_EQ(r.a.min_pack_size, 2048);  // the last pack is measured without the end code
    EXPECT_EQ(r.a.max_scr_interval, 3600);
    EXPECT_EQ(r.a.min_scr_interval, 3600);
    EXPECT_EQ(r.a.max_scr_interval_position, 0u);
    EXPECT_EQ(r.a.max_pack_size_position, 0u);
    EXPECT_TRUE(r.a.program_end_code_seen);
    EXPECT_EQ(r.a.padding_packet_count, 2);
    EXPECT_EQ(r.a.last_scr, 4600u);
    EXPECT_EQ(r.a.program_mux_rate, 3172u);

    // One pack only: both extremes come from the end measurement.
    const Analysed one = analyse(paddedPack(0, 1000));
    EXPECT_EQ(one.a.max_pack_size, 1000);
    EXPECT_EQ(one.a.min_pack_size, 1000);
    EXPECT_FALSE(one.a.program_end_code_seen);
}

TEST(ProgramStreamAnalyser, HeadersAreConsumedByTheirOwnLength)
{
    // Stuffing 3: the next unit is found at 17.
    const Analysed stuffed = analyse(pack(0, 3) + pes(0xBE, "xx") + Hex("000001B9"), true, true);
    EXPECT_NE(stuffed.console.find("0x00000011: 0x000001be\n"), std::string::npos) << stuffed.console;
    EXPECT_EQ(stuffed.a.padding_packet_count, 1);

    // A system header with two entries is 18 bytes whatever header_length says.
    const Analysed sys = analyse(pack(0) + systemHeader(2, true) + pack(100), true, true);
    EXPECT_NE(sys.console.find("0x0000000e: 0x000001bb\n"), std::string::npos) << sys.console;
    EXPECT_NE(sys.console.find("0x00000020: 0x000001ba\n"), std::string::npos) << sys.console;
    EXPECT_EQ(sys.a.system_header_count, 1);
    EXPECT_TRUE(sys.a.fixed_flag);
    EXPECT_EQ(sys.a.pack_count, 2);

    // A system header whose stream entries never end is cut after its largest
    // possible size, so the buffer does not grow with the file.
    const Analysed endless = analyse(pack(0) + systemHeader(0, false) + std::string(200000, '\xFF') + pack(3600));
    EXPECT_FALSE(endless.status);
    EXPECT_EQ(endless.a.system_header_count, 1);
    EXPECT_EQ(endless.a.pack_count, 2);

    // Leading bytes are skipped silently; the first pack's position is their number.
    const Analysed lead = analyse("junk!" + paddedPack(0, 100) + paddedPack(3600, 100));
    EXPECT_EQ(lead.a.max_pack_size_position, 5u);
    EXPECT_TRUE(lead.warnings.empty());
}

TEST(ProgramStreamAnalyser, VideoTimestamps)
{
    const std::string picture = Hex("00000100 00 0F FF F8 00000101 F8 00000101");
    const std::string stream = pack(10000) + pes(0xE0, picture, 9000) + pack(13600) +
                               pes(0xE0, picture, 16200, 12600) + pes(0xE1, "other") + Hex("000001B9");
    const Analysed r = analyse(stream);
    ASSERT_FALSE(r.status);
    EXPECT_EQ(r.a.video_packet_count, 2);
    EXPECT_EQ(r.a.video_pts_count, 2);
    EXPECT_EQ(r.a.video_dts_count, 1);
    EXPECT_EQ(r.a.other_packet_count, 1);
    ASSERT_EQ(r.a.pts_below_scr_positions.size(), 1u);
    EXPECT_EQ(r.a.pts_below_scr_positions[0], 14u);
    EXPECT_EQ(r.a.min_pts_scr_interval, -1000);
    EXPECT_EQ(r.a.max_pts_scr_interval, 2600);
    EXPECT_EQ(r.a.max_pts_interval, 7200);
    EXPECT_EQ(r.a.min_pts_interval, 7200);
    EXPECT_EQ(r.a.last_video_pts, 16200u);
    EXPECT_EQ(r.a.i_picture_count, 2);
}

TEST(ProgramStreamAnalyser, SequenceHeaderAlignment)
{
    const std::string sequence = Hex("000001B3 2D 02 40 33 FF FF E0 18");
    const std::string rest = Hex("000001B8 00 08 00 40 00000100 00 0F FF F8 00000101 F8");
    struct Case { const char* name; std::string stream; bool aligned; };
    const Case cases[] = {
        {"whole in one payload", pack(0) + pes(0xE0, sequence + rest) + pes(0xE0, rest), true},
        // its end only comes with the next packet: judged against that packet's payload
        {"end in the next packet", pack(0) + pes(0xE0, sequence) + pes(0xE0, rest), false},
        {"not at the payload start", pack(0) + pes(0xE0, rest + sequence) + pes(0xE0, rest), false},
    };
    for (const auto& c : cases) {
        ScratchDir dir("aligned");
        WriteAll(dir / "in.mpg", c.stream);
        PsAnalysis a;
        a.sequence_headers_aligned = true;  // as the -check action presets it
        ASSERT_FALSE(AnalyseProgramStream(a, StreamContext{}, true, (dir / "in.mpg").string()));
        EXPECT_EQ(a.sequence_headers_aligned, c.aligned) << c.name;
        EXPECT_EQ(a.sequence_header_count, 1) << c.name;
    }
}

TEST(ProgramStreamAnalyser, AudioFrames)
{
    // Three silent frames split over two packets: the split one counts when complete.
    const std::string frames = silentFrames(3);
    const Analysed split = analyse(pack(0) + pes(0xC0, frames.substr(0, 300), 3600) + pack(10) +
                              pes(0xC0, frames.substr(300)) + pes(0xC1, frames));
    ASSERT_FALSE(split.status);
    EXPECT_EQ(split.a.audio_frame_count, 3);
    EXPECT_EQ(split.a.audio_packet_count, 2);
    EXPECT_EQ(split.a.audio_pts_count, 1);
    EXPECT_EQ(split.a.other_packet_count, 1);
    EXPECT_EQ(split.a.audio_bitrate_index, 4);
    EXPECT_EQ(split.a.audio_sampling_frequency, 1);
    EXPECT_TRUE(split.a.audio_sync_error_positions.empty());

    // bitrate_index 0 with padding_bit 1 is a 1-byte frame; without padding it has no length.
    const Analysed tiny = analyse(pack(0) + pes(0xC0, Hex("FF FD 02 00")));
    EXPECT_FALSE(tiny.status);
    EXPECT_EQ(tiny.a.audio_frame_count, 1);
    const Analysed corrupt = analyse(pack(0) + pes(0xC0, Hex("FF FD 00 00 00")));
    ASSERT_TRUE(corrupt.status);
    EXPECT_EQ(corrupt.status->code, 0x0412);

    // A header without the syncword is recorded with the packet's position.
    const Analysed nosync = analyse(pack(0) + pes(0xC0, Hex("7F FD 44 00") + std::string(188, '\0')));
    ASSERT_EQ(nosync.a.audio_sync_error_positions.size(), 1u);
    EXPECT_EQ(nosync.a.audio_sync_error_positions[0], 14u);
}

TEST(ProgramStreamAnalyser, StoppingErrors)
{
    const Analysed mpeg1 = analyse(Hex("000001BA 21 00 01 00 01 80 00 01 00 00 00 00"));
    ASSERT_TRUE(mpeg1.status);
    EXPECT_EQ(mpeg1.status->code, 0x0405);

    PsAnalysis folder;
    EXPECT_FALSE(AnalyseProgramStream(folder, StreamContext{}, true, ScratchDir("folder").path().string()));
    EXPECT_EQ(folder.pack_count, 0);

    const Analysed elementary = analyse(Hex("000001B3 2D 02 40 33 FF FF E0 18"));
    ASSERT_TRUE(elementary.status);
    EXPECT_EQ(elementary.status->code, 0x0411);
    EXPECT_EQ(elementary.status->argument, "0x0");
}

TEST(ProgramStreamAnalyser, ProgressFigures)
{
    std::string stream;
    while (stream.size() < 3 * kPsChunkSize) stream += paddedPack(stream.size(), 2048);
    const Analysed r = analyse(stream);
    EXPECT_EQ(r.console, "\r0%\r33%\r66%\r100%\n\n");
    EXPECT_EQ(r.a.pack_count, 96);

    const Analysed small = analyse(paddedPack(0, 2048));
    EXPECT_EQ(small.console, "\n\n");

    // More chunks than per cent steps: each figure is printed once, in order.
    std::string large;
    while (large.size() < 230 * kPsChunkSize) large += paddedPack(large.size(), 2048);
    std::string expected;
    for (int percent = 0; percent <= 100; ++percent) expected += "\r" + std::to_string(percent) + "%";
    EXPECT_EQ(analyse(large).console, expected + "\n\n");
}

// The file is read in blocks of any size, yet the parsers see the same chunks:
// records, reports, developer traces (which show every retry at a chunk end),
// errors and the quick check's stop must not depend on the block size.
TEST(ProgramStreamAnalyser, ReadSizeChangesNoResult)
{
    const Still built = stillStream(150000);
    std::string clean;
    while (clean.size() < 9 * kPsChunkSize) clean += built.bytes;
    std::string junk = clean;
    junk.insert(3 * kPsChunkSize - 5, std::string(70001, '\x07'));  // junk across chunk ends
    std::string badCode = clean;
    badCode[built.plan.pack_size * 40 + 3] = '\x42';
    const std::string cases[] = {clean, clean.substr(0, clean.size() - 12345), junk, badCode,
                                 clean.substr(0, kPsChunkSize * 4)};
    const std::size_t readSizes[] = {kPsChunkSize, 3 * kPsChunkSize + 4097, 1 << 20, 64 << 20};
    for (const std::string& stream : cases) {
        for (const bool detailed : {true, false}) {
            const Analysed reference = analyse(stream, detailed, true, kPsChunkSize);
            for (const std::size_t readSize : readSizes) {
                SCOPED_TRACE(testing::Message() << "size " << stream.size() << " detailed " << detailed
                                                << " read " << readSize);
                const Analysed r = analyse(stream, detailed, true, readSize);
                EXPECT_EQ(r.console, reference.console);
                EXPECT_EQ(BuildFileSummary(r.a), BuildFileSummary(reference.a));
                EXPECT_EQ(r.a.ps_position, reference.a.ps_position);
                EXPECT_EQ(r.a.pack_count, reference.a.pack_count);
                EXPECT_EQ(r.warnings, reference.warnings);
                ASSERT_EQ(r.status.has_value(), reference.status.has_value());
                if (r.status) {
                    EXPECT_EQ(r.status->code, reference.status->code);
                }
            }
        }
    }
}

TEST(ProgramStreamAnalyser, QuickCheckStopsAfterTheFirstUsefulChunk)
{
    const std::string still = stillStream(60000).bytes;
    std::string stream = still + still + still;
    const Analysed quick = analyse(stream, false);
    EXPECT_EQ(quick.a.i_picture_count, 1);
    EXPECT_LT(quick.a.pack_count, 40);
    EXPECT_EQ(quick.console, "");
    const Analysed full = analyse(stream, true);
    EXPECT_EQ(full.a.i_picture_count, 3);
    EXPECT_EQ(full.a.audio_frame_count, 3 * 41);
}

TEST(ProgramStreamAnalyser, CorruptInputNeverCrashes)
{
    const Still built = stillStream(20000);
    const std::string& still = built.bytes;
    const StillStreamPlan& plan = built.plan;

    // Truncated inside a pack, garbage appended, a bad start code in the middle.
    const Analysed truncated = analyse(still.substr(0, still.size() / 2 + 77));
    EXPECT_FALSE(truncated.status);
    EXPECT_GT(truncated.a.pack_count, 0);
    const Analysed appended = analyse(still + std::string(5000, '\xFF') + "tail");
    EXPECT_FALSE(appended.status);
    EXPECT_EQ(appended.a.audio_frame_count, 41);
    std::string badCode = still;
    badCode[plan.pack_size * 3 + 3] = '\x42';  // a pack header turned into a slice start code
    const Analysed bad = analyse(badCode);
    ASSERT_TRUE(bad.status);
    EXPECT_EQ(bad.status->code, 0x0411);

    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(1 + random() % 20000, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        // Sprinkle start codes so the parsers are reached.
        for (int i = 0; i < 40 && bytes.size() > 8; ++i) {
            const std::size_t at = random() % (bytes.size() - 4);
            const char ids[] = {'\xBA', '\xBB', '\xE0', '\xC0', '\xBE', '\xB9'};
            bytes.replace(at, 4, std::string("\x00\x00\x01", 3) + ids[random() % 6]);
        }
        const Analysed r = analyse(random() % 2 ? bytes : still.substr(0, random() % still.size()) + bytes);
        EXPECT_LE(r.a.ps_position, bytes.size() + still.size());
    }
}
