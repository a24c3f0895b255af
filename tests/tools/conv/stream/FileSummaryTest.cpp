/*
 * Checks the text of the file summary against records filled in by hand, so no stream is read. One
 * test compares the complete summary of a default record; the others call the formatters of single
 * sections or values and look for particular lines. Tests share no state and set only the fields
 * they need, leaving the rest at their defaults. Because a default record has an open first GOP,
 * tests of the warnings set first_gop_closed to keep that warning out of their expected text.
 */
#include "tools/conv/stream/FileSummary.h"

#include <gtest/gtest.h>

using namespace kavro::conv::stream;

// The text is compared byte for byte, so a change to a label, the padding or the order of sections
// fails here. Zero is not shown alike everywhere: the video duration becomes "-", while the audio
// duration stays 00:00:00.000.
TEST(FileSummary, AllZeroRecord)
{
    const std::string expected =
        "File Summary:\n\n"
        "program stream:\n"
        "- packs:                    0\n"
        "- sytem_packs:              0\n"
        "- video packets:            0 (0 with PTS; 0 with DTS)\n"
        "- audio packets:            0 (0 with PTS; 0 with DTS)\n"
        "- padding packets:          0\n"
        "- other packets:            0\n"
        "- MPEG_program_end_code:    0\n"
        "\n"
        "video stream counter:\n"
        "- sequence_header:          0 (not aligned)\n"
        "- sequence_ext:             0\n"
        "- sequence_display_ext:     0\n"
        "- gop_header:               0 (0 closed)\n"
        "- picture_coding_ext:       0\n"
        "- I frames:                 0\n"
        "- P frames:                 0\n"
        "- B frames:                 0\n"
        "- other extensions:         0\n"
        "\n"
        "video stream properties:\n"
        "- duration:                 -\n"
        "- image_size:               0x0\n"
        "- profile and level:        -@-\n"
        "- aspect_ratio:             forbidden (0)\n"
        "- frame_rate:               forbidden (0)\n"
        "- bitrate:                  0 kbps\n"
        "- vbv_buffer_size:          0 KiB (0)\n"
        "\n"
        "max / min (pos):\n"
        "- max pack_size:            0 Byte (0x0)\n"
        "- min pack_size:            0 Byte (0x0)\n"
        "- max scr_interval:         0 ms (0x0)\n"
        "- min scr_interval:         0 ms (0x0)\n"
        "- max pts_interval:         0,0 ms (0x0)\n"
        "- min pts_interval:         0,0 ms (0x0)\n"
        "- max pts_scr_interval:     0 ms (0x0)\n"
        "- min pts_scr_interval:     0 ms (0x0)\n"
        "- max gop_size:             0 (0x0)\n"
        "- min gop_size:             0 (0x0)\n"
        "\n"
        "audio stream properties:\n"
        "- MPEG-1 Layer 2\n"
        "- audio frames:             0\n"
        "- duration:                 00:00:00.000\n"
        "- sampling_rate:            44 kHz\n"
        "- bit_rate:                 0 kbps\n"
        "\n"
        "WARNINGS:\n"
        "- 1st gop isn't closed\n"
        "\n";
    EXPECT_EQ(BuildFileSummary(PsAnalysis{}), expected);
}

TEST(FileSummary, TimeFormats)
{
    struct Frames { std::uint32_t frames; double rate; const char* text; };
    // Frames divided by rate give seconds: 1234 / 25 = 49.36. When the result isn't a whole number
    // of milliseconds, three more digits follow, as in 3 / 29 = 0.103448. No frames gives "-", and
    // 2160000 / 25 = 86400 seconds stays 24:00:00 instead of wrapping to zero.
    const Frames frames[] = {
        {1234, 25, "00:00:49.360"}, {1, 25, "00:00:00.040"}, {3, 29, "00:00:00.103.448"},
        {0, 0, "-"}, {90000 + 1500 + 25 + 1, 25, "01:01:01.040"}, {2160000, 25, "24:00:00.000"},
    };
    for (const auto& f : frames) EXPECT_EQ(FormatFrameTime(f.frames, f.rate), f.text) << f.frames;

    struct Ticks { std::int32_t ticks; const char* text; };
    // Ticks are of 90 kHz, so 90 make a millisecond: 148 / 90 = 1.644. Three significant digits
    // are kept, which is why 90090 / 90 = 1001 turns into 1e+03.
    const Ticks ticks[] = {{3600, "40"}, {148, "1.64"}, {45, "0.5"}, {-3645, "-40.5"}, {90090, "1e+03"}};
    for (const auto& t : ticks) EXPECT_EQ(FormatTicksAsMs(t.ticks), t.text) << t.ticks;
}

