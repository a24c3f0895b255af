#pragma once
// A device's archive packed into one export file and brought back, and the
// archive written onto its device by the reconciliation tool: the
// operations behind the maintenance dialog's "Exportieren", "Importieren"
// and "Archiv auf Gerät", without their file dialogs. The container format
// itself lives in common/Archivcontainer.
//
// The export holds the inner container "dataxml.zip" (the non-empty files
// of the archive's "Data" folder) and then the files of the archive folder,
// "dataxml.zip" among them a second time. Empty files are left out of both
// lists: older readers cannot unpack an entry of size 0 and lose their
// place in the container after it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace kavro::planner::settings {

inline constexpr const char* kInnererContainer = "dataxml.zip";

// Where the packing tells which file it is at (the status label).
using PackStatus = std::function<void(const std::string&)>;

// The normal, non-empty files of the folder (no folders, no hidden files)
// in the order the folder lists them.
std::vector<std::filesystem::path> ArchivDateien(const std::filesystem::path& ordner);

// Packs the files, in list order, into the container `Filename`; creates no
// file when the list is empty. Each file's name and text 2560 go to the
// status before it is packed.
platform::Result<void> CompressFiles(const std::vector<std::filesystem::path>& Files,
                                     const std::filesystem::path& Filename, const PackStatus& status = {});

// The save dialog's proposal ("4711.zip") and the file the export writes
// for the name chosen there (its extension replaced by ".zip").
std::string ExportVorschlag(std::int32_t geraeteNr);
std::filesystem::path ExportDateiname(const std::filesystem::path& gewaehlt);

// The export of the device in section [Geraet<sektion>] of the device list
// with archive folder `archiv`: the section copied into the archive's
// "Data/KavroDeck.ini" as [Geraet], the device INI of `geraeteIniOrdner`
// as "Data/TTX.ini", the inner container, the export file, the inner
// container removed again. An archive whose "Data" holds no non-empty file
// fails and says so.
platform::Result<void> ArchivExportieren(std::int32_t sektion, std::int32_t geraeteNr,
                                         const std::filesystem::path& archiv,
                                         const std::filesystem::path& geraeteIniOrdner,
                                         const std::filesystem::path& exportDatei, const PackStatus& status = {});

// Text 1572, or text 1573 with the reason.
std::string ExportMeldung(const platform::Result<void>& ergebnis);

// Text 1574, the count and text 1575.
std::string ImportMeldung(std::int32_t anzahl);

// "Archiv auf Gerät": the reconciliation tool's arguments in their order.
std::vector<std::string> ArchivAufGeraetArgumente(std::int32_t geraeteNr, const std::filesystem::path& archiv,
                                                  std::int32_t sektion);

struct AbgleichMeldung {
  bool Ok = false;   // exit code 0 or an outcome code from 3000 on
  std::string Text;  // text 1590 or 1589 and the tool's text
};

// What the run's end means: the tool's standard error, replaced by the
// code's text when the code is not 0.
AbgleichMeldung ArchivAbgleichMeldung(int exitCode, const std::string& fehlerAusgabe);

// Runs the reconciliation tool from the App folder (`app`) with the archive
// as the master's source and waits for its end. A missing program is code
// 1023.
AbgleichMeldung ArchivAufGeraet(std::int32_t geraeteNr, const std::filesystem::path& archiv, std::int32_t sektion,
                                const std::filesystem::path& app);

}  // namespace kavro::planner::settings
