// The one check of a telephone number that the modem and ISDN links dial:
// digits, blanks and the dial characters * # , + - ( ) only, and at least one
// digit. Anything else (letters, ";", CR, LF) could carry commands of its own
// to a modem, and a number without a digit reaches nobody; such a number is
// refused before anything is dialled.
#pragma once

#include <string>

namespace kavro::devicelink {

// Report number of a missing or refused telephone number.
constexpr int kReportTelefonNr = 1087;

bool isDialString(const std::string& number);

}  // namespace kavro::devicelink
