// bench_mux_throughput [size in MB, default 500] [work folder]
//
// Makes a transport stream of about the given size with ffmpeg (a short
// H.264/MP2 clip looped with stream copy), then times the KavroMux rewriting
// pass over it (per-packet analysis included) and `ffmpeg -c copy` of the
// same input into the null device, and prints both in MB/s.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "platform/Process.h"
#include "tools/mux/MuxErrors.h"
#include "tools/mux/TsRewriter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool Ffmpeg(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"-v", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    const auto run = kavro::platform::runProcess("ffmpeg", all);
    if (!run || run->exitCode != 0) {
        std::cerr << "ffmpeg failed: " << (run ? run->err : run.error().text) << '\n';
        return false;
    }
    return true;
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const double sizeMb = argc > 1 ? std::atof(argv[1]) : 500.0;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "kavromux-bench";
    fs::create_directories(work);
    const std::string clip = (work / "clip.ts").string();
    const std::string big = (work / "big.ts").string();
    const std::string out = (work / "out.ts").string();

    if (!Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=48000", "-t", "4", "-c:v", "libx264", "-preset", "ultrafast",
                 "-b:v", "15M", "-g", "25", "-c:a", "mp2", "-f", "mpegts", clip}))
        return 1;
    const double clipMb = static_cast<double>(fs::file_size(clip)) / 1e6;
    const int loops = std::max(0, static_cast<int>(sizeMb / clipMb) - 1);
    if (!Ffmpeg({"-stream_loop", std::to_string(loops), "-i", clip, "-c", "copy", "-f", "mpegts", big}))
        return 1;
    const double inputMb = static_cast<double>(fs::file_size(big)) / 1e6;

    std::ostringstream quiet;
    kavro::mux::Console().err = &quiet;  // the PCR warnings of a looped clip are not the point here
    kavro::mux::TsAnalysis analysis = kavro::mux::DefaultTsAnalysis();
    kavro::mux::MuxSettings settings = kavro::mux::DefaultMuxSettings();
    analysis.input_path = big;
    settings.output_path = out;
    settings.log_path = (work / "bench.log").string();
    auto start = Clock::now();
    const auto status = kavro::mux::RewriteTransportStream(analysis, settings);
    const double muxSeconds = Seconds(start);
    kavro::mux::ResetConsole();
    if (status.stopped()) {
        std::cerr << "rewrite stopped with 0x" << std::hex << status.code() << '\n';
        return 1;
    }

    start = Clock::now();
    if (!Ffmpeg({"-i", big, "-map", "0", "-c", "copy", "-f", "mpegts", "/dev/null"}))
        return 1;
    const double copySeconds = Seconds(start);

    std::cout << "input: " << inputMb << " MB, " << analysis.frame_count << " frames\n"
              << "KavroMux rewrite (analysis included): " << muxSeconds << " s, " << inputMb / muxSeconds
              << " MB/s\n"
              << "ffmpeg -c copy:                       " << copySeconds << " s, " << inputMb / copySeconds
              << " MB/s\n";
    fs::remove(big);
    fs::remove(out);
    return 0;
}
