// Mixing the page files of a mixing formula into the merged page file of a
// device (".ZTW" with an untouched copy ".FLO") or into its merged index
// (".IDK", one entry per page that may be a channel picture).
//
// A source name that holds a folder separator ("\" or "/") is a path and
// gets ".ZTW" appended; any other name is a page file of the editor's page
// folder, "KAVROPAGE\<name>.ZTW" below the current folder. Folder and file
// names are found without case, as Windows finds them.
#pragma once

#include "apps/KavroLink/MischTabelle.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kavro::kavrolink {

enum class MischModus { Seitendatei, Index };

struct MischAuftrag {
    std::filesystem::path ausgabe;     // the merged page file (".ZTW")
    std::vector<std::string> quellen;  // source names in formula order
    bool datumFilter = false;
    std::uint16_t heute = 0;           // today as a DOS date
    MischModus modus = MischModus::Seitendatei;
    std::size_t maxTafeln = 200;       // the largest page count allowed
    bool flofAn = true;
    std::uint8_t flofTlg = 1;          // FLOF layout and order of pages without FLOF data
    std::uint8_t flofFolge = 1;
};

struct MischErgebnis {
    std::size_t anzahl = 0;  // pages the formula gave
    bool geschrieben = false;  // the output files were written
    std::string fehler;        // why an output file could not be written
};

// The source names of the source part of a formula ("a+b+c"), blanks around
// each name removed.
std::vector<std::string> FormelQuellen(const std::string& senden);

// Where a source name lies: a path (either separator) or a page-folder name,
// each part found without case when it does not exist as written.
std::filesystem::path QuellPfad(const std::string& name);

// A path as written, or with each part that does not exist as written
// replaced by the entry of its folder that matches it without case.
std::filesystem::path OhneFallFinden(const std::filesystem::path& pfad);

// The largest page count a formula may give: the setting, but no more than a
// page file holds.
std::size_t MischGrenze(std::size_t maxTafeln);

// Runs the formula: reads the sources (a missing source is named in the
// protocol and ends the reading), then, unless the count is above the
// limit, writes the outputs. `protokoll` gets the lines for the run's
// protocol.
MischErgebnis Mischen(const MischAuftrag& auftrag, const std::function<void(const std::string&)>& protokoll);

}  // namespace kavro::kavrolink
