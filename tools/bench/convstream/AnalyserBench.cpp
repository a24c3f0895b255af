// bench_convstream [size in MB, default 150] [work folder]
//
// Makes an MPEG-2 program stream of about the given size with ffmpeg (a
// 10-second 720x576 16:9 clip with MP2 audio and the VBV buffer of Main
// Level, looped with stream copy), one the check passes whole, so that the
// figure is that of a full check and not of one that stops at its verdict;
// the bench refuses to time a stream the check refuses. Then
//  1. runs `KavroConv <file> -check -detailed` beside `ffprobe -count_packets`
//     and `cat <file>` as whole processes, median of 5 rounds, and prints the
//     ratios (KavroConv's run includes the ffmpeg probe it starts; first, while
//     this process is small: a child's peak memory counts the parent's until
//     it starts its program), and
//  2. times the analyser alone in this process with several read sizes (the
//     figure that chose kPsReadSize).
#include "tools/bench/WholeProcess.h"
#include "tools/conv/stream/ProgramStreamAnalyser.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kavro::conv::stream;
using kavro::bench::Contender;

namespace {

namespace fs = std::filesystem;

bool Ffmpeg(std::vector<std::string> args)
{
    args.insert(args.begin(), {"ffmpeg", "-v", "error", "-y"});
    return kavro::bench::RunQuiet(args).exitCode == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const double sizeMb = argc > 1 ? std::stod(argv[1]) : 150.0;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "kavro-convstream-bench";
    fs::create_directories(work);
    const std::string clip = (work / "clip.mpg").string();
    const std::string file = (work / "stream.mpg").string();
    if (!Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=48000", "-t", "10", "-c:v", "mpeg2video", "-b:v", "8M", "-maxrate",
                 "8M", "-bufsize", "1835008", "-aspect", "16:9", "-g", "12", "-c:a", "mp2", "-b:a", "192k", "-f", "vob",
                 clip})) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    const double clipMb = static_cast<double>(fs::file_size(clip)) / 1e6;
    const int loops = std::max(0, static_cast<int>(sizeMb / clipMb) - 1);
    if (!Ffmpeg({"-stream_loop", std::to_string(loops), "-i", clip, "-c", "copy", "-f", "vob", file})) return 1;
    fs::remove(clip);
    const double mb = static_cast<double>(fs::file_size(file)) / 1e6;
    std::printf("program stream: %.1f MB, load average %.1f\n", mb, kavro::bench::LoadAverage());
    const std::vector<std::string> check = {KAVRO_CONV_PROGRAM, file, "-check", "-f", "PALw", "-detailed"};
    if (const int code = kavro::bench::RunQuiet(check).exitCode; code != 0) {
        std::fprintf(stderr, "KavroConv's check refuses the stream (exit %d): no figure of a full check\n", code);
        return 1;
    }

    std::vector<Contender> contenders = {
        {"KavroConv -check -f PALw -detailed", check, {}},
        {"ffprobe -count_packets",
         {"ffprobe", "-v", "error", "-count_packets", "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0",
          file},
         {}},
        {"cat", {"cat", file}, {}},
    };
    // KAVRO_BENCH_BEFORE: a folder with an older build of the program, run alongside.
    if (const char* env = std::getenv("KAVRO_BENCH_BEFORE")) {
        const std::string before = env;
        contenders.push_back(
            {"KavroConv (KAVRO_BENCH_BEFORE)", {before + "/KavroConv", file, "-check", "-f", "PALw", "-detailed"}, {}});
    }
    kavro::bench::RunSideBySide(contenders, 5);
    std::printf("whole processes, median of 5 rounds side by side:\n");
    kavro::bench::PrintTable(contenders, mb);
    std::printf("KavroConv -check -f PALw -detailed: %.2fx as fast as ffprobe -count_packets, at %.0f %% of cat's speed\n",
                contenders[1].median() / contenders[0].median(), 100 * contenders[2].median() / contenders[0].median());
    std::printf("analyser alone (this process), median of 5:\n");
    for (const std::size_t readSize : {std::size_t{65536}, std::size_t{256} << 10, std::size_t{1} << 20,
                                       std::size_t{4} << 20, std::size_t{16} << 20}) {
        std::vector<double> seconds;
        PsAnalysis analysis;
        for (int round = 0; round < 5; ++round) {
            analysis = PsAnalysis{};
            const auto start = std::chrono::steady_clock::now();
            if (AnalyseProgramStream(analysis, StreamContext{}, true, file, readSize)) {
                std::fprintf(stderr, "the analyser stopped with an error\n");
                return 1;
            }
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        const double median = kavro::bench::Median(seconds);
        std::printf("  read size %6zu KiB: %.3f s, %.1f MB/s%s (%d packs, %d pictures)\n", readSize >> 10, median,
                    mb / median, readSize == kPsReadSize ? "  <- kPsReadSize" : "", analysis.pack_count,
                    analysis.i_picture_count + analysis.p_picture_count + analysis.b_picture_count);
    }

    std::printf("load average after: %.1f\n", kavro::bench::LoadAverage());
    fs::remove(file);
    return 0;
}
