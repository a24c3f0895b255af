// The hostile device: chosen answers go out with scrambled data.
#include "FakeCoder.h"

namespace kavro::fakecoder {

void FakeCoder::garbleAnswers(std::set<std::uint8_t> commands) {
    std::lock_guard lock(mu_);
    cfg_.garbledAnswers = std::move(commands);
}

std::size_t FakeCoder::garbledCount() const {
    std::lock_guard lock(mu_);
    return garbled_;
}

void FakeCoder::garbleLocked(std::vector<Reply>& replies) {
    if (cfg_.garbledAnswers.empty()) return;
    for (Reply& r : replies) {
        if (r.data.empty() || !cfg_.garbledAnswers.contains(r.cmd)) continue;
        // Every byte changes (never XOR 0): no entry survives by chance.
        std::uniform_int_distribution<int> mask(1, 255);
        for (std::uint8_t& b : r.data) b = static_cast<std::uint8_t>(b ^ mask(garbleRng_));
        ++garbled_;
    }
}

}  // namespace kavro::fakecoder
