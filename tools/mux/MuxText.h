#pragma once
// Text, byte and number helpers of KavroMux. Texts are byte strings.
#include <cstdint>
#include <string>

namespace kavro::mux {

// "hh:mm:ss.mmm", zero-padded; the hours may grow past two digits.
std::string FormatDuration(uint32_t milliseconds);

// Decimal, or hexadecimal after "0x"; a final "k" multiplies by 1000 and a
// final "M" by 1000000; reading stops at the first character that does not
// fit. Wraps at 32 bits.
uint32_t ParseNumber(const std::string& text);

// "num:den" or "num/den" as a double; non-digits are skipped; a missing or
// zero denominator counts as 1.
double ParseRatio(const std::string& text);

// The low `count` bytes of the value, most significant first.
std::string ToBigEndianBytes(uint64_t value, uint16_t count);
// value = value * 256 + byte over all bytes (the last 8 bytes count).
uint64_t FromBigEndianBytes(const std::string& bytes);

// Drops the 03 of every 00 00 03 (NAL-unit payload to RBSP).
void RemoveEmulationPrevention(std::string& bytes);

// The text in double quotes when it holds a blank.
std::string QuotePath(const std::string& path);
// Wraps the whole command in double quotes when the program path holds a blank.
void QuoteCommand(std::string& command, const std::string& path);

// Folder of the program path with backslashes and a trailing backslash;
// empty when the path has no folder.
std::string ProgramFolder(const std::string& programPath);

// A folder as ProgramFolder gives it turned into a native path prefix
// ("/" separators), so files named from it open on this system.
std::string NativeFolder(const std::string& folder);

// General number format with at most 6 significant digits (printf "%g").
std::string FormatGeneral(double value);
// Default floating notation with 5 significant digits (25, 29.97, 23.976).
std::string FormatFps(double value);

}  // namespace kavro::mux
