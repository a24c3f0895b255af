/*
 * Turns a numeric code into a message, sends it to the console and the log, and decides from one
 * table whether the run ends. ReportFailure is the main path: it builds the line through ErrorLine
 * and the table, prints it, hands it to AppendLog and turns the row's stop flag into the returned
 * MuxStatus. The streams and the flag that turns the log off are process-wide state behind
 * Console(). AppendLog only starts the log afresh when given an empty text, so that call has to
 * come before the lines that are to be kept.
 */
#include "tools/mux/MuxErrors.h"

#include <fstream>
#include <iostream>

#include "tools/mux/MuxText.h"
#include "tools/shared/ErrorLine.h"

namespace kavro::mux {

namespace {

struct ErrorEntry {
    uint16_t code;
    const char* message;
    // Where this is false, the caller's text and the closing are both dropped.
    bool takesText;
    bool stops;
    const char* closing;  // appended after the text
};

// The message table. Codes not listed print "unknown" and do not stop.
const ErrorEntry kErrors[] = {
    {0x0003, "couldn't open input file '", true, true, "'"},
    {0x0004, "couldn't open output file ", true, true, ""},
    {0x0005, "couldn't open temporary file ", true, true, ""},
    {0x0101, "unknown option '", true, false, "'"},
    {0x0102, "no value found for '", true, false, "'"},
    {0x0105, "unknown format '", true, false, "'"},
    {0x0110, "input is neither TS nor image file", false, true, ""},
    {0x0200, "PCR error; ", true, true, ""},
    {0x0201, "TS is invalid; ", true, false, ""},
    {0x0202, "TS packet length", true, false, ""},
    {0x0203, "PES data missing", false, true, ""},
    {0x0204, "no PTS in the 1st video PES packet", false, true, ""},
    {0x0205, "lost ts packet sync", false, true, ""},
    {0x0206, "while reading PAT", false, true, ""},
    {0x0208, "while reading PMT", false, true, ""},
    {0x0210, "didn't found H.264 video stream", false, true, ""},
    {0x0212, "too many stream in PMT;  ", true, false, ""},
    {0x0220, "didn't found H.264 SPS", false, true, ""},
    {0x0221, "didn't found H.264 Picture_Timing_SEI_message", false, true, ""},
    {0x0230, "didn't found H.265 VPS", false, false, ""},
    {0x0231, "didn't found H.265 SPS", false, false, ""},
    {0x0501, "PTS and frame rate do not match", false, false, ""},
    {0x0601, "divison by zero", false, true, ""},
    {0x0701, "PMT is too big", false, true, ""},
    {0x1000, "ffmpeg not found", false, true, ""},
    {0x1001, "while running ffmpeg - ", true, true, ""},
    {0x1002, "wrong version of ffmpeg", false, true, ""},
    {0x1100, "couldn't open log file", true, false, ""},
};

// Gives a null pointer for an unlisted code, so callers must test the result.
const ErrorEntry* FindError(uint16_t code)
{
    for (const auto& e : kErrors)
        if (e.code == code)
            return &e;
    return nullptr;
}

}  // namespace

MuxConsole& Console()
{
    // Built on the first call and handed out by reference, so changes to the streams or the flag
    // are seen by every later caller.
    static MuxConsole console{&std::cout, &std::cerr, false};
    return console;
}

void ResetConsole()
{
    Console() = MuxConsole{&std::cout, &std::cerr, false};
}

std::string ErrorMessage(uint16_t code, const std::string& text)
{
    const ErrorEntry* e = FindError(code);
    if (!e)
        return "unknown";
    std::string message = e->message;
    // Code 0x0003 with the text a.ts gives: couldn't open input file 'a.ts'.
    if (e->takesText)
        message += text + e->closing;
    return message;
}

bool IsStoppingCode(uint16_t code)
{
    const ErrorEntry* e = FindError(code);
    return e && e->stops;
}

std::string ErrorLine(uint16_t code, const std::string& text)
{
    return kavro::tools::FormatErrorLine(code, ErrorMessage(code, text));
}

MuxStatus ReportFailure(const MuxSettings& settings, uint16_t code, const std::string& text)
{
    const std::string line = ErrorLine(code, text);
    *Console().err << line << std::endl;  // flushed at once, whatever stdout does
    if (!settings.log_path.empty())
        AppendLog(settings, line);
    // An unknown option (0x0101) is printed and logged but returns go-on; 0x0004 returns a status
    // that carries 0x0004.
    return IsStoppingCode(code) ? MuxStatus(code) : MuxStatus();
}

void ReportUnknownFailure(uint16_t code, const std::string& /*text*/)
{
    *Console().err << "\n" << kavro::tools::FormatErrorLine(code, "unknown") << std::endl;
}

void AppendLog(const MuxSettings& settings, const std::string& text)
{
    MuxConsole& console = Console();
    if (console.log_unusable || settings.log_path.empty())  // no log named: nothing to write
        return;
    std::ofstream log;
    if (text.empty())
        log.open(settings.log_path, std::ios::binary | std::ios::trunc);
    else
        log.open(settings.log_path, std::ios::binary | std::ios::app);
    if (!log) {
        // Must be set before the report: ReportFailure calls AppendLog again, and only this flag
        // makes that inner call return at once instead of failing to open and reporting without
        // end.
        console.log_unusable = true;
        (void)ReportFailure(settings, 0x1100, "");  // a warning; logging it does nothing now
        return;
    }
    // The stream is local, so the file is closed on return and each line is handed over before the
    // run continues.
    if (!text.empty())
        log << text << '\n';
}

void LogCommandLine(const MuxSettings& settings, int argc, const char* const* argv)
{
    // Never empty, even without arguments, so AppendLog appends it and cannot truncate the log.
    std::string line = "\ncommand line:\n";
    for (int i = 0; i < argc && argv[i]; ++i) {
        if (i > 0)
            line += ' ';
        line += QuotePath(argv[i]);
    }
    AppendLog(settings, line);
}

}  // namespace kavro::mux
