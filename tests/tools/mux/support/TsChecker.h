#pragma once
// An independent check of a transport stream written from ISO/IEC 13818-1:
// packet sync, continuity counters per PID, PAT and PMT with valid CRC_32,
// PCRs on the PCR PID. Used to judge what KavroMux writes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavro::mux::test {

struct TsCheckResult {
    size_t packets = 0;
    std::vector<std::string> problems;  // empty when the stream passes
    uint16_t pmtPid = 0;
    uint16_t pcrPid = 0;
    bool patCrcOk = false;
    bool pmtCrcOk = false;
    std::map<uint16_t, uint8_t> streams;  // elementary PID -> stream_type
    std::map<uint16_t, std::string> esInfo;  // elementary PID -> descriptors
    std::map<uint16_t, size_t> pcrCount;  // PID -> packets carrying a PCR
    std::map<uint16_t, size_t> payloadPackets;
    std::map<uint16_t, size_t> pesStarts;
    std::map<uint16_t, std::vector<uint8_t>> pesStreamIds;  // stream_id of each PES start
    std::map<uint16_t, size_t> randomAccess;  // packets with random_access_indicator
};

// `skipFirst`: leading packets left out of the continuity check (the start
// packet, whose counter belongs to no stream).
TsCheckResult CheckTransportStream(const std::string& bytes, size_t skipFirst = 0);

// The CRC_32 of ISO/IEC 13818-1 Annex A, written here from the standard.
uint32_t ReferenceCrc32(const std::string& bytes);

}  // namespace kavro::mux::test
