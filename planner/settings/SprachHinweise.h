#pragma once
// The settings dialog's table of control hints in the current language: per
// control the hint while the plan must be open (or none is open), the hint
// while the plan must be closed or the device type does not allow the
// option, an unused third text, and the hint for options only virtual
// devices allow. The dialog keeps the table but shows none of it.
#include <array>
#include <string>
#include <vector>

namespace kavro::planner::settings {

struct TSpracheHints {
  std::string Control;  // the control's object name
  std::array<std::string, 4> Hint;
};

// The 23 rows, texts from the current language.
std::vector<TSpracheHints> SpracheHintsLaden();

}  // namespace kavro::planner::settings
