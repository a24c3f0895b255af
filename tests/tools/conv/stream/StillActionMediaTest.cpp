// "-still" from a JPEG made here, with ffmpeg run directly as the frame
// encoder: the stream must be what ffprobe and ffmpeg expect.
#include "tools/conv/stream/StreamActions.h"

#include "tools/conv/ErrorReport.h"
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>

using namespace kavro::conv;
using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;

namespace {

// The file name holds only the width, so a second call with the same width and folder overwrites
// the first picture. A failed ffmpeg run is recorded as a test failure, but the path is still
// returned.
std::string makeJpeg(const ScratchDir& dir, int width, int height)
{
    const std::string path = (dir / ("pic" + std::to_string(width) + ".jpg")).string();
    EXPECT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                       "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height), "-frames:v", "1",
                       path})
                  .exitCode,
              0);
    return path;
}

// Encodes one MPEG-2 I frame at the settings' quantiser, recording each quantiser.
FfmpegRun directEncoder(std::vector<double>& quantisers)
{
    // The returned function keeps a reference to the caller's vector, which must therefore outlive
    // it.
    return [&quantisers](const std::string& out, const InputInfo& input, const Settings& s) {
        quantisers.push_back(s.quantiser);
        // A stream prints 2 as "2" and keeps a fraction such as 3.5, which the bit rate search may
        // ask for.
        std::ostringstream q;
        q << s.quantiser;
        std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-i", input.path, "-frames:v", "1",
                                         "-c:v", "mpeg2video", "-q:v", q.str()};
        // Only the 576-line picture is coded with the interlaced tools; other heights are coded as
        // progressive frames.
        if (input.height == 576) args.insert(args.end(), {"-flags", "+ilme+ildct"});
        args.insert(args.end(), {"-f", "mpeg2video", out});
        // A failed assertion leaves only this lambda, so the action under test carries on and has
        // to cope with a missing or broken frame file.
        ASSERT_EQ(RunTool(args).exitCode, 0);
    };
}

// The frame is expected at tmpPrefix + ".m2v". Because tmpPrefix is derived here, a test that
// changes outputFile afterwards still has its work file in the scratch folder.
Settings stillSettings(const ScratchDir& dir)
{
    Settings s;
    s.doStill = true;
    s.outputFile = (dir / "pic.mpg").string();
    s.tmpPrefix = s.outputFile + "~tmp";
    s.logFile = (dir / "KavroConv.log").string();
    return s;
}

// Stands in for probing the file. The codec name must not be empty, or the action stops with
// 0x0201, and the height also decides the interlaced flags in directEncoder.
InputInfo picture(const std::string& path, int width, int height)
{
    InputInfo input;
    input.path = path;
    input.videoCodec = "mjpeg";
    input.width = static_cast<std::uint16_t>(width);
    input.height = static_cast<std::uint16_t>(height);
    return input;
}

}  // namespace

