// Finding the streams of a transport stream: the PAT, the PMT, the video and
// audio PIDs without a PMT, the first PCR and the PTS of video packets.
// Packets are 188 bytes with the sync byte 0x47; every field is read within
// its packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kavro::devicelink {

constexpr std::size_t kTsPacket = 188;
constexpr int kNoPid = -1;

struct TsPids {
    int pmt = kNoPid;
    int pcr = kNoPid;
    int video = kNoPid;
    int audio = kNoPid;
};

// What went wrong, as the message line says it; empty on success.
struct TsScanResult {
    bool ok = false;
    std::string error;
};

class TsScan {
public:
    TsScan(const std::uint8_t* data, std::size_t size) : d_(data), size_(size) {}

    std::size_t packets() const { return size_ / kTsPacket; }
    const std::uint8_t* packet(std::size_t i) const { return d_ + i * kTsPacket; }

    TsScanResult FindPat(TsPids& pids) const;
    TsScanResult FindPmt(TsPids& pids) const;
    TsScanResult FindAvPids(TsPids& pids) const;
    // First PCR on the PCR PID: its 6 bytes (reserved bits cleared) and its 33-bit base.
    TsScanResult FindPcr(const TsPids& pids, std::uint8_t pcrBytes[6], std::uint64_t& base) const;
    // The PTS of the next video packet starting a PES, from packet `from` on.
    std::optional<std::uint64_t> NaechsterPts(const TsPids& pids, std::size_t& from) const;
    // The PTS that the last call of NaechsterPts over the whole stream finds,
    // looked for from the end.
    std::optional<std::uint64_t> LetzterPts(const TsPids& pids) const;

private:
    // Offset of the payload in a packet, or nothing when it has none.
    static std::optional<std::size_t> payloadOffset(const std::uint8_t* p);
    // The PTS of a video packet that starts a PES carrying one.
    static std::optional<std::uint64_t> videoPts(const TsPids& pids, const std::uint8_t* p);

    const std::uint8_t* d_;
    std::size_t size_;
};

int tsPid(const std::uint8_t* packet);
bool tsHasPcr(const std::uint8_t* packet);
std::uint64_t pcrBase(const std::uint8_t* pcr6);
std::uint64_t readPts(const std::uint8_t* p5);
void writePts(std::uint8_t* p5, std::uint64_t pts, std::uint8_t prefix);

}  // namespace kavro::devicelink
