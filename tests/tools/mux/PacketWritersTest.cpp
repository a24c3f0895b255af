#include "tools/mux/PacketWriters.h"

#include <gtest/gtest.h>

#include "support/MuxTestSupport.h"
#include "support/TsChecker.h"
#include "tools/shared/PesTimestamp.h"

namespace kavro::mux {
namespace {

using test::CapturedConsole;

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Stuffing(size_t n)
{
    return std::string(n * 2, 'f');
}

TEST(PacketWriters, PatGoldenBytes)
{
    MuxSettings s = DefaultMuxSettings();
    // CRC 25342010 computed independently of the code under test.
    const std::string expected = "47c00010" "00" "00b00d029ac3000000" "01e114" "25342010" + Stuffing(167);
    EXPECT_EQ(Hex(BuildPat(s)), expected);
    s.passthrough = true;
    EXPECT_EQ(Hex(BuildPat(s)).substr(0, 8), "47400010");
}

TEST(PacketWriters, PmtGoldenBytes)
{
    MuxSettings s = DefaultMuxSettings();
    TsAnalysis a = DefaultTsAnalysis();
    s.video_stream_type = 0x1B;
    s.audio_stream_type = {0x03, 0x06};
    a.video_es_info = "ignored outside passthrough";
    const std::string expected = "47c11410" "00" "02b01f0001c30000e214f000" "1be214f000" "03e314f000"
                                 "06f314f0036a0100" "fb789a13" + Stuffing(188 - 4 - 1 - 34);
    EXPECT_EQ(Hex(BuildPmt(s, a)), expected);
}

TEST(PacketWriters, PmtWithEmptyLoop)
{
    const MuxSettings s = DefaultMuxSettings();
    const std::string pmt = BuildPmt(s, DefaultTsAnalysis());
    EXPECT_EQ(Hex(pmt.substr(0, 21)), "47c114100002b00d0001c30000e214f00081c40717");
}

TEST(PacketWriters, PmtPassthroughEntriesAndSplitting)
{
    MuxSettings s = DefaultMuxSettings();
    s.passthrough = true;
    s.video_stream_type = 0x24;
    TsAnalysis a = DefaultTsAnalysis();
    a.video_es_info = std::string("\x05\x04HEVC", 6);
    a.anc_es_entries.push_back(std::string("\x06\xE1\x01\xF0\x02\x56\x00", 7));
    s.anc_pid[0] = 0x0C06;
    const std::string one = BuildPmt(s, a);
    ASSERT_EQ(one.size(), 188u);
    EXPECT_EQ(static_cast<uint8_t>(one[1]), 0x41);  // no error bit in passthrough mode
    EXPECT_NE(one.find(std::string("\x24\xE2\x14\xF0\x06\x05\x04HEVC", 11)), std::string::npos);
    EXPECT_NE(one.find(std::string("\x06\xEC\x06\xF0\x02\x56\x00", 7)), std::string::npos);  // SetEntryPid

    // The payload stream is the pointer byte, the 3-byte section head, the
    // body and the CRC: a body of 176 bytes fills one packet exactly; one
    // byte more needs two packets.
    const auto pmtWithBody = [&](size_t bodyBytes) {
        TsAnalysis b = DefaultTsAnalysis();
        MuxSettings p = s;
        p.video_stream_type = 0;
        // header 9 + entry 5 + descriptors
        b.anc_es_entries = {std::string("\x06\xE1\x01\xF0", 4) + static_cast<char>(bodyBytes - 14) +
                            std::string(bodyBytes - 14, 'x')};
        return BuildPmt(p, b);
    };
    const std::string full = pmtWithBody(176);
    ASSERT_EQ(full.size(), 188u);
    EXPECT_NE(full.back(), '\xFF');
    const std::string two = pmtWithBody(177);
    ASSERT_EQ(two.size(), 376u);
    EXPECT_EQ(static_cast<uint8_t>(two[188 + 1]) & 0x40, 0);  // continuation: no unit start
    EXPECT_EQ(static_cast<uint8_t>(two[188 + 3]), 0x11);      // counter 1
    EXPECT_EQ(two.substr(188 + 5), std::string(183, '\xFF'));
    // The two packets hold a section with a valid CRC.
    const std::string section = full.substr(5);
    EXPECT_EQ(test::ReferenceCrc32(section), 0u);
}

TEST(PacketWriters, PcrPacketGoldenBytes)
{
    // PCR base 0x1_2345_6789 (33 bits), OPCR 34.
    const std::string p = BuildPcrPacket(0x214, 7, 0x123456789ull, 34);
    EXPECT_EQ(Hex(p.substr(0, 18)), "47021427" "b7" "18" "91a2b3c4fe00" "000000117e00");
    EXPECT_EQ(p.substr(18), std::string(170, '\xFF'));
}

TEST(PacketWriters, StartPacketWithVideo)
{
    CapturedConsole console;
    MuxSettings s = DefaultMuxSettings();
    s.video_stream_type = 0x1B;
    TsAnalysis a = DefaultTsAnalysis();
    a.video_stream_type = 0x1B;
    a.num_units_in_tick = 1;
    a.time_scale = 50;
    a.frame_count = 25;
    a.first_video_pts = 97200;
    a.first_pcr = 45000;
    std::string p;
    ASSERT_FALSE(BuildStartPacket(s, a, p).stopped());
    EXPECT_EQ(a.duration_ms, 1000);
    EXPECT_DOUBLE_EQ(a.fps, 25.0);
    EXPECT_EQ(a.next_pts, 97200u + 90000u);
    // start 97200 and end 187200 in PES time stamp form (computed independently)
    EXPECT_EQ(Hex(p.substr(0, 27)), "47821420" "b7" "12" "000057e47e00" "0e"
                                    "410005f761" "51000bb681" "19000000");
    EXPECT_EQ(p.substr(27), std::string(161, '\xFF'));
}

// Sound that begins before the first picture or plays on past the last is
// part of the clip: the count covers the whole span in pictures, from the
// earliest stamp, to within one 24 ms sound frame; sound within the pictures,
// or within one such frame of them, leaves them as counted.
TEST(PacketWriters, StartPacketCountsTheWholeSpanOfPictureAndSound)
{
    CapturedConsole console;
    MuxSettings s = DefaultMuxSettings();
    s.video_stream_type = 0x1B;
    constexpr uint64_t kClock = uint64_t{1} << 33;
    const struct Case {
        const char* what;
        uint64_t firstPicture;
        uint64_t soundFrom;  // 0: no sound
        uint64_t soundTo;
        uint32_t count;
        uint64_t start;
    } cases[] = {
        // 250 pictures at 25 a second: 10 s, 900000 ticks from 126000.
        {"no sound", 126000, 0, 0, 250, 126000},
        {"sound within the pictures", 126000, 126900, 1026000, 250, 126000},
        {"sound a little early, the pictures' end", 126902, 126000, 1026000, 250, 126902},
        {"sound 0.5 s late, playing 10.008 s", 126000, 171000, 171000 + 900720, 263, 126000},
        {"sound 0.488 s longer", 126902, 126000, 126000 + 943920, 262, 126000},
        {"sound 0.5 s before the pictures", 171000, 126000, 1026000, 262, 126000},
        {"sound 25 ms past the pictures", 126000, 126000, 1026000 + 2250, 251, 126000},
        {"sound 20 ms past the pictures, within its last frame", 126000, 126000, 1026000 + 1800, 250, 126000},
        {"sound on past the clock's end", kClock - 45000, kClock - 45000, 855000 + 50400, 264, kClock - 45000},
        {"sound 1 s early, from before the clock's end", 45000, kClock - 45000, 945000, 275, kClock - 45000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TsAnalysis a = DefaultTsAnalysis();
        a.video_stream_type = 0x1B;
        a.num_units_in_tick = 1;
        a.time_scale = 50;
        a.frame_count = 250;
        a.first_video_pts = c.firstPicture;
        a.first_audio_pts = c.soundFrom;
        a.audio_end_pts = c.soundTo;
        std::string p;
        ASSERT_FALSE(BuildStartPacket(s, a, p).stopped());
        uint32_t count = 0;
        for (int i = 0; i < 4; ++i)
            count |= static_cast<uint32_t>(static_cast<uint8_t>(p[23 + i])) << (8 * i);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(Hex(p.substr(13, 5)), Hex(kavro::tools::PesTimestampBytes(0x4, c.start)));
        EXPECT_EQ(a.next_pts, c.start + uint64_t{c.count} * 3600);
        // The pictures' own time stays what the report and the caller read.
        EXPECT_EQ(a.duration_ms, 10000);
    }
}

TEST(PacketWriters, StartPacketCases)
{
    CapturedConsole console;
    MuxSettings s = DefaultMuxSettings();
    TsAnalysis audio = DefaultTsAnalysis();
    audio.audio_pes_count[0] = 100;
    audio.first_audio_pts = 1000;
    std::string p;
    ASSERT_FALSE(BuildStartPacket(s, audio, p).stopped());
    EXPECT_EQ(audio.next_pts, 1000u + 216000u);
    EXPECT_EQ(audio.duration_ms, 2400);
    EXPECT_EQ(Hex(p.substr(23, 4)), "64000000");

    // Sound counts its playing time in 24 ms frames whatever its own frames
    // last: 75 AC-3 frames of 32 ms, 94 AAC frames of 21.33 ms (2.005 s).
    const struct {
        int32_t frames;
        uint64_t ticks;
        const char* count;
    } sound[] = {{75, 75 * 2880, "64000000"}, {94, 94 * 1920, "54000000"}, {100, 100 * 2160, "64000000"}};
    for (const auto& c : sound) {
        TsAnalysis counted = DefaultTsAnalysis();
        counted.audio_frame_count = c.frames;
        counted.audio_ticks = c.ticks;
        counted.audio_pes_count[0] = 7;
        counted.first_audio_pts = 1000;
        ASSERT_FALSE(BuildStartPacket(s, counted, p).stopped());
        EXPECT_EQ(counted.next_pts, 1000u + c.ticks) << c.frames;
        EXPECT_EQ(Hex(p.substr(23, 4)), c.count) << c.frames;
    }

    s.video_stream_type = 0x24;
    TsAnalysis hevc = DefaultTsAnalysis();
    hevc.video_stream_type = 0x24;
    hevc.num_units_in_tick = 1000;
    hevc.time_scale = 25000;
    hevc.frame_count = 50;
    ASSERT_FALSE(BuildStartPacket(s, hevc, p).stopped());
    EXPECT_EQ(hevc.duration_ms, 2000);
    EXPECT_DOUBLE_EQ(hevc.fps, 25.0);

    // Passthrough: the end follows the PCR span plus 1800 when that is longer.
    s.passthrough = true;
    hevc.first_pcr = 0;
    hevc.last_pcr = 270000;  // 3 s
    hevc.first_video_pts = 0;
    ASSERT_FALSE(BuildStartPacket(s, hevc, p).stopped());
    EXPECT_EQ(hevc.duration_ms, 2000);
    EXPECT_EQ(hevc.next_pts, 271800u);

    TsAnalysis noTiming = DefaultTsAnalysis();
    EXPECT_EQ(BuildStartPacket(s, noTiming, p).code(), 0x0601);
    EXPECT_EQ(console.err(), "--> ERROR 0x0601 (divison by zero)\n");
}

}  // namespace
}  // namespace kavro::mux
