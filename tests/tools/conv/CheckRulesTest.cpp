/*
 * Checks the rules that accept or refuse an input, and the one-line description of it, without
 * media files. The analysis of a program stream is passed to CheckErrors as a function, so the
 * tests put in a prepared result or a function that fails when called. The first test varies one
 * valid stream field by field; the second covers containers and codecs that are settled without
 * any analysis. An empty error text means that the input is accepted.
 */
#include "tools/conv/CheckAction.h"

#include <gtest/gtest.h>

using namespace kavro::conv;

namespace {

// A 720x576 MPEG-2 program stream, Main profile at Main level, 25 Hz, 16:9,
// vbv_buffer_size 112, 48 kHz MPEG-1 Layer II audio.
PsAnalysis GoodPal()
{
    PsAnalysis a;
    a.profile = 4;
    a.level = 8;
    a.frame_rate_code = 3;
    a.aspect_ratio_information = 3;
    a.horizontal_size = 720;
    a.vertical_size = 576;
    a.vbv_buffer_size = 112;
    a.audio_sampling_frequency = 1;
    return a;
}

// An empty name stands for a run without -f: no format flag is set and the aspect code keeps its
// default, so only the general rules apply.
Settings Format(const std::string& name)
{
    Settings s;
    if (name == "PAL" || name == "PALw")
        s.formatSD = s.formatPAL = true;
    if (name == "NTSC" || name == "NTSCw")
        s.formatSD = s.formatNTSC = true;
    if (name == "HD1080")
        s.formatHD = true;
    // Plain PAL and NTSC ask for code 2, the wide formats and HD1080 for code 3. This is why the
    // 16:9 stream of GoodPal fails with PAL and passes with PALw.
    if (!name.empty())
        s.aspectCode = (name == "PAL" || name == "NTSC") ? 2 : 3;
    return s;
}

// This combination of container, video and audio is the one that gets as far as the analysis.
InputInfo Ps()
{
    InputInfo in;
    in.container = "mpeg";
    in.videoCodec = "mpeg2video";
    in.audioCodec = "mp2";
    return in;
}

}  // namespace

