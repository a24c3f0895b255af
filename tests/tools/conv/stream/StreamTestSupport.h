#pragma once
// Helpers of the stream tests: hex byte strings, a scratch folder, and running
// ffmpeg/ffprobe with an argument vector.
#include "tools/conv/ConvTestSupport.h"
#include "tools/conv/stream/StillMultiplexer.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavro::conv::stream::test {

// "00 00 01 BA" or "000001ba" -> bytes.
std::string Hex(const std::string& text);
std::string ToHex(const std::string& bytes);

// A fresh folder under the temporary folder, removed by the destructor.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& leaf) const { return path_ / leaf; }

private:
    std::filesystem::path path_;
};

struct RunOutput {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs a program found on PATH with the arguments, no shell; captures output.
RunOutput RunTool(const std::vector<std::string>& argv);

using kavro::conv::test::ReadAll;
using kavro::conv::test::WriteAll;

// The still-stream values the program's settings hold by default.
StillStreamPlan DefaultPlan();

}  // namespace kavro::conv::stream::test
