#pragma once
// The 40-bit time stamp field of ISO/IEC 13818-1 (PES PTS/DTS, and the
// start/end stamps of KavroMux's start packet):
//   prefix(4) value[32..30] 1 value[29..15] 1 value[14..0] 1
// Only the low 33 bits of a value are written; marker bits are not checked
// when reading.
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/shared/BitVector.h"

namespace kavro::tools {

void AppendPesTimestamp(BitVector& v, unsigned prefix, std::uint64_t value);
// The five bytes of the field.
std::string PesTimestampBytes(unsigned prefix, std::uint64_t value);
// The 33-bit value of the first five bytes; 0 when fewer are given.
std::uint64_t PesTimestampValue(std::string_view bytes);

}  // namespace kavro::tools
