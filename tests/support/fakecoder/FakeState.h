// The state file of the fakecoder program ("--state FILE"), for tests that run
// the fake as a program beside another program:
//   format <type> <number> <word> <frames> <name>   one format of the memory
//   reload <code> <value>                           a reload the PC asked for
//   clock <dd.mm.yyyy hh:nn:ss>                     the device clock
// Format lines are read at start (the data comes from the memory folder's
// "formats/<type>/<number>" when it is there); all three are written at exit.
#pragma once

#include "FakeCoder.h"

#include <filesystem>
#include <string>

namespace kavro::fakecoder {

// Puts the formats of the file into the memory; true when the file is missing
// or was read. error names the first line that is not understood.
bool readStateFile(FakeCoder& fake, const std::filesystem::path& file, std::string* error = nullptr);

// Writes the formats, reloads and clock (whole, through a temporary file).
bool writeStateFile(const FakeCoder& fake, const std::filesystem::path& file);

}  // namespace kavro::fakecoder
