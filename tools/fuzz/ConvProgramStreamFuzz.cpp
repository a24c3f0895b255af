// KavroConv's program-stream analyser, as "-check" and "-check -detailed"
// run it on a clip: pack and system headers, PES packets, the video
// elementary stream (sequence, GOP and picture headers) and the audio frames.
// The input's first byte chooses the run: bit 0 the detailed pass, bits 1-2
// the read size (one chunk up to the program's block), bit 3 the developer
// trace; the rest is the file.
#include "FfmpegSeed.h"
#include "tools/conv/stream/ProgramStreamAnalyser.h"

#include <sstream>

namespace {

// A short program stream made by ffmpeg, as the converter's media tests make theirs.
std::string stream(const std::vector<std::string>& codecs, const std::string& name) {
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-f", "lavfi",
                                     "-i", "sine=frequency=1000", "-t", "0.4"};
    args.insert(args.end(), codecs.begin(), codecs.end());
    args.insert(args.end(), {"-f", "mpeg"});
    return kavro::fuzz::FfmpegSeed(args, name);
}

}  // namespace

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    const std::vector<std::vector<std::string>> kinds = {
        {"-c:v", "mpeg2video", "-g", "5", "-bf", "2", "-c:a", "mp2", "-b:a", "128k"},
        {"-c:v", "mpeg1video", "-g", "3", "-c:a", "mp2"},
    };
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const std::string s = stream(kinds[i], "seed" + std::to_string(i) + ".mpg");
        if (s.empty()) continue;
        seeds.push_back(std::string(1, '\x01') + s);                  // detailed, one chunk at a time
        seeds.push_back(std::string(1, '\x08') + s.substr(0, 20000));  // quick check with trace, cut short
    }
    return seeds;
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::conv::stream;
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const std::size_t readSizes[] = {kPsChunkSize, 2 * kPsChunkSize, 3 * kPsChunkSize + 1, kPsReadSize};
    const auto file = kavro::fuzz::ScratchFile("in.mpg", data + 1, size - 1);
    std::ostringstream console;
    StreamContext context;
    context.dev = (mode & 0x08) != 0;
    context.out = &console;
    context.warn = [](std::uint16_t, const std::string&) {};
    PsAnalysis analysis;
    (void)AnalyseProgramStream(analysis, context, (mode & 0x01) != 0, file.string(), readSizes[(mode >> 1) & 3]);
    return 0;
}
