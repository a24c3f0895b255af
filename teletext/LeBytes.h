/*
 * Builds and splits integers one byte at a time, lowest byte first, so neither the host's byte
 * order nor the alignment of a field matters. The wider functions extend the narrower ones, and
 * the array copies keep the stored byte order.
 */
#pragma once
// Little-endian field access over fixed-size records whose length the caller
// has already checked (the record types take fixed-extent spans).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kavro::teletext::le {

inline std::uint16_t get16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t get24(std::span<const std::uint8_t> b, std::size_t at) {
  // Each byte is widened before its shift; in get32 this keeps a top byte of 0x80 or more out of a
  // signed int's sign bit.
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16);
}
inline std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
  return get24(b, at) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline void put16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put24(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  // The cast keeps the low 16 bits: 0x123456 is stored as 56 34 12, and bits above 23 are dropped.
  put16(b, at, static_cast<std::uint16_t>(v));
  b[at + 2] = static_cast<std::uint8_t>(v >> 16);
}
inline void put32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  put24(b, at, v);
  b[at + 3] = static_cast<std::uint8_t>(v >> 24);
}
template <std::size_t N>
void getBytes(std::span<const std::uint8_t> b, std::size_t at, std::array<std::uint8_t, N>& out) {
  // N comes from the array's type, so the field's declaration decides how many bytes are copied.
  for (std::size_t i = 0; i < N; ++i) out[i] = b[at + i];
}
template <std::size_t N>
void putBytes(std::span<std::uint8_t> b, std::size_t at, const std::array<std::uint8_t, N>& in) {
  for (std::size_t i = 0; i < N; ++i) b[at + i] = in[i];
}

}  // namespace kavro::teletext::le
