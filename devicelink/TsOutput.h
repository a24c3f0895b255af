// Output of a transport-stream clip to the device: the player's fixed PIDs
// (video and PCR 0x214, audio 0x314), continuity counters, the auxiliary
// first packet, PCR packets whose OPCR field carries the PCR increment per
// packet until the next PCR packet, and blocks of 174 packets padded to
// 32,768 bytes. Every packet also goes to the trace file.
// Packets are written once, into the block that goes to the sink; the trace
// gets a block's packets in one write when the block goes (or when the output
// ends without its flush), so neither side copies or writes per packet.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavro::devicelink {

constexpr int kVideoPid = 0x214;
constexpr int kAudioPid = 0x314;
using TsPacket = std::array<std::uint8_t, 188>;

// The auxiliary packet: PCR, start and end time stamps, frame count.
TsPacket makeAuxPacket(const std::uint8_t pcr6[6], std::uint64_t startPts, std::uint32_t frames);

// A packet with only an adaptation field carrying a PCR.
TsPacket makePcrPacket(const std::uint8_t pcr6[6]);

// Fills the first n payload bytes (1..183) into the end of the packet behind
// an adaptation field of stuffing.
void AdaptationFuellen(TsPacket& packet, std::size_t n);

class TsOutput {
public:
    using Sink = std::function<bool(const std::uint8_t* data, std::size_t size)>;
    TsOutput(Sink sink, std::ofstream* traceTs, std::ofstream* traceTxt, std::function<void(const std::string&)> message);
    TsOutput(const TsOutput&) = delete;
    TsOutput& operator=(const TsOutput&) = delete;
    ~TsOutput();

    // Sets PID and continuity counter and holds the packet behind the current
    // PCR packet; a negative PID flushes everything.
    void PutPcr(TsPacket packet, int pid);
    std::uint32_t videoStarts() const { return videoStarts_; }
    bool failed() const { return failed_; }
    std::uint64_t position = 0;  // source position for the trace lines

private:
    void PutTsPackets(const TsPacket* packets, std::size_t count);
    void traceBlock();
    void sendBlock();

    Sink sink_;
    std::ofstream* traceTs_;
    std::ofstream* traceTxt_;
    std::function<void(const std::string&)> message_;
    std::uint8_t ccVideo_ = 0;
    std::uint8_t ccAudio_ = 0;
    bool holding_ = false;
    std::optional<TsPacket> heldPcr_;
    std::vector<TsPacket> held_;
    double average_ = 0;
    std::vector<std::uint8_t> block_;  // one block's room, reused
    std::size_t fill_ = 0;             // packet bytes in block_
    std::size_t traced_ = 0;           // of those, already in the trace
    std::uint32_t videoStarts_ = 0;
    bool failed_ = false;
};

}  // namespace kavro::devicelink