TEST(StillAction, ProgramTurnsAJpegIntoAOneSecondStream)
{
    ScratchDir dir("stillprogram");
    const std::string program = std::string(KAVRO_BIN_DIR) + "/tools/conv/KavroConv";
    struct Case { const char* format; int width, height; };
    for (const Case& c : {Case{"PAL", 720, 576}, Case{"HD1080", 1920, 1080}}) {
        // 800x600 matches neither format, so the expected output sizes can only come from the
        // program's own scaling.
        const std::string jpeg = makeJpeg(dir, 800, 600);
        const std::string out = (dir / (std::string(c.format) + ".mpg")).string();
        const RunOutput run = RunTool({program, jpeg, "-still", "-f", c.format, "-o", out, "-l",
                                       (dir / "run.log").string(), "-v"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("start encoding the MPEG-II I framequantiser_scale = 2\n --> finished\nbitrate = "),
                  std::string::npos)
            << run.out;
        EXPECT_TRUE(run.out.ends_with("\n--> Done\n")) << run.out;
        EXPECT_FALSE(std::filesystem::exists(out + "~tmp.m2v"));

        const RunOutput probe = RunTool({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                         "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", out});
        ASSERT_EQ(probe.exitCode, 0);
        EXPECT_EQ(probe.err, "");
        EXPECT_NE(probe.out.find("mpeg2video," + std::to_string(c.width) + "," + std::to_string(c.height) + ",25"),
                  std::string::npos)
            << probe.out;
        // A Layer II frame holds 1152 samples, 24 ms at 48 kHz. 41 frames last 984 ms, and a 42nd
        // would run past the second that the 25 pictures fill.
        EXPECT_NE(probe.out.find("mp2,41"), std::string::npos) << probe.out;

        // One MD5 per decoded picture: 25 of them, the last equal to the first.
        const RunOutput decode = RunTool({"ffmpeg", "-v", "error", "-i", out, "-map", "0:v", "-f", "framemd5", "-"});
        EXPECT_EQ(decode.err, "");
        std::vector<std::string> hashes;
        std::istringstream lines(decode.out);
        // Lines starting with '#' are framemd5's header; in the others the hash is the last
        // comma-separated field.
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#') hashes.push_back(line.substr(line.rfind(',') + 1));
        ASSERT_EQ(hashes.size(), 25u) << decode.out;
        EXPECT_EQ(hashes.front(), hashes.back()) << c.format;

        // "-check -detailed" on the result: valid, and the report in the log counts what was built.
        const std::string checkLog = (dir / "check.log").string();
        const RunOutput check = RunTool({program, out, "-check", "-d", "-f", c.format, "-l", checkLog});
        EXPECT_EQ(check.exitCode, 0) << check.err;
        EXPECT_NE(check.out.find("Input seems to be valid"), std::string::npos) << check.out;
        const std::string report = ReadAll(checkLog);
        for (const char* line : {"File Summary:\n", "- I frames:                 1\n", "- P frames:                 24\n",
                                 "- audio frames:             41\n", "- MPEG_program_end_code:    1\n"})
            EXPECT_NE(report.find(line), std::string::npos) << line << report;
    }
}

TEST(StillAction, BitrateChoosesTheQuantiserByTestEncodes)
{
    ScratchDir dir("stillbitrate");
    const std::string jpeg = makeJpeg(dir, 720, 576);
    // One real frame; each encode writes it followed by zero stuffing bytes so
    // that its size goes as 1/quantiser, as the line fit expects.
    Settings once = stillSettings(dir);
    once.quantiser = 2;
    // Takes the quantiser of this preparing encode, so that it does not count among the four
    // checked below.
    std::vector<double> unused;
    directEncoder(unused)((dir / "real.m2v").string(), picture(jpeg, 720, 576), once);
    const std::string real = ReadAll(dir / "real.m2v");
    std::vector<double> quantisers;
    const FfmpegRun sized = [&](const std::string& out, const InputInfo&, const Settings& s) {
        quantisers.push_back(s.quantiser);
        WriteAll(out, real + std::string(static_cast<std::size_t>(2e6 / s.quantiser), '\0'));
    };
    // The two sizes are the frame plus 142857 and plus 1000000 bytes.
    const double size14 = real.size() + 2e6 / 14, size2 = real.size() + 2e6 / 2;

    Settings s = stillSettings(dir);
    // Aims midway between the two sizes, at the frame plus about 571428 bytes. With sizes going as
    // 1/quantiser that is 2e6 / 571428 = 3.5, but the test only asks for a value between 2 and 14.
    s.bitRate = static_cast<std::uint32_t>((size14 + size2) / 2 / 0.0475);
    kavro::conv::test::CapturedConsole console;
    RunStillAction(picture(jpeg, 720, 576), s, sized);
    ASSERT_EQ(quantisers.size(), 4u);
    EXPECT_EQ(quantisers[0], 31);
    EXPECT_EQ(quantisers[1], 2);
    EXPECT_EQ(quantisers[2], 14);
    EXPECT_GT(quantisers[3], 2);
    EXPECT_LT(quantisers[3], 14);
    EXPECT_TRUE(std::filesystem::exists(s.outputFile));

    // A budget the smallest quantiser meets: two test encodes, the second is kept.
    quantisers.clear();
    // The 1000 spare bytes keep the size at quantiser 2 inside the budget even after the cast
    // drops the fraction.
    s.bitRate = static_cast<std::uint32_t>((size2 + 1000) / 0.0475);
    RunStillAction(picture(jpeg, 720, 576), s, sized);
    EXPECT_EQ(quantisers, (std::vector<double>{31, 2}));
}

TEST(StillAction, StoppingErrors)
{
    ScratchDir dir("stillerrors");
    const std::string jpeg = makeJpeg(dir, 720, 576);
    std::vector<double> quantisers;
    struct Case { const char* name; InputInfo input; Settings settings; std::uint16_t code; bool frameLeft; };
    Settings noOutput = stillSettings(dir);
    noOutput.outputFile = (dir / "missing" / "pic.mpg").string();
    Settings tooLow = stillSettings(dir);
    // 1000 * 0.0475 is 47.5 bytes, far too little for a coded frame even at the coarsest
    // quantiser.
    tooLow.bitRate = 1000;
    InputInfo noVideo = picture(jpeg, 720, 576);
    noVideo.videoCodec.clear();
    const Case cases[] = {
        {"no video stream", noVideo, stillSettings(dir), 0x0201, false},
        {"bit rate too low", picture(jpeg, 720, 576), tooLow, 0x0402, true},
        // A folder that takes no output is refused before anything is encoded.
        {"output cannot be written", picture(jpeg, 720, 576), noOutput, 0x0420, false},
    };
    for (const auto& c : cases) {
        // All cases share one tmpPrefix, so a frame left by the case before would spoil the
        // frameLeft check.
        std::filesystem::remove(c.settings.tmpPrefix + ".m2v");
        kavro::conv::test::CapturedConsole console;
        try {
            RunStillAction(c.input, c.settings, directEncoder(quantisers));
            ADD_FAILURE() << c.name;
        } catch (const RunStopped& stop) {
            EXPECT_EQ(stop.code, c.code) << c.name;
        }
        // The frame stays when the run stops after encoding, as with the low bit rate. In the
        // other two cases its absence shows that the encoder was never reached.
        EXPECT_EQ(std::filesystem::exists(c.settings.tmpPrefix + ".m2v"), c.frameLeft) << c.name;
        EXPECT_FALSE(std::filesystem::exists(c.settings.outputFile)) << c.name;
    }
}

// A run killed while it writes its stream (here by the file-size limit, which
// ends the process at its first write past 1 KiB) leaves a part under a work
// name; the next run that writes into that folder takes it away, as it does
// what a killed conversion or snapshot left.
TEST(StillAction, APartLeftByAKilledRunGoesWithTheNextRun)
{
    ScratchDir dir("stillkilled");
    std::filesystem::create_directories(dir / "out");
    std::filesystem::create_directories(dir / "work");
    const std::string jpeg = makeJpeg(dir, 720, 576);
    Settings s = stillSettings(dir);
    // The stream gets a folder of its own, with the frame and the log elsewhere, so that listing
    // "out" shows nothing but what the stream writer left.
    s.outputFile = (dir / "out" / "s.mpg").string();
    s.tmpPrefix = (dir / "work" / "s").string();
    s.logFile = (dir / "work" / "run.log").string();
    s.quantiser = 2;

    // The limit ends the whole process, so the run happens in a child and the test program itself
    // stays unlimited.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::vector<double> quantisers;
        // The limit is set only once the frame is encoded; set earlier, ffmpeg would inherit it
        // and fail on its own output instead of the stream writer.
        const FfmpegRun encodeThenLimit = [&](const std::string& out, const InputInfo& input, const Settings& es) {
            directEncoder(quantisers)(out, input, es);
            const rlimit limit{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
        std::freopen("/dev/null", "w", stdout);
        // The child must leave through _exit on both paths, or it would unwind into the test and
        // run the rest a second time.
        try {
            RunStillAction(picture(jpeg, 720, 576), s, encodeThenLimit);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exception (exit code 3) or a run that finished (0) fails here, since neither leaves the
    // interrupted write this test needs.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the run was to be ended mid-write";
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir / "out"))
        left.push_back(e.path().filename().string());
    ASSERT_EQ(left.size(), 1u) << "the killed run's part";
    EXPECT_EQ(left.front().front(), '.') << "a part never shows under the output's name: " << left.front();

    std::vector<double> quantisers;
    kavro::conv::test::CapturedConsole console;
    RunStillAction(picture(jpeg, 720, 576), s, directEncoder(quantisers));
    left.clear();
    for (const auto& e : std::filesystem::directory_iterator(dir / "out"))
        left.push_back(e.path().filename().string());
    // The exact list shows both that the old part is gone and that the new run left none of its
    // own.
    EXPECT_EQ(left, std::vector<std::string>{"s.mpg"});
}
