// Conversion of an MPEG-2 program stream into the device-internal clip
// stream: audio cut to whole frames, video cut into one PES packet per
// picture (a sequence header, its GOP and the first picture share one).
#pragma once

#include "devicelink/ClipStream.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kavro::devicelink {

// What an operator's break during the conversion means.
enum class BreakDecision { Continue, KeepWhatWasSent, Discard };

struct PsConversion {
    std::uint32_t pictures = 0;
    std::uint32_t audioFrames = 0;
    std::uint32_t audioFrameLength = 0;
    int code = 0;            // 0, or 135 for a refused clip
    bool discarded = false;  // stopped by the operator without keeping
    bool kept = false;       // stopped by the operator, keeping what was sent
    std::size_t position = 0;
};

struct PsConverterHooks {
    std::function<void(const std::string&)> message;
    // Asked when the operator breaks; the position is where the conversion stands.
    std::function<BreakDecision(std::size_t position)> onBreak;
    std::function<bool()> breakRequested;
    std::function<void(std::uint64_t bytesIn)> progress;
};

// Converts `data` (a program stream starting at `from`) into blocks written
// through `out`, ending with the 'x' block and the zero block unless the
// conversion was refused or discarded.
PsConversion AnalysePs(const std::uint8_t* data, std::size_t size, std::size_t from, ClipBlockWriter& out,
                       const PsConverterHooks& hooks);

// A video-only clip (starting with a sequence header): 'R' with the number
// tag (when above 0), then the file in 'V' records of whole blocks.
void convertVideoOnly(const std::uint8_t* data, std::size_t size, std::size_t from, std::uint32_t numberTag,
                      ClipBlockWriter& out, const std::function<bool()>& stop);

// Largest audio or video PES payload the device takes.
constexpr std::size_t kMaxPesPayload = 4992;
// A block is closed once it holds more than this.
constexpr std::size_t kBlockFill = 27756;

}  // namespace kavro::devicelink
