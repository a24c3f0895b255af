#pragma once
// Fitting the input into the output frame: the active area inside the border
// and whether the picture is pillarboxed, letterboxed or cropped. The ffmpeg
// picture filter carries the decision out.
#include <string>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

// Sets adjustWidth, adjustHeight, dar (of the active area) and sameAspect,
// and logs the account ("\nImage Adjustment:" and the rule).
void AdjustImage(const InputInfo& input, Settings& settings);

}  // namespace kavro::conv
