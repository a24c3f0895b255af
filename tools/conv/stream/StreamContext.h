#pragma once
// How the stream code reaches the program around it: the trace switch, the
// console, warnings and the log. Stopping errors are not reported here: the
// stream operations return them as a StreamError, and the action that called
// them hands the code to the program's error reporter.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "tools/conv/ErrorReport.h"

namespace kavro::conv::stream {

// A stopping error: its code (ErrorCode) and the argument its message takes.
struct StreamError {
    std::uint16_t code = 0;
    std::string argument;
};

// Empty on success.
using StreamStatus = std::optional<StreamError>;

struct StreamContext {
    bool dev = false;              // one trace line per analysed unit
    bool verbose = false;          // progress lines of the still action
    std::ostream* out = nullptr;   // standard output; nullptr writes nothing
    std::function<void(std::uint16_t code, const std::string& argument)> warn;
    std::function<void(const std::string& text)> log;

    void Warn(std::uint16_t c, const std::string& argument) const
    {
        if (warn) warn(c, argument);
    }
    void Log(const std::string& text) const
    {
        if (log) log(text);
    }
};

}  // namespace kavro::conv::stream