TEST(FileSummary, NamesValuesAndExtremes)
{
    PsAnalysis a;
    // Codes without a name print "-" with the number behind it, unlike code 0, which prints
    // "forbidden".
    a.frame_rate_code = 9;
    a.aspect_ratio_information = 5;
    a.profile = 6;
    a.level = 5;
    // Counted in units of 400 bit/s: 22500 * 400 = 9000000 bit/s.
    a.bit_rate = 22500;  // 9000 kbps
    a.cbr_picture_seen = true;
    a.vbr_picture_seen = true;
    // Counted in units of 2 KiB: 112 * 2 = 224 KiB.
    a.vbv_buffer_size = 112;
    const std::string video = FormatVideoSection(a);
    EXPECT_NE(video.find("- frame_rate:               - (9)\n"), std::string::npos);
    EXPECT_NE(video.find("- aspect_ratio:             - (5)\n"), std::string::npos);
    EXPECT_NE(video.find("- profile and level:        -@-\n"), std::string::npos);
    EXPECT_NE(video.find("- bitrate:                  9000 kbps\n"), std::string::npos);
    EXPECT_NE(video.find("- vbv_buffer_size:          224 KiB (112)\n"), std::string::npos);

    // A minimum that was never lowered is printed as it stands. For the PTS interval, 2147483647 /
    // 90 gives 23860929,4 ms.
    a.min_gop_size = kMinimumStart;
    a.min_pts_interval = kMinimumStart;
    a.max_pts_interval = 3645;
    a.max_pts_interval_position = 0x1d80e;
    a.min_scr_interval = -3645;
    const std::string extremes = FormatMaxMinSection(a);
    EXPECT_NE(extremes.find("- min gop_size:             2147483647 (0x0)\n"), std::string::npos);
    EXPECT_NE(extremes.find("- min pts_interval:         23860929,4 ms (0x0)\n"), std::string::npos);
    EXPECT_NE(extremes.find("- max pts_interval:         40,5 ms (0x1d80e)\n"), std::string::npos);
    // SCR intervals use a decimal point, PTS intervals a comma with one digit after it.
    EXPECT_NE(extremes.find("- min scr_interval:         -40.5 ms (0x0)\n"), std::string::npos);
}

TEST(FileSummary, Warnings)
{
    PsAnalysis a;
    a.first_gop_closed = true;
    // With nothing to warn about, even the heading is left out.
    EXPECT_EQ(FormatWarningsSection(a), "");

    // Seeing both kinds of picture gives the "neither CBR nor VBR" line and suppresses the
    // comparison with fixed_flag.
    a.cbr_picture_seen = a.vbr_picture_seen = true;
    a.fixed_flag = false;
    a.pts_below_scr_positions = {0x800, 0x1000};
    // 250 frames become 10 seconds, so 25 frames per second are assumed although frame_rate_code
    // is left at 0 here.
    a.first_time_code = 250;
    a.time_code_mismatch_position = 0x2a;
    a.missing_picture_positions = {0x100};
    a.slice_error_positions = {0x200, 0x300, 0x400};
    a.missing_slice_positions = {0x500};
    EXPECT_EQ(FormatWarningsSection(a),
              "WARNINGS:\n"
              "- PTS < SCR; this happens 2 times, 1st time at 0x800\n"
              "- video stream offset 00:00:10.000 (according to time_code in the 1st gop_header)\n"
              "- vbv_delay isn't used correct --> video stream is neither CBR nor VBR\n"
              "- time_code didn't match the pic_counter at 0x2a\n"
              "- there is a pic missing (temporal_reference) at 0x100\n"
              "- there are probably pics missing (slice error); 3 times, 1st at 0x200\n"
              "- missing slice(s); 1 times; 1st at 0x500\n"
              "\n");

    // A warning is due only where the coding seen contradicts fixed: CBR without the flag, or VBR
    // with it. A null line means that no warning text at all is expected.
    struct Case { bool cbr, vbr, fixed; const char* line; };
    const Case cases[] = {
        {true, false, false, "- video stream is CBR coded, but system_header indicated VBR\n"},
        {false, true, true, "- video stream is VBR coded, but system_header indicated CBR\n"},
        {true, false, true, nullptr},
        {false, true, false, nullptr},
    };
    for (const auto& c : cases) {
        PsAnalysis b;
        b.first_gop_closed = true;
        b.cbr_picture_seen = c.cbr;
        b.vbr_picture_seen = c.vbr;
        b.fixed_flag = c.fixed;
        EXPECT_EQ(FormatWarningsSection(b), c.line ? std::string("WARNINGS:\n") + c.line + "\n" : "");
    }

    // A single sync error position replaces the usual audio lines with one statement; the position
    // itself isn't printed.
    PsAnalysis sync;
    sync.audio_sync_error_positions = {0x10};
    EXPECT_EQ(FormatAudioSection(sync), "audio stream properties:\n- this stream ISN'T MPEG-1 Layer 2\n");
}
