#pragma once
// The analyser report of the -check action with "-detailed": "File Summary:"
// and five sections (program stream, video counters and properties, maxima
// and minima with their positions, audio, warnings). Lines end in "\n";
// labels are padded to 28 characters; positions are lower-case hex after "0x".
#include "tools/conv/stream/PsAnalysis.h"

#include <cstdint>
#include <string>

namespace kavro::conv::stream {

std::string BuildFileSummary(PsAnalysis analysis);

std::string FormatProgramStreamSection(PsAnalysis analysis);
std::string FormatVideoSection(PsAnalysis analysis);
std::string FormatMaxMinSection(PsAnalysis analysis);
std::string FormatAudioSection(PsAnalysis analysis);
std::string FormatWarningsSection(PsAnalysis analysis);

// HH:MM:SS.mmm of frames at rate frames/s; "-" when rate is 0.
std::string FormatFrameTime(std::uint32_t frames, double rate);
// 90 kHz ticks as milliseconds with three significant digits.
std::string FormatTicksAsMs(std::int32_t ticks);

}  // namespace kavro::conv::stream
