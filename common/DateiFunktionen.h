#pragma once
// Files and folders: copying, reading, dates, sizes, versions, checks that a
// folder or INI file can be written, emptying and deleting folders, unique
// folder names, free space and the backup folders.
//
// Deleting is confined: DelDir and OrdnerLeeren act only inside the folders
// registered with LoeschWurzelnSetzen (the program, data and archive
// folders), and refuse an empty path and "/".
#include "platform/ErrorCodes.h"
#include "platform/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavro::common {

// The folders inside which deleting is allowed.
void LoeschWurzelnSetzen(std::vector<std::filesystem::path> wurzeln);

// Deletes the folder with everything in it; it must lie inside a registered
// folder (not be one). Links are removed, never followed.
platform::Result<void> DelDir(const std::filesystem::path& ordner);

// Deletes every file of the folder and of its sub-folders; folders and hidden
// files (names starting with ".") stay. The folder must be or lie inside a
// registered folder.
platform::Result<void> OrdnerLeeren(const std::filesystem::path& ordner);

// False when both names are equal (as written) or the copy fails; the target
// is replaced whole (never left half written).
bool DateiKopieren(const std::filesystem::path& quelle, const std::filesystem::path& ziel);

// The whole file; empty when it cannot be read.
std::string DateiLesen(const std::filesystem::path& datei);

// Modification time, local, in 2-second steps (as a directory entry keeps
// it); nothing when the file is missing.
std::optional<std::chrono::local_seconds> DateiDatum(const std::filesystem::path& datei);
// Modification time, local, to the second; nothing when missing.
std::optional<std::chrono::local_seconds> DateiDatumLokal(const std::filesystem::path& datei);

// The size; 0 when it cannot be read.
std::uint64_t GEtFileSizeex(const std::filesystem::path& datei);

// "a.b.c.d" for the running program (its file is the only one whose version
// is known here), "?" for any other file.
std::string DateiVersion(const std::filesystem::path& programm);
// The same four numbers; "-1" when the file does not exist; empty when it has
// no version data.
std::string DateiVersionText(const std::filesystem::path& datei);

// A file "Test.tmp" can be made in the folder (and is removed again).
bool OrdnerSchreibbar(const std::filesystem::path& ordner);
// True when the INI file does not exist, or can be rewritten: it is writable
// and its folder takes the temporary file of a rewrite. The file itself is
// not touched. On failure logs "In <file> could NOT be saved".
bool IniSchreibbar(const std::filesystem::path& iniDatei);
// IniSchreibbar of "KavroDeck.ini" and of "<host>_<user>.ini" in the folder.
bool IniDateienSchreibbar(const std::filesystem::path& datenOrdner);

// While the folder exists, tries the name + "_1", "_2", ...; creates the first
// free one and gives it back in `ordner`.
bool OrdnerEindeutigAnlegen(std::filesystem::path& ordner);

// Total and free bytes (for this user) of the file system of the path.
bool FreierPlatz(const std::filesystem::path& pfad, std::uint64_t& gesamt, std::uint64_t& frei);

// Where programs and all-user data are installed on this system.
std::filesystem::path ProgrammeOrdnerHolen();
std::filesystem::path GetCommonAppDataPfad();

// Creates <backup folder>/<device number> <yyyy_mm_dd hhnnss of the device
// clock> and gives it back.
platform::Result<std::filesystem::path> SicherungsOrdnerErstellen(const std::filesystem::path& ztsave,
                                                                  int geraeteNummer,
                                                                  std::chrono::local_seconds geraeteZeit);

}  // namespace kavro::common
