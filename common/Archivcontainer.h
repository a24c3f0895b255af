#pragma once
// The archive container: a device's archive exported into one file and read
// back on any PC. Layout (every integer 32-bit little-endian, signed):
//
//   count                      number of files
//   per file:
//     name length n            bytes of the name
//     name                     n bytes, Windows-1252, no folder part
//     size                     bytes of the unpacked file
//     data                     the file as one zlib stream (level 9); the next
//                              file's name length follows right after its end
//
// The stream carries no compressed length, so a reader finds the next header
// only by inflating the data. A container comes from outside: every length is
// checked against the bytes left, a name must be a bare file name, and an
// entry must inflate to exactly its size. A container that fails any check is
// refused whole: nothing of it reaches the target folder.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace kavro::common {

// A name that may stand for a file in one folder: not empty, not "." or "..",
// without "/", "\", ":" and control characters. UTF-8.
bool IstBlosserDateiname(std::string_view name);

// Writes the files (each under its file name without folder) into a new
// container, replacing an older one only when the whole container was
// written. Fails on a missing file, a name the code page cannot hold, or a
// file of 2 GiB and more (the size field is signed). `vorDatei` hears of
// each file before it is packed (a status line).
platform::Result<void> ContainerSchreiben(const std::filesystem::path& container,
                                          const std::vector<std::filesystem::path>& dateien,
                                          const std::function<void(const std::filesystem::path&)>& vorDatei = {});

// Unpacks every file of the container into the folder (created when
// missing; files of the same name are replaced). The names written, in
// container order (UTF-8). On any error the folder is left as it was: a
// damaged container (a header, a length, a size or packed data that cannot
// be) gives kErrFileIo, a name that is no bare file name kErrInvalidName, a
// missing container kErrNotFound; the texts are the operator's, in the
// program's language, and name the entry (common/ImportFehler.h).
platform::Result<std::vector<std::string>> ContainerEntpacken(const std::filesystem::path& container,
                                                              const std::filesystem::path& ziel);

}  // namespace kavro::common
