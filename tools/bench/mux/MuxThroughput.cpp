// bench_mux_throughput [size in MB, default 360] [work folder]
//
// Makes a transport stream of about the given size with ffmpeg (a short
// H.264/MP2 clip looped with stream copy), then
//  1. runs `KavroMux <in> -o <out>` beside `ffmpeg -c copy` of the same input
//     and `cp` of the file as whole processes, median of 5 rounds, and prints
//     the ratios (first, while this process is small: a child's peak memory
//     counts the parent's until it starts its program), and
//  2. times the rewriting pass alone in this process with several block sizes
//     (the figure that chose kRewriteBlockSize).
// Before each timed run the previous output goes and the work folder's file
// system writes back what is dirty (untimed): every contender starts alike,
// none pays for the pages the one before it wrote.
#include "tools/bench/WholeProcess.h"
#include "tools/mux/MuxErrors.h"
#include "tools/mux/TsRewriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using kavro::bench::Contender;

namespace {

namespace fs = std::filesystem;

bool Ffmpeg(std::vector<std::string> args)
{
    args.insert(args.begin(), {"ffmpeg", "-v", "error", "-y"});
    return kavro::bench::RunQuiet(args).exitCode == 0;
}

// The output goes and what is dirty on the work folder's file system is written back.
void Settle(const fs::path& work, const fs::path& out)
{
    std::error_code ec;
    fs::remove(out, ec);
    const int fd = ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

std::string CpuModel()
{
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    return "?";
}

}  // namespace

int main(int argc, char** argv)
{
    const double sizeMb = argc > 1 ? std::stod(argv[1]) : 360.0;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "kavromux-bench";
    fs::create_directories(work);
    const std::string clip = (work / "clip.ts").string();
    const std::string big = (work / "big.ts").string();
    const std::string out = (work / "out.ts").string();

    if (!Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=48000", "-t", "4", "-c:v", "libx264", "-preset", "ultrafast",
                 "-b:v", "15M", "-g", "25", "-c:a", "mp2", "-f", "mpegts", clip})) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    const double clipMb = static_cast<double>(fs::file_size(clip)) / 1e6;
    const int loops = std::max(0, static_cast<int>(sizeMb / clipMb) - 1);
    if (!Ffmpeg({"-stream_loop", std::to_string(loops), "-i", clip, "-c", "copy", "-f", "mpegts", big})) return 1;
    fs::remove(clip);
    const double mb = static_cast<double>(fs::file_size(big)) / 1e6;
    std::printf("machine: %s, %u threads\n", CpuModel().c_str(), std::thread::hardware_concurrency());
    std::printf("transport stream: %.1f MB, load average %.1f\n", mb, kavro::bench::LoadAverage());

    std::vector<Contender> contenders = {
        {"KavroMux", {KAVRO_MUX_PROGRAM, big, "-o", out, "-l", (work / "run.log").string()}, {}},
        {"ffmpeg -c copy", {"ffmpeg", "-v", "error", "-y", "-i", big, "-map", "0", "-c", "copy", "-f", "mpegts", out},
         {}},
        {"cp", {"cp", big, out}, {}},
    };
    // KAVRO_BENCH_BEFORE: a folder with an older build of the program, run alongside.
    if (const char* env = std::getenv("KAVRO_BENCH_BEFORE")) {
        const std::string before = env;
        contenders.push_back({"KavroMux (KAVRO_BENCH_BEFORE)", {before + "/KavroMux", big, "-o", out, "-l", (work / "run.log").string()}, {}});
    }
    kavro::bench::RunSideBySide(contenders, 5, [&] { Settle(work, out); });
    std::printf("whole processes, median of 5 rounds side by side:\n");
    kavro::bench::PrintTable(contenders, mb);
    std::printf("KavroMux: %.2fx as fast as ffmpeg -c copy, at %.0f %% of cp's speed\n",
                contenders[1].median() / contenders[0].median(), 100 * contenders[2].median() / contenders[0].median());
    std::printf("rewriting pass alone (this process, analysis included), median of 5:\n");
    for (const std::size_t blockSize : {std::size_t{64} << 10, std::size_t{128} << 10, std::size_t{256} << 10,
                                        std::size_t{512} << 10, std::size_t{1} << 20, std::size_t{4} << 20}) {
        std::vector<double> seconds;
        for (int round = 0; round < 5; ++round) {
            Settle(work, out);
            std::ostringstream quiet;
            kavro::mux::Console().err = &quiet;  // the PCR warnings of a looped clip are not the point here
            kavro::mux::TsAnalysis analysis = kavro::mux::DefaultTsAnalysis();
            kavro::mux::MuxSettings settings = kavro::mux::DefaultMuxSettings();
            analysis.input_path = big;
            settings.output_path = out;
            settings.log_path = (work / "bench.log").string();
            const auto start = std::chrono::steady_clock::now();
            const auto status = kavro::mux::RewriteTransportStream(analysis, settings, blockSize);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            kavro::mux::ResetConsole();
            if (status.stopped()) {
                std::fprintf(stderr, "rewrite stopped with 0x%04x\n", status.code());
                return 1;
            }
        }
        const double median = kavro::bench::Median(seconds);
        std::printf("  block size %5zu KiB: %.3f s, %.1f MB/s%s\n", blockSize >> 10, median, mb / median,
                    blockSize == kavro::mux::kRewriteBlockSize ? "  <- kRewriteBlockSize" : "");
    }

    std::printf("load average after: %.1f\n", kavro::bench::LoadAverage());
    fs::remove(big);
    fs::remove(out);
    return 0;
}
