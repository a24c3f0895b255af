/*
 * Keeps a bit queue in packed bytes, where the live bits lie between the absolute indexes head_
 * and end_. Appends go through pushBit or whole-byte inserts and move end_; reads move head_ and
 * then call compact, which may shift both indexes. EraseBits and ReplaceBits instead build a
 * second vector and move it into place. Public positions are relative to the front, so head_ has
 * to be added before bit() is called.
 */
#include "tools/shared/BitVector.h"

#include <ostream>
#include <stdexcept>

namespace kavro::tools {

namespace {

// Consumed front bytes are dropped once this many have piled up and they
// outnumber the bits still held.
constexpr std::size_t kCompactBytes = 4096;

[[noreturn]] void outOfRange(const char* what)
{
    throw std::out_of_range(std::string("BitVector: ") + what);
}

}  // namespace

BitVector BitVector::FromBytes(std::string_view bytes)
{
    BitVector v;
    v.AppendBytes(bytes);
    return v;
}

bool BitVector::BitAt(std::size_t position) const
{
    if (position >= BitCount()) outOfRange("BitAt past the end");
    return bit(head_ + position);
}

// Clears the bit as well as setting it, because DropLastBits lowers end_ without wiping the bytes,
// and old ones may still sit there. With end_ at 10 the target is byte 1, mask 0x20.
void BitVector::pushBit(bool value)
{
    const std::size_t byteIndex = end_ >> 3;
    if (byteIndex >= bytes_.size()) bytes_.push_back(0);
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (end_ & 7));
    if (value)
        bytes_[byteIndex] |= mask;
    else
        bytes_[byteIndex] &= static_cast<std::uint8_t>(~mask);
    ++end_;
}

void BitVector::AppendBits(std::uint64_t value, unsigned count)
{
    // Value 5 with count 3 pushes 1, 0, 1. The & 63 keeps the shift defined for counts above 64;
    // the extra leading bits then repeat low bits of the value.
    for (unsigned i = 0; i < count; ++i) pushBit((value >> ((count - 1 - i) & 63)) & 1);
}

void BitVector::AppendBytes(std::string_view bytes)
{
    if ((end_ & 7) == 0) {
        // Cuts off bytes left over beyond end_ by DropLastBits; otherwise the insert would land
        // after them and end_ would no longer match the data.
        bytes_.resize(end_ >> 3);
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        end_ += bytes.size() * 8;
        return;
    }
    for (unsigned char c : bytes) AppendBits(c, 8);
}

void BitVector::AppendVector(const BitVector& other)
{
    // Appending to itself would move end_ along with the loop and never finish, so the source is
    // copied first.
    if (&other == this) {
        const BitVector copy = other;
        AppendVector(copy);
        return;
    }
    for (std::size_t a = other.head_; a < other.end_; ++a) pushBit(other.bit(a));
}

std::uint64_t BitVector::PeekBits(std::size_t position, unsigned count) const
{
    if (count == 0) return 0;
    // Compares by subtraction so that position + count cannot wrap; the first test guarantees the
    // subtraction does not go below zero.
    if (position > BitCount() || count > BitCount() - position) outOfRange("PeekBits past the end");
    std::uint64_t value = 0;
    for (std::size_t a = head_ + position, e = a + count; a < e; ++a) value = (value << 1) | bit(a);
    return value;
}

std::uint64_t BitVector::TakeBits(unsigned count)
{
    if (count == 0) return 0;
    // Checked before head_ moves, so a throw leaves the vector as it was. A count above 64 removes
    // all those bits but returns only the last 64.
    if (count > BitCount()) outOfRange("TakeBits past the end");
    const std::uint64_t value = PeekBits(0, count);
    head_ += count;
    compact();
    return value;
}

// Rebases both indexes by the same whole number of bytes, so bit positions within a byte stay
// valid. With head_ 40003 and end_ 60000, 5000 bytes go and the indexes become 3 and 20000.
void BitVector::compact()
{
    if (head_ == end_) {
        bytes_.clear();
        head_ = end_ = 0;
        return;
    }
    const std::size_t dropBytes = head_ >> 3;
    // Erasing moves all remaining bytes, so it waits until the consumed part is both large and at
    // least as long as what is left.
    if (dropBytes < kCompactBytes || head_ < end_ - head_) return;
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(dropBytes));
    head_ -= dropBytes * 8;
    end_ -= dropBytes * 8;
}

