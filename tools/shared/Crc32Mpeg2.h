#pragma once
// CRC-32/MPEG-2: the section checksum of PSI and DSM-CC sections.
// Polynomial 0x04C11DB7, register starts at 0xFFFFFFFF, bytes most significant
// bit first, no reflection, no final XOR. The CRC is placed after the bytes
// it covers, most significant byte first; a section run through the CRC
// together with its own CRC gives 0.
#include <cstdint>
#include <string_view>

namespace kavro::tools {

std::uint32_t Crc32Mpeg2(std::string_view bytes);

}  // namespace kavro::tools
