#pragma once
// The main window's caption: "Kavro - Sendeplan" with the marks of a restore
// and of a write-protected plan, or, for a slave of a redundancy group, the
// number of the device it belongs to.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kavro::planner::weekplan {

struct TitelLage {
  bool Wiederherstellung = false;
  bool Schreibschutz = false;
  bool Master = true;
  // The device number of the first entry of the redundancy list; nothing
  // when the list is empty.
  std::optional<std::int32_t> ersterRedundanzNr;
};

// After a connect: text 343, + " " + text 1331 when write-protected.
std::string VerbindenTitel(bool schreibschutz, const std::function<std::string(int)>& text);
// After a language switch: the restore and write-protect marks, or for a
// non-master with a redundancy list text 343 + " [zu <nr>]" alone.
std::string SprachTitel(const TitelLage& lage, const std::function<std::string(int)>& text);

}  // namespace kavro::planner::weekplan
