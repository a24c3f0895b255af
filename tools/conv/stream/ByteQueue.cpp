#include "tools/conv/stream/ByteQueue.h"

#include <algorithm>
#include <cstring>

namespace kavro::conv::stream {

void ByteQueue::append(std::string_view bytes)
{
    visible_ = end_;
    if (bytes.empty()) return;
    std::memcpy(prepare(bytes.size()), bytes.data(), bytes.size());
    end_ += bytes.size();
    visible_ = end_;
}

void ByteQueue::consume(std::size_t count)
{
    if (count >= size()) {
        clear();
        return;
    }
    head_ += count;
    scan_ = 0;
}

void ByteQueue::clear()
{
    head_ = visible_;
    scan_ = 0;
    if (head_ == end_) head_ = visible_ = end_ = 0;
}

char* ByteQueue::prepare(std::size_t count)
{
    if (end_ + count <= capacity_) return data_.get() + end_;
    const std::size_t kept = end_ - head_;
    if (kept + count <= capacity_ && head_ >= kept) {
        // The kept bytes are few beside the room they leave: move them to the front.
        std::memmove(data_.get(), data_.get() + head_, kept);
    } else {
        const std::size_t capacity = std::max({kept + count, 2 * capacity_, std::size_t{4096}});
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (kept) std::memcpy(data.get(), data_.get() + head_, kept);
        data_ = std::move(data);
        capacity_ = capacity;
    }
    visible_ -= head_;
    end_ -= head_;
    head_ = 0;
    return data_.get() + end_;
}

std::size_t ByteQueue::reveal(std::size_t count)
{
    const std::size_t n = std::min(count, hidden());
    visible_ += n;
    return n;
}

std::size_t FindStartCodePrefix(std::string_view bytes, std::size_t from)
{
    const std::size_t n = bytes.size();
    std::size_t i = from;
    while (i + 3 <= n) {
        const void* hit = std::memchr(bytes.data() + i + 2, 0x01, n - i - 2);
        if (!hit) return std::string_view::npos;
        const std::size_t one = static_cast<const char*>(hit) - bytes.data();
        if (bytes[one - 1] == 0 && bytes[one - 2] == 0) return one - 2;
        i = one - 1;
    }
    return std::string_view::npos;
}

}  // namespace kavro::conv::stream
