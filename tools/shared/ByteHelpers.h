#pragma once
// Big-endian and little-endian integer <-> byte-string helpers of the console
// tools. Stream headers, tags and carousel messages are big-endian; logo files
// and a few headers are little-endian. Byte strings are std::string (8-bit).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kavro::tools {

// The low `count` bytes of `value`, most significant first. count 0 gives an
// empty text; positions beyond the eight bytes of the value are 0.
std::string IntToBytes(std::uint64_t value, std::uint16_t count);

// The bytes read most significant first; of a longer text the last eight count.
std::uint64_t BytesToInt(std::string_view bytes);

// BytesToInt of the first `count` bytes of the buffer (never past its end).
std::uint64_t BytesToIntN(std::span<const std::uint8_t> buffer, std::uint16_t count);

// The bytes read least significant first; only the first four count.
std::uint32_t LittleEndianToInt(std::string_view bytes);

// LittleEndianToInt of the first `count` (at most 4) bytes of the buffer.
std::uint32_t LittleEndianSum(std::span<const std::uint8_t> buffer, std::uint16_t count);

// Two upper-case hex digits and a blank per byte, a line end after every
// eighth byte and one more at the end.
std::string HexDump(std::string_view bytes);

// The same conversions under the names the transport-stream tool uses.
inline std::string ToBigEndianBytes(std::uint64_t value, std::uint16_t count)
{
    return IntToBytes(value, count);
}
inline std::uint64_t FromBigEndianBytes(std::string_view bytes)
{
    return BytesToInt(bytes);
}

}  // namespace kavro::tools
