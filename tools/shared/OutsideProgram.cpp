/*
 * Hands a program and its argument vector to the platform's process runner with SIGKILL as the
 * death signal, and returns the runner's result unchanged.
 */
#include "tools/shared/OutsideProgram.h"

#include <csignal>

namespace kavro::tools {

platform::Result<platform::ProcessResult> RunOutsideProgram(const std::filesystem::path& program,
                                                            const std::vector<std::string>& args)
{
    platform::RunOptions options;
    options.deathSignal = SIGKILL;
    return platform::runProcess(program, args, options);
}

}  // namespace kavro::tools
