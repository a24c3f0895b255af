#pragma once
// "-conv": any video ffmpeg reads to an MPEG-2 program stream (VOB muxer,
// interlaced MPEG-2 video at 25 fps, MPEG-1 Layer II audio at 48 kHz),
// scaled and padded to the output format; ends with the program end code.
#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

inline constexpr char kProgramEndCode[] = "\x00\x00\x01\xB9";

void ConvAction(InputInfo input, Settings settings);

}  // namespace kavro::conv
