#pragma once
// In-place upgrade of table files written by older versions: missing columns
// are added to the FIELDS list (every row keeps its values; the new column is
// empty), DatenID of "Daten.xml" loses its autoinc mark, and the Zeile column
// of "DatenBlock.xml" becomes 32 bits. A column counts as present when a
// FIELD of that attrname exists, however the element is written, so an
// upgrade never adds a column twice. The file text is handled as lines joined
// by CR LF; a changed file is written back as lines. A missing file is left
// alone. The callers release and retake the file's lock around these.
#include <filesystem>

#include "platform/Result.h"

namespace kavro::common {

// True when the file is missing or nothing was changed; false when rewritten.
platform::Result<bool> DatenXMLAktualisieren(const std::filesystem::path& ordner);
// These return whether they rewrote the file.
platform::Result<bool> BlockXMLAktualisieren(const std::filesystem::path& ordner);
platform::Result<bool> ThumbsBigXMLAktualisieren(const std::filesystem::path& ordner);
platform::Result<bool> BlockzeitXMLAktualisieren(const std::filesystem::path& ordner);
platform::Result<bool> DatenBlockXMLAktualisieren(const std::filesystem::path& ordner);

}  // namespace kavro::common