void BitVector::EraseBits(std::size_t position, std::size_t count)
{
    if (position > BitCount()) outOfRange("EraseBits past the end");
    // Clamps without computing an overflowing sum: of 10 bits, position 6 with count 9 stops at
    // 10.
    const std::size_t stop = count > BitCount() - position ? BitCount() : position + count;
    BitVector rebuilt;
    for (std::size_t i = 0; i < position; ++i) rebuilt.pushBit(bit(head_ + i));
    for (std::size_t i = stop; i < BitCount(); ++i) rebuilt.pushBit(bit(head_ + i));
    *this = std::move(rebuilt);
}

// The same count is taken out and put in, but near the end the vector can grow: 10 bits, position
// 8, count 4 gives 12. Passing the vector itself as other works, since nothing changes until the
// final move.
void BitVector::ReplaceBits(std::size_t position, std::size_t count, const BitVector& other)
{
    if (position > BitCount()) outOfRange("ReplaceBits position past the end");
    if (count > other.BitCount()) outOfRange("ReplaceBits count past the other vector");
    BitVector rebuilt;
    for (std::size_t i = 0; i < position; ++i) rebuilt.pushBit(bit(head_ + i));
    for (std::size_t i = 0; i < count; ++i) rebuilt.pushBit(other.bit(other.head_ + i));
    for (std::size_t i = position + count; i < BitCount(); ++i) rebuilt.pushBit(bit(head_ + i));
    *this = std::move(rebuilt);
}

std::string BitVector::BitsToBytes() const
{
    std::string out;
    out.reserve(ByteCount());
    std::size_t a = head_;
    while (a < end_) {
        unsigned byte = 0;
        // The index may run up to seven past end_; the test supplies zeros there instead of
        // reading storage. Ten bits give two bytes, the second with six zero bits at the bottom.
        for (int i = 0; i < 8; ++i, ++a) byte = (byte << 1) | (a < end_ ? bit(a) : 0u);
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

void BitVector::DumpBits(std::ostream& out) const
{
    std::size_t n = 0;
    for (std::size_t a = head_; a < end_; ++a) {
        out << (bit(a) ? '1' : '0');
        if (++n % 8 == 0) out << '\n';
    }
    out << '\n';
}

void BitVector::DropLastBits(std::size_t count)
{
    // Only the index moves; the dropped bits stay in bytes_ until they are overwritten or cut off.
    end_ = count >= BitCount() ? head_ : end_ - count;
    compact();
}

void BitVector::ClearBits()
{
    bytes_.clear();
    head_ = end_ = 0;
}

std::uint32_t BitVector::ReadBits(unsigned count, const ShortReadHandler& onShort)
{
    if (count > BitCount()) {
        // The handler runs before the clearing, so it can still see how many bits were left.
        if (onShort) onShort(kShortReadCode);
        ClearBits();
        return 0;
    }
    std::uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i) value = (value << 1) | bit(head_ + i);
    head_ += count;
    compact();
    return value;
}

// Counts leading zeros, skips the 1 bit, then reads as many suffix bits. For 00101 there are 2
// zeros and suffix 01, giving 4 - 1 + 1 = 4.
std::uint32_t BitVector::ReadUe(const ShortReadHandler& onShort)
{
    std::size_t zeros = 0;
    while (zeros < BitCount() && !bit(head_ + zeros)) ++zeros;
    // No terminating 1 bit, a code longer than 32 bits, or a suffix cut short.
    if (zeros >= BitCount() || zeros > 31 || 2 * zeros + 1 > BitCount()) {
        if (onShort) onShort(kShortReadCode);
        ClearBits();
        return 0;
    }
    head_ += zeros + 1;
    std::uint32_t suffix = 0;
    for (std::size_t i = 0; i < zeros; ++i) suffix = (suffix << 1) | bit(head_ + i);
    head_ += zeros;
    compact();
    // With 31 zeros the largest result is 2^32 - 2, which still fits the return type.
    return static_cast<std::uint32_t>((std::uint64_t{1} << zeros) - 1 + suffix);
}

std::int32_t BitVector::ReadSe(const ShortReadHandler& onShort)
{
    const std::uint32_t k = ReadUe(onShort);
    // Odd codes are positive and even ones negative or zero: 1, 2, 3, 4 become 1, -1, 2, -2. A
    // short read also yields 0, so only the handler tells it from a coded 0.
    if (k & 1) return static_cast<std::int32_t>((k >> 1) + 1);
    return -static_cast<std::int32_t>(k >> 1);
}

}  // namespace kavro::tools
