/*
 * Lenient number parsing, range-limited conversions and interval tracking for the tools. Nothing
 * here throws or reports an error: unusable input yields 0 or a limit value. The two trackers
 * share Difference and keep their running state in variables owned by the caller.
 */
#include "tools/shared/NumberHelpers.h"

#include <cmath>
#include <limits>

namespace kavro::tools {

namespace {

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::int32_t Difference(std::int64_t a, std::int64_t b)
{
    // Timestamps wrap; the difference of the low halves is what counts.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

// Collects all digits as one whole number and scales at the end: "1.5k" becomes 15 * 1000 / 10 =
// 1500, and "0x1F" becomes 31.
double StringToDouble(std::string_view text)
{
    if (text.empty())
        return 0.0;
    const bool hex = text.size() >= 2 && text[1] == 'x';
    const double base = hex ? 16.0 : 10.0;
    double value = 0.0;
    int places = 0;
    bool fraction = false;
    double multiplier = 1.0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (hex && i == 1)
            continue;
        // k and M count as multipliers only as the last character.
        if (i + 1 == text.size() && (c == 'k' || c == 'M')) {
            multiplier = c == 'k' ? 1e3 : 1e6;
            break;
        }
        if (fraction) {
            ++places;
        } else if (c == '.') {
            fraction = true;
            continue;
        }
        const int digit = DigitValue(c, hex);
        if (digit >= 0)
            value = value * base + digit;
    }
    return value * multiplier / std::pow(10.0, places);
}

std::uint64_t TruncateToCount(double value)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(value >= 1.0))
        return 0;
    // Converting a double beyond the target range is undefined, so the limit is tested before the
    // cast.
    if (value >= 18446744073709551616.0)  // 2^64
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

double WordRatio(std::uint16_t first, std::uint16_t second)
{
    return second == 0 ? 0.0 : static_cast<double>(first) / second;
}

std::uint16_t GetBitField(std::uint16_t value, std::uint16_t first, std::uint16_t last)
{
    // Fields are at most 8 bits wide, bit 0 being the lowest. For 0x0ABC with bits 4 to 7 the
    // shift gives 0xAB and the mask 0x0F leaves 0xB.
    if (last < first || last - first > 7 || first > 15)
        return 0;
    return static_cast<std::uint16_t>((value >> first) & (0xFF >> (7 - (last - first))));
}

// The strict comparison keeps the position of the first maximum on a tie. Across a 32-bit wrap, a
// = 5 and b = 0xFFFFFFFB give 10.
void TrackMaxInterval(std::int64_t a, std::int64_t b, std::int32_t& best, std::int64_t& bestPosition,
                      std::int64_t position)
{
    const std::int32_t d = Difference(a, b);
    if (d > best) {
        best = d;
        bestPosition = position;
    }
}

// Mirror of TrackMaxInterval: best has to start high, since a start of 0 would record only
// negative differences.
void TrackMinInterval(std::int64_t a, std::int64_t b, std::int32_t& best, std::int64_t& bestPosition,
                      std::int64_t position)
{
    const std::int32_t d = Difference(a, b);
    if (d < best) {
        best = d;
        bestPosition = position;
    }
}

}  // namespace kavro::tools
