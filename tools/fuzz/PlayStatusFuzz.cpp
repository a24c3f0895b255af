// The device's play status reply: the block of each player, or nothing when
// the reply is too short.
#include "FuzzSeeds.h"
#include "devicelink/PlayStatus.h"

#include <cstdlib>

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    using namespace kavro::devicelink;
    RPlayStatus s;
    s.PlanByte = 2;
    s.Status = 0x0103;
    s.Laufzeit[0] = 0x59;
    s.SlotWoerter[11] = 0xDEADBEEF;
    s.EncoderByte = 9;
    const auto block = writePlayStatus(s);
    std::string one(block.begin(), block.end());
    return {one, one + one, one.substr(0, 100), std::string()};
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::devicelink;
    const std::vector<std::uint8_t> reply(data, data + size);
    for (int player = 0; player <= 5; ++player) {
        const auto status = readPlayStatus(reply, player);
        const bool fits = player >= 1 && player <= 4 && reply.size() >= static_cast<std::size_t>(player) * kPlayStatusBlock;
        if (status && !fits && player >= 1) std::abort();  // a block read from beyond the reply
    }
    return 0;
}
