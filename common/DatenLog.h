#pragma once
// Where the data store's log lines go: the log file (LogSchreiben) unless a
// target is set (tests catch the lines there). Any thread may log: the target
// gets one line at a time.
#include <functional>
#include <string_view>

namespace kavro::common {

using DatenLogZiel = std::function<void(std::string_view)>;

// Sets the target and returns the previous one.
DatenLogZiel DatenLogZielSetzen(DatenLogZiel ziel);

void DatenLogSchreiben(std::string_view text);

}  // namespace kavro::common
