#pragma once
// Bit writer and reader of both console tools.
//
// A BitVector is an ordered, growable run of bits. Bit 0 is the bit appended
// first and the first bit on the wire: values are appended most significant
// bit first, bytes bit 7 first. Readers consume bits from the front.
//
// Positional operations (BitAt, PeekBits, TakeBits, EraseBits, ReplaceBits)
// throw std::out_of_range when asked for bits that are not there, and change
// nothing before throwing. ReadBits, ReadUe and ReadSe never throw: on a short
// vector they report kShortReadCode through the handler the caller passes,
// return 0 and leave the vector empty.
//
// Storage: packed bytes with a start offset, so taking bits from the front is
// cheap; the consumed front is compacted away now and then.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::tools {

// Code reported by ReadBits/ReadUe when the vector runs out ("unknown").
inline constexpr std::uint16_t kShortReadCode = 0xFFFF;

// Receives kShortReadCode when a read runs past the end; may be empty.
using ShortReadHandler = std::function<void(std::uint16_t code)>;

class BitVector {
public:
    BitVector() = default;

    // A vector holding the bytes of a byte string, bit 7 of byte 0 first.
    static BitVector FromBytes(std::string_view bytes);

    std::uint32_t BitCount() const { return static_cast<std::uint32_t>(end_ - head_); }
    // Whole bytes needed for the bits, rounded up.
    std::uint32_t ByteCount() const { return (BitCount() + 7) / 8; }

    bool BitAt(std::size_t position) const;

    // Appends the low `count` bits of value, most significant first.
    void AppendBits(std::uint64_t value, unsigned count);
    void AppendBytes(std::string_view bytes);
    void AppendVector(const BitVector& other);

    // Value of bits position .. position+count-1; count 0 gives 0.
    std::uint64_t PeekBits(std::size_t position, unsigned count) const;
    // Value of the first count bits, which are then removed.
    std::uint64_t TakeBits(unsigned count);

    // Removes bits position .. position+count-1 (those that exist).
    void EraseBits(std::size_t position, std::size_t count);
    // This becomes bits 0..position-1, then the first count bits of other,
    // then the bits of this from position+count on.
    void ReplaceBits(std::size_t position, std::size_t count, const BitVector& other);

    // The bits as bytes; a last partial byte is filled with zero bits.
    std::string BitsToBytes() const;
    // Each bit as '0' or '1', a line end after every eighth bit and at the end.
    void DumpBits(std::ostream& out) const;

    void DropLastBits(std::size_t count);
    void ClearBits();

    // Like TakeBits, but a short vector reports kShortReadCode, returns 0 and
    // empties the vector. Reads of more than 32 bits keep the last 32.
    std::uint32_t ReadBits(unsigned count, const ShortReadHandler& onShort = {});
    // One unsigned Exp-Golomb code ue(v). A code that runs past the end
    // reports kShortReadCode, returns 0 and empties the vector.
    std::uint32_t ReadUe(const ShortReadHandler& onShort = {});
    // One signed Exp-Golomb code se(v).
    std::int32_t ReadSe(const ShortReadHandler& onShort = {});

private:
    bool bit(std::size_t absolute) const
    {
        return (bytes_[absolute >> 3] >> (7 - (absolute & 7))) & 1;
    }
    void pushBit(bool value);
    void compact();

    std::vector<std::uint8_t> bytes_;
    std::size_t head_ = 0;  // absolute index of bit 0
    std::size_t end_ = 0;   // absolute index one past the last bit
};

}  // namespace kavro::tools
