#pragma once
// The per-packet half of the rewriting pass: learns the program from PAT and
// PMT, follows the PCR, reads PES time stamps and counts video frames, reads
// the parameter sets and timing SEI of the first pictures, waits for the
// first video random-access point, edits each packet it keeps (output PID,
// no PCR in video or audio packets, random-access marking, PES_packet_length
// 0 on video PES starts, stream_id 0xBD on AC-3 audio) and appends it to the
// packet group.
#include <cstdint>
#include <string>

#include "tools/mux/AudioFrameCount.h"
#include "tools/mux/MuxErrors.h"
#include "tools/mux/MuxSettings.h"
#include "tools/mux/PsiReader.h"
#include "tools/mux/RandomAccessMarking.h"
#include "tools/mux/TsAnalysis.h"

namespace kavro::mux {

// The memory of the per-packet routine for the whole run.
struct TsPacketState {
    uint64_t current_pcr = 0;
    uint64_t previous_pcr = 0;
    uint64_t last_video_pts = 0;
    uint64_t previous_video_pts = ~0ull;
    uint64_t last_audio_pts = 0;
    bool started = false;
    bool awaiting_payload = true;
    bool collect_sei = true;
    uint32_t video_payload_count = 0;
    uint32_t payload_count_at_pcr = 0;
    bool pcr_seen = false;  // a PCR arrived on the PCR PID
    std::string es_buffer;
    // Room for the packet's payload and the audio bytes, kept from packet to packet.
    std::string payload_scratch;
    std::string audio_scratch;
    // The parameter sets of the first picture are gathered from its
    // elementary-stream bytes across packets, as a decoder reads them: a set
    // may run on past the end of the packet that starts it.
    bool collect_parameter_sets = false;
    bool parameter_sets_read = false;
    std::string parameter_set_buffer;
    AudioFrameCounter audio_frames;  // of the first audio stream
    // The first audio stream's latest PES with a PTS, and the playing time
    // of the frames counted before it began.
    bool audio_pes_timed = false;
    uint64_t audio_pes_pts = 0;
    uint64_t audio_ticks_at_pes = 0;
    MarkingCarry marking;
    PmtAssembly pmt;
};

// Analyses and edits one 188-byte packet. `closesInterval` becomes true when
// the packet carried a rising PCR after the first payload: the caller then
// emits the group. A stopped status ends the run.
MuxStatus AnalyseTsPacket(uint16_t pid, TsAnalysis& analysis, MuxSettings& settings, std::string& packet,
                          PacketGroup& group, TsPacketState& state, bool& closesInterval);

// Called once the input has ended: a first picture whose H.264 sequence
// parameter set never arrived whole stops with 0x220.
MuxStatus FinishParameterSets(const TsAnalysis& analysis, const MuxSettings& settings, const TsPacketState& state);

// The PTS of the PES header at the start of `payload`: 0, 0x203 (payload of
// 15 bytes or fewer) or 0x204 (no PTS while no frame is counted yet).
uint16_t ReadPesPts(TsAnalysis& analysis, const std::string& payload, uint64_t& pts);

}  // namespace kavro::mux
