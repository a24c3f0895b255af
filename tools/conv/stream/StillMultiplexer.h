#pragma once
// Program-stream multiplexer of the still-picture stream: a second of pictures
// at the format's rate (the I picture and skipped P pictures: 25 at 25/s, 30
// at 29.97/s) and 41 silent MPEG-1 Layer II audio
// frames in packs of one fixed size, each a pack header and one PES packet
// completed by header stuffing or a padding packet, with planned SCR, PTS and
// DTS; MPEG_program_end_code after the last pack. No system header.
#include "tools/conv/stream/PsAnalysis.h"
#include "tools/conv/stream/StreamContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavro::conv::stream {

// The still-stream values of a run. The caller fills them from the program's
// settings; PlanStillPacks changes the pack sizes and the SCR step.
struct StillStreamPlan {
    std::uint64_t still_transfer_time = 0;  // 90 kHz ticks in which the I picture is sent
    std::uint64_t still_dts = 0;            // DTS of the I picture
    std::uint64_t still_pts = 0;            // PTS of the I picture
    std::uint16_t still_pictures = 0;
    std::uint64_t picture_step = 3600;      // 90 kHz ticks a picture: 3600 at 25/s, 3003 at 29.97/s
    std::uint16_t still_audio_frames = 0;
    std::uint16_t pack_size = 0;
    std::uint16_t pes_payload_size = 0;     // pack_size - 33
    std::uint32_t scr_step = 0;             // 27 MHz ticks per pack
    std::string version_text;               // for the user data
};

// Per video picture or audio group, its PES packets (with padding), a whole
// number of pes_payload_size + 19 bytes each, and the PTS of the first packet.
struct PesList {
    std::vector<std::string> units;
    std::vector<std::uint32_t> pts;
};

// The whole program stream for the I picture's elementary stream. The
// context's log gets the mux rate line; its out (when verbose) the bit rate.
std::string BuildStillStream(std::string es, StillStreamPlan& plan, const PsAnalysis& analysis,
                             const StreamContext& context);

void PlanStillPacks(std::uint32_t length, StillStreamPlan& plan);
std::string MakeSilentAudioFrame();
PesList BuildVideoPesList(const std::string& iPicture, const std::string& pPicture, const StillStreamPlan& plan);
PesList BuildAudioPesList(const std::string& audioFrame, const StillStreamPlan& plan);
std::string MakePesPackets(std::uint16_t streamId, const std::string& unit, std::uint64_t pts, std::uint64_t dts,
                           const StillStreamPlan& plan);
std::string MultiplexStill(const PesList& video, const PesList& audio, StillStreamPlan& plan,
                           const StreamContext& context);

}  // namespace kavro::conv::stream
