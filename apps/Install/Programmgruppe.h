#pragma once
// The program group "KavroW" as freedesktop menu entries: a folder of
// desktop entries under the user's applications folder, a directory entry
// that names the menu and a merged menu file that shows the folder.
//
//   <data>/applications/KavroW/*.desktop      one entry per item
//   <data>/desktop-directories/KavroW.directory
//   <config>/menus/applications-merged/KavroW.menu
#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kavro::install {

inline constexpr const char* kGruppenName = "KavroW";

struct MenueOrte
{
    std::filesystem::path daten;    // $XDG_DATA_HOME or ~/.local/share
    std::filesystem::path konfig;   // $XDG_CONFIG_HOME or ~/.config
    static MenueOrte ausUmgebung();
};

struct GruppenEintrag
{
    std::string dateiName;            // of the desktop entry
    std::string name;                 // shown in the menu
    std::filesystem::path ziel;       // program or document
    bool programm = false;            // run it, else open it
};

// The items of the group for an installation folder: the planning program
// "Kavro.Win", then the German help ("KavroW.HLP", else "Kavro.HLP"), then
// the English help; a help item only when its file exists.
std::vector<GruppenEintrag> GruppenEintraege(const std::filesystem::path& installDir);

// Deletes the group and creates it again with the items.
platform::Result<void> ProgrammGruppeAnlegen(const std::filesystem::path& installDir, const MenueOrte& orte);

// The text of a desktop entry (also used by the tests).
std::string DesktopEintragText(const GruppenEintrag& e, const std::filesystem::path& arbeitsOrdner);

// Whether common launchers start the menu entry of a program in this folder:
// a "%" in the path is written as the desktop entry format asks ("%%"), but
// many launchers refuse such an entry.
bool MenueEintragStartbar(const std::filesystem::path& installDir);

// The question shown for such a folder (text number, wizard's language).
inline constexpr int kTextProzentImOrdner = 50;

// One argument of an Exec line, quoted and escaped as the desktop entry
// format asks.
std::string DesktopExecArgument(const std::string& argument);

}  // namespace kavro::install
