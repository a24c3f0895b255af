/*
 * Packs a time stamp into five marker-separated bytes and unpacks it by shifting each payload
 * piece back into place.
 */
#include "tools/shared/PesTimestamp.h"

namespace kavro::tools {

void AppendPesTimestamp(BitVector& v, unsigned prefix, std::uint64_t value)
{
    v.AppendBits(prefix, 4);
    v.AppendBits(value >> 30, 3);
    v.AppendBits(1, 1);
    v.AppendBits(value >> 15, 15);
    v.AppendBits(1, 1);
    v.AppendBits(value, 15);
    v.AppendBits(1, 1);
}

std::string PesTimestampBytes(unsigned prefix, std::uint64_t value)
{
    BitVector v;
    AppendPesTimestamp(v, prefix, value);
    return v.BitsToBytes();
}

std::uint64_t PesTimestampValue(std::string_view bytes)
{
    if (bytes.size() < 5)
        return 0;
    const auto b = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])); };
    // Marker and prefix bits fall out in the shifts: 21 00 05 BF 21 gives 2 << 15 | 191 << 7 | 16
    // = 90000.
    return ((b(0) >> 1) & 0x07) << 30 | b(1) << 22 | (b(2) >> 1) << 15 | b(3) << 7 | b(4) >> 1;
}

}  // namespace kavro::tools
