#pragma once
// The archive folder of a chosen device: the device list's Duplikatpfad, or
// a new folder "./Data/Archiv/<number>" (made unique with "_1", "_2" ...)
// written back into the device list; the folder and its "Data" sub-folder
// are created when missing.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/IniFile.h"

namespace kavro::planner::weekplan {

struct ArchivOrdnerErgebnis {
  std::string gespeichert;    // the value [Geraet<n>] Duplikatpfad holds now
  std::string Duplikat;       // native path; empty when none could be mapped
  std::string Duplikat_Data;  // Duplikat + "/Data"
  std::string fehler;         // why a folder could not be made; empty when fine
};

// deck: "KavroDeck.ini"; sektion: n of [Geraet<n>]; programmOrdner: where
// "./" paths start. Stored paths may use "\" or "/"; new ones are written
// with "/".
ArchivOrdnerErgebnis ArchivOrdnerVorbereiten(platform::IniFile& deck, std::int32_t sektion, std::int32_t nr,
                                             const std::filesystem::path& programmOrdner);

}  // namespace kavro::planner::weekplan
