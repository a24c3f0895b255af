/*
 * Walks a buffer in fixed steps of 188 bytes from its start to find the stream tables, the PIDs,
 * the first PCR and the video timestamps, skipping packets that lack the sync byte. FindPat
 * supplies the PMT PID that FindPmt needs, while FindAvPids fills PIDs still unset by looking at
 * the packets themselves. FindPcr and the PTS searches then rely on the PIDs gathered in TsPids.
 * The scanner keeps no position of its own; progress lives in the caller's index.
 */
#include "devicelink/TsScan.h"

namespace kavro::devicelink {

int tsPid(const std::uint8_t* p) { return (p[1] & 0x1F) << 8 | p[2]; }

bool tsHasPcr(const std::uint8_t* p) { return (p[3] & 0x20) && p[4] > 0 && (p[5] & 0x10); }

// The 33-bit base fills four whole bytes and the top bit of the fifth: 00 00 00 01 80 gives 1 << 1
// | 1 = 3.
std::uint64_t pcrBase(const std::uint8_t* c) {
    return static_cast<std::uint64_t>(c[0]) << 25 | static_cast<std::uint64_t>(c[1]) << 17 |
           static_cast<std::uint64_t>(c[2]) << 9 | static_cast<std::uint64_t>(c[3]) << 1 | (c[4] >> 7);
}

// The 33 bits are split into groups of 3, 15 and 15, each followed by a marker bit that the shifts
// drop unchecked.
std::uint64_t readPts(const std::uint8_t* p) {
    return static_cast<std::uint64_t>((p[0] >> 1) & 0x07) << 30 | static_cast<std::uint64_t>(p[1]) << 22 |
           static_cast<std::uint64_t>(p[2] >> 1) << 15 | static_cast<std::uint64_t>(p[3]) << 7 | (p[4] >> 1);
}

// Inverse of readPts: sets the three marker bits and puts the prefix in the high nibble. With
// prefix 2, a PTS of 90000 becomes 21 00 05 BF 21.
void writePts(std::uint8_t* p, std::uint64_t pts, std::uint8_t prefix) {
    p[0] = static_cast<std::uint8_t>(prefix << 4 | ((pts >> 29) & 0x0E) | 1);
    p[1] = static_cast<std::uint8_t>(pts >> 22);
    p[2] = static_cast<std::uint8_t>(((pts >> 14) & 0xFE) | 1);
    p[3] = static_cast<std::uint8_t>(pts >> 7);
    p[4] = static_cast<std::uint8_t>(((pts << 1) & 0xFE) | 1);
}

std::optional<std::size_t> TsScan::payloadOffset(const std::uint8_t* p) {
    const int afc = (p[3] >> 4) & 3;
    if (!(afc & 1)) return std::nullopt;
    std::size_t off = 4;
    // The length byte of the adaptation field does not count itself, hence the extra 1: a length
    // of 7 puts the payload at 4 + 1 + 7 = 12.
    if (afc & 2) off += 1 + p[4];
    if (off >= kTsPacket) return std::nullopt;
    return off;
}

TsScanResult TsScan::FindPat(TsPids& pids) const {
    for (std::size_t i = 0; i < packets(); ++i) {
        const std::uint8_t* p = packet(i);
        if (p[0] != 0x47 || tsPid(p) != 0 || !(p[1] & 0x40)) continue;
        const auto off = payloadOffset(p);
        if (!off) continue;
        std::size_t s = *off + 1 + p[*off];  // after the pointer field
        if (s + 8 > kTsPacket || p[s] != 0x00) continue;
        // The section length counts from byte 3 of the section and includes the 4-byte CRC, which
        // must not be read as an entry. A length of 13 ends the entries at s + 12, room for
        // exactly one. The cap keeps the loop inside this packet.
        const std::size_t sectionEnd = std::min<std::size_t>(kTsPacket, s + 3 + ((p[s + 1] & 0x0F) << 8 | p[s + 2]) - 4);
        for (std::size_t e = s + 8; e + 4 <= sectionEnd; e += 4) {
            const int program = p[e] << 8 | p[e + 1];
            // Program 0 points to the network information, not to a PMT, so the first other
            // program is taken.
            if (program != 0) {
                pids.pmt = (p[e + 2] & 0x1F) << 8 | p[e + 3];
                return {true, {}};
            }
        }
    }
    return {false, "No PAT in TS!"};
}

TsScanResult TsScan::FindPmt(TsPids& pids) const {
    for (std::size_t i = 0; i < packets(); ++i) {
        const std::uint8_t* p = packet(i);
        if (p[0] != 0x47 || tsPid(p) != pids.pmt || !(p[1] & 0x40)) continue;
        const auto off = payloadOffset(p);
        if (!off) continue;
        const std::size_t s = *off + 1 + p[*off];
        if (s + 12 > kTsPacket || p[s] != 0x02) continue;
        const std::size_t sectionEnd = std::min<std::size_t>(kTsPacket, s + 3 + ((p[s + 1] & 0x0F) << 8 | p[s + 2]) - 4);
        pids.pcr = (p[s + 8] & 0x1F) << 8 | p[s + 9];
        std::size_t e = s + 12 + ((p[s + 10] & 0x0F) << 8 | p[s + 11]);
        while (e + 5 <= sectionEnd) {
            const int type = p[e];
            const int pid = (p[e + 1] & 0x1F) << 8 | p[e + 2];
            // The first stream of a suitable type wins, and a PID the caller has already set is
            // kept.
            if ((type == 2 || type == 16 || type == 27) && pids.video == kNoPid) pids.video = pid;
            if ((type == 3 || type == 4 || type == 15) && pids.audio == kNoPid) pids.audio = pid;
            e += 5 + ((p[e + 3] & 0x0F) << 8 | p[e + 4]);
        }
        if (pids.pcr == pids.audio && pids.audio != kNoPid) return {false, "PCR is on AUD!"};
        return {pids.video != kNoPid || pids.audio != kNoPid, pids.video != kNoPid || pids.audio != kNoPid ? "" : "No AUD/VID (1C0/1E0) in TS!"};
    }
    return {false, "No PMT in TS!"};
}

TsScanResult TsScan::FindAvPids(TsPids& pids) const {
    for (std::size_t i = 0; i < packets() && (pids.pcr == kNoPid || pids.video == kNoPid || pids.audio == kNoPid); ++i) {
        const std::uint8_t* p = packet(i);
        if (p[0] != 0x47) continue;
        const int pid = tsPid(p);
        if (pids.pcr == kNoPid && tsHasPcr(p)) pids.pcr = pid;
        // A control value of 1 means payload without an adaptation field, so the PES start code
        // must sit right after the 4-byte header.
        if ((p[1] & 0x40) && ((p[3] >> 4) & 3) == 1) {
            if (p[4] == 0 && p[5] == 0 && p[6] == 1 && p[7] == 0xE0 && pids.video == kNoPid) pids.video = pid;
            if (p[4] == 0 && p[5] == 0 && p[6] == 1 && p[7] == 0xC0 && pids.audio == kNoPid) pids.audio = pid;
        }
    }
    if (pids.pcr != kNoPid && pids.pcr == pids.audio) return {false, "PCR is on AUD!"};
    if (pids.video == kNoPid && pids.audio == kNoPid) return {false, "No AUD/VID (1C0/1E0) in TS!"};
    return {true, {}};
}

TsScanResult TsScan::FindPcr(const TsPids& pids, std::uint8_t pcrBytes[6], std::uint64_t& base) const {
    for (std::size_t i = 0; i < packets(); ++i) {
        const std::uint8_t* p = packet(i);
        if (p[0] != 0x47 || tsPid(p) != pids.pcr || !tsHasPcr(p)) continue;
        for (int k = 0; k < 6; ++k) pcrBytes[k] = p[6 + k];
        // Bit 7 is the lowest bit of the base and bit 0 the highest of the extension; the six
        // between them are reserved.
        pcrBytes[4] &= 0x81;
        base = pcrBase(pcrBytes);
        return {true, {}};
    }
    return {false, "No PCR found in TS!"};
}

std::optional<std::uint64_t> TsScan::videoPts(const TsPids& pids, const std::uint8_t* p) {
    if (p[0] != 0x47 || tsPid(p) != pids.video || !(p[1] & 0x40)) return std::nullopt;
    const auto off = payloadOffset(p);
    // The PTS occupies bytes 9 to 13 of the PES header, so 14 bytes must fit in the packet.
    if (!off || *off + 14 > kTsPacket) return std::nullopt;
    const std::uint8_t* pes = p + *off;
    if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || (pes[3] & 0xF0) != 0xE0) return std::nullopt;
    if (!(pes[7] & 0x80)) return std::nullopt;
    return readPts(pes + 9);
}

std::optional<std::uint64_t> TsScan::NaechsterPts(const TsPids& pids, std::size_t& from) const {
    for (; from < packets(); ++from) {
        // On success the index moves past the packet found, so repeated calls step through the
        // stream without returning the same packet twice.
        if (const auto pts = videoPts(pids, packet(from))) {
            ++from;
            return pts;
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> TsScan::LetzterPts(const TsPids& pids) const {
    // The test comes before the decrement, so packet 0 is still visited and the unsigned index
    // never wraps inside the loop.
    for (std::size_t i = packets(); i-- > 0;) {
        if (const auto pts = videoPts(pids, packet(i))) return pts;
    }
    return std::nullopt;
}

}  // namespace kavro::devicelink
