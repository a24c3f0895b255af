#pragma once
// The output's folder as KavroConv meets it: a folder that takes no file, or
// a disk that fills while ffmpeg writes, is an output error (0x0420) naming
// the folder and the system's reason, never a fault of the input.
#include <string>
#include <string_view>

#include "platform/Result.h"

#include "tools/conv/Settings.h"

namespace kavro::conv {

// Before ffmpeg writes the output under its work name: removes the work files
// that killed runs left in the output's folder, then tries the work name
// (and removes the try again); stops with 0x0420 when the folder takes no file.
void PrepareOutputFolder(const Settings& settings, const std::string& workPath);

// Writes an output made whole in memory (a carousel, a logo file) under its
// work name in the output's folder, after removing the work files killed runs
// left there, and renames it when complete: the output's name never shows a
// part, and what a killed run left goes with the next run. The system's
// reason when it fails; then nothing is left.
platform::Result<void> WriteWholeOutput(const std::string& output, std::string_view bytes);

// Stops with 0x0420: the output's folder and the reason.
void ReportOutputFailure(const Settings& settings, const std::string& reason);

}  // namespace kavro::conv
