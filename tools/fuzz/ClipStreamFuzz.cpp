// Clips sent to a device: program and transport streams measured (sequence
// header, GOP time codes, PCR, PTS) and converted into the device's clip
// stream or transport stream, as the clip send does before the first block
// leaves. Converted blocks are dropped.
#include "FfmpegSeed.h"
#include "devicelink/MpegScan.h"
#include "devicelink/PsConverter.h"
#include "devicelink/TsClip.h"
#include "devicelink/TsPsConverter.h"
#include "devicelink/TsScan.h"


namespace {

// A short clip made by ffmpeg, as the clip tests make theirs.
std::string clip(const std::string& format, const std::string& name) {
    return kavro::fuzz::FfmpegSeed({"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-f", "lavfi", "-i",
                                    "sine=frequency=1000", "-t", "0.3", "-c:v", "mpeg2video", "-g", "5", "-c:a", "mp2",
                                    "-b:a", "128k", "-f", format},
                                   name);
}

}  // namespace

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    for (const auto& [format, name] : {std::pair{"mpeg", "seed.mpg"}, std::pair{"mpegts", "seed.ts"}}) {
        std::string c = clip(format, name);
        if (c.empty()) continue;
        seeds.push_back(c.substr(0, 24 * 1024));  // the start: headers and the first pictures
        seeds.push_back(c);
    }
    return seeds;
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::devicelink;
    const auto quiet = [](const std::string&) {};
    (void)SeqHdrPruefen(data, size);
    (void)PsTimeCode(data, size, quiet);
    (void)TsTimeCode(data, size, quiet);
    (void)FindFirstVideoPes(data, size);
    (void)preparedFrames(data, size);
    GopScanner gops(data, size);
    (void)gops.GopZeitcode(0, -1);
    (void)gops.BilderZaehlen();
    if (size >= 4) (void)AudioFrameLength(data);

    TsScan ts(data, size);
    TsPids pids;
    if (ts.FindPat(pids).ok) (void)ts.FindPmt(pids);
    (void)ts.FindAvPids(pids);
    std::uint8_t pcr[6];
    std::uint64_t base = 0;
    (void)ts.FindPcr(pids, pcr, base);
    std::size_t from = 0;
    for (int i = 0; i < 8 && ts.NaechsterPts(pids, from); ++i) {
    }

    const std::size_t start = firstStartCode(data, size);
    ClipBlockWriter blocks(0x1234, [](const std::uint8_t*, std::size_t) { return true; });
    PsConverterHooks psHooks;
    psHooks.message = quiet;
    psHooks.breakRequested = [] { return false; };
    psHooks.onBreak = [](std::size_t) { return BreakDecision::Continue; };
    psHooks.progress = [](std::uint64_t) {};
    (void)AnalysePs(data, size, start, blocks, psHooks);

    TsOutput out([](const std::uint8_t*, std::size_t) { return true; }, nullptr, nullptr, quiet);
    PsToTsHooks tsHooks;
    tsHooks.message = quiet;
    tsHooks.breakRequested = [] { return false; };
    tsHooks.progress = [](std::uint64_t) {};
    (void)AnalyseTs(data, size, start, out, tsHooks);
    return 0;
}
