#include "tools/conv/stream/ByteQueue.h"

#include <cstring>

namespace kavro::conv::stream {

void ByteQueue::consume(std::size_t count)
{
    if (count >= size()) {
        clear();
        return;
    }
    head_ += count;
    scan_ = 0;
    if (head_ >= 65536 && head_ >= data_.size() / 2) {
        data_.erase(0, head_);
        head_ = 0;
    }
}

void ByteQueue::clear()
{
    data_.clear();
    head_ = 0;
    scan_ = 0;
}

std::size_t FindStartCodePrefix(std::string_view bytes, std::size_t from)
{
    const std::size_t n = bytes.size();
    std::size_t i = from;
    while (i + 3 <= n) {
        const void* hit = std::memchr(bytes.data() + i + 2, 0x01, n - i - 2);
        if (!hit) return std::string_view::npos;
        const std::size_t one = static_cast<const char*>(hit) - bytes.data();
        if (one >= i + 2 && bytes[one - 1] == 0 && bytes[one - 2] == 0) return one - 2;
        i = one - 1;
    }
    return std::string_view::npos;
}

}  // namespace kavro::conv::stream
