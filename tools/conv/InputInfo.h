#pragma once
// The input description of a KavroConv run: what ffmpeg's probe (or the
// file header of a logo or PAM input) says about the input file.
#include <cstdint>
#include <string>

namespace kavro::conv {

struct InputInfo {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::string aspectText;  // display aspect as printed ("16:9"); empty without "[SAR"
    double dar = 0.0;
    double sar = 0.0;
    double frameRate = 0.0;
    std::int32_t durationFrames = 0;  // at 25 per second
    std::int32_t sampleRate = 0;      // Hz
    std::string path;
    std::string extension;  // after the last ".", lower case
    std::string container;  // ffmpeg's format name: "mpeg", "mpegts", "image2" ...
    std::string videoCodec;
    std::string pixelFormat;
    std::string audioCodec;
    // The streams described, as ffmpeg stream specifiers: "0:i:0x102" for the
    // stream of PID 0x102 of a transport stream (of the program the
    // description chose among several), "0:1" for a file's second stream;
    // empty when there is none. The conversion takes exactly these.
    std::string videoStream;
    std::string audioStream;
};

}  // namespace kavro::conv
