#pragma once
// The one settings record of a KavroConv run: what the command line asked
// for, the defaults, and working values one action hands to the routines it
// calls. A plain value: a copy is independent of the original.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/shared/FfmpegVersion.h"

namespace kavro::conv {

struct Settings {
    // Action flags; the first set one (in the driver's order) runs.
    bool doCheck = false;
    bool doConvert = false;
    bool doStill = false;
    bool doSnapshot = false;
    bool doLogo = false;
    bool doTag = false;
    bool doFrames = false;
    bool doDsmcc = false;
    bool doReplace = false;

    bool writeTag = false;    // "-write_tag": the tag action writes tagValue
    bool devMode = false;     // "-dev": developer mode of the stream analyser
    bool verbose = false;     // "-v": extra lines on standard output
    bool sameAspect = false;  // image adjustment: pillarbox rule applies
    bool crop = false;        // "-c": crop instead of pad
    bool formatHD = false;
    bool formatSD = false;
    bool formatPAL = false;
    bool formatNTSC = false;
    bool fadeIn = false;
    bool fadeOut = false;
    bool moveLogo = false;
    bool detailed = false;  // "-d": the input check logs the analyser's report
    bool logoMode = false;  // snapshot/logo: no aspect-ratio adaptation in the ffmpeg filter

    std::uint16_t stillPictures = 25;
    std::uint16_t stillAudioFrames = 41;
    std::uint16_t packSize = 2048;
    std::uint16_t packPayload = 2048 - 14 - 19;
    std::uint16_t resolution = 0;  // 0 full, 1 half, 2 quarter
    std::uint16_t tagValue = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t adjustWidth = 0;  // active picture area inside the border
    std::uint16_t adjustHeight = 0;
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::uint16_t border = 0;
    std::uint16_t aspectCode = 0;  // MPEG-2 aspect_ratio_information: 2 = 4:3, 3 = 16:9
    std::uint32_t bitRate = 0;     // bit/s, 0 = not given
    std::uint32_t borderColour = 0;  // 0x00RRGGBB
    std::uint32_t startFrame = 0;
    std::uint32_t muxRate = 0;
    std::int64_t firstDts = 41400;  // 90 kHz units
    std::int64_t firstPts = 45000;
    std::int64_t firstScr = 34200;
    double dar = 0.0;
    double par = 0.0;
    double quantiser = 0.0;  // 0 = encode by bit rate
    double minQuantiser = 2.0;

    std::string version = "1.3.03";
    std::string programFolder;  // ends in "/" (empty when started without a folder)
    std::string tmpPrefix;
    std::string logFile;
    std::string outputFile;
    std::string font = "Arial";
    std::string fontColour = "#FFFFFF80";
    std::string shadowColour;
    std::string backgroundColour;
    std::string text;
    std::string textAlign = "West";
    std::uint16_t fontSize = 0;
    std::uint16_t backgroundRadius = 0;
    bool carouselFlag = false;
    std::uint8_t componentTag = 101;
    std::uint32_t carouselId = 1;

    // The ffmpeg builds the probe accepts: prefixes of the word after
    // "ffmpeg version". The program fills it from the shared setting.
    std::vector<std::string> acceptedFfmpegVersions = kavro::tools::DefaultFfmpegVersions();
};

}  // namespace kavro::conv
