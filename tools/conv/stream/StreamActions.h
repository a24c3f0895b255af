#pragma once
// The KavroConv actions of the stream part, as the program's dispatch calls
// them: each takes its own copies of the input description and the settings,
// writes its output, console lines and log lines, and ends the run through
// ReportError on a stopping error.
#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"
#include "tools/conv/stream/PsAnalysis.h"

#include <functional>
#include <string>

namespace kavro::conv::stream {

// Runs ffmpeg for one output file (the frame of the still action), as the
// program's ffmpeg runner does; stops the run when ffmpeg fails.
using FfmpegRun = std::function<void(const std::string& outputPath, const InputInfo& input, const Settings& settings)>;

// "-still" with the given ffmpeg runner: the picture encoded as one I frame
// (quantiser by test encodes when "-b" is given), read back, built into the
// one-second still-picture program stream and written to the output file.
void RunStillAction(InputInfo input, Settings settings, const FfmpegRun& runFfmpeg);

// "-frames": the frame count of the input on standard output ("<n> frames",
// no line end) and in the log.
void FramesAction(InputInfo input, Settings settings);

// "-dsmcc": the object carousel of the web files in the input folder, written
// whole to the output file; the state file next to the program counts the
// folder's versions.
void DsmccAction(InputInfo input, Settings settings);

// The analysis of the -check action: fills the record from the file (whole
// file with a progress figure when settings.detailed); a stopping error ends
// the run. The report of "-detailed" is BuildFileSummary (FileSummary.h).
void AnalyseProgramStream(PsAnalysis& analysis, Settings settings, const std::string& fileName);

// What the -check action needs of the analyser: the analysis of the input and,
// with "-detailed", the report in the log.
void AnalyseForCheck(PsAnalysis& analysis, const InputInfo& input, const Settings& settings);

}  // namespace kavro::conv::stream
