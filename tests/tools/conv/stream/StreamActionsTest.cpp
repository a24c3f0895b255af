/*
 * Checks that a stopping error found by the program stream analysis reaches the caller as a
 * RunStopped exception with its code, and the console as an error line.
 */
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
    // Keeps the log inside the scratch folder, so it is removed with it.
    s.logFile = (dir / "KavroConv.log").string();
    return s;
}

}  // namespace

TEST(StreamActions, AnalysisStopsTheRunOnAStoppingError)
{
    ScratchDir dir("checkaction");
    // A bare sequence header is no pack header, so the analysis fails at position 0.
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
