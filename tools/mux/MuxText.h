#pragma once
// Text, byte and number helpers of KavroMux. Texts are byte strings.
#include <cstdint>
#include <string>

#include "tools/shared/ByteHelpers.h"
#include "tools/shared/TextHelpers.h"

namespace kavro::mux {

// Shared with KavroConv: the low `count` bytes of a value most significant
// first, and back (of a longer string the last 8 bytes count).
using kavro::tools::FromBigEndianBytes;
using kavro::tools::ToBigEndianBytes;

// "hh:mm:ss.mmm", zero-padded; the hours may grow past two digits.
std::string FormatDuration(uint32_t milliseconds);

// Decimal, or hexadecimal after "0x"; a final "k" multiplies by 1000 and a
// final "M" by 1000000; reading stops at the first character that does not
// fit. Wraps at 32 bits.
uint32_t ParseNumber(const std::string& text);

// "num:den" or "num/den" as a double; non-digits are skipped; a missing or
// zero denominator counts as 1.
double ParseRatio(const std::string& text);

// Drops the 03 of every 00 00 03 (NAL-unit payload to RBSP).
void RemoveEmulationPrevention(std::string& bytes);

// The text in double quotes when it holds a blank.
std::string QuotePath(const std::string& path);
// Wraps the whole command in double quotes when the program path holds a blank.
void QuoteCommand(std::string& command, const std::string& path);

// General number format with at most 6 significant digits (16/9: 1.77778).
std::string FormatGeneral(double value);
// Default floating notation with 5 significant digits (25, 29.97, 23.976).
std::string FormatFps(double value);

}  // namespace kavro::mux
