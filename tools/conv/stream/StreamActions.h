#pragma once
// The KavroConv actions of the stream part, as the program's dispatch calls
// them: each takes its own copies of the input description and the settings,
// writes its output, console lines and log lines, and ends the run through
// ReportError on a stopping error.
#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"
#include "tools/conv/stream/PsAnalysis.h"

#include <string>

namespace kavro::conv::stream {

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

}  // namespace kavro::conv::stream
