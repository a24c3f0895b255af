/*
 * Collects received bytes in pieces of fixed capacity, so that an append leaves the bytes already
 * stored where they are, and joins them on take.
 */
#include "FakeIncoming.h"

#include <algorithm>

namespace kavro::fakecoder {

void FakeIncoming::append(const std::uint8_t* data, std::size_t len) {
    while (len > 0) {
        // With a piece size of 4, six bytes make pieces of 4 and 2. All but the last are full,
        // which at() relies on.
        if (pieces_.empty() || pieces_.back().size() == pieceSize_) {
            pieces_.emplace_back();
            pieces_.back().reserve(pieceSize_);
        }
        Bytes& piece = pieces_.back();
        const std::size_t n = std::min(len, pieceSize_ - piece.size());
        piece.insert(piece.end(), data, data + n);
        data += n;
        len -= n;
        size_ += n;
    }
}

void FakeIncoming::clear() {
    pieces_.clear();
    size_ = 0;
}

FakeIncoming::Bytes FakeIncoming::take() {
    Bytes all;
    all.reserve(size_);
    for (const Bytes& piece : pieces_) all.insert(all.end(), piece.begin(), piece.end());
    clear();
    return all;
}

}  // namespace kavro::fakecoder
