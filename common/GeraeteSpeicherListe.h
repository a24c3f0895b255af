#pragma once
// The device memory list line: one content item (or device file) per line,
// the format of the device's own directory lists. Four lists exist per
// device: "Geraetespeicher.txt" (items on the device), "GeraetespeicherArchiv.txt"
// (items of the archive), "Files.txt" (logo files on the device) and
// "FilesArchiv.txt". On disk: Windows-1252, lines ended by CR LF.
//
// A line written by the PC:
//   BildNr padded to width 6 | "/" | file code (BildNrKodieren) | ": (" |
//   Frames padded to width 7 | " fr," | size in MB ("0,000", padded to 9) |
//   "MB:0000) " | Name
// e.g. "    12/256: (     250 fr,    1,234MB:0000) Station logo". Padding to
// width w puts (w - length + 1) blanks in front, so a padded field is w + 1
// long. The device's own lines (" %5d/%d: (%7d fr, %8.3fMB: %3d) %s") write a
// "." in the size; the reader takes "," and "." alike.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Records.h"
#include "platform/Result.h"

namespace kavro::common {

inline constexpr std::string_view GeraetespeicherDatei = "Geraetespeicher.txt";
inline constexpr std::string_view GeraetespeicherArchivDatei = "GeraetespeicherArchiv.txt";
inline constexpr std::string_view GeraeteDateienDatei = "Files.txt";
inline constexpr std::string_view ArchivDateienDatei = "FilesArchiv.txt";

// (breite - length + 1) blanks in front of a text shorter than breite; a text
// of that width or longer stays as it is.
std::string LinksAuffuellen(std::string_view text, std::size_t breite);

// The format words of still pictures in a memory list.
bool ListenFormatIstGrafik(std::int32_t formatWort);

// One list line of an entry.
std::string GeraetespeicherZeile(const DatenArray& eintrag);
// One list line read into an entry; an error names what could not be read.
platform::Result<DatenArray> GeraetespeicherZeileLesen(std::string_view zeile);

// Replaces the array by the parsed lines. A line that cannot be read ends the
// parse: the entries before it stay and a box shows text 1940 with the
// reason. False in that case.
bool GerateSpeicherInArray(const std::vector<std::string>& zeilen, PDatenArray& ziel);
// The lines of a list file (Windows-1252, CR LF or LF); nothing when it
// cannot be read.
platform::Result<std::vector<std::string>> GeraetespeicherDateiLesen(const std::filesystem::path& datei);
// Parses the file when it exists; a missing file leaves the array unchanged.
void GeraetespeicherDateiInArray(const std::filesystem::path& datei, PDatenArray& ziel);

// The list lines: the entries sorted by BildNr, those with Nr 0 left out.
std::vector<std::string> GeraetespeicherAusArray(const PDatenArray& liste);
// Writes a list file crash-safe (Windows-1252, CR LF); a name the code page
// cannot hold is an error and the old file stays.
platform::Result<void> GeraetespeicherDateiSchreiben(const std::filesystem::path& datei, const PDatenArray& liste);
// Writes the device memory list as ordner/"Geraetespeicher.txt" when the
// folder exists; a failure is logged.
void GeraetespeicherSpeichern(const std::filesystem::path& ordner);

}  // namespace kavro::common
