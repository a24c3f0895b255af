#pragma once
// The options of a KavroConv command line (argument 3 on) and the picture
// geometry that follows from the chosen output format; the usage text.
// Faulty options never stop a run: each is a warning and is skipped.
#include <string>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

// Reads argv[3] .. argv[argc-1] into the settings, then derives the geometry.
// Reads the input's extension (text logos) and writes its width and height
// for a text logo.
void ParseOptions(InputInfo& input, Settings& settings, int argc, const char* const* argv);

// The usage text as printed (starts with a line end and the version line).
std::string UsageText(const std::string& version);
void PrintUsage(const std::string& version);

}  // namespace kavro::conv
