// The work files of outputs: a run removes those in its output's folder that
// a killed run left behind, and nothing else.
#include "platform/RunTermination.h"

#include "platform/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using kavro::platform::removeStaleWorkFiles;
using kavro::platform::workNameFor;
using kavro::platform::test::TempDir;

namespace {

// The id of a process that has ended (a child that ran and was reaped).
pid_t EndedPid()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WorkFiles, StaleOnesOfEndedProcessesGoOthersStay)
{
    TempDir dir;
    const std::string ended = std::to_string(EndedPid());
    const std::string running = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());
    const struct {
        std::string name;
        bool stays;
    } cases[] = {
        {".clip~" + ended + "~part.mpg", false},
        {".other name~" + ended + "~part.ts", false},
        {".noext~" + ended + "~part", false},
        {".clip~" + running + "~part.mpg", true},
        {".clip~" + own + "~part.mpg", true},
        {"clip~" + ended + "~part.mpg", true},      // not hidden: no work name
        {".clip~x" + ended + "~part.mpg", true},    // no process id
        {".clip~" + ended + "~part.mpg~", true},    // more after the extension
        {".clip~" + ended + "~partial.mpg", true},
        {"clip.mpg", true},
        {"clip.mpg~tmp_ffmpeg.txt", true},
    };
    for (const auto& c : cases)
        std::ofstream(dir / c.name) << "x";
    fs::create_directory(dir / (".folder~" + ended + "~part.d"));

    removeStaleWorkFiles(dir.path());

    std::vector<std::string> expected = {".folder~" + ended + "~part.d"};
    for (const auto& c : cases)
        if (c.stays)
            expected.push_back(c.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.path()), expected);
}

TEST(WorkFiles, OwnWorkNameIsLeftAlone)
{
    TempDir dir;
    const fs::path work = workNameFor(dir / "out.mpg");
    std::ofstream(work) << "x";
    removeStaleWorkFiles(dir.path());
    EXPECT_TRUE(fs::exists(work));
    removeStaleWorkFiles(dir / "missing");  // a folder that is not there is no fault
}

}  // namespace
