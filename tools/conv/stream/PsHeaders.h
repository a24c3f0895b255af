#pragma once
// Program-stream headers (ISO/IEC 13818-1) as the still-picture multiplexer
// writes them.
//
// Pack header, 14 bytes:
//   00 00 01 BA | '01' SCR[32..30] 1 SCR[29..15] 1 SCR[14..0] 1 SCR_ext(9) 1
//   | program_mux_rate(22) 1 1 | reserved(5)=11111 pack_stuffing_length(3)=0
// PES header, 19 + S bytes (room for PTS and DTS, then 0xFF stuffing):
//   00 00 01 id | PES_packet_length(16) = payload + S + 13 | '10' 000000
//   | PTS_DTS_flags(2) 000000 | PES_header_data_length(8) = 10 + S
//   | [PTS 5 bytes] [DTS 5 bytes] | FF...
// Padding packet of Z > 5 bytes: 00 00 01 BE | length(16) = Z - 6 | FF...
// The readers take the same fields back; they need only the bytes shown.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::conv::stream {

inline constexpr std::uint64_t kNoTimestamp = ~std::uint64_t{0};
inline constexpr std::uint8_t kVideoStreamId = 0xE0;
inline constexpr std::uint8_t kAudioStreamId = 0xC0;
inline constexpr std::uint8_t kPaddingStreamId = 0xBE;
inline constexpr std::size_t kPackHeaderSize = 14;
inline constexpr std::size_t kPesHeaderSize = 19;

// SCR in 27 MHz ticks; muxRate in units of 50 bytes/s.
std::string MakePackHeader(std::uint64_t scr, std::uint32_t muxRate);

// A timestamp is present when below 2^33 (kNoTimestamp is absent).
std::string MakePesHeader(std::uint16_t streamId, std::uint16_t payloadLength, std::uint16_t stuffing,
                          std::uint64_t pts, std::uint64_t dts);

// count padding packets of totalSize bytes each; nothing when totalSize <= 5.
std::string MakePaddingPackets(std::uint16_t totalSize, std::uint16_t count);

struct PackHeader {
    bool mpeg2 = false;                // the two bits after the start code are 01
    std::uint64_t scr_base = 0;        // 90 kHz ticks
    std::uint16_t scr_extension = 0;
    std::uint32_t program_mux_rate = 0;
    std::uint8_t pack_stuffing_length = 0;
    std::size_t size() const { return 14 + pack_stuffing_length; }
};
// The pack header at the front of bytes (start code included); empty when
// fewer than 14 bytes are there. Fields past the '01' bits are read only for
// an MPEG-2 header.
std::optional<PackHeader> ReadPackHeader(std::string_view bytes);

struct PesHeader {
    std::uint8_t stream_id = 0;
    std::uint16_t PES_packet_length = 0;
    bool pts_flag = false;
    bool dts_flag = false;
    std::uint8_t PES_header_data_length = 0;
    std::uint64_t pts = 0;  // 0 when the PTS flag is clear
    std::uint64_t dts = 0;
    // The header fields and their timestamps fit the packet.
    bool fits = false;
    std::size_t packetSize() const { return std::size_t{PES_packet_length} + 6; }
    std::size_t payloadOffset() const { return std::size_t{9} + PES_header_data_length; }
};
// The MPEG-2 PES header at the front of bytes; empty when fewer than 6 bytes
// are there. When the packet is too short for its header fields or its
// timestamps, fits is false and only stream_id and the length are set.
std::optional<PesHeader> ReadPesHeader(std::string_view bytes);

}  // namespace kavro::conv::stream
