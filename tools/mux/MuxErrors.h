#pragma once
// Error reporting and the log of KavroMux.
//
// An error line reads "--> ERROR 0x" + the code in four lower-case hex digits
// + " (" + message + ")"; it goes to standard error and, when a log is named,
// into the log. Stopping codes end the run: the reporter hands back a stopped
// MuxStatus, each stage returns it at once, and the program flow exits with
// the code. Nothing throws across a stage.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "tools/mux/MuxSettings.h"

namespace kavro::mux {

// What a stage hands back: go on, or the code of a stopping error that was
// already reported.
class [[nodiscard]] MuxStatus {
public:
    constexpr MuxStatus() = default;
    constexpr explicit MuxStatus(uint16_t code) : code_(code) {}
    constexpr bool stopped() const { return code_ != 0; }
    constexpr uint16_t code() const { return code_; }

private:
    uint16_t code_ = 0;
};

// The console streams and the log state of the process. Tests point the
// streams at string buffers and reset the state between cases.
struct MuxConsole {
    std::ostream* out;
    std::ostream* err;
    bool log_unusable = false;
};
MuxConsole& Console();
void ResetConsole();  // standard streams, log usable again

// The message printed for a code (with `text` where the message takes it).
std::string ErrorMessage(uint16_t code, const std::string& text);
bool IsStoppingCode(uint16_t code);
// The whole error line without its line break.
std::string ErrorLine(uint16_t code, const std::string& text);

// Prints the error line to standard error and the log; stopped for a
// stopping code, go-on for a warning.
MuxStatus ReportFailure(const MuxSettings& settings, uint16_t code, const std::string& text);

// Short form for the low-level readers: a line break and
// "--> ERROR 0x<code> (unknown)" on standard error only. Always goes on.
void ReportUnknownFailure(uint16_t code, const std::string& text);

// An empty text truncates (creates) the log; any other text is appended with a
// line break. The first failure to open the log reports 0x1100 once and turns
// the log off for the rest of the run.
void AppendLog(const MuxSettings& settings, const std::string& text);

// Logs "\ncommand line:\n" and the arguments joined by blanks, each through
// QuotePath.
void LogCommandLine(const MuxSettings& settings, int argc, const char* const* argv);

}  // namespace kavro::mux
