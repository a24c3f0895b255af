#pragma once
// The folder set of the planning program (`pfad`), set up from the program
// folder at start:
//   Pfad       the program folder, with a trailing "/"
//   App        Pfad + "App"              (created when missing)
//   KavroPage  App + "/KavroPage"        (created when missing)
//   Data       Pfad + "Data"             (created when missing)
//   Data_User  Data + "/<host>_<user>"   (the per-PC working folder)
//   Hilfe      Pfad + "other/help"
//   ztsave     [Sicherung] Pfad of the device list, default ".\ztSave" (written
//              back when empty), created when missing, ".\" = the program folder
//   SicherungAnzahl / SicherungNachfrage   [Sicherung] Anzahl (30) / Nachfrage (true)
// A missing device list "KavroDeck.ini" is first written with an empty
// [Installation] Alias.
#include "common/Records.h"
#include "platform/Result.h"

#include <filesystem>
#include <string_view>

namespace kavro::common {

// The folder of the program file as it was started: a link to the program
// counts as the program (an installation may link to the built program).
std::filesystem::path ProgrammOrdnerBestimmen(std::string_view argv0);

// Fills the folder set; an error when a folder or the device list cannot be
// made (the record holds what was set up until then).
platform::Result<void> PfadeEinrichten(const std::filesystem::path& programmOrdner, RPfad& pfad);

// The device list and the per-PC settings file of a folder set.
std::filesystem::path GeraeteListeDatei(const RPfad& pfad);
std::filesystem::path BenutzerIniDatei(const RPfad& pfad);

}  // namespace kavro::common
