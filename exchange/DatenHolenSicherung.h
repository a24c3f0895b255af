#pragma once
// Tidying the backup folder when a plan is opened: the backups of a device
// are the folders "<device number> yyyy_mm_dd hhnnss" that a plan send
// creates (common::SicherungsOrdnerErstellen). Only folders named exactly so
// count: device 12 never touches "123 ..." or a folder of the operator's
// own that merely holds the number.
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

namespace kavro::exchange {

// The time stamp of a backup folder of that device; nothing when the name is
// not "<nummer> yyyy_mm_dd hhnnss" with a valid date and time.
std::optional<std::chrono::local_seconds> SicherungsOrdnerDatum(const std::string& name, int nummer);

// In ztsave: removes the device's empty backups dated before today, then,
// when more than `anzahl` remain, deletes all but the newest `anzahl` (by
// their time stamp). The folders deleted, in the order they went.
std::vector<std::filesystem::path> ZTsaveaufraumen(const std::filesystem::path& ztsave, int nummer, int anzahl,
                                                   std::chrono::local_seconds jetzt);

// The same for the current device: the backup folder and count of the
// device list, today from the settable clock.
std::vector<std::filesystem::path> ZTsaveaufraumen();

}  // namespace kavro::exchange
