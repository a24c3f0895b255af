#pragma once
// Truncation of a floating size into a 16-bit field: toward zero, keeping the
// low bits of a value that does not fit; a value that is not finite gives 0
// (a zero aspect ratio or height must not make the conversion undefined).
#include <cmath>
#include <cstdint>

namespace kavro::conv {

inline std::uint16_t TruncToU16(long double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18L)
        return 0;
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(std::trunc(value)));
}

}  // namespace kavro::conv
