#include "platform/ExitCode.h"

#include <charconv>

namespace kavro::platform {

int exitStatusFor(int code)
{
    const int low = code & 0xFF;
    if (low == 0 && code != 0)
        return 255;
    return low;
}

bool exitCodeNeedsTrailer(int code)
{
    return exitStatusFor(code) != code;
}

std::string exitCodeTrailer(int code)
{
    if (!exitCodeNeedsTrailer(code))
        return {};
    return "ExitCode=" + std::to_string(code) + "\n";
}

int fullExitCode(int status, std::string_view err)
{
    // Look at the last non-empty line only: the trailer is always written last.
    while (!err.empty() && (err.back() == '\n' || err.back() == '\r'))
        err.remove_suffix(1);
    const auto start = err.find_last_of('\n');
    std::string_view line = start == std::string_view::npos ? err : err.substr(start + 1);
    constexpr std::string_view key = "ExitCode=";
    if (line.substr(0, key.size()) != key)
        return status;
    line.remove_prefix(key.size());
    int value = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc() || ptr != line.data() + line.size())
        return status;
    // A trailer that disagrees with the status byte belongs to someone else's output.
    return exitStatusFor(value) == status ? value : status;
}

}  // namespace kavro::platform
