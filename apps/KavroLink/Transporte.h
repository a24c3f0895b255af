// Settings of the transports that "/L:" opens besides UDP: the serial port
// (modem and null modem), the IPX layer and the CAPI library of the ISDN
// link. The program reads them from its INI (devicelink/Schnittstellen.h);
// tests put in their fakes.
#pragma once

#include "devicelink/Schnittstellen.h"

namespace kavro::kavrolink {

using TransportEinstellungen = devicelink::Schnittstellen;

// The modem profile the interpreter always dials with.
constexpr int kModemProfil = 10;
// The own number the interpreter gives the ISDN link.
constexpr const char* kIsdnEigeneNummer = "0";

}  // namespace kavro::kavrolink
