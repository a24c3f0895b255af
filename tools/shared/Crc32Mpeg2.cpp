#include "tools/shared/Crc32Mpeg2.h"

#include <array>

namespace kavro::tools {

namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7;

// One entry per value of the register's top byte: the effect of shifting its
// eight bits out through the polynomial.
constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : r << 1;
        table[i] = r;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

}  // namespace

std::uint32_t Crc32Mpeg2(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) crc = (crc << 8) ^ kTable[((crc >> 24) ^ c) & 0xFF];
    return crc;
}

}  // namespace kavro::tools
