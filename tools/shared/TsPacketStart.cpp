/*
 * Reads the head of a file and looks for two sync bytes one packet apart.
 */
#include "tools/shared/TsPacketStart.h"

#include <array>
#include <fstream>

namespace kavro::tools {

bool StartsWithTsPackets(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::array<char, 197> head{};
    in.read(head.data(), head.size());
    // After a failed open or a short read this count is small, and the bounds test in syncAt turns
    // that into false.
    const auto got = static_cast<std::size_t>(in.gcount());
    auto syncAt = [&](std::size_t at) { return at < got && static_cast<unsigned char>(head[at]) == 0x47; };
    return (syncAt(0) && syncAt(188)) || (syncAt(4) && syncAt(196));
}

}  // namespace kavro::tools
