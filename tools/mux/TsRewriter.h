#pragma once
// The rewriting pass: reads the input transport stream in large blocks,
// hands each 188-byte packet to the per-packet analysis, emits the packet
// group at every closing PCR with freshly inserted PCR packets and renumbered
// continuity counters, and writes the output:
//   bytes 0..187    start packet (written last, over reserved zero bytes)
//   bytes 188..375  PAT
//   from 376        PMT, then the emitted groups
// Memory stays bounded by two blocks plus the packets between two input PCRs;
// nothing is allocated per packet. Each output packet is written where it goes
// in the output block, which leaves with one write when it is full.
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "tools/mux/MuxErrors.h"
#include "tools/mux/MuxSettings.h"
#include "tools/mux/TsAnalysis.h"
#include "tools/mux/TsPacketAnalysis.h"

namespace kavro::mux {

// The emitter's run-wide state.
struct EmitterState {
    uint8_t video_cc = 0;
    std::array<uint8_t, 2> audio_cc{};
    uint64_t min_pcr_step = std::numeric_limits<uint64_t>::max();
};

// The group's packets with PCR packets inserted at a planned spacing and the
// video and audio counters renumbered; leaves the group empty.
std::string EmitPacketGroup(const MuxSettings& settings, PacketGroup& group, EmitterState& emitter);
// The same, appended to out.
void AppendPacketGroup(const MuxSettings& settings, PacketGroup& group, EmitterState& emitter, std::string& out);

// Bytes read and written at once (bench_mux_throughput compares sizes: from
// 256 KiB on the pass runs no faster, and the blocks stay in the cache).
inline constexpr size_t kRewriteBlockSize = 256 << 10;

MuxStatus RewriteTransportStream(TsAnalysis& analysis, MuxSettings& settings);
// The same with another block size; a successful run writes the same bytes
// whatever the size.
MuxStatus RewriteTransportStream(TsAnalysis& analysis, MuxSettings& settings, size_t blockSize);

}  // namespace kavro::mux
