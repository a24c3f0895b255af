#pragma once
// Number helpers of the console tools: reading a number from an option value
// or a word of ffmpeg's output, bit fields of header bytes, and the largest
// and smallest interval seen during a stream analysis.
#include <cstdint>
#include <string_view>

namespace kavro::tools {

// Reads a number from text, left to right. A second character "x" switches to
// hexadecimal; every character that is no digit (signs, blanks, letters) is
// skipped, so the result is never negative; "." starts the fraction (each
// later character is one decimal place); a final "k" multiplies by 1,000 and
// a final "M" by 1,000,000. 5000k -> 5e6, 0x1F -> 31, -10 -> 10, 29.97 -> 29.97.
double StringToDouble(std::string_view text);

// The whole part of a number read with StringToDouble as an unsigned count:
// 0 for NaN, the largest count for a number beyond it (a plain cast is
// undefined there, and a file may hold any number of digits). Narrower fields
// take the count's low bits.
std::uint64_t TruncateToCount(double value);

// first / second as floating point; 0 when second is 0.
double WordRatio(std::uint16_t first, std::uint16_t second);

// Bits first..last of value (bit 0 least significant), shifted down to bit 0;
// 0 when last < first or the field is wider than eight bits.
std::uint16_t GetBitField(std::uint16_t value, std::uint16_t first, std::uint16_t last);

// d = a - b in 32-bit signed arithmetic of their low halves; when d > best
// (TrackMaxInterval) or d < best (TrackMinInterval): best = d and
// bestPosition = position. Ties keep the position stored first.
void TrackMaxInterval(std::int64_t a, std::int64_t b, std::int32_t& best, std::int64_t& bestPosition,
                      std::int64_t position);
void TrackMinInterval(std::int64_t a, std::int64_t b, std::int32_t& best, std::int64_t& bestPosition,
                      std::int64_t position);

}  // namespace kavro::tools
