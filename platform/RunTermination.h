#pragma once
// How a console program ends when it is told to (SIGTERM, SIGINT, SIGHUP):
// at once, as an interrupted run. The children it waits for are killed, its
// work files (outputs not yet complete, temporary files) and its work folder
// (privateWorkDir) are removed, and it
// ends by the same signal, so that its caller sees what ended it. An output
// is written under a work name in its own folder and renamed when complete,
// so its final name never shows a part.
#include "platform/Result.h"

#include <csignal>
#include <filesystem>

namespace kavro::platform {

// Installs the handlers; once, at the start of main. A request that the
// program's starter held is taken in then.
void endRunOnTermination();

// A window program puts its handler in place only once its application object
// stands, which takes a while: from the first line of its main the requests
// are held (blocked) instead, and the handler takes over a request that came
// meanwhile as it takes any later one. Taking over also lets through requests
// that the program's starter held when it started the program.
void holdTerminationRequests();
void takeOverTerminationRequests();  // once the handler is in place
// The termination requests (SIGTERM, SIGINT, SIGHUP) as a signal set.
sigset_t terminationSignals();

// The work name of an output: in the output's folder, hidden, with the
// process id and the output's extension (which tells a converter the format).
std::filesystem::path workNameFor(const std::filesystem::path& output);

// Removes the work files in `folder` (of any output) whose process no longer
// runs: what a run that was killed (SIGKILL, a crash) left behind. A run
// calls it before it writes its own work file there.
void removeStaleWorkFiles(const std::filesystem::path& folder);

// A file this run writes and that must not outlive an interrupted run. It is
// removed when the object goes (or the run is ended by a signal) unless it was
// moved to its final name or kept.
class WorkFile
{
public:
    explicit WorkFile(std::filesystem::path path);  // an empty path stands for no file
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Renames the file to `finalPath` (replacing what is there); it is then
    // no work file any more. On failure it stays a work file.
    Result<void> moveTo(const std::filesystem::path& finalPath);
    // Leaves the file where it is, for good.
    void keep();

private:
    std::filesystem::path m_path;
    int m_slot = -1;
};

}  // namespace kavro::platform
