#pragma once
// What one KavroMux run learns about its input and output stream, and the
// group of edited packets between two PCRs that the per-packet analysis hands
// to the rewriting pass. Plain data; the stages named beside each field write it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mux/PacketList.h"
#include "tools/mux/VideoParameters.h"

namespace kavro::mux {

struct TsAnalysis : VideoParameters {
    uint16_t pmt_pid = 0;  // from the PAT; 0 = PAT not read yet
    uint16_t pcr_pid = 0;  // from the PMT; non-zero = PMT done
    uint16_t video_pid = 0;
    std::array<uint16_t, 2> audio_pid{};
    std::array<uint16_t, 20> anc_pid{};
    uint16_t packet_size = 0;  // 188, or 192 with a 4-byte prefix
    uint8_t rai_seen = 0;
    uint8_t espi_seen = 0;
    uint8_t recovery_point_seen = 0;
    uint8_t pic_struct_changed = 0;
    std::array<uint16_t, 2> audio_stream_id{};  // AC-3 stream_id as the input has it
    uint16_t video_stream_type = 0;             // 0x1B, 0x24; 0 = no video
    uint16_t unplayable_video_type = 0;         // a video the PMT lists that the devices do not play (MPEG-1/2, MPEG-4 part 2)
    std::array<uint16_t, 2> audio_stream_type{};
    std::string video_es_info;
    int32_t frame_count = 0;
    std::array<int32_t, 2> audio_pes_count{};
    int32_t audio_frame_count = 0;  // frames of the first audio stream, counted in its bytes
    uint64_t audio_ticks = 0;       // their playing time, 90 kHz
    uint64_t audio_end_pts = 0;     // where its sound ends, 90 kHz: its last timed PES's PTS plus the
                                    // frames counted since (one 24 ms frame when they are not read); 0 = none
    int32_t duration_ms = 0;
    double fps = 0.0;
    uint16_t input_width = 0;
    uint16_t input_height = 0;
    double input_dar = 0.0;
    double input_sar = 0.0;
    uint64_t first_video_pts = 0;
    uint64_t next_pts = 0;
    uint64_t first_audio_pts = 0;
    uint64_t first_pcr = 0;
    uint64_t last_pcr = 0;
    uint64_t max_pcr_interval = 0;
    uint64_t last_video_pcr = 0;
    uint8_t input_converted = 0;
    uint8_t pes_late = 0;  // a PCR passed the PTS of a PES still arriving (0x0201)
    std::string input_path;
    std::vector<std::string> anc_es_entries;  // passthrough: whole ES-loop entries
};

// A zero record with the program flow's defaults set.
TsAnalysis DefaultTsAnalysis();

struct PacketGroup {
    PacketList packets;  // edited 188-byte packets, in output order
    bool has_video = false;
    uint64_t prev_pcr = 0;
    uint64_t cur_pcr = 0;
};

}  // namespace kavro::mux
