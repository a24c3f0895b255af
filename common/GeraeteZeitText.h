#pragma once
// The device's date-time text as the device sends it: "dd.mm.yyyy hh:nn:ss"
// (at most 19 characters). It comes from outside, so it is read strictly:
// two-digit day, month, hour, minute and second, four-digit year, exactly
// one blank between date and time, nothing before or after.
#include <optional>
#include <string_view>

#include "common/Records.h"

namespace kavro::common {

// The point in time the text names; nothing when the text is not exactly of
// that form or names no valid date or time of day.
std::optional<DatumZeit> GeraeteZeitLesen(std::string_view text);

}  // namespace kavro::common
