#include "tools/conv/stream/StreamActions.h"

#include "tools/conv/ErrorReport.h"
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

using namespace kavro::conv;
using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;

namespace {

Settings settingsIn(const ScratchDir& dir)
{
    Settings s;
    s.logFile = (dir / "KavroConv.log").string();
    return s;
}

}  // namespace

TEST(StreamActions, FramesActionPrintsTheCountLastAndLogsIt)
{
    ScratchDir dir("framesaction");
    const std::string clip = (dir / "clip.mpg").string();
    ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-t", "1.2",
                       "-c:v", "mpeg2video", "-f", "vob", clip})
                  .exitCode,
              0);
    InputInfo input;
    input.path = clip;
    kavro::conv::test::CapturedConsole console;
    FramesAction(input, settingsIn(dir));
    EXPECT_EQ(console.out.str(), "30 frames");
    EXPECT_EQ(ReadAll(dir / "KavroConv.log"), "\n--> 30 frames\n");
}

TEST(StreamActions, AnalysisStopsTheRunOnAStoppingError)
{
    ScratchDir dir("checkaction");
    WriteAll(dir / "video.m2v", Hex("000001B3 2D 02 40 33 FF FF E0 18"));
    kavro::conv::test::CapturedConsole console;
    PsAnalysis analysis;
    try {
        AnalyseProgramStream(analysis, settingsIn(dir), (dir / "video.m2v").string());
        FAIL() << "no stop";
    } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.code, 0x0411);
    }
    EXPECT_EQ(console.err.str(), "\n--> ERROR 0x0411 (unknown start code at '0x0')\n");
}
