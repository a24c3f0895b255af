// "-frames" against ffprobe's frame count on clips that ffmpeg writes.
#include "tools/conv/stream/FrameCount.h"
#include "tools/conv/stream/StreamActions.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

using namespace kavro::conv;
using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;

TEST(FrameCount, MatchesFfprobeOnFfmpegClips)
{
    ScratchDir dir("framesclip");
    struct Case { const char* seconds; std::vector<std::string> extra; };
    // At 25 frames per second the clips last 12, 80 and 50 frames. The second adds B frames, whose
    // coded order differs from display order. The third starts its time code at ten hours, or
    // 900000 frames, so a count taken from the last time code alone would be far too high.
    const Case cases[] = {
        {"0.48", {}},
        {"3.2", {"-g", "15", "-bf", "2"}},
        {"2", {"-timecode", "10:00:00:00", "-g", "12"}},
    };
    for (const auto& c : cases) {
        // The clips share one path; -y lets ffmpeg overwrite the previous one.
        const std::string file = (dir / "clip.mpg").string();
        std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i",
                                         "sine=sample_rate=48000", "-t", c.seconds, "-c:v", "mpeg2video",
                                         "-c:a", "mp2"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // Added last, since ffmpeg applies output options to the file name that follows them.
        args.insert(args.end(), {"-f", "vob", file});
        ASSERT_EQ(RunTool(args).exitCode, 0);
        // The csv=p=0 format drops the section name, leaving a number that std::stoul can read.
        const RunOutput probe = RunTool({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                         "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
        EXPECT_EQ(CountFrames(file), std::stoul(probe.out)) << c.seconds;
    }
}

TEST(StreamActions, FramesActionPrintsTheCountLastAndLogsIt)
{
    ScratchDir dir("framesaction");
    const std::string clip = (dir / "clip.mpg").string();
    // 1.2 seconds at 25 frames per second make the 30 frames expected below.
    ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-t", "1.2",
                       "-c:v", "mpeg2video", "-f", "vob", clip})
                  .exitCode,
              0);
    InputInfo input;
    input.path = clip;
    kavro::conv::test::CapturedConsole console;
    Settings settings;
    settings.logFile = (dir / "KavroConv.log").string();
    FramesAction(input, settings);
    // The console text ends without a line break, while the log entry has one on both sides.
    EXPECT_EQ(console.out.str(), "30 frames");
    EXPECT_EQ(ReadAll(dir / "KavroConv.log"), "\n--> 30 frames\n");
}

TEST(StreamActions, ProgramPrintsFfprobesFrameCountLast)
{
    ScratchDir dir("framesprogram");
    const std::string clip = (dir / "clip.mpg").string();
    ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-t", "2.2",
                       "-c:v", "mpeg2video", "-g", "12", "-bf", "2", "-f", "vob", clip})
                  .exitCode,
              0);
    const RunOutput probe = RunTool({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                     "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", clip});
    const RunOutput run = RunTool({std::string(KAVRO_BIN_DIR) + "/tools/conv/KavroConv", clip, "-frames", "-l",
                                   (dir / "run.log").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The caller takes the last run of digits in the output as the count.
    const std::size_t end = run.out.find_last_of("0123456789");
    // Without a digit in the output, end would be npos and the cut below meaningless.
    ASSERT_NE(end, std::string::npos);
    // If the output starts with the digits, find_last_not_of returns npos and adding 1 wraps to 0.
    // For "55 frames", end is 1 and begin 0, so two characters are taken.
    const std::size_t begin = run.out.find_last_not_of("0123456789", end) + 1;
    EXPECT_EQ(std::stoul(run.out.substr(begin, end - begin + 1)), std::stoul(probe.out)) << run.out;
}
