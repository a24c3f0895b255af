#pragma once
// File import: a page file of an older version (".zty" and before) or a
// ".ZTW" file from another folder becomes the editor's scratch file
// "NoName.ZT$" (converted or copied), under the source's name as an alias.
#include <filesystem>

#include "platform/Result.h"
#include "teletext/ZtKonv.h"

namespace kavro::teletext::editor {

namespace textnr {
inline constexpr int ZtwAusArbeitsverzeichnis = 5;
inline constexpr int KeinDateiTyp = 6;
inline constexpr int ImportTitel = 1019;
}  // namespace textnr

enum class ImportArt { AltVersion, Ztw };

// The filter of the import dialog and the extension it adds.
inline constexpr const char* kImportFilter = "Kavro  << 6.xx (*.zty);;Kavro      6.xx (*.ztw)";

// ".zty" is an older file, ".ztw" (any case) one of this version; any other
// extension is text 6, a ".ZTW" file in the page folder itself text 5.
platform::Result<ImportArt> DateiImportPruefen(const std::filesystem::path& datei,
                                               const std::filesystem::path& seitenOrdner);

// Converts or copies the file into the page file `ziel` (written whole).
platform::Result<void> InsDatei(const std::filesystem::path& datei, ImportArt art, const std::filesystem::path& ziel,
                                const ZtKonvOptionen& opt = {});

// Converts or copies the file into "NoName.ZT$" of the page folder under its
// lock (109 while another editor holds it; an index left from an earlier
// scratch file is emptied, so the new one is built).
platform::Result<void> InsScratch(const std::filesystem::path& datei, ImportArt art,
                                  const std::filesystem::path& seitenOrdner, const ZtKonvOptionen& opt = {});

}  // namespace kavro::teletext::editor
