// Where the links of this machine reach their hardware: the serial device of
// each COM port number (modem and null modem), the UDP ports of the IPX layer
// and the CAPI 2.0 library of the ISDN link. Every program that opens a link
// reads them from one place: the program INI ("KavroW.INI"), section
// [Schnittstellen]. Keys that are missing are written with their defaults, so
// an operator finds every setting there:
//   COM1 .. COM9        device of that port number (/dev/ttyS0 .. /dev/ttyS8);
//                       a USB adapter is e.g. /dev/ttyUSB0 or a name under
//                       /dev/serial/by-id/
//   IpxPortVersatz      IPX socket s is carried on UDP port IpxPortVersatz + s (0)
//   IpxRundrufAdresse   where IPX broadcasts go (255.255.255.255)
//   IpxRundrufVersatz   port offset of the hosts that receive them (0)
//   CapiBibliothek      the CAPI library loaded at run time (libcapi20.so.3)
// A value that is not usable (an empty path, a port offset outside 0..65535)
// gives the default.
#pragma once

#include "devicelink/IpxSocket.h"
#include "devicelink/IsdnLink.h"
#include "devicelink/SerialSettings.h"

#include <filesystem>

namespace kavro::devicelink {

inline constexpr const char* kSchnittstellenSektion = "Schnittstellen";
// The COM port numbers a link line can name ("/L:N1" .. "/L:N9").
inline constexpr int kComPortsMax = 9;

struct Schnittstellen {
    SerialSettings serial;
    IpxSettings ipx;
    IsdnSettings isdn;
};

// The settings from the INI file; missing keys are written with their
// defaults (an INI that cannot be written is still read).
Schnittstellen SchnittstellenLesen(const std::filesystem::path& ini);

}  // namespace kavro::devicelink
