#pragma once
// The packets KavroMux makes itself (188 bytes each, ISO/IEC 13818-1 header):
//   PAT      PID 0, one program (1 -> pmt_pid), transport_stream_id 666,
//            version 1; transport_error_indicator 1 unless passthrough.
//   PMT      on pmt_pid, PCR_PID = video_pid, video / audio / passthrough
//            entries; cut into 184-byte pieces, counters from 0.
//   PCR      adaptation field only: PCR and OPCR (bases, extensions 0).
//   start    PID 0x214, transport_error_indicator 1, PCR = first_pcr and 14
//            bytes of private data: start and end time stamps (PES PTS form,
//            prefixes 0100 and 0101) and the frame count (32-bit little-endian):
//            pictures at the stream's rate, or for a stream without video its
//            playing time in 24 ms audio frames.
#include <cstdint>
#include <string>

#include "tools/mux/MuxErrors.h"
#include "tools/mux/MuxSettings.h"
#include "tools/mux/TsAnalysis.h"

namespace kavro::mux {

std::string BuildPat(const MuxSettings& settings);
std::string BuildPmt(const MuxSettings& settings, const TsAnalysis& analysis);
// A copy of one ES-loop entry with its elementary_PID replaced.
std::string SetEntryPid(const std::string& entry, uint16_t pid);
std::string BuildPcrPacket(uint16_t pidField, uint8_t counter, uint64_t pcrBase, uint64_t opcrBase);
// The same packet appended to out (the rewriting pass allocates nothing per packet).
void AppendPcrPacket(std::string& out, uint16_t pidField, uint8_t counter, uint64_t pcrBase, uint64_t opcrBase);
// The same packet written over the 188 bytes at `p` (the rewriting pass writes
// it where it goes in the output block).
void WritePcrPacket(char* p, uint16_t pidField, uint8_t counter, uint64_t pcrBase, uint64_t opcrBase);
// Also fixes `duration_ms`, `fps` (with video) and `next_pts` in the analysis.
// A zero timing divisor with video reports 0x0601.
MuxStatus BuildStartPacket(const MuxSettings& settings, TsAnalysis& analysis, std::string& packet);

}  // namespace kavro::mux
