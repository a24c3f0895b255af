#pragma once
// The report of a run, written into the log after the rewriting pass: video
// timing and picture format, duration, PCR and PTS landmarks, the warnings
// the analysis leads to and the changes made to the stream. Ends with
// "--> Done".
#include <string>

#include "tools/mux/MuxSettings.h"
#include "tools/mux/TsAnalysis.h"

namespace kavro::mux {

std::string BuildReport(const TsAnalysis& analysis, const MuxSettings& settings);
void WriteReport(const TsAnalysis& analysis, const MuxSettings& settings);

}  // namespace kavro::mux
