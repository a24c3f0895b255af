/*
 * Fills the serial, IPX and ISDN settings from one INI section. SchnittstellenLesen passes each
 * built-in default to one of two helpers, which write it to the file when the key is missing and
 * return it when the value is unusable.
 */
#include "devicelink/Schnittstellen.h"

#include "platform/IniFile.h"

#include <string>

namespace kavro::devicelink {

namespace {

// A text setting; written with its default when missing, the default when empty.
std::string text(platform::IniFile& ini, const std::string& key, const std::string& vorgabe) {
    if (!ini.valueExists(kSchnittstellenSektion, key)) {
        (void)ini.writeString(kSchnittstellenSektion, key, vorgabe);
        return vorgabe;
    }
    // An empty value yields the default but stays empty in the file.
    const std::string wert = ini.readString(kSchnittstellenSektion, key, vorgabe);
    return wert.empty() ? vorgabe : wert;
}

std::uint16_t portVersatz(platform::IniFile& ini, const std::string& key, std::uint16_t vorgabe) {
    if (!ini.valueExists(kSchnittstellenSektion, key)) {
        (void)ini.writeInteger(kSchnittstellenSektion, key, vorgabe);
        return vorgabe;
    }
    // The fallback -1 lies outside 0..65535 and so ends in the default, as 70000 would.
    const int wert = ini.readInteger(kSchnittstellenSektion, key, -1);
    return wert < 0 || wert > 0xFFFF ? vorgabe : static_cast<std::uint16_t>(wert);
}

}  // namespace

Schnittstellen SchnittstellenLesen(const std::filesystem::path& pfad) {
    Schnittstellen s;
    platform::IniFile ini(pfad);
    for (int port = 1; port <= kComPortsMax; ++port) {
        // The right side is evaluated first (C++17), so the lookup finds no entry yet and uses the
        // pattern: COM3 defaults to /dev/ttyS2.
        s.serial.ports[port] = text(ini, "COM" + std::to_string(port), serialDevicePath(s.serial, port));
    }
    s.ipx.portOffset = portVersatz(ini, "IpxPortVersatz", s.ipx.portOffset);
    s.ipx.broadcastAddress = text(ini, "IpxRundrufAdresse", s.ipx.broadcastAddress);
    s.ipx.broadcastPortOffset = portVersatz(ini, "IpxRundrufVersatz", s.ipx.broadcastPortOffset);
    s.isdn.capiLibrary = text(ini, "CapiBibliothek", s.isdn.capiLibrary);
    return s;
}

}  // namespace kavro::devicelink
