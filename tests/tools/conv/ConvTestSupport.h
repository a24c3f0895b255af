#pragma once
// Helpers of the KavroConv tests: a scratch folder per test, captured console
// output, whole-file reads and writes, whole runs in this process, and the
// outside tools (ffmpeg, ffprobe) for fixtures and checks.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Process.h"
#include "tools/conv/Console.h"
#include "tools/conv/ConvMain.h"
#include "tools/conv/RunState.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::conv::test {

// The scratch folders of this test program, removed when it ends.
struct ScratchFolders {
    std::vector<std::filesystem::path> made;
    ~ScratchFolders()
    {
        std::error_code ec;
        for (const auto& dir : made)
            std::filesystem::remove_all(dir, ec);
    }
};

inline std::filesystem::path ScratchDir()
{
    static ScratchFolders folders;
    auto dir = kavro::testsupport::TestOrdnerPfad("kavroconv_test_");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    folders.made.push_back(dir);
    return dir;
}

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Captures what a piece of a run prints; resets the run state first.
struct CapturedConsole {
    std::ostringstream out;
    std::ostringstream err;
    ConsoleRedirect redirect{out, err};
    CapturedConsole() { ResetRunState(); }
};


struct RunOutcome {
    int code;
    std::string out;
    std::string err;
};

// A whole KavroConv run in this process; argv[0] is `program` (its folder is
// where ffmpeg and the default log are looked for).
inline RunOutcome RunConv(const std::string& program, const std::vector<std::string>& args)
{
    CapturedConsole console;
    std::vector<const char*> argv{program.c_str()};
    for (const auto& a : args)
        argv.push_back(a.c_str());
    const int code = RunKavroConv(static_cast<int>(argv.size()), argv.data());
    return {code, console.out.str(), console.err.str()};
}

// Runs a tool (ffmpeg, ffprobe, convert) for a fixture or a check; its
// standard output, or nullopt when it failed.
inline std::optional<std::string> Tool(const std::string& program, const std::vector<std::string>& args)
{
    const auto result = kavro::platform::runProcess(program, args);
    if (!result || result->exitCode != 0)
        return std::nullopt;
    return result->out;
}

// Makes a test input with ffmpeg from lavfi sources; fails the test when it cannot.
inline void MakeMedia(const std::filesystem::path& path, std::vector<std::string> args)
{
    std::vector<std::string> all = {"-hide_banner", "-loglevel", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(path.string());
    ASSERT_TRUE(Tool("ffmpeg", all)) << "could not make " << path;
}

}  // namespace kavro::conv::test
