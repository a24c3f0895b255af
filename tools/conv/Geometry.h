#pragma once
// Truncation of a floating size into a 16-bit field, and the comparison of
// two aspect ratios.
//
// Sizes are truncated toward zero. The ratios they come from (16/9, 64/45,
// 16/15) have no exact binary form, so an exact product such as 405 x 64/45
// = 576 lands a hair below the integer; a tiny allowance keeps such results
// whole (576, not 575), as exact arithmetic gives them. A value that is not
// finite gives 0; the low bits of a value that does not fit are kept.
#include <cmath>
#include <cstdint>

namespace kavro::conv {

inline constexpr long double kSizeAllowance = 1e-9L;

inline std::uint16_t TruncToU16(long double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18L)
        return 0;
    const long double nudged = value + (value >= 0 ? kSizeAllowance : -kSizeAllowance);
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(std::trunc(nudged)));
}

// -1, 0 or 1; ratios within a relative 1e-9 of each other count as equal.
inline int CompareAspect(long double a, long double b)
{
    if (std::fabs(a - b) <= 1e-9L * std::fmax(std::fabs(a), std::fabs(b)))
        return 0;
    return a < b ? -1 : 1;
}

}  // namespace kavro::conv
