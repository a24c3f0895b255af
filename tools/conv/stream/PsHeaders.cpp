/*
 * Converts between header values and the bytes of a program stream, keeping no state between
 * calls. The writers collect fields bit by bit in a BitVector, turn them into bytes and add 0xFF
 * filler where needed. The readers expect a view that begins at the start code, do not check that
 * code, and pick fields by fixed position.
 */
#include "tools/conv/stream/PsHeaders.h"

#include "tools/shared/BitVector.h"
#include "tools/shared/PesTimestamp.h"

#include <algorithm>

namespace kavro::conv::stream {

using kavro::tools::BitVector;

namespace {

constexpr std::uint64_t kTimestampLimit = std::uint64_t{1} << 33;

}  // namespace

// The SCR splits into a 90 kHz base and a remainder of 0 to 299: 945100 gives base 3150 and
// extension 100. The base goes out in pieces of 3, 15 and 15 bits, so AppendBits has to keep just
// the low bits of each shifted value.
std::string MakePackHeader(std::uint64_t scr, std::uint32_t muxRate)
{
    const std::uint64_t base = scr / 300;
    BitVector v;
    v.AppendBits(0x000001BA, 32);
    v.AppendBits(1, 2);
    v.AppendBits(base >> 30, 3);
    v.AppendBits(1, 1);
    v.AppendBits(base >> 15, 15);
    v.AppendBits(1, 1);
    v.AppendBits(base, 15);
    v.AppendBits(1, 1);
    v.AppendBits(scr % 300, 9);
    v.AppendBits(1, 1);
    v.AppendBits(muxRate, 22);
    v.AppendBits(0x7F, 7);  // two marker bits and five reserved bits
    v.AppendBits(0, 3);     // pack_stuffing_length
    return v.BitsToBytes();
}

// The header takes 19 + stuffing bytes whichever timestamps are present, as 0xFF fills the room of
// an absent one. With payload 100, stuffing 3 and a PTS alone, the length field is 116, the data
// length 13, and 8 filler bytes follow the 14 written ones. Stuffing above 245 would overflow the
// 8-bit data length.
std::string MakePesHeader(std::uint16_t streamId, std::uint16_t payloadLength, std::uint16_t stuffing,
                          std::uint64_t pts, std::uint64_t dts)
{
    const bool hasPts = pts < kTimestampLimit;
    const bool hasDts = dts < kTimestampLimit;
    BitVector v;
    v.AppendBits(0x000001, 24);
    v.AppendBits(streamId, 8);
    v.AppendBits(static_cast<std::uint16_t>(payloadLength + stuffing + 13), 16);
    v.AppendBits(2, 2);
    v.AppendBits(0, 6);
    v.AppendBits(hasPts, 1);
    v.AppendBits(hasDts, 1);
    v.AppendBits(0, 6);
    v.AppendBits(static_cast<std::uint8_t>(10 + stuffing), 8);
    if (hasPts) kavro::tools::AppendPesTimestamp(v, hasDts ? 0b0011 : 0b0010, pts);
    if (hasDts) kavro::tools::AppendPesTimestamp(v, 0b0001, dts);
    std::string header = v.BitsToBytes();
    header.append(kPesHeaderSize + stuffing - header.size(), '\xFF');
    return header;
}

std::string MakePaddingPackets(std::uint16_t totalSize, std::uint16_t count)
{
    if (totalSize <= 5) return {};
    BitVector v;
    v.AppendBits(0x000001BE, 32);
    v.AppendBits(static_cast<std::uint16_t>(totalSize - 6), 16);
    std::string packet = v.BitsToBytes();
    packet.append(totalSize - 6, '\xFF');
    std::string out;
    for (std::uint16_t i = 0; i < count; ++i) out += packet;
    return out;
}

namespace {

// n bits from bit offset `at` (most significant first) of the bytes; the
// readers below run once per unit, so they read the bytes directly.
std::uint64_t BitsAt(std::string_view bytes, std::size_t at, unsigned n)
{
    // For 15 bits at offset 22, bytes 2 to 4 are gathered, end is 40, and a shift by 3 drops the
    // bits behind the field. n must be at least 1 and the touched bytes must lie inside the view.
    std::uint64_t value = 0;
    for (std::size_t byte = at / 8; byte <= (at + n - 1) / 8; ++byte)
        value = value << 8 | static_cast<unsigned char>(bytes[byte]);
    const std::size_t end = (at + n - 1) / 8 * 8 + 8;
    return (value >> (end - at - n)) & ((std::uint64_t{1} << n) - 1);
}

}  // namespace

std::optional<PackHeader> ReadPackHeader(std::string_view bytes)
{
    if (bytes.size() < 14) return std::nullopt;
    PackHeader h;
    const std::string_view v = bytes.substr(4, 10);
    h.mpeg2 = BitsAt(v, 0, 2) == 1;
    h.pack_stuffing_length = static_cast<std::uint8_t>(static_cast<unsigned char>(bytes[13]) & 0x07);
    if (!h.mpeg2) return h;
    // '01' SCR[32..30] 1 SCR[29..15] 1 SCR[14..0] 1 SCR_ext(9) 1 program_mux_rate(22)
    h.scr_base = BitsAt(v, 2, 3) << 30 | BitsAt(v, 6, 15) << 15 | BitsAt(v, 22, 15);
    h.scr_extension = static_cast<std::uint16_t>(BitsAt(v, 38, 9));
    h.program_mux_rate = static_cast<std::uint32_t>(BitsAt(v, 48, 22));
    return h;
}

std::optional<PesHeader> ReadPesHeader(std::string_view bytes)
{
    if (bytes.size() < 6) return std::nullopt;
    PesHeader h;
    h.stream_id = static_cast<std::uint8_t>(bytes[3]);
    h.PES_packet_length = static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[4]) << 8) |
                                                     static_cast<unsigned char>(bytes[5]));
    const std::size_t packet = std::min(bytes.size(), h.packetSize());
    if (packet < 9) return h;
    const auto flags = static_cast<unsigned char>(bytes[7]);
    h.pts_flag = (flags & 0x80) != 0;
    h.dts_flag = (flags & 0x40) != 0;
    h.PES_header_data_length = static_cast<std::uint8_t>(bytes[8]);
    const std::size_t timestampBytes = h.pts_flag ? (h.dts_flag ? 10u : 5u) : 0u;
    // The declared header must end inside the declared packet, and the timestamps inside both the
    // header data and the bytes at hand. A view cut off too early therefore also leaves fits
    // false; the flags and data length are set by then, while pts and dts stay 0.
    if (h.payloadOffset() > h.packetSize() || timestampBytes > h.PES_header_data_length ||
        9 + timestampBytes > packet)
        return h;
    if (h.pts_flag) h.pts = kavro::tools::PesTimestampValue(bytes.substr(9, 5));
    if (h.pts_flag && h.dts_flag) h.dts = kavro::tools::PesTimestampValue(bytes.substr(14, 5));
    h.fits = true;
    return h;
}

}  // namespace kavro::conv::stream
