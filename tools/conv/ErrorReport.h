#pragma once
// Error reporting of KavroConv. Every problem is one numbered line,
// "\n--> ERROR 0x" + four lower-case hex digits + " (" + text + ")", on
// standard error and in the log. A warning returns; a stopping error ends the
// run with its code as exit status: ReportError throws RunStopped, which only
// the program entry (RunKavroConv) catches. Code in between must let it pass
// (no catch-all) so that nothing more runs after a stopping error.
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/conv/Settings.h"

namespace kavro::conv {

// The codes of the error table.
enum ErrorCode : std::uint16_t {
    kErrNoAction = 0x0002,
    kErrInputOpen = 0x0003,
    kErrDirectoryOpen = 0x0004,
    kErrActionExpected = 0x0100,
    kErrUnknownOption = 0x0101,
    kErrNoValue = 0x0102,
    kErrUnknownFormat = 0x0105,
    kErrHdReducedResolution = 0x0106,
    kErrBorderTooWide = 0x0107,
    kErrInfoFileOpen = 0x0200,
    kErrNoVideoStream = 0x0201,
    kErrUnknownFrameRate = 0x0203,
    kErrDeleteFile = 0x0205,
    kErrSnapNoPicture = 0x0207,
    kErrUnexpectedInfoFile = 0x0210,
    kErrTestVideoOpen = 0x0400,
    kErrBitrateTooLow = 0x0402,
    kErrTempVideoOpen = 0x0403,
    kErrNoMpeg2Ps = 0x0405,
    kErrStartCodeExpected = 0x0410,
    kErrUnknownStartCode = 0x0411,
    kErrCorruptAudioHeader = 0x0412,
    kErrOutputOpen = 0x0420,
    kErrNoStreamEvent = 0x0421,
    kErrTooManyWebFiles = 0x0422,
    kErrNameTooLong = 0x0423,
    kErrStateFile = 0x0424,
    kErrFileTooLarge = 0x0425,
    kErrLogoHeightTooLarge = 0x0430,
    kErrInvalidLogoSize = 0x0431,
    kErrCheckFailed = 0x0500,
    kErrPamOpen = 0x0510,
    kErrLogoOpen = 0x0511,
    kErrLogoWrite = 0x0512,
    kErrPamHeader = 0x0513,
    kErrLogoHeader = 0x0514,
    kErrPamTooShort = 0x0515,
    kErrPamTooLong = 0x0516,
    kErrNoTag = 0x0600,
    kErrCannotTag = 0x0602,
    kErrFileWrite = 0x0603,
    kErrFfmpegMissing = 0x1000,
    kErrFfmpegFailed = 0x1001,
    kErrFfmpegVersion = 0x1002,
    kErrLogOpen = 0x1010,
    kErrImageMagickFailed = 0x1021,
};

// Thrown by ReportError for a stopping error; carries the code.
struct RunStopped {
    std::uint16_t code;
};

// The message of a code with its argument placed as the table says;
// "unknown" for a code outside the table.
std::string ErrorMessage(std::uint16_t code, std::string_view argument);
// The same followed by ": " + `reason` (what the system said) when one is given.
std::string ErrorMessage(std::uint16_t code, std::string_view argument, std::string_view reason);

// True when the code ends the run.
bool ErrorStops(std::uint16_t code);

// Writes the error line to standard error and the log; throws RunStopped for
// a stopping error.
void ReportError(const Settings& settings, std::uint16_t code, std::string_view argument = {});
// The same with the system's reason after the message ("...: No space left on device").
void ReportError(const Settings& settings, std::uint16_t code, std::string_view argument, std::string_view reason);

}  // namespace kavro::conv
