#pragma once
// Restoring a device's plan data from a backup folder (written by the main
// window's "Daten sichern" as "<number> <yyyy_mm_dd hhnnss>"): what the
// restore dialog shows of a folder, and the restore itself, which replaces
// the open plan's working tables, play script, device INI and page files
// with the backup's and leaves the main window as after opening a plan.
// Without widgets: the dialog hands in the folder and what it showed.
//
// A backup of another device (or of an unknown one) is restored only after
// the operator confirmed it, and even then nothing is sent to the chosen
// device by itself. Its device INI is then opened from a copy in the
// working folder: copying it over the live INI of the device it came from
// would change a device nobody chose.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::common {
class DataSet;
class TDataSets;
}

namespace kavro::planner::settings {

// The read-only fields of a folder (step 1 of showing it): the device
// number ("" when the rest of the name is no number) and the backup time
// "yyyy:mm:dd hh:nn:ss" (each part empty when the name lacks it).
struct SicherungsAnzeige {
  std::string Geraet;
  std::string Datum;
};
SicherungsAnzeige SicherungsNameLesen(const std::string& pfad);

// "Daten wiederherstellen" may be pressed: the folder is neither the data
// folder nor the backup root (compared without case and trailing slash).
bool WiederherstellenErlaubt(const std::filesystem::path& ordner, const std::filesystem::path& data,
                             const std::filesystem::path& sicherungsWurzel);

// The number the backup is compared with: the open plan's device, or the
// device chosen in the main window.
std::int32_t VergleichsGeraeteNr();

// The red warning: the shown device number is not the compared one.
bool SicherungPasstNicht(const std::string& geraet, std::int32_t vergleichsNr);

// The editorial files a backup must hold (found without case); the missing.
std::vector<std::string> FehlendeRedaktionsdateien(const std::filesystem::path& ordner);

// The backup's device number: the first "*.ini" whose base name is a
// number, else the shown number, else the chosen device's when the folder
// path holds it, else 0.
std::int32_t SicherungsGeraeteNr(const std::filesystem::path& ordner, const std::string& geraet,
                                 std::int32_t gewaehltNr);

// The table files ("*.xml") of a folder in the order they are shown.
std::vector<std::filesystem::path> TabellenDateien(const std::filesystem::path& ordner);

// Loads a table file into the dataset; a failure shows text 1413 with the
// file and the reason and gives false. The file's lock is released while it
// is read and held again afterwards when `sperren`.
bool XMLLad(const std::filesystem::path& datei, common::DataSet& d, bool sperren = true);

// The page files of the backup for the send list: every "*.ztw", or, with
// a device INI, only those standing between "+" in its send list; oldest
// first, numbered from 0.
std::vector<common::ZTWDatei> SeitenListe(const std::filesystem::path& ordner,
                                          const std::optional<std::string>& sendeListe);
std::string SeitenFormel(const std::vector<common::ZTWDatei>& liste);

// After an upgrade of an old content table: every content item takes its
// picture number (`BildNr`, when that is a number) as its identifier, and
// its thumbnails, block items and folder links follow; folder links of
// items that no longer exist are dropped. All identifiers change in one
// step, so an item never takes a number another item still holds: an item
// whose new number would be held twice keeps its old one. The count of
// renumbered items.
int DatenXMLAnpassen(common::TDataSets& form);

struct WiederherstellenEingabe {
  std::filesystem::path Ordner;
  std::string Geraet;                 // the shown device number
  std::vector<bool> TabFehlerhaft;    // per shown table: its structure check failed
};

enum class WiederherstellenErgebnis {
  Abgebrochen,  // the operator said No
  DateiFehlt,   // an editorial file is missing (box shown)
  Fertig,
};

// What the restore did beyond the tables (for the dialog and the tests).
struct WiederherstellenStand {
  std::int32_t SicherungsNr = 0;
  bool Bestaetigt = false;
  std::filesystem::path GeraeteIni;  // where the device INI was opened from; empty without one
  std::string SeitenFormel;
  bool CreateEPG = true;
  std::string Caption;
};

// The restore ("Daten wiederherstellen") into the data form `form`.
WiederherstellenErgebnis Wiederherstellen(const WiederherstellenEingabe& eingabe, common::TDataSets& form,
                                          WiederherstellenStand* stand = nullptr);

}  // namespace kavro::planner::settings
