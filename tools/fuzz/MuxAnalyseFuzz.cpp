// KavroMux's analysis and rewriting of a transport stream: the input file
// read packet by packet (PAT, PMT, PCR, PES time stamps, parameter sets and
// timing SEI, random-access points), rewritten into the output and reported,
// as a run on a ready transport stream does. The input's first byte chooses
// the mode (passthrough, random-access marking); the rest is the stream.
#include "FfmpegSeed.h"
#include "tools/mux/MuxErrors.h"
#include "tools/mux/MuxSettings.h"
#include "tools/mux/TsAnalysis.h"
#include "tools/mux/TsReport.h"
#include "tools/mux/TsRewriter.h"

#include <sstream>

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    const std::vector<std::string> source = {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i",
                                             "sine=frequency=440:sample_rate=48000", "-t", "0.4"};
    std::vector<std::string> seeds;
    const std::vector<std::pair<std::vector<std::string>, std::string>> kinds = {
        {{"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "5", "-c:a", "mp2", "-f", "mpegts"},
         "h264.ts"},
        {{"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-x265-params", "keyint=5:log-level=error",
          "-c:a", "ac3", "-f", "mpegts"},
         "h265.ts"},
        {{"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "5", "-c:a", "ac3", "-f", "mpegts",
          "-mpegts_m2ts_mode", "1"},
         "h264.m2ts"},
    };
    for (const auto& [codec, name] : kinds) {
        std::vector<std::string> args = source;
        args.insert(args.end(), codec.begin(), codec.end());
        // A short stream made by ffmpeg, as the KavroMux tests make their fixtures.
        const std::string s = FfmpegSeed(args, name);
        if (s.empty()) continue;
        for (const char mode : {'\0', '\1', '\2'}) seeds.push_back(std::string(1, mode) + s.substr(0, 40 * 188));
    }
    return seeds;
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::mux;
    if (size < 1) return 0;
    std::ostringstream out;
    std::ostringstream err;
    Console().out = &out;
    Console().err = &err;
    const auto folder = kavro::fuzz::ScratchFolder();
    TsAnalysis a = DefaultTsAnalysis();
    MuxSettings s = DefaultMuxSettings();
    a.input_path = kavro::fuzz::ScratchFile("in.ts", data + 1, size - 1).string();
    s.output_path = (folder / "out.ts").string();
    s.log_path = (folder / "mux.log").string();
    s.passthrough = (data[0] & 1) != 0;
    s.mark_random_access = (data[0] & 2) != 0;
    if (!RewriteTransportStream(a, s).stopped()) WriteReport(a, s);
    ResetConsole();
    std::error_code ec;
    std::filesystem::remove(s.log_path, ec);  // it only grows
    return 0;
}
