#pragma once
// Adding a device to the device list, from a bare number or from an export
// file of another device's archive, and opening its plan: the operations of
// the new-device dialog without its widgets.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "exchange/Importieren.h"

namespace kavro::planner::settings {

// The device number of the entry: its first five characters, digits only,
// 1..99999. "00000" and "-1234" are refused as well: number 0 is never
// listed and a sign is no part of a device number.
std::optional<std::int32_t> GeraetNrAusEingabe(const std::string& eingabe);

// The one ".zip" file of a drop (local file URLs); nothing for several
// files or any other kind.
std::optional<std::filesystem::path> ZipAusDrop(const std::vector<std::string>& lokaleDateien);

// Writes [Geraet<n>] for the number into a free section n: the archive
// ".\Data\Archiv\<nr>" (its folder and "Data" made when missing), Nr and
// Name. The section, or nothing when the device list could not be written.
std::optional<std::int32_t> GeraetAusNummerAnlegen(std::int32_t nr);

// Imports the export file, with its tables and device settings, into a new
// folder Data/Archiv/<yyyymmdd hhnnss> (made unique) of a free section n,
// whose archive key then names that folder. The section, or nothing when no
// folder could be made or the list not written (the import reports its own
// failures; the section is written all the same).
std::optional<std::int32_t> GeraetAusSicherungAnlegen(const std::filesystem::path& export_,
                                                      const exchange::ImportStatus& status);

// After a device was added: the device array reloaded, the main window's
// choice refilled with the device of section n chosen, and its plan opened.
// The index of that device in the choice, -1 when it is not listed.
int NeuesGeraetOeffnen(std::int32_t sektion);

}  // namespace kavro::planner::settings
