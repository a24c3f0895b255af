#pragma once
// The session's copy of the device INI and what the device holds of it.
//
// While a plan is open, another PC may work on the same device and change
// its INI (a player's bit rate, the plan stamp, a logo position). The
// session hands its copy back to the device at the end of a session, and at
// any other disconnect when the session changed it, so that copy must not
// carry values the session merely read: at each fetch of the
// device's INI within a session the copy becomes what the device holds now,
// with the keys this session changed since its last exchange with the
// device laid over it. The state of the device's INI as this session last
// exchanged it (fetched or handed back) is kept here for that comparison.
#include <filesystem>
#include <string>
#include <string_view>

namespace kavro::platform {
class IniDocument;
}

namespace kavro::common {

// geraetJetzt with every key that sitzung holds differently from stand,
// without the keys (and sections) sitzung dropped of stand's.
platform::IniDocument IniZusammenfuehren(const platform::IniDocument& geraetJetzt,
                                         const platform::IniDocument& sitzung,
                                         const platform::IniDocument& stand);

// The device holds what the session's copy (Zustand().iniGeraeteNr) holds
// now (it was handed back), or the bytes given (they were fetched).
void GeraeteIniStandMerken();
void GeraeteIniStandMerken(std::string_view bytes);

// Whether a state is known for the session's copy open now (a copy another
// step opened has none).
bool GeraeteIniStandBekannt();

// Whether the session's copy holds a value the device's INI (as last
// exchanged) does not, or lacks one it holds; the order of lines and the
// case of names aside. True without a known state.
bool GeraeteIniWeichtAb();

// The session's copy becomes the device's INI fetched into geraetJetzt, with
// the keys this session changed laid over it; the device's state is that
// file's afterwards. Without a known state every value of the copy counts as
// the session's, except the plan stamp ([Archiv] XMLChanged), which always
// is the device's. False when the copy could not be written.
bool GeraeteIniAbgleichen(const std::filesystem::path& geraetJetzt);

}  // namespace kavro::common
