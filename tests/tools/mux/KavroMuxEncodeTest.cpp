// The program run end to end on pictures and mp3 files with the real ffmpeg.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Process.h"
#include "support/MediaFixtures.h"
#include "support/MuxTestSupport.h"
#include "support/TsChecker.h"
#include "tools/mux/FfmpegRun.h"
#include "tools/mux/MuxText.h"

namespace kavro::mux {
namespace {

using namespace kavro::mux::test;
namespace fs = std::filesystem;

// Runs the KavroMux executable as a child process and judges it from outside: by exit code,
// standard output and error, the log, and the stream it wrote. Mux gives a run fixed names in the
// scratch folder (run.log, tmp.ts, out.ts), and the tests read the results back under those names
// through Log, Probe and CheckTransportStream. A second Mux call in the same test uses the same
// names, so results of the first must be examined before it.
class KavroMuxEncode : public ::testing::Test {
protected:
    ScratchDir dir{"encode"};

    // Runs KavroMux on `input` with its own log and temporary file.
    ProgramRun Mux(const std::string& input, std::vector<std::string> options,
                   const std::vector<std::string>& env = {})
    {
        std::vector<std::string> args = {input, "-l", dir.file("run.log"), "-t", dir.file("tmp.ts"),
                                         "-o", dir.file("out.ts")};
        // The test's own options go last, behind the input and the three path options.
        args.insert(args.end(), options.begin(), options.end());
        // A changed environment needs runProcess with RunOptions; its result is then copied into a
        // ProgramRun so that the tests handle both ways alike. If runProcess yields no result, r
        // is returned as constructed.
        if (env.empty())
            return RunProgram(KavroMuxPath(), args);
        kavro::platform::RunOptions o;
        o.extraEnv = env;
        ProgramRun r;
        const auto run = kavro::platform::runProcess(KavroMuxPath(), args, o);
        if (run) {
            r.exitCode = run->exitCode;
            r.out = run->out;
            r.err = run->err;
        }
        return r;
    }
    // Reads the file anew at every call, so it shows the state after the latest run.
    std::string Log() { return ReadAll(dir.file("run.log")); }
};

TEST_F(KavroMuxEncode, JpegBecomesH264HdStream)
{
    const ProgramRun r = Mux(Fixture("pic.jpg"), {});
    // Stops the test here on failure, because the checks below need a finished out.ts.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // An exact match: the result line of a still ends without a newline.
    EXPECT_EQ(r.out, "frames=25 fps=25");
    const std::string out = dir.file("out.ts");
    EXPECT_EQ(Probe(out, "v", "stream=codec_name"), "h264");
    EXPECT_EQ(Probe(out, "v", "stream=width"), "1920");
    EXPECT_EQ(Probe(out, "v", "stream=height"), "1080");
    // ffprobe fills nb_read_frames only when told to count the frames, hence the extra argument.
    EXPECT_EQ(Probe(out, "v", "stream=nb_read_frames", true), "25");
    EXPECT_EQ(Probe(out, "v", "stream=field_order"), "tt");  // interlaced, top field first
    EXPECT_EQ(Probe(out, "a", "stream=codec_name"), "mp2");
    EXPECT_FALSE(fs::exists(dir.file("tmp.ts")));
    EXPECT_FALSE(fs::exists(dir.file("tmp.ts.txt")));
    const std::string log = Log();
    EXPECT_NE(log.find("\ninput: image file (320x240; DAR=1.33333)\n"), std::string::npos);
    EXPECT_NE(log.find("\nconvert to still (pillarboxing):\n"), std::string::npos);
    // The 4:3 picture fills the height, so its width is 1080 * 4 / 3 = 1440; the remaining 480
    // pixels are split into two black bars, which puts the picture at x = 240, y = 0.
    EXPECT_NE(log.find("-vf \"scale=1440:1080:flags=lanczos, pad=1920:1080:240:0:000000\""), std::string::npos);
    EXPECT_NE(log.find("video: H.264\naudio: mp2\n"), std::string::npos);
    EXPECT_NE(log.find("duration:  00:00:01.000 (25 frames / 25 fps)"), std::string::npos);
    EXPECT_NE(log.find("scan type: interlaced - MBAFF (tff)\n"), std::string::npos);  // x264 pic_struct 3
    // Nine is the length of the expected ending, newline included; the two must change together.
    EXPECT_EQ(log.substr(log.size() - 9), "--> Done\n");
    const TsCheckResult check = CheckTransportStream(ReadAll(out), 1);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
}

TEST_F(KavroMuxEncode, UhdBecomesH265)
{
    const ProgramRun r = Mux(Fixture("pic.jpg"), {"-f", "UHD", "-a", "ac3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "frames=25 fps=25");
    const std::string out = dir.file("out.ts");
    EXPECT_EQ(Probe(out, "v", "stream=codec_name"), "hevc");
    EXPECT_EQ(Probe(out, "v", "stream=width"), "3840");
    EXPECT_EQ(Probe(out, "v", "stream=height"), "2160");
    EXPECT_EQ(Probe(out, "a", "stream=codec_name"), "ac3");
    const TsCheckResult check = CheckTransportStream(ReadAll(out), 1);
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
    // 0x24 is the MPEG-TS stream type of HEVC. at() throws if the PID is absent, which fails the
    // test too.
    EXPECT_EQ(check.streams.at(0x214), 0x24);
    // AC-3 is carried the DVB way: as private data (type 0x06) that a descriptor identifies, with
    // PES packets of private stream 1 (0xBD).
    EXPECT_EQ(check.streams.at(0x314), 0x06);
    // The length is given because the descriptor ends in a zero byte; built from the bare literal,
    // the string would stop after two bytes.
    EXPECT_EQ(check.esInfo.at(0x314), std::string("\x6A\x01\x00", 3));
    for (uint8_t id : check.pesStreamIds.at(0x314))
        EXPECT_EQ(id, 0xBD);
}

TEST_F(KavroMuxEncode, PngLetterboxedIntoPalWithTwoPasses)
{
    // The border colour is a decimal number with red in its low byte: 255 appears as ff0000 in the
    // filter.
    const ProgramRun r = Mux(Fixture("pic.png"), {"-f", "PALw", "-b", "2M", "-bd", "16", "-bc", "255"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "frames=25 fps=25");
    const std::string log = Log();
    EXPECT_NE(log.find("\ninput: image file (200x200; DAR=1)\n"), std::string::npos);
    EXPECT_NE(log.find("\nconvert to still (pillarboxing; 16px border):\n"), std::string::npos);
    EXPECT_NE(log.find(":ff0000\""), std::string::npos);  // the border colour, red
    // The first pass only gathers statistics, so its stream goes to /dev/null. Both passes must
    // name the same passlogfile, or the second would not find them.
    EXPECT_NE(log.find("-pass 1 -passlogfile " + dir.file("tmp.ts.2pass") + " /dev/null 2>"), std::string::npos);
    EXPECT_NE(log.find("-pass 2 -passlogfile " + dir.file("tmp.ts.2pass") + " " + dir.file("tmp.ts") + " 2>"),
              std::string::npos);
    // The encoder appends these endings to the passlogfile name itself, so the clean-up has to
    // cover names that never appear in the command.
    EXPECT_FALSE(fs::exists(dir.file("tmp.ts.2pass-0.log")));
    EXPECT_FALSE(fs::exists(dir.file("tmp.ts.2pass-0.log.mbtree")));
    EXPECT_EQ(Probe(dir.file("out.ts"), "v", "stream=width"), "720");
}

// One case per kind, so that parallel runs spread them.
class KavroMuxSmallPicture : public KavroMuxEncode, public ::testing::WithParamInterface<const char*> {};

TEST_P(KavroMuxSmallPicture, IsAStill)
{
    // Debian's ffmpeg names these "jpeg_pipe", "tiff_pipe", "bmp_pipe" and
    // "gif" (a tiny JPEG is no "image2" there).
    const std::string name = GetParam();
    const std::string picture = dir.file(name);
    // The first letter of the file name picks the colour: white.jpg is white, the red.* names are
    // red. The extension tells convert which format to write.
    const std::string colour = name[0] == 'w' ? "xc:white" : "xc:red";
    ASSERT_EQ(RunProgram("convert", {"-size", "640x480", colour, picture}).exitCode, 0);
    const ProgramRun r = Mux(picture, {});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "frames=25 fps=25");
    EXPECT_NE(Log().find("\ninput: image file (640x480; DAR=1.33333)"), std::string::npos) << Log();
    EXPECT_EQ(Probe(dir.file("out.ts"), "v", "stream=nb_read_frames", true), "25");
}

INSTANTIATE_TEST_SUITE_P(JedeArt, KavroMuxSmallPicture, ::testing::Values("white.jpg", "red.tif", "red.bmp", "red.gif"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // gtest allows no dot in a test name, so red.tif becomes red_tif.
                             // Every value listed needs a dot, since find would otherwise return
                             // npos as the index.
                             name[name.find('.')] = '_';
                             return name;
                         });

TEST_F(KavroMuxEncode, Mp3BecomesAudioOnlyStream)
{
    const ProgramRun r = Mux(Fixture("tone.mp3"), {});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string out = dir.file("out.ts");
    EXPECT_EQ(Probe(out, "v", "stream=codec_name"), "");
    EXPECT_EQ(Probe(out, "a", "stream=codec_name"), "mp2");
    // The count is taken from the output, and the expected duration and log text below are derived
    // from it. stoi throws if ffprobe reports nothing.
    const int frames = std::stoi(Probe(out, "a", "stream=nb_read_frames", true));
    EXPECT_GE(frames, 40);  // one second at 24 ms a frame
    // With 42 frames, for example, the duration is 42 * 24 = 1008 ms. Unlike a still's result
    // line, this one ends in two newlines.
    EXPECT_EQ(r.out, FormatDuration(static_cast<uint32_t>(frames) * 24u) + "\n\n");
    const std::string log = Log();
    EXPECT_NE(log.find("\ninput: mp3 file\n"), std::string::npos);
    EXPECT_NE(log.find("(" + std::to_string(frames) + " audio frames)"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("tmp.ts")));
    const TsCheckResult check = CheckTransportStream(ReadAll(out), 1);
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
}

TEST_F(KavroMuxEncode, Failures)
{
    const ProgramRun missing = Mux(dir.file("nothing.jpg"), {});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.err, "--> ERROR 0x0003 (couldn't open input file '" + dir.file("nothing.jpg") + "')\n");
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(Log().find("--> Done"), std::string::npos);

    WriteAll(dir.file("text.jpg"), "this is no picture at all\n");
    // The file exists and has a picture's extension, so the run gets as far as ffmpeg, which then
    // fails on the content.
    const ProgramRun text = Mux(dir.file("text.jpg"), {});
    // The status byte is 1; the runner reads the full code back from the
    // "ExitCode=" line that the program writes last on standard error.
    EXPECT_EQ(text.exitCode, 0x1001);
    EXPECT_NE(text.err.find("--> ERROR 0x1001 (while running ffmpeg - "), std::string::npos);
    // The capture goes with the run's files; it is logged, and its last line
    // is the detail of the error.
    EXPECT_FALSE(fs::exists(dir.file("tmp.ts.txt")));
    EXPECT_FALSE(fs::exists(dir.file("tmp.ts")));
    const std::string lead = "(while running ffmpeg - ";
    const auto detailAt = text.err.find(lead);
    ASSERT_NE(detailAt, std::string::npos) << text.err;
    // Cuts out the text between the lead and the first ")" that ends a line; a parenthesis inside
    // the detail does not end it. With the lead at 17, the detail starts at 17 + 24 = 41.
    const std::string detail =
        text.err.substr(detailAt + lead.size(), text.err.find(")\n", detailAt) - detailAt - lead.size());
    // An empty detail would turn the search below into one for a blank line, which proves nothing.
    ASSERT_FALSE(detail.empty()) << text.err;
    EXPECT_NE(Log().find("\n" + detail + "\n"), std::string::npos) << Log();

    // PATH names just the scratch folder, which holds no ffmpeg.
    const ProgramRun noFfmpeg = Mux(Fixture("pic.jpg"), {}, {"PATH=" + dir.path().string()});
    EXPECT_EQ(noFfmpeg.exitCode, 0x1000);
    EXPECT_NE(noFfmpeg.err.find("--> ERROR 0x1000 (ffmpeg not found)"), std::string::npos);

    // PATH is left alone here, so ffmpeg is found but its version is not the one listed.
    const ProgramRun wrongBuild = Mux(Fixture("pic.jpg"), {}, {"KAVRO_FFMPEG_VERSIONS=N-1-gabc"});
    EXPECT_NE(wrongBuild.err.find("--> ERROR 0x1002 (wrong version of ffmpeg)"), std::string::npos);
    EXPECT_EQ(wrongBuild.exitCode, 0x1002);
}

TEST_F(KavroMuxEncode, TransportStreamNeedsNoFfmpeg)
{
    // The same PATH without ffmpeg as in Failures: success shows that a transport stream is
    // handled without starting it.
    const ProgramRun r = Mux(Fixture("h264_mp2.ts"), {}, {"PATH=" + dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "frames=25 fps=25");
    EXPECT_NE(Log().find("\ninput: TS file\n"), std::string::npos);
}

TEST_F(KavroMuxEncode, VersionAndWarnings)
{
    // Without arguments the name and version come with a newline; -version prints the bare number
    // without one.
    EXPECT_EQ(RunProgram(KavroMuxPath(), {}).out, "KavroMux v1.1.17\n");
    EXPECT_EQ(RunProgram(KavroMuxPath(), {"-version"}).out, "1.1.17");
    // An unknown option is reported as an error on standard error and in the log, yet the run goes
    // on and exits with 0.
    const ProgramRun r = Mux(Fixture("h264_mp2.ts"), {"-zz"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("--> ERROR 0x0101 (unknown option '-zz')"), std::string::npos);
    EXPECT_NE(Log().find("--> ERROR 0x0101 (unknown option '-zz')"), std::string::npos);
}

}  // namespace
}  // namespace kavro::mux
