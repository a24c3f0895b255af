#pragma once
// The folder set of the planning program (`pfad`), set up from the program
// folder at start:
//   Pfad       the program folder, with a trailing "/"
//   App        Pfad + "App"              (created when missing)
//   KavroPage  App + "/KavroPage"        (created when missing)
//   Data       Pfad + "Data"             (created when missing, must be writable)
//   Data_User  Data + "/<host>_<user>"   (the per-PC working folder)
//   Hilfe      Pfad + "other/help"
//   ztsave     [Sicherung] Pfad of the device list, default ".\ztSave" (written
//              back when empty), created when missing, ".\" = the program folder
//   SicherungAnzahl / SicherungNachfrage   [Sicherung] Anzahl (30) / Nachfrage (true)
// A missing device list "KavroDeck.ini" is first written with an empty
// [Installation] Alias.
//
// The programs that live in App (the page editor, the transfer utility,
// KavroSync, the converters) are kept in "App/bin" (platform::appFolderOf).
#include "common/Records.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::common {

// The folder of the program file as it was started: a link to the program
// counts as the program (an installation may link to the built program).
std::filesystem::path ProgrammOrdnerBestimmen(std::string_view argv0);

// The App folder of a program that lives in "App" (the page editor, the
// transfer utility, KavroSync): the parent of its "bin" folder
// (platform::appFolderOf).
std::filesystem::path AppOrdnerBestimmen(std::string_view argv0);

// The folder a program that lives in App works in (the page editor keeps
// its page folder there): the current folder, or the App folder when the
// program was started from its own "bin" folder (by hand, "./KavroPage" in
// "App/bin"), where its page folder would take the program's own name.
std::filesystem::path ArbeitsOrdnerBestimmen(std::string_view argv0);

// The names of the folder set, without touching the disk (the log can be
// pointed at `Data` before anything is created).
void PfadeBestimmen(const std::filesystem::path& programmOrdner, RPfad& pfad);

// A folder of the set that cannot be made or written, with the system's reason.
struct PfadFehler
{
    std::string ordner;
    std::string grund;
};

// Fills and creates the folder set and reads the backup settings of the
// device list. Stops at a folder that cannot be made (or a data folder that
// cannot be written): the program cannot run there. A device list that cannot
// be written and a backup folder that cannot be made do not stop it: they are
// logged, and the backup folder is left to the start's check
// (SicherungsPfadPruefen), which falls back to the program's "ztSave".
std::optional<PfadFehler> PfadeEinrichten(const std::filesystem::path& programmOrdner, RPfad& pfad);

// The device list and the per-PC settings file of a folder set.
std::filesystem::path GeraeteListeDatei(const RPfad& pfad);
std::filesystem::path BenutzerIniDatei(const RPfad& pfad);

}  // namespace kavro::common
