/*
 * Turns a numeric error code into one line of text, writes it to standard error and the log, and
 * decides whether the run goes on. A single constant table holds the wording, the place of the
 * argument and the stop flag, so the message and the control flow of a code are settled in the
 * same row. Reporting builds the message first, prints and logs it, and only then looks at the
 * stop flag and throws. No state is kept here between calls.
 */
#include "tools/conv/ErrorReport.h"

#include <algorithm>
#include <iterator>

#include "tools/conv/Console.h"
#include "tools/conv/RunLog.h"
#include "tools/shared/ErrorLine.h"

namespace kavro::conv {

namespace {

// How a row places its argument: not at all, between its two texts, or, when
// one is given, after the text as a detail (": " + argument) that says what
// went wrong.
enum class Argument { None, Placed, Detail };
constexpr Argument kNone = Argument::None;
constexpr Argument kPlaced = Argument::Placed;
constexpr Argument kDetail = Argument::Detail;

// One row per code: the text before the argument, how the argument is
// placed, the text after it, and whether the error stops the run.
struct ErrorEntry {
    std::uint16_t code;
    // Neither text may be null: ErrorMessage builds a string from this one and appends the other
    // unconditionally, so a row with nothing to add holds "".
    const char* before;
    Argument argument;
    const char* after;
    // Callers lean on this flag: ConvAction has no return after reporting kErrNoVideoStream, so
    // clearing it there would let the conversion carry on without a picture.
    bool stops;
};

// The order of rows is free as long as each code appears once; of two rows with the same code the
// first would win. kErrNoAction and kErrLogOpen must stay non-stopping, since PrepareRun reports
// them and then continues.
constexpr ErrorEntry kErrorTable[] = {
    {kErrNoAction, "no action specified", kNone, "", false},
    {kErrInputOpen, "couldn't open input file '", kPlaced, "'", true},
    {kErrDirectoryOpen, "couldn't open directory '", kPlaced, "'", true},
    {kErrActionExpected, "action expected, but found '", kPlaced, "'", false},
    {kErrUnknownOption, "unknown option '", kPlaced, "'", false},
    {kErrNoValue, "no value found for '", kPlaced, "'", false},
    {kErrUnknownFormat, "unknown format '", kPlaced, "'", false},
    {kErrHdReducedResolution, "HD half/quarter resolution is not supported on every settop box", kNone, "", false},
    {kErrBorderTooWide, "border leaves no picture: ", kPlaced, "", true},
    {kErrInfoFileOpen, "couldn't open info file '", kPlaced, "'", true},
    {kErrNoVideoStream, "didn't found video stream", kNone, "", true},
    {kErrUnknownFrameRate, "unknown frame rate", kNone, "", false},
    {kErrDeleteFile, "couldn't delete '", kPlaced, "'", false},
    {kErrSnapNoPicture, "no picture at start frame ", kPlaced, "", true},
    {kErrUnexpectedInfoFile, "unexpected info file", kNone, "", true},
    {kErrTestVideoOpen, "couldn't open test video file '", kPlaced, "'", false},
    {kErrBitrateTooLow, "choosen bitrate is too low", kNone, "", true},
    {kErrTempVideoOpen, "couldn't open temporal video file '", kPlaced, "'", true},
    {kErrNoMpeg2Ps, "no MPEG2-PS file", kNone, "", true},
    {kErrStartCodeExpected, "start code expected at '", kPlaced, "'", false},
    {kErrUnknownStartCode, "unknown start code at '", kPlaced, "'", true},
    {kErrCorruptAudioHeader, "corrupt audio header data", kNone, "", true},
    {kErrOutputOpen, "couldn't open output file", kDetail, "", true},
    {kErrNoStreamEvent, "no dsmcc_object in stream event description '", kPlaced, "'", true},
    {kErrTooManyWebFiles, "more than 129 web files in '", kPlaced, "'", true},
    {kErrNameTooLong, "name too long for the carousel '", kPlaced, "'", true},
    {kErrStateFile, "couldn't update the carousel's state file", kDetail, "", true},
    {kErrFileTooLarge, "file too large for the carousel '", kPlaced, "", true},
    {kErrLogoHeightTooLarge, "logo height is to large; set it to ", kPlaced, "", false},
    {kErrInvalidLogoSize, "invalid logo size: ", kPlaced, "", true},
    {kErrCheckFailed, "Check failed: ", kPlaced, "", true},
    {kErrPamOpen, "couldn't open temporal PAM", kNone, "", true},
    {kErrLogoOpen, "couldn't open Logo file", kNone, "", true},
    {kErrLogoWrite, "couldn't write Logo file", kNone, "", true},
    {kErrPamHeader, "PAM file has unexpected Header", kNone, "", true},
    {kErrLogoHeader, "Logo file has unexpected Header", kNone, "", true},
    {kErrPamTooShort, "not enough data in PAM file", kNone, "", true},
    {kErrPamTooLong, "too much data in PAM file", kNone, "", false},
    {kErrNoTag, "no tag found", kNone, "", true},
    {kErrCannotTag, "file type can't be tagged", kNone, "", true},
    {kErrFileWrite, "couldn't write file '", kPlaced, "'", true},
    {kErrFfmpegMissing, "couldnt find 'ffmpeg.exe'", kNone, "", true},
    {kErrFfmpegFailed, "while running ffmpeg", kNone, "", true},
    {kErrFfmpegVersion, "wrong version of ffmpeg", kNone, "", true},
    {kErrLogOpen, "couldn't open log file '", kPlaced, "'", false},
    {kErrImageMagickFailed, "while running imagemagick", kDetail, "", true},
};

const ErrorEntry* FindEntry(std::uint16_t code)
{
    const auto it = std::find_if(std::begin(kErrorTable), std::end(kErrorTable),
                                 [code](const ErrorEntry& e) { return e.code == code; });
    // The pointer leads into the constant table and stays valid for the whole program; null means
    // the code has no row, which both callers test for.
    return it == std::end(kErrorTable) ? nullptr : &*it;
}

}  // namespace

std::string ErrorMessage(std::uint16_t code, std::string_view argument)
{
    const ErrorEntry* entry = FindEntry(code);
    if (entry == nullptr)
        return "unknown";
    std::string message = entry->before;
    // An empty argument still gets its quotes in a Placed row ("couldn't open input file ''"),
    // while a Detail row drops the colon too. A None row ignores any argument it is given.
    if (entry->argument == Argument::Placed)
        message += argument;
    else if (entry->argument == Argument::Detail && !argument.empty())
        message.append(": ").append(argument);
    message += entry->after;
    return message;
}

std::string ErrorMessage(std::uint16_t code, std::string_view argument, std::string_view reason)
{
    std::string message = ErrorMessage(code, argument);
    // The reason follows the complete message, closing quote included: kErrFileWrite with "a.mpg"
    // and "disk full" gives "couldn't write file 'a.mpg': disk full".
    if (!reason.empty())
        message.append(": ").append(reason);
    return message;
}

bool ErrorStops(std::uint16_t code)
{
    const ErrorEntry* entry = FindEntry(code);
    // A code without a row counts as a warning: it is reported as "unknown" and the run goes on.
    return entry != nullptr && entry->stops;
}

void ReportError(const Settings& settings, std::uint16_t code, std::string_view argument)
{
    // The empty reason adds nothing to the message, so both forms share one path for output and
    // stopping.
    ReportError(settings, code, argument, {});
}

void ReportError(const Settings& settings, std::uint16_t code, std::string_view argument, std::string_view reason)
{
    // For kErrInputOpen and "a.mpg" this is a line break, then "--> ERROR 0x0003 (couldn't open
    // input file 'a.mpg')".
    const std::string text = "\n" + tools::FormatErrorLine(code, ErrorMessage(code, argument, reason));
    ConErr() << text << '\n';
    ConErr().flush();
    WriteLog(settings, text);
    // Thrown last, so that the line is already on the console and handed to the log when the stack
    // unwinds. RunKavroConv returns the code as the exit status, 3 for kErrInputOpen.
    if (ErrorStops(code))
        throw RunStopped{code};
}

}  // namespace kavro::conv
