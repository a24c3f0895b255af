#pragma once
// What lives for one KavroConv run besides the settings: whether the log
// could not be opened, and how many times ffmpeg was called. The program
// entry resets it at the start of a run.
#include <cstdint>

namespace kavro::conv {

struct RunState {
    bool logBroken = false;
    std::uint16_t ffmpegCalls = 0;  // wraps at 65536
};

RunState& CurrentRun();
void ResetRunState();

}  // namespace kavro::conv
