#pragma once
// Probing the input: ffmpeg describes it on its standard error, which goes
// to tmpPrefix + "_ffmpeg.txt"; that text fills the input description.
#include <functional>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

// Fills the description; stops with 0x0200 (no probe text), 0x0210, 0x1002
// or 0x1000; warns 0x0203 and 0x0205.
void ProbeInput(InputInfo& input, const Settings& settings);

// The same, doing `meanwhile` while ffmpeg runs (see RunFfmpeg).
void ProbeInput(InputInfo& input, const Settings& settings, const std::function<void()>& meanwhile);

// A video stream whose picture size the probe could not tell is one ffmpeg
// cannot decode (an animated WebP, say): stops with the input error 0x0003
// before anything is encoded.
void RequireDecodablePicture(const InputInfo& input, const Settings& settings);

}  // namespace kavro::conv
