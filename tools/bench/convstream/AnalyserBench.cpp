// Measures the program-stream analyser's throughput (MB/s) on a generated
// stream of about 200 MB: still-picture streams of varying pictures joined
// end to end, analysed in full as "-check -detailed" does, and the frame
// count of the same file.
//
// Usage: bench_convstream [megabytes] [work folder]
#include "tools/conv/stream/ConvBridge.h"
#include "tools/conv/stream/FrameCount.h"
#include "tools/conv/stream/ProgramStreamAnalyser.h"
#include "tools/conv/stream/StillMultiplexer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kavro::conv::stream;

namespace {

std::string stillStream(std::size_t pictureBytes, unsigned seed)
{
    StillStreamPlan plan = StillPlanFor(kavro::conv::Settings{});
    PsAnalysis frame;
    frame.horizontal_size = 720;
    frame.vertical_size = 576;
    std::string es("\x00\x00\x01\xB8\x00\x08\x00\x40\x00\x00\x01\x00\x00\x0F\xFF\xF8", 16);
    for (std::size_t i = es.size(); i < pictureBytes; ++i) es.push_back(static_cast<char>(0x20 + (i * seed) % 0xC0));
    return BuildStillStream(es, plan, frame, StreamContext{});
}

}  // namespace

int main(int argc, char** argv)
{
    const std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 200;
    const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    const std::filesystem::path file = folder / "kavro_bench_analyser.mpg";

    std::uint64_t written = 0;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (unsigned i = 0; written < megabytes * 1000000ull; ++i) {
            const std::string still = stillStream(40000 + (i % 7) * 20000, 3 + i % 11);
            out.write(still.data(), static_cast<std::streamsize>(still.size()));
            written += still.size();
        }
    }

    const auto start = std::chrono::steady_clock::now();
    PsAnalysis analysis;
    const StreamStatus status = AnalyseProgramStream(analysis, StreamContext{}, true, file.string());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const auto countStart = std::chrono::steady_clock::now();
    const std::uint32_t frames = CountFrames(file.string());
    const double countSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - countStart).count();

    std::printf("stream: %.1f MB, %d packs, %d pictures, %d audio frames%s\n", written / 1e6, analysis.pack_count,
                analysis.i_picture_count + analysis.p_picture_count, analysis.audio_frame_count,
                status ? " (stopped by an error)" : "");
    std::printf("analysis: %.2f s, %.1f MB/s\n", seconds, written / 1e6 / seconds);
    std::printf("frame count: %u frames in %.3f s\n", frames, countSeconds);
    std::filesystem::remove(file);
    return status ? 1 : 0;
}
