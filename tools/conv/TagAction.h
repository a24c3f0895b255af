#pragma once
// "-tag": reads the tag of a program or transport stream (printed in
// decimal) or, with "-write_tag", writes it in place.
#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

void TagAction(InputInfo input, Settings settings);

}  // namespace kavro::conv
