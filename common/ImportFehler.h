#pragma once
// The reasons a device archive import gives up, as the operator reads them:
// numbered UI texts in the language of the program, with the file or entry
// they concern. Where a system or format detail explains more (an errno
// text, a zlib message, a length read), it goes to the log with the reason
// instead of into the box.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace kavro::common {

// The container is damaged; eintrag (from 1) and name tell where, when known.
platform::Error ArchivBeschaedigt(const std::filesystem::path& container, std::int32_t eintrag = 0,
                                  std::string_view name = {}, std::string_view detail = {});
// A file of the import cannot be read (kErrNotFound when it is missing).
platform::Error ImportNichtLesbar(const std::filesystem::path& datei, int code, std::string_view detail = {});
// A name from the import that cannot name a file in one folder; quelle: the
// file that held it (empty: the container itself).
platform::Error ImportKeinDateiname(std::string_view name, const std::filesystem::path& quelle = {});
// A file or folder of the import or the archive that cannot be made or written.
platform::Error ImportKeinSchreibzugriff(const std::filesystem::path& pfad, std::string_view detail = {});
// The container lacks a file every export holds.
platform::Error ImportDateiFehlt(const std::filesystem::path& container, std::string_view name);
// A line of a memory list that cannot be read.
platform::Error ImportListenZeile(const std::filesystem::path& liste, std::string_view detail = {});
// The device number of the import is no number.
platform::Error ImportGeraeteNr(std::string_view nummer);
// A file could not be copied into the archive.
platform::Error ImportNichtKopiert(const std::filesystem::path& quelle, const std::filesystem::path& ziel);
// The program has no data folder for the import's scratch folder.
platform::Error ImportKeinDatenordner();

}  // namespace kavro::common
