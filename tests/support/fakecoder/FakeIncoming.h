#pragma once
// What a device receives of a file or format until its length information:
// kept in pieces that never move once written. A device answers each block
// at once, however large the clip already is; one buffer that grows would
// copy the whole clip each time it runs out of room, which for a clip of a
// hundred megabytes keeps the answer to a bulk query waiting for longer than
// the PC waits for it. The pieces are joined once, when the length arrives
// and the device files the clip.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavro::fakecoder {

class FakeIncoming {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit FakeIncoming(std::size_t pieceSize = kPieceSize) : pieceSize_(pieceSize == 0 ? 1 : pieceSize) {}

    void append(const std::uint8_t* data, std::size_t len);
    std::size_t size() const { return size_; }
    // Where byte `pos` lies (pos < size()); it stays there until take or clear.
    const std::uint8_t* at(std::size_t pos) const { return pieces_[pos / pieceSize_].data() + pos % pieceSize_; }
    void clear();
    // All bytes in one buffer (exactly as large as they are); leaves it empty.
    Bytes take();

    static constexpr std::size_t kPieceSize = std::size_t{8} << 20;

private:
    std::size_t pieceSize_;
    std::vector<Bytes> pieces_;
    std::size_t size_ = 0;
};

}  // namespace kavro::fakecoder
