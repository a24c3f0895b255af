// Settings of the transports that "/L:" opens besides UDP: the serial port
// (modem and null modem), the IPX layer and the CAPI library of the ISDN
// link. The defaults are those of an installation; tests put in their fakes.
#pragma once

#include "devicelink/IpxSocket.h"
#include "devicelink/IsdnLink.h"
#include "devicelink/SerialSettings.h"

namespace kavro::kavrolink {

struct TransportEinstellungen {
    devicelink::SerialSettings serial;
    devicelink::IpxSettings ipx;
    devicelink::IsdnSettings isdn;
};

// The modem profile the interpreter always dials with.
constexpr int kModemProfil = 10;
// The own number the interpreter gives the ISDN link.
constexpr const char* kIsdnEigeneNummer = "0";

}  // namespace kavro::kavrolink
