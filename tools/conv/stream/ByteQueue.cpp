#include "tools/conv/stream/ByteQueue.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Compressed video holds a 0x01 byte every few hundred bytes, so stopping
    // at each one (memchr) costs more than testing every position. Two zeros
    // in a row are rarer: 64 positions at a time are tested for them, and
    // only a pair is looked at further.
    const std::size_t n = bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto zeros16 = [&](std::size_t at) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), zero))));
    };
    // A pair's 01 may lie two bytes past the 64 tested positions.
    for (; n >= 66 && i <= n - 66; i += 64) {
        const std::uint64_t z = zeros16(i) | zeros16(i + 16) << 16 | zeros16(i + 32) << 32 | zeros16(i + 48) << 48;
        std::uint64_t pairs = z & (z >> 1 | std::uint64_t{p[i + 64] == 0} << 63);
        while (pairs != 0) {
            const auto k = static_cast<std::size_t>(std::countr_zero(pairs));
            if (p[i + k + 2] == 1) return i + k;
            pairs &= pairs - 1;
        }
    }
    const __m128i one = _mm_set1_epi8(1);
    const auto hits = [&](std::size_t at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 1));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 2));
        const __m128i pair = _mm_cmpeq_epi8(_mm_or_si128(a, b), zero);
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(pair, _mm_cmpeq_epi8(c, one))));
    };
    // The last stretch sixteen at a time; loads reach 17 bytes past the first position.
    for (; n >= 18 && i <= n - 18; i += 16) {
        if (const unsigned m = hits(i)) return i + static_cast<std::size_t>(std::countr_zero(m));
    }
#endif
    for (; i + 3 <= n; ++i) {
        if (p[i + 2] == 1 && p[i + 1] == 0 && p[i] == 0) return i;
    }
    return std::string_view::npos;
}

}  // namespace kavro::conv::stream
