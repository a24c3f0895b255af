// A "-check" of a program stream analyses the input while ffmpeg probes it:
// the probe's process and the work beside it overlap, the analysis says what
// it says in its own place after the input description, and a probe that ends
// the run shows nothing of the analysis.
#include <sys/stat.h>

#include "ConvTestSupport.h"
#include "tools/conv/Probe.h"
#include "tools/conv/stream/ProgramStreamAnalyser.h"
#include "tools/shared/FfmpegVersion.h"
#include "support/TestFrist.h"

#include <chrono>
#include <sstream>
#include <thread>

using namespace kavro::conv;
using namespace kavro::conv::test;
namespace fs = std::filesystem;

namespace {

// Says it started, waits up to 20 s for "go", then describes an MPEG-2
// program stream on standard error only when "go" came while it ran.
constexpr const char* kWaitingFfmpeg = R"SH(#!/bin/sh
dir=$(dirname "$0")
: > "$dir/started"
i=0
while [ ! -e "$dir/go" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done
if [ -e "$dir/go" ]; then cat "$dir/probe.txt" >&2; fi
exit 1
)SH";

// Prints nothing: the probe gives the run no description.
constexpr const char* kSilentFfmpeg = "#!/bin/sh\nexit 1\n";

constexpr const char* kPsProbe = R"(ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers
Input #0, mpeg, from 'in.mpg':
  Duration: 00:00:01.00, start: 0.500000, bitrate: 8000 kb/s
  Stream #0:0[0x1e0]: Video: mpeg2video (Main), yuv420p(tv, progressive), 352x288 [SAR 16:11 DAR 16:9], 25 fps, 25 tbr, 90k tbn
  Stream #0:1[0x1c0]: Audio: mp2, 48000 Hz, stereo, s16p, 192 kb/s
)";

bool WaitFor(const fs::path& path)
{
    const auto end = std::chrono::steady_clock::now() + kavro::testsupport::Frist(std::chrono::seconds(20));
    while (!fs::exists(path) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(path);
}

struct FakeFolder {
    fs::path dir = ScratchDir();
    explicit FakeFolder(const char* script)
    {
        WriteAll(dir / "ffmpeg", script);
        ::chmod((dir / "ffmpeg").c_str(), 0755);
        WriteAll(dir / "probe.txt", kPsProbe);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
};

class ProbeBeside : public ::testing::Test {
protected:
    static fs::path media;
    static void SetUpTestSuite()
    {
        media = fs::temp_directory_path() / ("kavroconv_probebeside_" + std::to_string(::getpid()));
        fs::remove_all(media);
        fs::create_directories(media);
        const std::vector<std::string> source = {"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-f", "lavfi",
                                                 "-i", "sine=sample_rate=48000", "-t", "1"};
        std::vector<std::string> mpeg2 = source;
        mpeg2.insert(mpeg2.end(), {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"});
        MakeMedia(media / "mpeg2.mpg", mpeg2);
        std::vector<std::string> mpeg1 = source;
        mpeg1.insert(mpeg1.end(), {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"});
        MakeMedia(media / "mpeg1.mpg", mpeg1);
    }
    static void TearDownTestSuite() { fs::remove_all(media); }
    static std::string P(const std::string& name) { return (media / name).string(); }
};
fs::path ProbeBeside::media;

}  // namespace

TEST_F(ProbeBeside, TheWorkBesideRunsWhileFfmpegProbes)
{
    FakeFolder f(kWaitingFfmpeg);
    Settings settings;
    settings.programFolder = f.dir.string() + "/";
    settings.tmpPrefix = f.Path("out~tmp");
    settings.logFile = f.Path("run.log");
    settings.acceptedFfmpegVersions = kavro::tools::AcceptedFfmpegVersions();
    InputInfo input;
    input.path = P("mpeg2.mpg");
    bool sawItRun = false;
    std::ostringstream out, err;
    ConsoleRedirect redirect(out, err);
    // A probe waited for before or after the work would never see "go".
    ProbeInput(input, settings, [&] {
        sawItRun = WaitFor(f.dir / "started") && !fs::exists(f.dir / "go");
        WriteAll(f.dir / "go", "");
    });
    EXPECT_TRUE(sawItRun);
    EXPECT_EQ(input.container, "mpeg");
    EXPECT_EQ(input.videoCodec, "mpeg2video");
    EXPECT_EQ(input.audioCodec, "mp2");
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(fs::exists(f.Path("out~tmp_ffmpeg.txt")));
}

TEST_F(ProbeBeside, TheAnalysisShowsInItsPlaceAfterTheInputDescription)
{
    // What the analysis prints when it runs alone, as the check's own pass.
    std::ostringstream alone;
    kavro::conv::stream::StreamContext context;
    context.out = &alone;
    kavro::conv::stream::PsAnalysis a;
    ASSERT_FALSE(kavro::conv::stream::AnalyseProgramStream(a, context, true, P("mpeg2.mpg")));
    ASSERT_NE(alone.str().find("\r100%"), std::string::npos);

    const std::string log = P("run.log");
    fs::remove(log);
    const RunOutcome r = RunConv("KavroConv", {P("mpeg2.mpg"), "-check", "-detailed", "-v", "-l", log});
    // The settings printout ends in a blank line; the analysis comes right after it.
    const std::size_t found = r.out.find("Found audio stream (mp2)\n");
    const std::size_t progress = r.out.find(alone.str());
    ASSERT_NE(found, std::string::npos) << r.out;
    ASSERT_NE(progress, std::string::npos) << r.out;
    EXPECT_LT(found, progress);
    EXPECT_EQ(r.out.find('%'), r.out.find("\r0%") + 2);  // no figure before the analysis' own
    EXPECT_EQ(r.out.substr(progress + alone.str().size(), 6), "MPEG2 ");
    const std::string written = ReadAll(log);
    const std::size_t settingsAt = written.find("\nSettings:\n");
    const std::size_t summaryAt = written.find("File Summary");
    ASSERT_NE(settingsAt, std::string::npos);
    ASSERT_NE(summaryAt, std::string::npos);
    EXPECT_LT(settingsAt, summaryAt);
    EXPECT_EQ(written.find("File Summary", summaryAt + 1), std::string::npos);
}

TEST_F(ProbeBeside, NothingOfTheAnalysisShowsWhenItIsNotUsed)
{
    // The probe ends the run: no description, no figures.
    FakeFolder silent(kSilentFfmpeg);
    const RunOutcome failed =
        RunConv(silent.Path("KavroConv"), {P("mpeg2.mpg"), "-check", "-detailed", "-l", silent.Path("run.log")});
    EXPECT_NE(failed.code, 0);
    EXPECT_NE(failed.err.find("--> ERROR 0x"), std::string::npos);
    EXPECT_EQ(failed.out.find('%'), std::string::npos) << failed.out;
    EXPECT_EQ(ReadAll(silent.Path("run.log")).find("File Summary"), std::string::npos);

    // A program stream whose video is no MPEG-2: the check never asks for the analysis.
    const RunOutcome mpeg1 = RunConv("KavroConv", {P("mpeg1.mpg"), "-check", "-detailed", "-l", P("run1.log")});
    EXPECT_EQ(mpeg1.code, 0x0500);
    EXPECT_NE(mpeg1.err.find("expected MPEG-2 video"), std::string::npos);
    EXPECT_EQ(mpeg1.out.find('%'), std::string::npos) << mpeg1.out;
    EXPECT_EQ(ReadAll(P("run1.log")).find("File Summary"), std::string::npos);
}
