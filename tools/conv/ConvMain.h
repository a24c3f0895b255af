#pragma once
// The spine of KavroConv: preparation of a run (command line, defaults, log,
// input type, probe, printouts), the dispatch to one action, "--> Done".
#include <optional>
#include <string>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

// A whole run; returns the exit code (0, 1 after the usage text, or the code
// of the stopping error). Prints through ConOut/ConErr.
int RunKavroConv(int argc, const char* const* argv);

// Steps 1 to 15 of the preparation; stopping errors throw RunStopped.
// Returns an exit code when the run ends here (usage, "-v").
std::optional<int> PrepareRun(InputInfo& input, Settings& settings, int argc, const char* const* argv);

// The default output name from the input path and the action.
void DeriveOutputName(Settings& settings, const InputInfo& input);

// The prefix of the temporary files when "-t" gives none: the output's name
// + "~tmp" in the process's private work folder.
std::string DefaultTmpPrefix(const std::string& outputFile);

}  // namespace kavro::conv
