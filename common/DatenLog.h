#pragma once
// Where the data store's log lines go. The program points this at the log
// file; tests catch the lines. Without a target the lines are dropped.
#include <functional>
#include <string_view>

namespace kavro::common {

using DatenLogZiel = std::function<void(std::string_view)>;

// Sets the target and returns the previous one.
DatenLogZiel DatenLogZielSetzen(DatenLogZiel ziel);

void DatenLogSchreiben(std::string_view text);

}  // namespace kavro::common
