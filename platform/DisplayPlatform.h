#pragma once
// The window programs run where no screen is reachable too: from cron, over
// ssh, as a service, in a script. Qt's default platform plug-in then finds no
// display and aborts the program before its first line of work. Without a
// display and without a platform chosen by the caller, the programs take the
// "offscreen" platform: their windows reach nobody, and what would ask in a
// box takes the run's careful way.
#include <functional>
#include <optional>
#include <string>

namespace kavro::platform {

// The platform to set, if any: "offscreen" when QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY are all unset or empty. `variable` reads the environment
// (empty: not set).
std::optional<std::string> fallbackDisplayPlatform(const std::function<std::string(const char*)>& variable);

// Called before the program's QApplication exists: sets QT_QPA_PLATFORM when
// fallbackDisplayPlatform says so.
void chooseDisplayPlatform();

}  // namespace kavro::platform
