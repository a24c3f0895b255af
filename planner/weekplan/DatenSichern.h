#pragma once
// "Daten sichern": a device's data copied into a new backup folder
// "<backup path>/<device number> <yyyy_mm_dd hhnnss of the device clock>".
// With a plan open (or a restore running) the plan tables and lists are
// stored there by the plan's save, then the page files and the device INI
// are copied beside them; without a plan the files of the device's archive
// folder "<archive>/Data" are copied. A device without an archive folder has
// nothing to back up: nothing happens and nothing is shown.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kavro::planner::weekplan {

struct DatenSichernEingaben {
  bool planOffen = false;
  bool wiederherstellung = false;  // a restore is running
  std::int32_t geraeteNummer = 0;  // the device to back up
  std::string archivOrdner;        // its archive folder (used without a plan)
};

struct DatenSichernErgebnis {
  std::optional<std::filesystem::path> ordner;  // the backup folder; none: nothing was done
  std::string fehler;  // why the folder could not be made, or files that were not copied
};

// The plan's save into the backup folder (RedaktionsDatenSenden with the
// folder); true on success.
using PlanSichern = std::function<bool(const std::filesystem::path& ordner)>;

DatenSichernErgebnis DatenSichern(const DatenSichernEingaben& e, const PlanSichern& planSichern);

// The closing message: text 760 + " " + the folder.
std::string SicherungsMeldung(const std::filesystem::path& ordner);

}  // namespace kavro::planner::weekplan
