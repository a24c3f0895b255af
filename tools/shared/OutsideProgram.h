#pragma once
// How the console tools run an outside converter (ffmpeg, convert): with an
// argument vector, waiting for its end, and never outliving the tool. When
// the tool ends however it ends (also killed with SIGKILL), the converter is
// killed outright: told to end in order it would first finish what it holds
// (ffmpeg flushes its encoders, seconds for a large H.265 picture) and write
// files that no run removes any more.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace kavro::tools {

platform::Result<platform::ProcessResult> RunOutsideProgram(const std::filesystem::path& program,
                                                            const std::vector<std::string>& args);

}  // namespace kavro::tools
