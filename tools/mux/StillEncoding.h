#pragma once
// A still picture becomes a one-second temporary transport stream: ffmpeg
// probes the picture, the geometry decision fits it into the output format,
// and one ffmpeg command loops, scales, pads and encodes it (x264 or x265)
// with a silent stereo track; with an explicit bit rate in two passes.
#include <string>

#include "tools/mux/FfmpegCommand.h"
#include "tools/mux/MuxErrors.h"
#include "tools/mux/MuxSettings.h"
#include "tools/mux/TsAnalysis.h"

namespace kavro::mux {

struct ProbeFindings {
    bool is_image = false;
    bool sar_found = false;
    bool dar_found = false;
    bool stop = false;
    bool version_rejected = false;  // the "version" word named another build
    bool loops_as_stream = false;   // a picture demuxer without "-loop" (GIF)
};

// Reads ffmpeg's report of the probe run word by word and fills the input
// size and aspect fields.
ProbeFindings ParseProbeOutput(const std::string& text, TsAnalysis& analysis);

// The whole number nearest to the frame rate (a half going up).
int KeyFrameInterval(const std::string& frameRate);

// The common part of the encode command (pieces up to " -threads auto -y").
// A picture whose demuxer has no "-loop" is repeated with "-stream_loop -1".
FfmpegCommand StillEncodeCommand(const std::string& program, const TsAnalysis& analysis,
                                 const MuxSettings& settings, const std::string& filter,
                                 bool loopsAsStream = false);

MuxStatus ConvertStillToTs(TsAnalysis& analysis, MuxSettings settings);

}  // namespace kavro::mux
