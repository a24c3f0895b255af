#pragma once
// Lower-case hexadecimal as the stream code writes it into traces, messages
// and logs (after a literal "0x"), zero-padded to at least width digits.
#include <cstdint>
#include <cstdio>
#include <string>

namespace kavro::conv::stream {

inline std::string HexText(std::uint64_t value, int width = 0)
{
    char text[24];
    std::snprintf(text, sizeof text, "%0*llx", width, static_cast<unsigned long long>(value));
    return text;
}

}  // namespace kavro::conv::stream
