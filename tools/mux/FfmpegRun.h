#pragma once
// The conventions every ffmpeg run of KavroMux follows: the program is looked
// up first (0x1000 when it is missing), its standard error goes into the
// capture file `temp_path` + ".txt", and a failed run logs the capture and
// stops with 0x1001.
#include <string>
#include <vector>

#include "tools/mux/FfmpegCommand.h"
#include "tools/mux/MuxErrors.h"
#include "tools/mux/MuxSettings.h"

namespace kavro::mux {

// The ffmpeg program: the program's own folder first, then the search path.
// Reports 0x1000 when there is none that can be read.
MuxStatus FindFfmpeg(const MuxSettings& settings, std::string& program);

// Runs the command with its argument vector and writes its standard error
// into `capturePath`; ffmpeg's standard output goes to the tool's. `status`
// is the exit status; a program that cannot be started counts as a failed
// run. A file that cannot be written is no fault of the input: the run stops
// with 0x0005, the file and the system's reason, when the capture cannot be
// written, or when ffmpeg failed for want of room writing `madeFile` (the
// file the command makes; empty for none).
MuxStatus RunFfmpeg(const MuxSettings& settings, const FfmpegCommand& command, const std::string& capturePath,
                    const std::string& madeFile, int& status);

// The line before the last line feed of the capture (the whole text without
// a line feed; the text before it with only one).
std::string LastCaptureLine(const std::string& capture);

// Logs "\n" + the capture text and reports 0x1001 with the last capture line
// as detail (or an empty detail).
MuxStatus ReportFfmpegFailure(const MuxSettings& settings, const std::string& capturePath, bool withDetail);

// The files the encoder of a converted input writes: the capture of its
// standard error, the base name of the two-pass statistics, and all of them
// with the stream itself (`temp_path`) and the statistics x264 leaves.
std::string CapturePath(const MuxSettings& settings);
std::string PassLogBase(const MuxSettings& settings);
std::vector<std::string> EncoderFiles(const MuxSettings& settings);

// Deletes a file; a missing file or a failure is ignored.
void RemoveQuietly(const std::string& path);

}  // namespace kavro::mux
