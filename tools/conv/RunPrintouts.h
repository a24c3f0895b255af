#pragma once
// The three printouts that put a run's parameters into the log: the command
// line, the input parameters and the settings. Each hands one text to
// WriteLog; the Format* forms return that text (tests, callers that compose).
#include <string>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

std::string FormatCommandLine(int argc, const char* const* argv);
std::string FormatInputParameters(const InputInfo& input);
std::string FormatSettings(const Settings& settings);

void PrintCommandLine(const Settings& settings, int argc, const char* const* argv);
void PrintInputParameters(const Settings& settings, const InputInfo& input);
void PrintSettings(const Settings& settings);

}  // namespace kavro::conv
