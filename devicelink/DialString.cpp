/*
 * Tests a telephone number in two passes: all_of accepts an empty string, so the search for a
 * digit is what refuses it, as it does "+-()".
 */
#include "devicelink/DialString.h"

#include <algorithm>

namespace kavro::devicelink {

bool isDialString(const std::string& number) {
    const auto ziffer = [](char c) { return c >= '0' && c <= '9'; };
    const std::string waehlzeichen = " *#,+-()";
    const bool nurErlaubte = std::all_of(number.begin(), number.end(), [&](char c) {
        return ziffer(c) || waehlzeichen.find(c) != std::string::npos;
    });
    return nurErlaubte && std::any_of(number.begin(), number.end(), ziffer);
}

}  // namespace kavro::devicelink
