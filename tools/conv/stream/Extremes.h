#pragma once
// Keeps the largest and smallest difference of a quantity with the positions
// where they occur, over the shared interval trackers (which work on signed
// 64-bit positions; the analysis record keeps them unsigned).
#include <cstdint>

#include "tools/shared/NumberHelpers.h"

namespace kavro::conv::stream {

inline void TrackExtremes(std::int64_t a, std::int64_t b, std::int32_t& maximum, std::uint64_t& maximumPosition,
                          std::int32_t& minimum, std::uint64_t& minimumPosition, std::uint64_t position)
{
    auto maxPos = static_cast<std::int64_t>(maximumPosition);
    auto minPos = static_cast<std::int64_t>(minimumPosition);
    kavro::tools::TrackMaxInterval(a, b, maximum, maxPos, static_cast<std::int64_t>(position));
    kavro::tools::TrackMinInterval(a, b, minimum, minPos, static_cast<std::int64_t>(position));
    maximumPosition = static_cast<std::uint64_t>(maxPos);
    minimumPosition = static_cast<std::uint64_t>(minPos);
}

}  // namespace kavro::conv::stream
