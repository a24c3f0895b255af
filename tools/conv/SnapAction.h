#pragma once
// "-snap": one small picture of the input at its own display aspect ratio
// (default 38 lines high), taken at the start frame.
#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

void SnapAction(const InputInfo& input, Settings& settings);

}  // namespace kavro::conv
