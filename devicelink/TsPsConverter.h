// Conversion of an MPEG-2 program stream into the player's transport stream:
// pack SCRs become PCR packets (the first pack the auxiliary packet), audio
// packets open one output PES of whole frames each on PID 0x314, video is cut
// into one PES per picture on PID 0x214.
#pragma once

#include "devicelink/MpegScan.h"
#include "devicelink/TsOutput.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace kavro::devicelink {

struct PsToTsHooks {
    std::function<void(const std::string&)> message;
    std::function<bool()> breakRequested;
    std::function<void(std::uint64_t)> progress;
    std::ofstream* trace = nullptr;
    std::string sourceName;
    std::uint32_t numberTag = 0;
    std::uint32_t lengthFrames = 0;
    std::optional<std::uint64_t> firstVideoPts;
};

struct PsToTsResult {
    int code = 0;  // 0, 135 refused, 136 MPEG-1
    std::uint32_t pictures = 0;
    std::uint32_t audioFrames = 0;
};

// Clip length from GOP time codes with a tail of 2,949,120 bytes.
ClipLength TsTimeCode(const std::uint8_t* data, std::size_t size, const std::function<void(const std::string&)>& message);
// The smallest PTS of the first four video PES headers that carry one.
std::optional<std::uint64_t> FindFirstVideoPes(const std::uint8_t* data, std::size_t size);

PsToTsResult AnalyseTs(const std::uint8_t* data, std::size_t size, std::size_t from, TsOutput& out, const PsToTsHooks& hooks);
PsToTsResult TsVideoOnly(const std::uint8_t* data, std::size_t size, std::size_t from, TsOutput& out, const PsToTsHooks& hooks);

}  // namespace kavro::devicelink
