#pragma once
// Sorting of device and block item lists by "Name", "BildNr", "Zeit", "B",
// "P" or "V". Names compare trimmed, in upper case and with umlauts spelled
// out; texts byte by byte.
#include <string_view>

#include "common/Records.h"

namespace kavro::common {

void DatenArraySortieren(PDatenArray& liste, std::string_view schluessel, bool absteigend);

}  // namespace kavro::common
