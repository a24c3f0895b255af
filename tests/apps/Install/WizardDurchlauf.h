#pragma once
// Clicks the installer's wizard through offscreen, from the welcome page to
// the last step, installing into one folder; every question is answered Yes
// and every error box is collected.
#include "apps/Install/Installation.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kavro::install::test {

// The wizard's state for an installer file, with the temporary folder, the
// INI file and the menu under the (private) HOME.
InstallZustand wizardZustand(const std::filesystem::path& installer, const std::filesystem::path& home);

// The memo of page 3 at the end.
std::vector<std::string> durchklicken(InstallZustand& z, const std::filesystem::path& ordner,
                                      std::vector<std::string>& fehler);

}  // namespace kavro::install::test
