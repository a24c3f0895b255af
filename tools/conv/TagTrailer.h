#pragma once
// The 16-bit tag at the very end of a clip file (big-endian in both forms).
//   program stream, last 14 bytes:
//     00 00 01 BF | 00 04 | "#" | tag (2) | "#" | 00 00 01 B9
//   transport stream, last 188 bytes (a packet of PID 0x1FFE):
//     47 9F FE 20 B7 02 | "#" | tag (2) | "#" | 178 x FF
// Recognised by: PS: starts 00 00 01 BF, bytes 6 and 9 "#";
//                TS: byte 3 0x20, byte 5 0x02, bytes 6 and 9 "#".
#include <cstdint>
#include <optional>
#include <string>

namespace kavro::conv {

inline constexpr std::size_t kPsTagSize = 14;
inline constexpr std::size_t kTsTagSize = 188;

std::string PsTagBytes(std::uint16_t tag);
std::string TsTagPacket(std::uint16_t tag);

// The tag of a trailer or packet (its full size); none when not recognised.
std::optional<std::uint16_t> DecodePsTag(const std::string& last14);
std::optional<std::uint16_t> DecodeTsTag(const std::string& last188);

// Read from the end of a file; none for a file that cannot be opened or is
// shorter than the layout.
std::optional<std::uint16_t> ReadPsTag(const std::string& path);
std::optional<std::uint16_t> ReadTsTag(const std::string& path);

// Write in place; `replace` tells that the file already carries one.
// A file that cannot be opened is left alone (false).
bool WritePsTag(const std::string& path, std::uint16_t tag, bool replace);
bool WriteTsTag(const std::string& path, std::uint16_t tag, bool replace);

// Turns a program-stream trailer at the end of a transport stream into a tag
// packet: 174 zero bytes are appended, then the packet replaces the last 188.
bool MovePsTagToPacket(const std::string& path, std::uint16_t tag);

// "#" followed by the bytes.
std::string PrefixHash(const std::string& bytes);

}  // namespace kavro::conv
