#pragma once
// The console tools' error line: "--> ERROR 0x" + four lower-case hex digits
// + " (" + message + ")". Both converters print it on standard error and in
// their logs; what surrounds it (a leading blank line, the log) is theirs.
#include <cstdint>
#include <string>
#include <string_view>

namespace kavro::tools {

std::string FormatErrorLine(std::uint16_t code, std::string_view message);

}  // namespace kavro::tools
