#pragma once
// Reading what ffmpeg prints about an input (its standard error when run with
// only "-i") into the input description: container, codecs, pixel format,
// picture size, aspect ratios, frame rate, duration and sampling rate.
//
// The text is read word by word. "Input", "Duration:" and "Stream" count only
// as the first word of their line, and "version" only in the banner, so a
// word inside a title or other metadata never changes what is read.
#include <string>
#include <vector>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

// What the scan found beyond the description (for the verbose lines).
struct ProbeFindings {
    bool videoFound = false;
    bool audioFound = false;
};

// True for a container that holds one picture ("image2", "png_pipe", ...;
// the rule both console tools share).
bool IsImageContainer(const std::string& container);

// Fills the description from the text. Reports 0x0210 (not ffmpeg output)
// and 0x1002 (wrong build), both stopping, and the warning 0x0203.
ProbeFindings ParseProbeOutput(const std::string& text, InputInfo& input, const Settings& settings);

// Adds a duration text (hh:mm:ss.hh) to a frame count at 25 per second.
std::int32_t DurationToFrames(const std::string& text, std::int32_t start);

}  // namespace kavro::conv
