/*
 * Walks a transport stream packet by packet and gathers counts, table contents and problems in one
 * result. Each packet passes through the adaptation field, the continuity check and then the
 * payload, which is read as a table section on the PAT and PMT PIDs and as a possible PES start
 * elsewhere. The PMT PID is learned from the PAT, so a PMT is recognised only after one. Missing
 * tables and clocks are reported at the end, when the whole stream has been seen.
 */
#include "support/TsChecker.h"

namespace kavro::mux::test {

namespace {

// Plain char may be signed; without the cast, bytes from 0x80 up would turn negative and spoil the
// shifts and comparisons.
uint8_t B(const std::string& s, size_t i)
{
    return static_cast<uint8_t>(s[i]);
}

}  // namespace

// The MPEG-2 CRC-32, high bit first with no final inversion. That is why data followed by its own
// CRC gives 0. Empty input gives 0xFFFFFFFF.
uint32_t ReferenceCrc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
        for (int bit = 7; bit >= 0; --bit) {
            const bool in = ((byte >> bit) & 1) != ((crc >> 31) & 1);
            crc <<= 1;
            if (in)
                crc ^= 0x04C11DB7u;
        }
    return crc;
}

// skipFirst exempts the leading packets from the continuity check alone; they count in the other
// results.
TsCheckResult CheckTransportStream(const std::string& bytes, size_t skipFirst)
{
    TsCheckResult r;
    if (bytes.size() % 188 != 0)
        r.problems.push_back("size is not a multiple of 188");
    std::map<uint16_t, int> lastCc;
    std::map<uint16_t, std::string> sections;
    for (size_t at = 0; at + 188 <= bytes.size(); at += 188) {
        const std::string p = bytes.substr(at, 188);
        const size_t index = r.packets++;
        if (B(p, 0) != 0x47) {
            r.problems.push_back("lost sync at packet " + std::to_string(index));
            break;
        }
        const uint16_t pid = static_cast<uint16_t>((B(p, 1) & 0x1F) << 8 | B(p, 2));
        const bool pusi = B(p, 1) & 0x40;
        const int afc = (B(p, 3) >> 4) & 3;
        const int cc = B(p, 3) & 0x0F;
        size_t payloadAt = 4;
        if (afc & 2) {
            const size_t len = B(p, 4);
            // 188 - 4 - 1 leaves 183 bytes at most, and one less when a payload must follow.
            if (len > 183 || (afc == 3 && len > 182)) {
                r.problems.push_back("adaptation field too long at packet " + std::to_string(index));
                continue;
            }
            // A field of length 0 has no flags byte, so byte 5 must not be read as one.
            if (len > 0 && (B(p, 5) & 0x10))
                ++r.pcrCount[pid];
            if (len > 0 && (B(p, 5) & 0x40))
                ++r.randomAccess[pid];
            payloadAt = 5 + len;
        }
        const bool hasPayload = afc & 1;
        if (index >= skipFirst && pid != 0x1FFF) {
            auto it = lastCc.find(pid);
            if (it != lastCc.end()) {
                // The counter advances only with payload, 15 wrapping to 0, and otherwise repeats.
                // The value found becomes the new base even after an error, so one gap is reported
                // once.
                const int expected = hasPayload ? (it->second + 1) & 0x0F : it->second;
                if (cc != expected)
                    r.problems.push_back("continuity error on PID " + std::to_string(pid) + " at packet " +
                                         std::to_string(index));
            }
            lastCc[pid] = cc;
        }
        if (!hasPayload)
            continue;
        ++r.payloadPackets[pid];
        const std::string payload = p.substr(payloadAt);
        if ((pid == 0 || (r.pmtPid != 0 && pid == r.pmtPid))) {
            std::string& sec = sections[pid];
            if (pusi) {
                const size_t pointer = B(payload, 0);
                sec = payload.substr(1 + pointer);
            } else {
                sec += payload;
            }
            if (sec.size() < 3)
                continue;
            // The length excludes the first three bytes: 13 means a section of 16. Until that many
            // have arrived, later packets of the PID are appended.
            const size_t total = 3 + ((B(sec, 1) & 0x0F) << 8 | B(sec, 2));
            if (sec.size() < total)
                continue;
            const std::string section = sec.substr(0, total);
            const bool crcOk = ReferenceCrc32(section) == 0;
            if (pid == 0) {
                r.patCrcOk = crcOk;
                // Entries run from byte 8 to the CRC. Program number 0 names the network PID, not
                // a PMT; with several programs the last one wins.
                for (size_t e = 8; e + 4 <= total - 4; e += 4)
                    if ((B(section, e) << 8 | B(section, e + 1)) != 0)
                        r.pmtPid = static_cast<uint16_t>((B(section, e + 2) & 0x1F) << 8 | B(section, e + 3));
            } else {
                r.pmtCrcOk = crcOk;
                r.pcrPid = static_cast<uint16_t>((B(section, 8) & 0x1F) << 8 | B(section, 9));
                // Program descriptors are skipped here, and each stream's step below includes its
                // own descriptors.
                size_t e = 12 + ((B(section, 10) & 0x0F) << 8 | B(section, 11));
                while (e + 5 <= total - 4) {
                    const uint16_t esPid = static_cast<uint16_t>((B(section, e + 1) & 0x1F) << 8 | B(section, e + 2));
                    const size_t infoLength = (B(section, e + 3) & 0x0F) << 8 | B(section, e + 4);
                    r.streams[esPid] = B(section, e);
                    r.esInfo[esPid] = section.substr(e + 5, infoLength);
                    e += 5 + infoLength;
                }
            }
            sec.clear();
            continue;
        }
        if (pusi && payload.size() >= 4 && B(payload, 0) == 0 && B(payload, 1) == 0 && B(payload, 2) == 1) {
            ++r.pesStarts[pid];
            r.pesStreamIds[pid].push_back(B(payload, 3));
        }
    }
    // A PID of 0 means that the table was never seen, so its CRC is judged only when there was
    // one.
    if (r.pmtPid == 0)
        r.problems.push_back("no PAT");
    else if (!r.patCrcOk)
        r.problems.push_back("PAT CRC wrong");
    if (r.pcrPid == 0)
        r.problems.push_back("no PMT");
    else if (!r.pmtCrcOk)
        r.problems.push_back("PMT CRC wrong");
    if (r.pcrPid != 0 && r.pcrCount[r.pcrPid] == 0)
        r.problems.push_back("no PCR on the PCR PID");
    return r;
}

}  // namespace kavro::mux::test
