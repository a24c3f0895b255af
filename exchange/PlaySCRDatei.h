#pragma once
// The play-script file on disk: CP1252 text with CR LF line ends, written
// crash-safe (the old or the new script, never a part); read back as UTF-8.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace kavro::exchange {

// Writes the lines, each ended by CR LF, creating the folder when missing.
// A character outside CP1252 is an error (nothing is written).
platform::Result<void> SkriptSchreiben(const std::filesystem::path& datei, const std::vector<std::string>& zeilen);
// The whole script as UTF-8.
platform::Result<std::string> SkriptLesen(const std::filesystem::path& datei);

}  // namespace kavro::exchange
