#include "tools/conv/ErrorReport.h"

#include <algorithm>
#include <iterator>

#include "tools/conv/Console.h"
#include "tools/conv/RunLog.h"
#include "tools/shared/ErrorLine.h"

namespace kavro::conv {

namespace {

// One row per code: the text before the argument, whether the argument is
// placed, the text after it, and whether the error stops the run.
struct ErrorEntry {
    std::uint16_t code;
    const char* before;
    bool takesArgument;
    const char* after;
    bool stops;
};

constexpr ErrorEntry kErrorTable[] = {
    {kErrNoAction, "no action specified", false, "", false},
    {kErrInputOpen, "couldn't open input file '", true, "'", true},
    {kErrDirectoryOpen, "couldn't open directory '", true, "'", true},
    {kErrActionExpected, "action expected, but found '", true, "'", false},
    {kErrUnknownOption, "unknown option '", true, "'", false},
    {kErrNoValue, "no value found for '", true, "'", false},
    {kErrUnknownFormat, "unknown format '", true, "'", false},
    {kErrHdReducedResolution, "HD half/quarter resolution is not supported on every settop box", false, "", false},
    {kErrInfoFileOpen, "couldn't open info file '", true, "'", true},
    {kErrNoVideoStream, "didn't found video stream", false, "", true},
    {kErrUnknownFrameRate, "unknown frame rate", false, "", false},
    {kErrDeleteFile, "couldn't delete '", true, "'", false},
    {kErrUnexpectedInfoFile, "unexpected info file", false, "", true},
    {kErrTestVideoOpen, "couldn't open test video file '", true, "'", false},
    {kErrBitrateTooLow, "choosen bitrate is too low", false, "", true},
    {kErrTempVideoOpen, "couldn't open temporal video file '", true, "'", true},
    {kErrNoMpeg2Ps, "no MPEG2-PS file", false, "", true},
    {kErrStartCodeExpected, "start code expected at '", true, "'", false},
    {kErrUnknownStartCode, "unknown start code at '", true, "'", true},
    {kErrCorruptAudioHeader, "corrupt audio header data", false, "", true},
    {kErrOutputOpen, "couldn't open output file", false, "", true},
    {kErrLogoHeightTooLarge, "logo height is to large; set it to ", true, "", false},
    {kErrInvalidLogoSize, "invalid logo size: ", true, "", true},
    {kErrCheckFailed, "Check failed: ", true, "", true},
    {kErrPamOpen, "couldn't open temporal PAM", false, "", true},
    {kErrLogoOpen, "couldn't open Logo file", false, "", true},
    {kErrLogoWrite, "couldn't write Logo file", false, "", true},
    {kErrPamHeader, "PAM file has unexpected Header", false, "", true},
    {kErrLogoHeader, "Logo file has unexpected Header", false, "", true},
    {kErrPamTooShort, "not enough data in PAM file", false, "", true},
    {kErrPamTooLong, "too much data in PAM file", false, "", false},
    {kErrNoTag, "no tag found", false, "", true},
    {kErrCannotTag, "file type can't be tagged", false, "", true},
    {kErrFfmpegMissing, "couldnt find 'ffmpeg.exe'", false, "", true},
    {kErrFfmpegFailed, "while running ffmpeg", false, "", true},
    {kErrFfmpegVersion, "wrong version of ffmpeg", false, "", true},
    {kErrLogOpen, "couldn't open log file '", true, "'", false},
    {kErrImageMagickFailed, "while running imagemagick", false, "", true},
};

const ErrorEntry* FindEntry(std::uint16_t code)
{
    const auto it = std::find_if(std::begin(kErrorTable), std::end(kErrorTable),
                                 [code](const ErrorEntry& e) { return e.code == code; });
    return it == std::end(kErrorTable) ? nullptr : &*it;
}

}  // namespace

std::string ErrorMessage(std::uint16_t code, std::string_view argument)
{
    const ErrorEntry* entry = FindEntry(code);
    if (entry == nullptr)
        return "unknown";
    std::string message = entry->before;
    if (entry->takesArgument)
        message += argument;
    message += entry->after;
    return message;
}

bool ErrorStops(std::uint16_t code)
{
    const ErrorEntry* entry = FindEntry(code);
    return entry != nullptr && entry->stops;
}

void ReportError(const Settings& settings, std::uint16_t code, std::string_view argument)
{
    const std::string text = "\n" + tools::FormatErrorLine(code, ErrorMessage(code, argument));
    ConErr() << text << '\n';
    ConErr().flush();
    WriteLog(settings, text);
    if (ErrorStops(code))
        throw RunStopped{code};
}

}  // namespace kavro::conv
