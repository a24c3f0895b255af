// The still-picture stream built from a real encoder frame must be read by
// ffprobe and decoded by ffmpeg without error, showing one picture for 25 frames.
#include "tools/conv/stream/StillMultiplexer.h"
#include "tools/conv/stream/VideoEsParser.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;

namespace {

// One encoder set-up. An empty extra means that no -flags option is passed.
struct Format {
    int width, height;
    const char* extra;  // interlaced SD, progressive HD
};

class StillStreamFfmpeg : public ::testing::TestWithParam<Format> {};

// Drops carriage returns, so that the searches below do not depend on the line ending of the tool.
std::string csvLines(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

}  // namespace

TEST_P(StillStreamFfmpeg, FfprobeReadsAndFfmpegDecodesTheStream)
{
    const Format f = GetParam();
    ScratchDir dir("stillstream");
    const std::string frame = (dir / "frame.m2v").string();
    const std::string size = std::to_string(f.width) + "x" + std::to_string(f.height);
    std::vector<std::string> encode = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc=size=" + size + ":rate=25", "-frames:v", "1", "-c:v", "mpeg2video",
                                       "-q:v", "2"};
    if (*f.extra) {
        encode.push_back("-flags");
        encode.push_back(f.extra);
    }
    // ffmpeg applies options to the next file named, so the output file has to come last, after
    // the optional flags.
    encode.insert(encode.end(), {"-f", "mpeg2video", frame});
    ASSERT_EQ(RunTool(encode).exitCode, 0);

    PsAnalysis analysis;
    const StreamContext context;
    // Fills analysis and returns the elementary stream. BuildStillStream needs both, so the
    // analysis has to run first.
    const VideoFileResult es = AnalyseVideoStreamFile(analysis, context, frame);
    ASSERT_FALSE(es.status);
    EXPECT_EQ(analysis.horizontal_size, f.width);
    EXPECT_EQ(analysis.vertical_size, f.height);
    EXPECT_EQ(analysis.i_picture_count, 1);

    StillStreamPlan plan = DefaultPlan();
    const std::string stream = BuildStillStream(es.stream, plan, analysis, context);
    const auto out = dir / "still.mpg";
    WriteAll(out, stream);

    const RunOutput probe = RunTool({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                 "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", out.string()});
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    // With -v error the tools write only errors, and they can do so and still exit with 0, so the
    // error text is checked as well.
    EXPECT_EQ(probe.err, "");
    const std::string lines = csvLines(probe.out);
    EXPECT_NE(lines.find("mpeg2video," + std::to_string(f.width) + "," + std::to_string(f.height) + ",25"),
              std::string::npos)
        << lines;
    // Audio has no width or height, so the line holds only the codec and the frame count: 13 units
    // of three frames and one of two make 41.
    EXPECT_NE(lines.find("mp2,41"), std::string::npos) << lines;

    const auto raw = dir / "frames.gray";
    const RunOutput decode =
        RunTool({"ffmpeg", "-v", "error", "-i", out.string(), "-map", "0:v", "-f", "rawvideo", "-pix_fmt", "gray",
             raw.string()});
    ASSERT_EQ(decode.exitCode, 0) << decode.err;
    EXPECT_EQ(decode.err, "");
    const std::string pictures = ReadAll(raw);
    // Gray output takes one byte per pixel, so a 720 x 576 picture is 414720 bytes.
    const std::size_t one = static_cast<std::size_t>(f.width) * f.height;
    ASSERT_EQ(pictures.size(), 25 * one);
    // The 24 pictures after the first are skipped P pictures, so the last must decode to the same
    // bytes as the first.
    EXPECT_TRUE(pictures.compare(0, one, pictures, 24 * one, one) == 0) << "frame 24 differs from frame 0";
    // Guards against a stream that decodes to one flat colour, which would pass the comparison
    // above.
    EXPECT_NE(pictures.substr(0, one), std::string(one, pictures[0])) << "the picture is not blank";
}

// The generator names the cases by size, such as 720x576, as test names within a suite must be
// unique.
INSTANTIATE_TEST_SUITE_P(Formats, StillStreamFfmpeg,
                         ::testing::Values(Format{720, 576, "+ilme+ildct"}, Format{1920, 1080, ""}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" +
                                                       std::to_string(info.param.height); });
