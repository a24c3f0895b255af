#pragma once
// The device list's last-write time is the installation stamp (the start-up
// takes it into [Installation] Datum; opening a plan compares it with the
// installation a device last worked with and renews the teletext when they
// differ). Only an installation and the operator's edit of the device list
// move it: the programs' own writes (the stamp itself, the backup settings
// at closing, a device's reported code) leave the file's time as it was.
#include <filesystem>
#include <memory>

namespace kavro::platform {
class IniFile;
}

namespace kavro::common {

// The device list opened for a program's own use: its writes keep the
// file's time.
std::shared_ptr<platform::IniFile> GeraetelisteOeffnen(const std::filesystem::path& datei);

// The operator changed the device list (a device added, changed or
// deleted): the file's time becomes now, so the next start takes a new
// installation stamp.
void GeraetelisteBearbeitet();

}  // namespace kavro::common
