#pragma once
// The name under which a device stores a clip: the format job's title field
// keeps at most 35 characters, so a longer name is cut to its first 34
// characters and "~". Counted in characters, not bytes, so an umlaut never
// gets split. The planning program and KavroSync name clips alike, and the
// catalogue keeps every item's name in this form (a device may hold a longer
// name after a rename; the catalogue never does, whichever way the name came).
#include <string>

namespace kavro::exchange {

inline constexpr std::size_t ClipNameLaenge = 35;

std::string ClipName(const std::string& name);

}  // namespace kavro::exchange
