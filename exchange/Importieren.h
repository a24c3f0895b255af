#pragma once
// Bringing a device's exported archive (one container file, see
// common/Archivcontainer.h) back into an archive folder, on this PC or
// another: the container is unpacked into a scratch folder under
// Data/Archiv/import, the memory lists are merged, content and logo files
// that are new or changed are copied, page files are taken over under free
// names, the device INI is installed and, on a full import, the XML tables
// and the device's settings in the device list.
//
// The container comes from outside. Before anything reaches the archive,
// the page names of its device INI must be bare names and the device number
// of its device list a positive number; a refused container, list or name
// stops the import with text 1578 and the reason, and the scratch folder
// stays for a look.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace kavro::exchange {

// Where the import tells how far it got (the caller's status label).
using ImportStatus = std::function<void(const std::string&)>;

// The import; the number of content and logo files taken over, 0 on
// failure (a box tells why) and when no status label is given.
// voll: also the XML tables, the device's own INI and its device-list keys
// (written into section "Geraet" + sektion). geraeteNr 0: the number of the
// imported device list.
std::int32_t Importieren(bool voll, const ImportStatus& status, const std::filesystem::path& container,
                         std::int32_t sektion, std::int32_t geraeteNr, const std::filesystem::path& zielArchiv);

}  // namespace kavro::exchange
