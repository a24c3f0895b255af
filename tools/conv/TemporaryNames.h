#pragma once
// The temporary files of a KavroConv run: their names follow the prefix
// ("-t", by default one in the process's own work folder). A run given a
// prefix holds it before it writes any file under it, with the hold KavroMux
// takes on its "-t" too: a second run of either program with the same name
// is refused instead of sharing the files, a file the user keeps under one
// of the names is refused too, never written over or removed, and what a
// killed run left goes with the next run.
#include <string>
#include <vector>

#include "tools/conv/Settings.h"

namespace kavro::conv {

inline constexpr char kFfmpegTextSuffix[] = "_ffmpeg.txt";  // the probe's text, ffmpeg's messages
inline constexpr char kStillVideoSuffix[] = ".m2v";         // a still's encoded frame
inline constexpr char kPamSuffix[] = ".pam";                // a logo's picture
inline constexpr char kWorkPamSuffix[] = "_wrk.pam";        // a logo's cut picture

// Every name a run may write under the prefix, the prefix first.
std::vector<std::string> TemporaryNames(const std::string& prefix);

// Takes the names for this run (held until ReleaseTemporaryNames or the
// run's end). Stops with 0x0403, the name and the reason when another run
// holds the prefix, one of the names exists already or the hold cannot be made.
void ClaimTemporaryNames(const Settings& settings);

// Lets go of the prefix; nothing when none is held.
void ReleaseTemporaryNames();

}  // namespace kavro::conv
