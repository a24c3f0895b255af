#pragma once
// Audio frames of one elementary stream, counted as its bytes arrive, with
// their playing time. A PES packet may carry several frames (ffmpeg's own
// muxer packs about a dozen MP2 frames into each), so a count of PES packets
// is no count of frames. Frame headers read:
//   MPEG audio (stream types 0x03, 0x04): 0xFFE sync, version, layer,
//     bitrate_index, sampling_frequency, padding_bit; 384 samples a Layer I
//     frame, 1152 a Layer II one, 1152 (MPEG-1) or 576 a Layer III one
//   AC-3 and E-AC-3 (0x06, 0x81): 0x0B77 sync; AC-3 fscod and frmsizecod,
//     1536 samples; E-AC-3 frmsiz, fscod (fscod2) and numblkscod, 256
//     samples a block
//   AAC in ADTS (0x0F): 0xFFF sync, sampling_frequency_index, frame_length,
//     1024 samples a raw data block
// Other streams (AAC in LATM) are not counted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::mux {

struct AudioFrame {
    uint32_t length = 0;   // bytes, header included
    uint32_t samples = 0;  // per channel
    uint32_t sampling_rate = 0;
};

// The frame whose header begins the bytes (which hold at least
// AudioHeaderSize bytes); none when they are no valid header of the type.
std::optional<AudioFrame> ReadAudioFrameHeader(uint16_t streamType, std::string_view bytes);

// Bytes of a frame header of the stream type; 0 for a type that is not counted.
size_t AudioHeaderSize(uint16_t streamType);

struct AudioFrameCounter {
    uint16_t stream_type = 0;
    uint32_t frames = 0;
    uint64_t samples = 0;         // at the rate of the first frame
    uint32_t sampling_rate = 0;   // of the first frame
    std::string header;           // the start of a header not yet whole
    uint64_t skip = 0;            // bytes of the current frame still to come

    // Takes the next elementary-stream bytes; a byte that starts no valid
    // header is passed over until the frames are found again.
    void Take(std::string_view es);
    // The counted frames' playing time in 90 kHz ticks.
    uint64_t Ticks() const;
};

}  // namespace kavro::mux
