#pragma once
// How a still picture fills the output frame: pillarbox, letterbox or crop,
// inside an optional border, written as an ffmpeg video filter chain.
#include <string>

#include "tools/mux/MuxErrors.h"
#include "tools/mux/MuxSettings.h"
#include "tools/mux/TsAnalysis.h"

namespace kavro::mux {

// Writes `inner_width`/`inner_height` into the still conversion's own copy of
// the settings and the filter text into `filter`. A zero divisor reports
// 0x0601 (stopping).
MuxStatus BuildStillFilter(const TsAnalysis& analysis, MuxSettings& settings, std::string& filter);

// The log line that names the decision ("\nconvert to still (...):").
std::string StillConversionLine(const TsAnalysis& analysis, const MuxSettings& settings);
void LogStillConversion(const TsAnalysis& analysis, const MuxSettings& settings);

}  // namespace kavro::mux
