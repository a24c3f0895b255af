// Test clips made by Debian's ffmpeg, and what ffprobe reads from a stream.
#pragma once

#include "platform/Process.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace kavro::devicelink::test {

// The outside tools, looked up on PATH.
inline std::filesystem::path tool(const char* name) {
    return platform::findProgram(name, {}).value_or(std::filesystem::path("/usr/bin") / name);
}

// Runs ffmpeg quietly with the arguments; true when it made the output.
inline bool ffmpeg(const std::vector<std::string>& args, const std::filesystem::path& output) {
    std::vector<std::string> all = {"-v", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(output.string());
    auto r = platform::runProcess(tool("ffmpeg"), all);
    return r && r.value().exitCode == 0 && std::filesystem::exists(output);
}

struct Probe {
    long frames = -1;
    double duration = -1;
};

// Video frames ffprobe decodes and the container duration.
inline Probe ffprobe(const std::filesystem::path& file) {
    Probe p;
    auto r = platform::runProcess(tool("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                       "-show_entries", "stream=nb_read_frames:format=duration", "-of",
                                                       "default=noprint_wrappers=1", file.string()});
    if (!r || r.value().exitCode != 0) return p;
    std::istringstream lines(r.value().out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("nb_read_frames=", 0) == 0) p.frames = std::strtol(line.c_str() + 15, nullptr, 10);
        if (line.rfind("duration=", 0) == 0) p.duration = std::strtod(line.c_str() + 9, nullptr);
    }
    return p;
}

}  // namespace kavro::devicelink::test
