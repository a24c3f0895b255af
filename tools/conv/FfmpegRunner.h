#pragma once
// The one runner of ffmpeg in KavroConv. ffmpeg is looked for in the
// program folder, then on PATH; it is started with an argument vector (never
// through a shell) and its standard error goes to tmpPrefix + "_ffmpeg.txt"
// (for the probe: into the output file itself). The command text is logged.
#include <functional>
#include <string>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

// Runs the command for the output's kind. Returns when it left a usable
// result; stops with 0x1000 (no ffmpeg) or 0x1001 (non-zero status or an
// empty output file, whose error text then goes into the log). An output
// name of no known kind runs nothing. The probe's status is left to the probe.
void RunFfmpeg(std::string outputPath, InputInfo input, Settings settings, std::string extraArgs);

// The same, doing `meanwhile` on this thread while ffmpeg runs; it is done
// (and ffmpeg has ended) before anything of ffmpeg's result is looked at.
// `meanwhile` runs only when ffmpeg is started.
void RunFfmpeg(std::string outputPath, InputInfo input, Settings settings, std::string extraArgs,
               const std::function<void()>& meanwhile);

// Logs "\n<n><suffix> call of ffmpeg:\n" and the command; counts the calls.
void LogFfmpegCall(const Settings& settings, const std::string& command);

}  // namespace kavro::conv
