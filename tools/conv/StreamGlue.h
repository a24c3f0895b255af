#pragma once
// The actions of the stream part as the driver calls them (each with its own
// copies of the input description and the settings).
#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

void StillAction(InputInfo input, Settings settings);
void FramesAction(InputInfo input, Settings settings);
void DsmccAction(InputInfo input, Settings settings);

}  // namespace kavro::conv
