#pragma once
// Where "Kanalbilder erzeugen" puts the channel pictures: the catalogue
// folder and block of the device's [Geraet<n>] VerzeichnisFuerKanalbild and
// BlockFuerKanalbild. Without a configured folder the folder named
// "Kanalbild" / "Channel picture" is used, made once when it is missing (a
// language switch renames it); a configured
// block that no longer exists counts as none.
#include <cstdint>

namespace kavro::planner::weekplan {

struct KanalbildZiel {
  std::int32_t VerzeichnisID = 0;
  std::int32_t BlockID = 0;  // 0: the folder only
  bool VerzeichnisNeu = false;  // the folder was made now
};

// verzeichnis and block as the device list holds them (0 none).
KanalbildZiel KanalbildZielErmitteln(std::int32_t verzeichnis, std::int32_t block);

}  // namespace kavro::planner::weekplan
