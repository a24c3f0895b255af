#pragma once
// The log of a KavroConv run, named by the settings' logFile. An empty text
// truncates it (the first write of a run); any other text is appended with a
// line end. The file is opened and closed for every entry, so it is complete
// at any moment. When it cannot be opened, warning 0x1010 is reported once
// and the run goes on without a log.
#include <string_view>

#include "tools/conv/Settings.h"

namespace kavro::conv {

void WriteLog(const Settings& settings, std::string_view text);

}  // namespace kavro::conv
