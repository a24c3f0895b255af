#pragma once
// Helpers of the KavroConv tests: a scratch folder per test, captured console
// output, whole-file reads and writes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tools/conv/Console.h"
#include "tools/conv/RunState.h"

namespace kavro::conv::test {

inline std::filesystem::path ScratchDir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() /
               ("kavroconv_test_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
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

}  // namespace kavro::conv::test
