/*
 * Builds 188-byte transport-stream packets byte by byte, so that a test can choose PIDs, counters,
 * timestamps and clocks exactly. The packet functions share Header() for the first four bytes; the
 * tables then go through SectionPacket() for CRC and padding, and the clocks through Clock(). No
 * state is kept between calls, so the caller must keep PIDs consistent across PAT, PMT and PES
 * packets and advance the counters it passes. AvcAccessUnitStart() returns elementary-stream bytes
 * rather than a packet, and the two readers at the end take clock bases back out of finished
 * packets.
 */
#include "support/PacketBuilder.h"

#include "support/TsChecker.h"

namespace kavro::mux::test {

namespace {

// afc is 1 for payload only, 2 for an adaptation field only and 3 for both. PID 0x100 with pusi,
// afc 1 and counter 3 gives 47 41 00 13. The counter is cut to four bits, so a running count may
// be passed.
std::string Header(uint16_t pid, bool pusi, int afc, uint8_t counter)
{
    std::string h(4, '\0');
    h[0] = 0x47;
    h[1] = static_cast<char>((pusi ? 0x40 : 0) | ((pid >> 8) & 0x1F));
    h[2] = static_cast<char>(pid & 0xFF);
    h[3] = static_cast<char>((afc << 4) | (counter & 0x0F));
    return h;
}

// Spreads the 33-bit, 90 kHz PCR base over 32 bits and one more at the top of the fifth byte,
// followed by six reserved 1 bits and a zero extension. One second, 90000, becomes 00 00 AF C8 7E
// 00.
std::string Clock(uint64_t base)
{
    std::string c(6, '\0');
    c[0] = static_cast<char>(base >> 25);
    c[1] = static_cast<char>(base >> 17);
    c[2] = static_cast<char>(base >> 9);
    c[3] = static_cast<char>(base >> 1);
    c[4] = static_cast<char>(((base & 1) << 7) | 0x7E);
    c[5] = 0;
    return c;
}

// The section comes without its CRC, but its length field must already count those four bytes.
// Everything has to fit in one packet: 188 less header, pointer and CRC leaves 179 bytes for the
// section.
std::string SectionPacket(uint16_t pid, std::string section)
{
    const uint32_t crc = ReferenceCrc32(section);
    // The CRC goes in high byte first, so that a CRC run over the whole section comes to 0, which
    // is what CheckTransportStream() tests.
    for (int i = 3; i >= 0; --i)
        section += static_cast<char>((crc >> (8 * i)) & 0xFF);
    std::string p = Header(pid, true, 1, 0) + std::string(1, '\0') + section;
    p.append(188 - p.size(), '\xFF');
    return p;
}

}  // namespace

std::string PatPacket(uint16_t pmtPid)
{
    // The length 0x0D is 13: five bytes up to last_section_number, four for the single program and
    // four of CRC.
    std::string s = {0x00, static_cast<char>(0xB0), 0x0D, 0x00, 0x01, static_cast<char>(0xC1), 0x00, 0x00, 0x00, 0x01};
    s += static_cast<char>(0xE0 | (pmtPid >> 8));
    s += static_cast<char>(pmtPid & 0xFF);
    return SectionPacket(0, s);
}

std::string PmtPacket(uint16_t pmtPid, uint16_t pcrPid, const std::vector<EsEntry>& streams)
{
    std::string body = {0x00, 0x01, static_cast<char>(0xC1), 0x00, 0x00};
    body += static_cast<char>(0xE0 | (pcrPid >> 8));
    body += static_cast<char>(pcrPid & 0xFF);
    body += static_cast<char>(0xF0);
    body += '\0';
    for (const auto& e : streams) {
        body += static_cast<char>(e.type);
        body += static_cast<char>(0xE0 | (e.pid >> 8));
        body += static_cast<char>(e.pid & 0xFF);
        body += static_cast<char>(0xF0);
        body += '\0';
    }
    // The length covers what follows it, CRC included, so the body is built first. Two streams
    // give 9 + 2 * 5 + 4 = 23.
    const size_t length = body.size() + 4;
    std::string s = {0x02, static_cast<char>(0xB0 | (length >> 8)), static_cast<char>(length & 0xFF)};
    return SectionPacket(pmtPid, s + body);
}

std::string PesStartPacket(const PesOptions& o)
{
    std::string af;
    if (o.pcr >= 0 || o.rai) {
        std::string fields;
        uint8_t flags = o.rai ? 0x40 : 0;
        if (o.pcr >= 0) {
            flags |= 0x10;
            fields = Clock(static_cast<uint64_t>(o.pcr));
        }
        // The length byte goes in front last and doesn't count itself: 7 with a PCR, 1 with only
        // the random access flag.
        af = std::string(1, static_cast<char>(flags)) + fields;
        af = std::string(1, static_cast<char>(af.size())) + af;
    }
    std::string pes = {0x00, 0x00, 0x01, static_cast<char>(o.streamId), 0x00, 0x00, static_cast<char>(0x80)};
    if (o.pts >= 0) {
        // The PTS is split into 3, 15 and 15 bits, each group closed by a marker bit of 1. 90000
        // becomes 21 00 05 BF 21.
        const uint64_t v = static_cast<uint64_t>(o.pts);
        pes += static_cast<char>(0x80);
        pes += 0x05;
        pes += static_cast<char>(0x21 | ((v >> 29) & 0x0E));
        pes += static_cast<char>(v >> 22);
        pes += static_cast<char>(0x01 | ((v >> 14) & 0xFE));
        pes += static_cast<char>(v >> 7);
        pes += static_cast<char>(0x01 | ((v << 1) & 0xFE));
    } else {
        pes += '\0';
        pes += '\0';
    }
    pes += o.es;
    std::string p = Header(o.pid, true, af.empty() ? 1 : 3, o.counter) + af + pes;
    p.append(188 - p.size(), '\xAA');
    return p.substr(0, 188);
}

std::string ContinuationPacket(uint16_t pid, uint8_t counter, char fill)
{
    return Header(pid, false, 1, counter) + std::string(184, fill);
}

std::string PcrOnlyPacket(uint16_t pid, uint64_t pcrBase, uint8_t counter)
{
    // 0xB7 is 183, which fills the packet after the header and the length byte itself; 0x10 flags
    // the PCR. As there is no payload, the counter should repeat the PID's previous one.
    std::string p = Header(pid, false, 2, counter) + std::string("\xB7\x10", 2) + Clock(pcrBase);
    p.append(188 - p.size(), '\xFF');
    return p;
}

std::string AvcAccessUnitStart(bool idr)
{
    // AUD with primary_pic_type 0 (I), then an SPS: profile 66, level 30,
    // id 0, log2_max_frame_num 4, poc type 2, 1 ref frame, 11x9 macroblocks,
    // frame_mbs_only, direct8x8, VUI with timing 1/50 fixed, then a slice.
    std::string au("\x00\x00\x00\x01\x09\x10", 6);
    au += std::string("\x00\x00\x00\x01\x67\x42\x00\x1e", 8);
    // ue(0) sps_id=1, ue(0) log2_max_frame_num_minus4=1, ue(2) poc type=011,
    // ue(1) max_num_ref_frames=010, gaps=0, ue(10) width-1=0001011,
    // ue(8) height-1=0001001, frame_mbs_only=1, direct8x8=1, cropping=0,
    // vui=1: aspect 0, overscan 0, signal 0, chroma loc 0, timing 1,
    // num_units_in_tick=1 (32 bits), time_scale=50 (32 bits), fixed 1,
    // nal hrd 0, vcl hrd 0, pic_struct_present 0, restriction 0, stop bit.
    const std::string bits = "1" "1" "011" "010" "0" "0001011" "0001001" "1" "1" "0" "1" "0" "0" "0" "0" "1" +
                             std::string(31, '0') + "1" + std::string(26, '0') + "110010" + "1" + "0" "0" "0" "0" +
                             "1";
    std::string bytes;
    // The 102 bits make 13 bytes; the last group is filled with zeros after the stop bit.
    for (size_t i = 0; i < bits.size(); i += 8) {
        std::string chunk = bits.substr(i, 8);
        chunk.append(8 - chunk.size(), '0');
        bytes += static_cast<char>(std::stoi(chunk, nullptr, 2));
    }
    // Emulation prevention: no 00 00 0x (x <= 3) inside the NAL unit.
    std::string escaped;
    int zeros = 0;
    for (char c : bytes) {
        // The two timing fields need this: 00 00 00 01 00 00 00 32 becomes 00 00 03 00 01 00 00 03
        // 00 32.
        if (zeros >= 2 && static_cast<uint8_t>(c) <= 3) {
            escaped += '\x03';
            zeros = 0;
        }
        escaped += c;
        zeros = c == 0 ? zeros + 1 : 0;
    }
    au += escaped;
    au += std::string("\x00\x00\x00\x01", 4);
    au += idr ? std::string("\x65\x88\x84", 3) : std::string("\x41\x9A\x02", 3);
    return au;
}

// Undoes Clock() for a PCR that starts at byte 6, after header, length and flags. The packet is
// not checked for a PCR, so the caller must know it has one.
uint64_t PcrBaseOf(const std::string& p)
{
    const auto b = [&](size_t i) { return static_cast<uint64_t>(static_cast<uint8_t>(p[i])); };
    return (b(6) << 25) | (b(7) << 17) | (b(8) << 9) | (b(9) << 1) | (b(10) >> 7);
}

// An OPCR sits here only when a six-byte PCR comes before it.
uint64_t OpcrBaseOf(const std::string& p)
{
    const auto b = [&](size_t i) { return static_cast<uint64_t>(static_cast<uint8_t>(p[i])); };
    return (b(12) << 25) | (b(13) << 17) | (b(14) << 9) | (b(15) << 1) | (b(16) >> 7);
}

}  // namespace kavro::mux::test
