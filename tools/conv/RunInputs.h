#pragma once
// Whether a file KavroConv would write (its log, its output) is one the run
// reads: the input file, or for a carousel a web file of the input folder,
// which the carousel carries. Written over, the operator's file is lost.
#include <string>

#include "tools/conv/InputInfo.h"

namespace kavro::conv {

bool NamesARunInput(const InputInfo& input, bool carousel, const std::string& file);

}  // namespace kavro::conv
