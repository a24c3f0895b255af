// Login and identification. Login message: 'O' with the customer number
// mixed with the link constant (2 bytes, low byte first). Answer 'M':
//   0-1 firmware, 2 device-type byte, 3 user letter, 4 capability flags,
//   5-6 identity word (mixed); each field only when the answer reaches it.
// An answer 'O' without data is the oldest device generation (coder type 1).
#pragma once

#include "devicelink/CoderLink.h"

#include <cstdint>

namespace kavro::devicelink {

// Internal coder type of a device-type byte; 0 = unknown, 18 = busy.
std::uint8_t coderTypeOf(std::uint8_t deviceTypeByte);
// The device keeps files and formats in a file system.
bool isHddCoder(std::uint8_t deviceTypeByte, std::uint8_t coderTyp);

// Logs in on any transport; the caller keeps the result in LoggedIn.
bool Ident(TCoderLink& link);

}  // namespace kavro::devicelink
