// The play status and the play queues of the fake device, set by a test
// while the device runs.
#include "FakeCoder.h"

#include <algorithm>

namespace kavro::fakecoder {

namespace {

void putLe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void FakeCoder::setPlayStatus(std::vector<Bytes> blocks) {
    std::lock_guard lock(mu_);
    cfg_.playStatus = std::move(blocks);
}

void FakeCoder::setQueue(std::uint8_t type, std::vector<std::pair<std::uint32_t, std::uint32_t>> entries) {
    std::lock_guard lock(mu_);
    queues_[type] = std::move(entries);
}

void FakeCoder::setQueue(std::uint8_t type, std::uint8_t player,
                         std::vector<std::pair<std::uint32_t, std::uint32_t>> entries) {
    std::lock_guard lock(mu_);
    playerQueues_[{type, player}] = std::move(entries);
}

// Answers as the fast index does: 8-byte entries (Nr, Extra), at most 180 an
// answer, and an empty answer at the end.
std::vector<Reply> FakeCoder::queueAnswers(Session& s, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries) {
    constexpr std::size_t kPerAnswer = 180;
    std::vector<Reply> all;
    for (std::size_t i = 0; i < entries.size(); i += kPerAnswer) {
        const std::size_t n = std::min(kPerAnswer, entries.size() - i);
        Bytes answer(8 * n, 0);
        for (std::size_t k = 0; k < n; ++k) {
            putLe32(answer, 8 * k, entries[i + k].first);
            putLe32(answer, 8 * k + 4, entries[i + k].second);
        }
        all.push_back({'+', answer});
    }
    all.push_back({'+', {}});
    s.pending.assign(all.begin() + 1, all.end());
    return {all.front()};
}

}  // namespace kavro::fakecoder
