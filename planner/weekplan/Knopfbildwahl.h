#pragma once
// Which picture a picture button of the main window shows for the picture
// name it carries (its property "Bild", e.g. "imgHaltDeaktiv"): the icon
// names of the desktop's icon theme to try in order, the program's own
// drawing when none of them is there, and whether the picture is shown
// greyed (the names of a switched-off or inactive state). The plan's repeat
// and audio marks are looked up the same way ("imgRepeat", "imgAudio").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::planner::weekplan {

struct Knopfbildwahl {
  std::vector<std::string> Themenamen;  // freedesktop icon names, first found wins
  std::string Eigenes;                  // own drawing (file name without folder), "" when none
  bool Grau = false;                    // an inactive or switched-off state
};

// nullopt for a name no picture belongs to.
std::optional<Knopfbildwahl> KnopfbildWaehlen(std::string_view bildName);

}  // namespace kavro::planner::weekplan
