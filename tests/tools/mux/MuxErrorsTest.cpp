/*
 * Checks how failures are reported: the exact text on standard error, its copy in the log, and the
 * status that tells the caller whether to stop. The tests capture the console and compare it
 * whole, so an extra line fails them too. Those that need a log set its path in the settings
 * before the first call.
 */
#include "tools/mux/MuxErrors.h"

#include <gtest/gtest.h>

#include "support/MuxTestSupport.h"

namespace kavro::mux {
namespace {

using test::CapturedConsole;
using test::ReadAll;
using test::ScratchDir;

TEST(MuxErrors, LinesAndStopFlags)
{
    // The text is not used by all codes: 0x0205 ignores it, and 0x0100 is reported as unknown.
    const struct {
        uint16_t code;
        const char* text;
        const char* line;
        bool stops;
    } cases[] = {
        {0x0003, "a.jpg", "--> ERROR 0x0003 (couldn't open input file 'a.jpg')", true},
        {0x0004, "", "--> ERROR 0x0004 (couldn't open output file )", true},
        {0x0205, "ignored", "--> ERROR 0x0205 (lost ts packet sync)", true},
        {0x0201, "x", "--> ERROR 0x0201 (TS is invalid; x)", false},
        {0x0202, "", "--> ERROR 0x0202 (TS packet length)", false},
        {0x0212, "PID = 0x1ff", "--> ERROR 0x0212 (too many stream in PMT;  PID = 0x1ff)", false},
        {0x0100, "whatever", "--> ERROR 0x0100 (unknown)", false},
        {0x1001, "boom", "--> ERROR 0x1001 (while running ffmpeg - boom)", true},
        {0x1100, "", "--> ERROR 0x1100 (couldn't open log file)", false},
        {0x0601, "", "--> ERROR 0x0601 (divison by zero)", true},
    };
    for (const auto& c : cases) {
        CapturedConsole console;
        MuxSettings s = DefaultMuxSettings();  // no log path: standard error only
        const MuxStatus status = ReportFailure(s, c.code, c.text);
        EXPECT_EQ(console.err(), std::string(c.line) + "\n");
        EXPECT_EQ(status.stopped(), c.stops) << c.line;
        // A failure that does not stop the run is printed but leaves the status at 0: 0x0201 gives
        // 0, while 0x0205 is kept.
        EXPECT_EQ(status.code(), c.stops ? c.code : 0) << c.line;
    }
}

TEST(MuxErrors, ReportCopiesLineIntoLog)
{
    ScratchDir dir("errors-log");
    CapturedConsole console;
    MuxSettings s = DefaultMuxSettings();
    s.log_path = dir.file("KavroMux.log");
    // An empty text starts the log afresh instead of adding a line; the end of this test shows it
    // emptying a filled log.
    AppendLog(s, "");
    AppendLog(s, "first");
    const MuxStatus status = ReportFailure(s, 0x0205, "");
    EXPECT_EQ(status.code(), 517);
    EXPECT_EQ(ReadAll(s.log_path), "first\n--> ERROR 0x0205 (lost ts packet sync)\n");
    AppendLog(s, "");
    EXPECT_EQ(ReadAll(s.log_path), "");
}

TEST(MuxErrors, UnknownFailureGoesToStandardErrorOnly)
{
    ScratchDir dir("errors-unknown");
    CapturedConsole console;
    ReportUnknownFailure(0xFFFF, "not printed");
    EXPECT_EQ(console.err(), "\n--> ERROR 0xffff (unknown)\n");
}

TEST(MuxErrors, UnusableLogWarnsOnce)
{
    CapturedConsole console;
    MuxSettings s = DefaultMuxSettings();
    s.log_path = "/nonexistent-folder-kavromux/x.log";
    AppendLog(s, "");
    AppendLog(s, "a");
    AppendLog(s, "b");
    // Three attempts give one warning, and the flag checked next records that the log cannot be
    // used.
    EXPECT_EQ(console.err(), "--> ERROR 0x1100 (couldn't open log file)\n");
    EXPECT_TRUE(Console().log_unusable);
    EXPECT_FALSE(ReportFailure(s, 0x0201, "y").stopped());
}

TEST(MuxErrors, CommandLineIsLoggedWithQuotedArguments)
{
    ScratchDir dir("errors-cmd");
    CapturedConsole console;
    MuxSettings s = DefaultMuxSettings();
    s.log_path = dir.file("l.log");
    // The count passed below is 4, which leaves out the closing null pointer. Only the argument
    // with a space is quoted.
    const char* argv[] = {"KavroMux", "my pic.jpg", "-a", "ac3", nullptr};
    LogCommandLine(s, 4, argv);
    EXPECT_EQ(ReadAll(s.log_path), "\ncommand line:\nKavroMux \"my pic.jpg\" -a ac3\n");
}

}  // namespace
}  // namespace kavro::mux
