/*
 * Builds the error text as a string and prints nothing itself; code 0x2a with message "bad" gives
 * "--> ERROR 0x002a (bad)".
 */
#include "tools/shared/ErrorLine.h"

#include <cstdio>

namespace kavro::tools {

std::string FormatErrorLine(std::uint16_t code, std::string_view message)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(code));
    std::string line = "--> ERROR 0x";
    line += hex;
    line += " (";
    line += message;
    line += ')';
    return line;
}

}  // namespace kavro::tools
