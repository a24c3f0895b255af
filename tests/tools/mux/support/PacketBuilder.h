#pragma once
// Hand-made transport-stream packets for the analysis tests: PAT, PMT, PES
// starts with a PTS, continuation packets, PCR-only packets.
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::mux::test {

struct EsEntry {
    uint8_t type;
    uint16_t pid;
};

std::string PatPacket(uint16_t pmtPid);
std::string PmtPacket(uint16_t pmtPid, uint16_t pcrPid, const std::vector<EsEntry>& streams);

struct PesOptions {
    uint16_t pid = 0x100;
    uint8_t streamId = 0xE0;
    int64_t pts = -1;       // -1: no PTS
    int64_t pcr = -1;       // -1: no PCR in the adaptation field
    bool rai = false;       // random_access_indicator
    std::string es;         // elementary-stream bytes after the PES header
    uint8_t counter = 0;
};
// A PES start packet; the rest of the payload is filled with 0xAA.
std::string PesStartPacket(const PesOptions& options);
// A continuation packet of the PID, payload filled with `fill`.
std::string ContinuationPacket(uint16_t pid, uint8_t counter, char fill = '\x55');
// An adaptation-only packet with a PCR.
std::string PcrOnlyPacket(uint16_t pid, uint64_t pcrBase, uint8_t counter = 0);

// An H.264 access unit start: AUD (I picture), a small SPS (Baseline,
// 176x144, VUI timing 1/50) and a slice start, with 4-byte start codes.
std::string AvcAccessUnitStart(bool idr = true);

uint64_t PcrBaseOf(const std::string& packet);   // bytes 6..10
uint64_t OpcrBaseOf(const std::string& packet);  // bytes 12..16

}  // namespace kavro::mux::test