TEST(CheckRules, Mpeg2ProgramStreamRules)
{
    struct Case {
        const char* what;
        // Changes the valid stream just before it is judged, so a case names only what differs
        // from GoodPal.
        std::function<void(PsAnalysis&)> change;
        std::string format;
        std::string errors;
    };
    // Limits are tested from both sides: a buffer of 112 passes at SD and 113 fails, while 597
    // passes at HD and 598 fails. Several findings are joined in a fixed order, each ending in ";
    // ", so the expected texts depend on the order of the checks as well.
    const Case cases[] = {
        {"valid PALw", [](PsAnalysis&) {}, "PALw", ""},
        {"valid without -f", [](PsAnalysis&) {}, "", ""},
        {"16:9 with PAL", [](PsAnalysis&) {}, "PAL", "invalid aspect_ratio_info '3'; "},
        {"buffer 113", [](PsAnalysis& a) { a.vbv_buffer_size = 113; }, "PALw", "buffer_size too big; "},
        {"HD buffer 597", [](PsAnalysis& a) { a.horizontal_size = 1920; a.vertical_size = 1080; a.level = 4; a.vbv_buffer_size = 597; }, "", ""},
        {"HD buffer 598", [](PsAnalysis& a) { a.horizontal_size = 1920; a.vertical_size = 1080; a.level = 4; a.vbv_buffer_size = 598; }, "", "buffer_size too big; "},
        {"1920x1080 with PAL", [](PsAnalysis& a) { a.horizontal_size = 1920; a.vertical_size = 1080; a.level = 4; a.vbv_buffer_size = 500; }, "PAL",
         "invalid size 1920x1080; invalid aspect_ratio_info '3'; "},
        {"SD high level", [](PsAnalysis& a) { a.level = 4; }, "", "invalid level; "},
        {"frame rate 4 NTSC", [](PsAnalysis& a) { a.frame_rate_code = 4; a.vertical_size = 480; }, "NTSCw", ""},
        {"frame rate 4 no -f", [](PsAnalysis& a) { a.frame_rate_code = 4; }, "", ""},
        {"frame rate 4 PAL", [](PsAnalysis& a) { a.frame_rate_code = 4; }, "PALw", "invalid frame rate; "},
        {"frame rate 3 NTSC", [](PsAnalysis&) {}, "NTSCw", "invalid size 720x576; invalid frame rate; "},
        {"frame rate 8", [](PsAnalysis& a) { a.frame_rate_code = 8; }, "", "invalid frame rate; "},
        {"aspect 1", [](PsAnalysis& a) { a.aspect_ratio_information = 1; }, "", "invalid aspect_ratio_info '1'; "},
        {"4:3 with PALw", [](PsAnalysis& a) { a.aspect_ratio_information = 2; }, "PALw", "invalid aspect_ratio_info '2'; "},
        {"profile and audio", [](PsAnalysis& a) { a.profile = 1; a.audio_sampling_frequency = 0; }, "",
         "invalid profile; audio sampling frequency should be 48 kHz; "},
        {"odd size", [](PsAnalysis& a) { a.horizontal_size = 700; }, "", "invalid size 700x576; "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PsAnalysis a;
        // Stands in for reading a file: it fills the caller's analysis from scratch, so nothing
        // carries over between cases.
        const auto analyse = [&](PsAnalysis& target, const InputInfo&, const Settings&) {
            target = GoodPal();
            c.change(target);
        };
        EXPECT_EQ(CheckErrors(a, Ps(), Format(c.format), analyse), c.errors);
    }
}

TEST(CheckRules, ContainerAndCodecRulesAndDescription)
{
    // Fails the test if it is called, which proves that these inputs are judged from container,
    // codecs and size alone. Even an MPEG-2 program stream is not analysed when its sound is AC-3.
    const auto noAnalysis = [](PsAnalysis&, const InputInfo&, const Settings&) { FAIL() << "analysed"; };
    struct Case { InputInfo in; std::string format; std::string errors; std::string description; };
    auto make = [](const char* container, const char* video, const char* audio, int w, int h, const char* aspect) {
        InputInfo in;
        in.container = container;
        in.videoCodec = video;
        in.audioCodec = audio;
        in.width = static_cast<std::uint16_t>(w);
        in.height = static_cast<std::uint16_t>(h);
        in.aspectText = aspect;
        return in;
    };
    // An aspect of 20:11 (1.818) is described as 16:9 (1.778), and an empty one is left out. Sound
    // is named for mp2 and AC3; with aac or no sound the description ends after the size.
    const Case cases[] = {
        {make("mpegts", "hevc", "ac3", 3840, 2160, "16:9"), "", "", "H.265 UHD (3840x2160; 16:9); AC3"},
        {make("mpegts", "hevc", "ac3", 3840, 2160, "16:9"), "HD1080", "invalid size 3840x2160; ",
         "H.265 UHD (3840x2160; 16:9); AC3"},
        {make("mpegts", "h264", "mp2", 1440, 1080, "20:11"), "", "", "H.264 HD (1440x1080; 16:9); mp2"},
        {make("mpegts", "h264", "mp2", 720, 576, "4:3"), "PAL", "", "H.264 SD (720x576; 4:3); mp2"},
        {make("mpegts", "h264", "aac", 720, 576, ""), "", "expected either MPEG-1 Layer 2 audio or AC-3 audio; ",
         "H.264 SD (720x576)"},
        // Not analysed: the probe's size.
        {make("mpegts", "mpeg2video", "mp2", 720, 576, ""), "", "expected either H.264 of H.265 video; ",
         "MPEG2 (720x576); mp2"},
        {make("mpegts", "mpeg2video", "mp2", 1920, 1080, "16:9"), "", "expected either H.264 of H.265 video; ",
         "MPEG2 (1920x1080; DAR 16:9); mp2"},
        {make("mpeg", "h264", "mp2", 720, 576, ""), "", "expected MPEG-2 video; ", "H.264 (720x576); mp2"},
        {make("mpeg", "mpeg2video", "ac3", 720, 576, ""), "", "expected MPEG-1 Layer II audio; ", "MPEG2 (720x576); AC3"},
        {make("avi", "h264", "", 720, 576, ""), "", "wrong container type; ", "H.264 (720x576)"},
    };
    for (const auto& c : cases) {
        // Stays blank, so the description has to take its size from the input info.
        PsAnalysis a;
        EXPECT_EQ(CheckErrors(a, c.in, Format(c.format), noAnalysis), c.errors) << c.description;
        EXPECT_EQ(DescribeInput(a, c.in), c.description);
    }
    // With a filled analysis, size and aspect come from there: Ps() sets neither, and aspect code
    // 3 is printed as DAR 16:9.
    PsAnalysis a = GoodPal();
    // Set by hand, since no analysis runs here and GoodPal leaves it out; it puts the "SD" into
    // the text.
    a.is_sd = true;
    EXPECT_EQ(DescribeInput(a, Ps()), "MPEG2 SD (720x576; DAR 16:9); mp2");
    EXPECT_EQ(PrefixSemicolon("x"), "; x");
}
