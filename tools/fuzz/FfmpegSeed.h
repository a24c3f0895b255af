// Seeds that are streams made by ffmpeg, for the targets that read clips and
// transport or program streams. ffmpeg comes through the test media tools, so
// a target that includes this has tests/ on its include path.
#pragma once

#include "FuzzSeeds.h"
#include "devicelink/MediaTools.h"

#include <string>
#include <vector>

namespace kavro::fuzz {

// Runs ffmpeg with the arguments into `name` in the scratch folder; the bytes
// it made, or empty when it failed.
inline std::string FfmpegSeed(const std::vector<std::string>& args, const std::string& name) {
    const auto out = ScratchFolder() / name;
    if (!kavro::devicelink::test::ffmpeg(args, out)) return {};
    return FileBytes(out);
}

}  // namespace kavro::fuzz
