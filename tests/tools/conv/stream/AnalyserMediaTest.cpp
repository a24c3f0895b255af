// The analyser and its report against program streams that Debian's ffmpeg
// writes: frame and audio-frame counts, sizes and durations must match ffprobe.
#include "tools/conv/stream/FileSummary.h"
#include "tools/conv/stream/ProgramStreamAnalyser.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;

namespace {

struct Clip {
    const char* name;
    std::vector<std::string> options;  // encoder and muxer options
    int seconds;
};

class AnalyserFfmpeg : public ::testing::TestWithParam<Clip> {};

// ffprobe's count of decoded frames (video) or packets (audio) of one stream.
long probeCount(const std::string& file, const char* stream, const char* entry, const char* option)
{
    // csv=p=0 prints the bare number with no section name, which is what std::stol needs; empty
    // output from a failed probe makes it throw and fails the test.
    const RunOutput out = RunTool({"ffprobe", "-v", "error", option, "-select_streams", stream, "-show_entries",
                                   std::string("stream=") + entry, "-of", "csv=p=0", file});
    return std::stol(out.out);
}

// Gives the text from column 28, counted from the label's first character, to the line's end. Only
// the first match is used, so a label that occurs twice needs a report cut down to the right
// section first. A missing label gives an empty string.
std::string labelValue(const std::string& report, const std::string& label)
{
    const std::size_t at = report.find(label);
    if (at == std::string::npos) return {};
    const std::size_t end = report.find('\n', at);
    return report.substr(at + 28, end - at - 28);
}

}  // namespace

TEST_P(AnalyserFfmpeg, CountsMatchFfprobe)
{
    const Clip clip = GetParam();
    ScratchDir dir("analyserclip");
    const std::string file = (dir / "clip.mpg").string();
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
                                     "sine=frequency=1000:sample_rate=48000", "-t", std::to_string(clip.seconds)};
    // ffmpeg applies options to the next file named, so the clip's options go after the two inputs
    // and before the output.
    args.insert(args.end(), clip.options.begin(), clip.options.end());
    args.push_back(file);
    ASSERT_EQ(RunTool(args).exitCode, 0);

    PsAnalysis a;
    a.sequence_headers_aligned = true;
    const StreamStatus status = AnalyseProgramStream(a, StreamContext{}, true, file);
    // A set status is an error; without one the counts in the analysis can be compared.
    ASSERT_FALSE(status) << status->code;

    const long videoFrames = probeCount(file, "v:0", "nb_read_frames", "-count_frames");
    const long audioFrames = probeCount(file, "a:0", "nb_read_packets", "-count_packets");
    EXPECT_EQ(a.i_picture_count + a.p_picture_count + a.b_picture_count, videoFrames);
    EXPECT_EQ(a.audio_frame_count, audioFrames);
    EXPECT_EQ(a.horizontal_size, 720);
    EXPECT_EQ(a.vertical_size, 576);
    EXPECT_EQ(a.frame_rate, 25);
    EXPECT_TRUE(a.audio_sync_error_positions.empty());

    const std::string report = BuildFileSummary(a);
    EXPECT_EQ(labelValue(report, "- image_size:"), "720x576");
    EXPECT_EQ(labelValue(report, "- duration:"), FormatFrameTime(static_cast<std::uint32_t>(videoFrames), 25));
    EXPECT_EQ(labelValue(report, "- audio frames:"), std::to_string(audioFrames));
    // Audio duration: frames of 1152 samples at 48 kHz (24 ms each).
    const std::size_t audio = report.find("audio stream properties:");
    // The video section has a duration line too, and it comes first, so the search starts at the
    // audio heading. 48000 / 1152 is about 41.67 frames a second: 125 frames make 3 seconds.
    EXPECT_EQ(labelValue(report.substr(audio), "- duration:"),
              FormatFrameTime(static_cast<std::uint32_t>(audioFrames), 48000 / 1152.0));
    EXPECT_EQ(labelValue(report, "- sampling_rate:"), "48 kHz");
    EXPECT_EQ(labelValue(report, "- bit_rate:"), "192 kbps");
    EXPECT_EQ(report.find('\r'), std::string::npos);
}

// The lambda makes the clip's name the end of the test's name, so clip names must differ and use
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Clips, AnalyserFfmpeg,
    ::testing::Values(Clip{"vob", {"-c:v", "mpeg2video", "-b:v", "4M", "-g", "12", "-bf", "2", "-c:a", "mp2", "-b:a",
                                   "192k", "-f", "vob"}, 3},
                      Clip{"dvd", {"-target", "pal-dvd", "-c:a", "mp2", "-b:a", "192k"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });
