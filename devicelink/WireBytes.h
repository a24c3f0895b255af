// Little-endian words of the device protocol, written and read with bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::devicelink {

inline void putLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

inline void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

inline void setLe16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    if (at + 2 > out.size()) return;
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

inline void setLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    setLe16(out, at, v & 0xFFFF);
    setLe16(out, at + 2, v >> 16);
}

// Bytes past the end read as 0.
inline std::uint8_t byteAt(const std::vector<std::uint8_t>& in, std::size_t at) { return at < in.size() ? in[at] : 0; }

inline std::uint16_t le16At(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint16_t>(byteAt(in, at) | byteAt(in, at + 1) << 8);
}

inline std::uint32_t le32At(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint32_t>(le16At(in, at)) | static_cast<std::uint32_t>(le16At(in, at + 2)) << 16;
}

// A zero-terminated text starting at `at`, at most `max` bytes, never past the end.
inline std::string zeroTextAt(const std::vector<std::uint8_t>& in, std::size_t at, std::size_t max) {
    std::string s;
    for (std::size_t i = at; i < in.size() && i < at + max && in[i] != 0; ++i) s.push_back(static_cast<char>(in[i]));
    return s;
}

// A text with a length byte in front, never past the end.
inline std::string prefixedTextAt(const std::vector<std::uint8_t>& in, std::size_t at, std::size_t max) {
    std::size_t n = byteAt(in, at);
    if (n > max) n = max;
    std::string s;
    for (std::size_t i = at + 1; i < in.size() && i < at + 1 + n; ++i) s.push_back(static_cast<char>(in[i]));
    return s;
}

// Writes a zero-terminated text into a fixed area of `size` bytes at `at`.
inline void putZeroText(std::vector<std::uint8_t>& out, std::size_t at, std::size_t size, const std::string& text) {
    for (std::size_t i = 0; i + 1 < size && i < text.size() && at + i < out.size(); ++i) {
        out[at + i] = static_cast<std::uint8_t>(text[i]);
    }
}

}  // namespace kavro::devicelink
