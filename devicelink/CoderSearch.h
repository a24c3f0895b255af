// Device search: one broadcast datagram to the search port (no sequence byte)
//   0-3 03 00 00 80, 4-7 customer number mixed with the link constant
//   (32 bits, low byte first, upper two bytes 0), 8-11 FF FF FF FF;
// the device answers from the search port with at least 28 bytes: word 3 at
// byte 0 and its mixed customer number at byte 4.
#pragma once

#include "devicelink/LinkSettings.h"
#include "devicelink/LinkView.h"

#include <netinet/in.h>

#include <optional>

namespace kavro::devicelink {

// Finds the device of a customer number; the address of the first device
// that answers, or nothing. The time-out is in tenths of a second. The
// view's message line shows "** OK**" or "Coder not found!".
std::optional<in_addr> SucheCoder(LinkView* view, int customerNr, int timeOutTenths, const LinkSettings& settings = {});

}  // namespace kavro::devicelink
