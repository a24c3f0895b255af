#pragma once
// Extraction of cabinet files (and the cabinets chained after them) into a
// folder, on libmspack.
//
// Every member lands below the target folder: a member name that is
// absolute or climbs out with ".." refuses the whole cabinet before any file
// is written. A file is written to a temporary name in its folder and then
// renamed over the old one, so an older, longer file leaves nothing behind
// and a read-only one is replaced; such temporary files that an installer
// killed on the way left ("<name>.kavro-<pid>.tmp" of a process that no
// longer runs) are removed from the folders written to. The member's date and time (local time)
// become the file's modification time; the read-only attribute takes the
// write bits away, the execute attribute gives the execute bits.
#include "platform/Result.h"

#include <filesystem>
#include <string>

namespace kavro::install {

enum class CabFehler : int {
    KeinFehler = 0,
    NichtGefunden = 1,
    FalschesFormat = 2,
    UnbekannteVersion = 3,
    Kaputt = 4,
    KeinSpeicher = 5,
    UnbekannteKompression = 6,
    Entpacken = 7,
    Schreiben = 8,
    Reserve = 9,
    FalschesFolgeArchiv = 10,
    Abgebrochen = 11,
    PfadAusserhalb = 12,
};

// The text of a cabinet error number ("FDI error" for any other).
std::string CabFehlerText(int nummer);

class TSTCabReader
{
public:
    // Members that exist read-only are skipped instead of replaced.
    bool dontOverwriteReadOnlyFiles = false;

    // Extracts every member into zielOrdner (created when missing). Files
    // already written stay when a later member fails.
    platform::Result<void> ExtractFiles(const std::filesystem::path& cabDatei,
                                        const std::filesystem::path& zielOrdner);
};

// The member name as a relative path below the target, or an error when it
// is absolute, empty or climbs out of the target.
platform::Result<std::filesystem::path> CabMitgliedPfad(const std::string& name);

}  // namespace kavro::install
