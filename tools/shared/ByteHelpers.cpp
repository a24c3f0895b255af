/*
 * Converts between integers and byte strings in both byte orders by shifting one byte at a time,
 * so results do not depend on the host's byte order, and formats bytes as hex text. The functions
 * keep no state and clamp or truncate oversized input without reporting it.
 */
#include "tools/shared/ByteHelpers.h"

#include <algorithm>

namespace kavro::tools {

std::string IntToBytes(std::uint64_t value, std::uint16_t count)
{
    std::string bytes(count, '\0');
    for (std::uint16_t i = 0; i < count; ++i) {
        // 0x12345 with count 2 uses shifts 8 and 0 and keeps 23 45. Shifts of 64 or more are
        // undefined in C++, hence the test on the next line.
        const unsigned shift = 8u * (count - 1u - i);
        bytes[i] = shift < 64 ? static_cast<char>((value >> shift) & 0xFF) : '\0';
    }
    return bytes;
}

std::uint64_t BytesToInt(std::string_view bytes)
{
    std::uint64_t value = 0;
    // The unsigned cast stops a char such as 0xFF from being sign-extended over the higher bytes.
    for (const char c : bytes)
        value = (value << 8) | static_cast<std::uint8_t>(c);  // older bytes shift out
    return value;
}

std::uint64_t BytesToIntN(std::span<const std::uint8_t> buffer, std::uint16_t count)
{
    const std::size_t n = std::min<std::size_t>(count, buffer.size());
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value = (value << 8) | buffer[i];
    return value;
}

std::uint32_t LittleEndianToInt(std::string_view bytes)
{
    std::uint32_t value = 0;
    // The cap of four keeps the largest shift at 24; bytes 01 02 give 0x0201, or 513.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 4);
    for (std::size_t i = 0; i < n; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
    return value;
}

std::uint32_t LittleEndianSum(std::span<const std::uint8_t> buffer, std::uint16_t count)
{
    const std::size_t n = std::min<std::size_t>({count, buffer.size(), std::size_t{4}});
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value |= static_cast<std::uint32_t>(buffer[i]) << (8 * i);
    return value;
}

std::string HexDump(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3 + bytes.size() / 8 + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        text += digits[b >> 4];
        text += digits[b & 0x0F];
        text += ' ';
        // A length that is a multiple of eight therefore ends in two line ends.
        if ((i + 1) % 8 == 0)
            text += '\n';
    }
    text += '\n';
    return text;
}

}  // namespace kavro::tools
