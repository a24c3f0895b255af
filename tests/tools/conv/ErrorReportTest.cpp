/*
 * Checks how an error code becomes a message, a stop-or-go decision and a line on standard error
 * and in the log. ErrorMessage and ErrorStops are pure lookups by code, tested on a table;
 * ReportError and WriteLog also depend on the run state and on settings.logFile. The tests that
 * write therefore create a CapturedConsole first, which resets that state and catches the output,
 * and then name a log in a scratch folder. A stopping code shows up as a thrown RunStopped, a
 * warning as a plain return.
 */
#include "tools/conv/ErrorReport.h"
#include "tools/conv/RunLog.h"

#include "ConvTestSupport.h"

using namespace kavro::conv;
using namespace kavro::conv::test;

TEST(ErrorReport, MessagesPlaceTheArgumentAsTheTableSays)
{
    struct Case { std::uint16_t code; const char* argument; const char* message; bool stops; };
    // An argument can be quoted inside the text, appended after a colon or ignored, as with
    // 0x0002. For 0x0420 and 0x1021 the colon appears just when there is an argument, while 0x1010
    // keeps its empty quotes. An unlisted code such as 0x0777 gives "unknown" and lets the run go
    // on.
    const Case cases[] = {
        {0x0003, "in.mpg", "couldn't open input file 'in.mpg'", true},
        {0x0102, "-b", "no value found for '-b'", false},
        {0x0002, "ignored", "no action specified", false},
        {0x0500, "invalid level; invalid frame rate", "Check failed: invalid level; invalid frame rate", true},
        {0x0430, "140(x2)", "logo height is to large; set it to 140(x2)", false},
        {0x1000, "", "couldnt find 'ffmpeg.exe'", true},
        {0x1010, "", "couldn't open log file ''", false},
        {0x1021, "", "while running imagemagick", true},
        {0x0107, "288px in 720x576", "border leaves no picture: 288px in 720x576", true},
        {0x0207, "100", "no picture at start frame 100", true},
        {0x0421, "w/a.xml", "no dsmcc_object in stream event description 'w/a.xml'", true},
        {0x0422, "w", "more than 129 web files in 'w'", true},
        {0x0423, "w/a.html", "name too long for the carousel 'w/a.html'", true},
        {0x0424, "Cannot write \"d.csv\": No space left on device",
         "couldn't update the carousel's state file: Cannot write \"d.csv\": No space left on device", true},
        {0x0603, "c.mpg", "couldn't write file 'c.mpg'", true},
        {0x0420, "", "couldn't open output file", true},
        {0x0420, "/ro: Permission denied", "couldn't open output file: /ro: Permission denied", true},
        {0x1021, "no installed font matches 'X'", "while running imagemagick: no installed font matches 'X'", true},
        {0x0777, "x", "unknown", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorMessage(c.code, c.argument), c.message) << c.code;
        EXPECT_EQ(ErrorStops(c.code), c.stops) << c.code;
    }
}

TEST(ErrorReport, WarningGoesToStandardErrorAndLogAndReturns)
{
    CapturedConsole console;
    Settings settings;
    settings.logFile = (ScratchDir() / "run.log").string();
    WriteLog(settings, "");
    ReportError(settings, 0x0102, "-b");
    EXPECT_EQ(console.err.str(), "\n--> ERROR 0x0102 (no value found for '-b')\n");
    EXPECT_EQ(ReadAll(settings.logFile), "\n--> ERROR 0x0102 (no value found for '-b')\n");
    EXPECT_TRUE(console.out.str().empty());
}

TEST(ErrorReport, StoppingErrorThrowsItsCodeAfterWritingTheLine)
{
    CapturedConsole console;
    Settings settings;
    settings.logFile = (ScratchDir() / "run.log").string();
    try {
        // There is no WriteLog before this call, so ReportError itself makes the first write, and
        // the line must be in the file before the exception leaves.
        ReportError(settings, 0x1000);
        FAIL() << "a stopping error returned";
    } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.code, 0x1000);
    }
    EXPECT_EQ(ReadAll(settings.logFile), "\n--> ERROR 0x1000 (couldnt find 'ffmpeg.exe')\n");
}

TEST(RunLog, FirstWriteTruncatesLaterWritesAppend)
{
    CapturedConsole console;
    Settings settings;
    settings.logFile = (ScratchDir() / "run.log").string();
    WriteAll(settings.logFile, "old run\n");
    // An empty text clears the old file and adds nothing, not even a line end. Other texts get one
    // line end appended, so "\n--> Done\n" ends up with two.
    WriteLog(settings, "");
    EXPECT_EQ(ReadAll(settings.logFile), "");
    WriteLog(settings, "Kavro - KavroConv ver1.3.03");
    WriteLog(settings, "\n--> Done\n");
    EXPECT_EQ(ReadAll(settings.logFile), "Kavro - KavroConv ver1.3.03\n\n--> Done\n\n");
}

TEST(RunLog, UnopenableLogWarnsOnceAndTheRunGoesOn)
{
    CapturedConsole console;
    Settings settings;
    // The folder "missing" is not created, so opening fails. The first write reports 0x1010 and
    // sets logBroken, which keeps the next two attempts quiet.
    settings.logFile = (ScratchDir() / "missing" / "run.log").string();
    WriteLog(settings, "");
    WriteLog(settings, "more");
    ReportError(settings, 0x0101, "-x");
    EXPECT_EQ(console.err.str(), "\n--> ERROR 0x1010 (couldn't open log file '" + settings.logFile + "')\n" +
                                     "\n--> ERROR 0x0101 (unknown option '-x')\n");
    EXPECT_TRUE(CurrentRun().logBroken);
}

TEST(RunLog, EmptyLogNameGivesWarningWithEmptyName)
{
    CapturedConsole console;
    Settings settings;
    // The error reaches standard error before the log is tried, hence 0x0101 stands ahead of the
    // 0x1010 it triggers.
    ReportError(settings, 0x0101, "-q");
    EXPECT_EQ(console.err.str(), "\n--> ERROR 0x0101 (unknown option '-q')\n\n--> ERROR 0x1010 (couldn't open log file '')\n");
}
