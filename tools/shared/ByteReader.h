#pragma once
// Bounded big-endian reader over a byte string, for parsing files and peers.
//
// Every read is checked against what is left. A read past the end takes
// nothing, returns 0 (or an empty view) and sets the sticky failed() flag, so
// a parser may read a whole header and check failed() once at the end.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kavro::tools {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool failed() const { return failed_; }
    bool has(std::size_t count) const { return count <= remaining(); }

    std::uint8_t u8() { return static_cast<std::uint8_t>(readBE(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(readBE(2)); }
    std::uint32_t u24() { return static_cast<std::uint32_t>(readBE(3)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(readBE(4)); }
    std::uint64_t u64() { return readBE(8); }

    // The next count bytes; empty (and failed) when fewer are left.
    std::string_view bytes(std::size_t count);
    // Skips count bytes; fails without moving when fewer are left.
    bool skip(std::size_t count);
    // The bytes not read yet.
    std::string_view rest() const { return bytes_.substr(pos_); }

private:
    std::uint64_t readBE(std::size_t count);

    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace kavro::tools
