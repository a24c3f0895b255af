/*
 * Checks how an exit code survives the single status byte a process can return. A code that does
 * not fit gets a non-zero status and an extra "ExitCode=" line, from which the reader takes the
 * full number.
 */
#include "platform/ExitCode.h"

#include <gtest/gtest.h>

using namespace kavro::platform;

TEST(ExitCode, StatusByteNeverReadsAsSuccessForAFailure)
{
    struct Case { int code; int status; bool trailer; };
    // 256 and 512 have a low byte of 0, which would read as success, so 255 is expected instead.
    // 1003 is 0x3EB and keeps its low byte 0xEB.
    const Case cases[] = {
        {0, 0, false},     {1, 1, false},       {255, 255, false},
        {256, 255, true},  {512, 255, true},    {1003, 0xEB, true},
        {1023, 0xFF, true}, {3000, 0xB8, true}, {0x0101, 1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exitStatusFor(c.code), c.status) << c.code;
        EXPECT_EQ(exitCodeNeedsTrailer(c.code), c.trailer) << c.code;
        EXPECT_EQ(exitCodeTrailer(c.code).empty(), !c.trailer) << c.code;
    }
}

TEST(ExitCode, FullCodeIsRecoveredFromTheTrailer)
{
    EXPECT_EQ(fullExitCode(exitStatusFor(1023), "some output\nExitCode=1023\n"), 1023);
    EXPECT_EQ(fullExitCode(exitStatusFor(3000), "ExitCode=3000\r\n"), 3000);
    // No trailer, or one that is not last, or one that does not match the status byte.
    EXPECT_EQ(fullExitCode(5, "warning\n"), 5);
    EXPECT_EQ(fullExitCode(0xEB, "ExitCode=1003\nmore text\n"), 0xEB);
    // 1003 would have left the status 0xEB, so with status 7 the line is ignored.
    EXPECT_EQ(fullExitCode(7, "ExitCode=1003\n"), 7);
    EXPECT_EQ(fullExitCode(0xEB, "ExitCode=10x3\n"), 0xEB);
    EXPECT_EQ(fullExitCode(0, ""), 0);
}
