#pragma once
// Data files held while the program works on them (the XML tables of an open
// plan), so that no other program replaces them meanwhile: a kernel lock on
// the file, kept until it is freed or the program ends.
#include "platform/ErrorCodes.h"
#include "platform/Result.h"

#include <filesystem>

namespace kavro::common {

// Only for an existing file. With `halten` set the file is locked (an error
// when another program holds it, or it cannot be opened); with it clear the
// lock is freed. Freeing a file that is not held does nothing.
platform::Result<void> DateiSperren(const std::filesystem::path& datei, bool halten);

// True while this program holds the file.
bool DateiGesperrt(const std::filesystem::path& datei);
// Frees every held file (the program closes).
void DateiSperrenAlleAufheben();

}  // namespace kavro::common
