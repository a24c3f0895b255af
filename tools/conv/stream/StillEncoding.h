#pragma once
// Encoding the still picture's one I frame, with the quantiser chosen by
// test encodes when a target bit rate is given: encodes at 31, the smallest
// quantiser and 14 bracket the frame size that the bit rate carries in the
// transfer time, and a straight line through log10(size) -> log10(quantiser)
// gives the quantiser of the final encode.
#include "tools/conv/stream/StreamContext.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kavro::conv::stream {

// Encodes the picture at a quantiser into the frame file; a failure of the
// encoder is returned as its stopping error.
using FrameEncoder = std::function<StreamStatus(double quantiser)>;

struct StillEncodeRequest {
    std::string frame_path;                 // the one file every encode writes
    std::uint32_t bitrate = 0;              // bit/s; 0 = no test encodes
    double min_quantiser_scale = 0;
    std::uint64_t still_transfer_time = 0;  // 90 kHz ticks
};

inline constexpr double kLargestQuantiser = 31;
inline constexpr double kMiddleQuantiser = 14;

// Size in bytes of one encode at the quantiser; -1 with warning 0x0400 when
// the frame file cannot be opened.
struct TestEncodeResult {
    double size = -1;
    StreamStatus status;
};
TestEncodeResult TestEncode(const StillEncodeRequest& request, double quantiser, const FrameEncoder& encode,
                            const StreamContext& context);

// Chooses the quantiser for a non-zero bit rate. frameReady is true when the
// frame file already holds the encode at the chosen quantiser.
struct QuantiserChoice {
    double quantiser_scale = 0;
    bool frameReady = false;
    StreamStatus status;  // 0x0402 when even quantiser 31 is too large
};
QuantiserChoice ChooseQuantiser(const StillEncodeRequest& request, const FrameEncoder& encode,
                                const StreamContext& context);

// Leaves the encoded frame in frame_path; returns the quantiser used.
struct EncodeResult {
    double quantiser_scale = 0;
    StreamStatus status;
};
EncodeResult EncodeStillFrame(const StillEncodeRequest& request, const FrameEncoder& encode,
                              const StreamContext& context);

}  // namespace kavro::conv::stream
