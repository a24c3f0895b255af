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

namespace kavro::conv::stream {

// Codes the stream building, analysis and carousel raise.
namespace code {
inline constexpr std::uint16_t kInputFile = 0x0003;         // couldn't open input file '<arg>'
inline constexpr std::uint16_t kDirectory = 0x0004;         // couldn't open directory '<arg>'
inline constexpr std::uint16_t kNoVideoStream = 0x0201;     // didn't found video stream
inline constexpr std::uint16_t kTestVideoFile = 0x0400;     // couldn't open test video file '<arg>' (warning)
inline constexpr std::uint16_t kBitrateTooLow = 0x0402;     // choosen bitrate is too low
inline constexpr std::uint16_t kTemporalVideoFile = 0x0403; // couldn't open temporal video file '<arg>'
inline constexpr std::uint16_t kNoProgramStream = 0x0405;   // no MPEG2-PS file
inline constexpr std::uint16_t kStartCodeExpected = 0x0410; // start code expected at '<arg>' (warning)
inline constexpr std::uint16_t kUnknownStartCode = 0x0411;  // unknown start code at '<arg>'
inline constexpr std::uint16_t kCorruptAudioHeader = 0x0412;// corrupt audio header data
inline constexpr std::uint16_t kOutputFile = 0x0420;        // couldn't open output file
}  // namespace code

// A stopping error: its code and the argument its message takes.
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
