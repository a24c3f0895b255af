/*
 * Pins the text of the closing report, which BuildReport makes from the analysis (what was read)
 * and the settings (what was written). MuxRun supplies a consistent run that gives no warning; a
 * test changes a few fields and looks for the lines that must follow. PCR and PTS values count 90
 * ticks to the millisecond, so 900000 reads as 00:00:10.000.
 */
#include "tools/mux/TsReport.h"

#include <gtest/gtest.h>

namespace kavro::mux {
namespace {

// An H.264 run at 25 frames per second with 250 frames and nothing wrong.
struct MuxRun {
    TsAnalysis a = DefaultTsAnalysis();
    MuxSettings s = DefaultMuxSettings();
    // The values agree with one another: 50 / 1 / 2 = 25 fps, 250 frames last 10000 ms, and the
    // first PCR to the last video PCR spans 900000 ticks, also 10000 ms. Changing one without the
    // others can raise a transfer time warning in tests that expect none.
    MuxRun()
    {
        a.video_stream_type = s.video_stream_type = 0x1B;
        a.num_units_in_tick = 1;
        a.time_scale = 50;
        a.pic_width = 1920;
        a.pic_height = 1088;
        a.pic_struct = 0;
        a.frame_count = 250;
        a.fps = 25.0;
        a.duration_ms = 10000;
        a.first_pcr = 900000;
        a.last_video_pcr = 900000 + 10000 * 90;
        a.last_pcr = a.last_video_pcr + 900;
        a.max_pcr_interval = 1800;
        a.first_video_pts = 945000;
        a.next_pts = 945000 + 900000;
        a.rai_seen = 1;
    }
};

TEST(TsReport, CleanVideoRun)
{
    MuxRun r;
    EXPECT_EQ(BuildReport(r.a, r.s),
              "\n"
              "timing:    1/50\n"
              "pic_size:  1920 x 1088\n"
              "scan type: progressive\n"
              "duration:  00:00:10.000 (250 frames / 25 fps)\n"
              "first PCR: 00:00:10.000 (900000)\n"
              "last vPCR: 00:00:20.000 (1800000)\n"
              "last  PCR: 00:00:20.010 (1800900)\n"
              "max PCRd:  20ms (1800)\n"
              "first PTS: 00:00:10.500 (945000)\n"
              "next  PTS: 00:00:20.500 (1845000)\n"
              "\n--> Done");
}

TEST(TsReport, AudioOnlyRun)
{
    MuxRun r;
    // Without a video type the report counts audio frames: the timing fields are still set, yet no
    // timing line appears. The pic_struct of -1 below would bring a warning in a video run.
    r.a.video_stream_type = r.s.video_stream_type = 0;
    r.a.audio_pes_count[0] = 42;
    r.a.duration_ms = 1008;
    r.a.first_audio_pts = 63000;
    r.a.pic_struct = -1;
    r.a.first_pcr = 0;
    r.a.last_video_pcr = 0;
    const std::string report = BuildReport(r.a, r.s);
    EXPECT_EQ(report.find("timing:"), std::string::npos);
    EXPECT_NE(report.find("\nduration:  00:00:01.008 (42 audio frames)\n"), std::string::npos);
    EXPECT_NE(report.find("\nfirst PTS: 00:00:00.700 (63000)\n"), std::string::npos);
    EXPECT_EQ(report.find("WARNING"), std::string::npos);  // no transfer or timing checks
}

TEST(TsReport, WarningsAndChanges)
{
    // The transfer runs from the first PCR to the last video PCR, or with passthrough to the last
    // PCR, 900 ticks later: 10010 ms against 10000 gives +10ms. It counts as much shorter when
    // over 4000 ms are missing: 5000 + 4000 < 9001.
    const struct {
        const char* what;
        void (*change)(MuxRun&);
        const char* expected;
    } cases[] = {
        {"transfer longer", [](MuxRun& r) { r.a.duration_ms = 9000; },
         "\nWARNING: transfer time is longer than duration (+1000ms)"},
        {"transfer much shorter", [](MuxRun& r) { r.a.last_video_pcr = r.a.first_pcr + 5000 * 90; r.a.duration_ms = 9001; },
         "\nWARNING: transfer time is much shorter than duration (4001ms)"},
        {"passthrough measures to the last PCR",
         [](MuxRun& r) {
             r.s.passthrough = true;
             r.a.duration_ms = 10000;
         },
         "\nWARNING: transfer time is longer than duration (+10ms)"},
        {"no picture timing", [](MuxRun& r) { r.a.pic_struct = -1; },
         "\nWARNING: Picture Timing SEI not present in the stream."},
        {"no random access", [](MuxRun& r) { r.a.rai_seen = 0; },
         "\nWARNING: no random_access_indicator found in the stream."},
        {"marks inserted", [](MuxRun& r) { r.s.marks_inserted = true; },
         "\ninserted random_access_indicator(s) - mode 1"},
        {"ac3 stream id", [](MuxRun& r) {
             r.a.audio_stream_type[1] = 0x81;
             r.s.audio_stream_type[1] = 0x06;
             r.a.audio_stream_id[1] = 0xC0;
             r.s.audio_stream_id[1] = 0xBD;
         },
         "\nchanged audio_stream_type from 0x81 to 0x6\nchanged audio_stream_id from 0xc0 to 0xbd"},
    };
    for (const auto& c : cases) {
        MuxRun r;
        c.change(r);
        const std::string report = BuildReport(r.a, r.s);
        // The expected text must stand directly before the end mark, so a further message after it
        // fails the case.
        EXPECT_NE(report.find(std::string(c.expected) + "\n\n--> Done"), std::string::npos) << c.what << report;
    }
    MuxRun exact;
    exact.a.last_video_pcr = exact.a.first_pcr + 5000 * 90;
    exact.a.duration_ms = 9000;  // T + 4000 = D: no warning
    EXPECT_EQ(BuildReport(exact.a, exact.s).find("WARNING"), std::string::npos);
}

TEST(TsReport, ScanTypes)
{
    // A set frame_mbs_only_flag means progressive whatever pic_struct holds, even 7. Otherwise 1
    // and 2 give PAFF, 3 and 4 MBAFF, the odd value of each pair being top field first; -1, no
    // picture timing seen, leaves plain interlaced.
    const struct {
        uint8_t frameMbsOnly;
        int16_t picStruct;
        const char* text;
    } cases[] = {
        {0, 3, "interlaced - MBAFF (tff)"}, {0, 4, "interlaced - MBAFF (bff)"}, {0, 1, "interlaced - PAFF (tff)"},
        {0, 2, "interlaced - PAFF (bff)"},  {1, 0, "progressive"},              {0, -1, "interlaced"},
        {1, 7, "progressive"},
    };
    for (const auto& c : cases) {
        MuxRun r;
        r.a.frame_mbs_only_flag = c.frameMbsOnly;
        r.a.pic_struct = c.picStruct;
        // The closing line break keeps plain "interlaced" from matching a longer text such as
        // "interlaced - PAFF (tff)".
        EXPECT_NE(BuildReport(r.a, r.s).find(std::string("scan type: ") + c.text + "\n"), std::string::npos)
            << c.text;
    }
}

}  // namespace
}  // namespace kavro::mux
