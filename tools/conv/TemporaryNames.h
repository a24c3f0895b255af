#pragma once
// The temporary files of a KavroConv run: their names follow the prefix
// ("-t", by default one in the process's own work folder). A run given a
// prefix takes the names for itself before it writes any. The prefix's own name is the run's
// mark: created only when nothing has that name, held for the run and removed
// with it, so that a second run with the same prefix is refused instead of
// sharing the files; a file the user keeps under one of the names is refused
// too, never written over or removed.
#include <string>
#include <vector>

#include "tools/conv/Settings.h"

namespace kavro::conv {

inline constexpr char kFfmpegTextSuffix[] = "_ffmpeg.txt";  // the probe's text, ffmpeg's messages
inline constexpr char kStillVideoSuffix[] = ".m2v";         // a still's encoded frame
inline constexpr char kPamSuffix[] = ".pam";                // a logo's picture
inline constexpr char kWorkPamSuffix[] = "_wrk.pam";        // a logo's cut picture

// Every name a run may write under the prefix, the mark first.
std::vector<std::string> TemporaryNames(const std::string& prefix);

// Takes the names for this run (the mark is held until ReleaseTemporaryNames
// or the run's end by a signal). Stops with 0x0403, the name and the reason
// when one exists already or the mark cannot be made.
void ClaimTemporaryNames(const Settings& settings);

// Removes the mark; nothing when none is held.
void ReleaseTemporaryNames();

}  // namespace kavro::conv
