// The ffmpeg runner against a fake ffmpeg in the program folder: the exact
// argument vectors, and the error paths (no ffmpeg, a failing run, an empty
// output file).
#include <sys/stat.h>

#include "ConvTestSupport.h"
#include "platform/Files.h"
#include "platform/RunTermination.h"

using namespace kavro::conv;
using namespace kavro::conv::test;
namespace fs = std::filesystem;

namespace {

// Records its arguments (one a line, "--" after each call); the probe (three
// arguments) prints probe.txt on standard error; other calls write "data" to
// the last argument, or fail / leave it empty as the file "mode" says.
constexpr const char* kFakeFfmpeg = R"SH(#!/bin/sh
dir=$(dirname "$0")
{ for a in "$@"; do printf '%s\n' "$a"; done; echo '--'; } >> "$dir/calls.txt"
if [ "$#" -eq 3 ]; then cat "$dir/probe.txt" >&2; exit 1; fi
eval last=\${$#}
case "$(cat "$dir/mode" 2>/dev/null)" in
  fail) echo "boom from ffmpeg" >&2; exit 1;;
  empty) : > "$last"; exit 0;;
  *) printf 'data' > "$last"; exit 0;;
esac
)SH";

// The expected arguments below rest on this text: streams 0:0 and 0:1 become the two -map values,
// 25 fps the -r value, and 16:9 decides the scaled size. Changing a number here changes the
// vectors and log lines several tests compare.
constexpr const char* kProbe = R"(ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers
Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'x':
  Duration: 00:00:02.00, start: 0.000000, bitrate: 376 kb/s
  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), 1280x720 [SAR 1:1 DAR 16:9], 294 kb/s, 25 fps, 25 tbr, 12800 tbn (default)
  Stream #0:1[0x2](und): Audio: mp2, 48000 Hz, stereo, fltp, 69 kb/s (default)
)";

// A scratch program folder holding the fake ffmpeg. The member order matters: program is built
// from dir, so dir has to be declared first. Nothing is written at program itself; its path only
// tells the runner which folder to look in.
struct FakeFolder {
    fs::path dir = ScratchDir();
    std::string program = (dir / "KavroConv").string();
    FakeFolder()
    {
        // The chmod has to follow the write, since a freshly written text file has no execute bit
        // and could not be started as a program.
        WriteAll(dir / "ffmpeg", kFakeFfmpeg);
        ::chmod((dir / "ffmpeg").c_str(), 0755);
        // The script reads probe.txt and mode again at each call, so a test may replace or add
        // them after construction, as long as it does so before RunConv.
        WriteAll(dir / "probe.txt", kProbe);
    }
    // The script appends, so several runs in one folder add up here. Tests that expect no call
    // compare this with an empty string and rely on ReadAll giving one when calls.txt was never
    // made.
    std::string Calls() const { return ReadAll(dir / "calls.txt"); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
};

// Builds the text the script records for one call: {"-y", "-i", "x"} gives "-y\n-i\nx\n--\n". The
// closing "--" keeps calls apart, so the results can be joined with + in the order the calls are
// expected.
std::string Lines(std::initializer_list<std::string> words)
{
    std::string text;
    for (const auto& w : words)
        text += w + "\n";
    return text + "--\n";
}

}  // namespace

TEST(FfmpegRunner, ConvArgumentVectorsPassNamesLiterally)
{
    FakeFolder f;
    // The name carries a blank, a semicolon and a command substitution. A shell would split or run
    // it; here it has to arrive as one unchanged argument in both calls.
    const std::string input = f.Path("my clip;$(touch x).avi");
    WriteAll(input, "not really a clip");
    const std::string output = f.Path("out put.mpg");
    const auto r = RunConv(f.program, {input, "-conv", "-f", "PAL", "-o", output, "-l", f.Path("run.log")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "\n--> Done\n");
    // The first call is the probe, the second the conversion. The picture sizes follow from
    // showing 16:9 in a 4:3 frame of 720x576: the height becomes 576 * (4/3) / (16/9) = 432, and
    // the remaining 144 lines are split into 72 above and 72 below, hence the pad offset 0:72. The
    // mp2 sound of the probe is copied, not encoded again.
    EXPECT_EQ(f.Calls(),
              Lines({"-y", "-i", input}) +
                  Lines({"-y", "-i", input, "-map", "0:0", "-map", "0:1", "-threads", "2", "-f", "vob", "-vcodec", "mpeg2video", "-bf", "2", "-flags",
                         "ilme", "-r", "25", "-sws_flags", "lanczos", "-vf",
                         "scale=720:432:flags=lanczos, pad=720:576:0:72:000000", "-aspect", "4:3", "-vb", "6000000",
                         "-minrate", "6000000", "-maxrate", "6000000", "-bufsize", "1835008", "-acodec", "copy",
                         kavro::platform::workNameFor(output).string()}));
    // ffmpeg wrote under the work name; the output has the final one.
    EXPECT_TRUE(fs::exists(output));
    EXPECT_FALSE(fs::exists(kavro::platform::workNameFor(output)));
    EXPECT_FALSE(fs::exists(f.dir / "x"));
    // The program end code follows what ffmpeg wrote; the temporary files,
    // in the work folder, are gone, and nothing else is beside the output.
    EXPECT_EQ(ReadAll(output), std::string("data\x00\x00\x01\xB9", 8));
    const std::string capture = DefaultTmpPrefix(output) + "_ffmpeg.txt";
    EXPECT_EQ(fs::path(capture).parent_path(), kavro::platform::privateWorkDir());
    EXPECT_FALSE(fs::exists(capture));
    EXPECT_FALSE(fs::exists(output + "~tmp_ffmpeg.txt"));
    const std::string log = ReadAll(f.Path("run.log"));
    // The log shows a command line for reading, with quotes round names that hold a blank, while
    // ffmpeg itself gets the bare argument vector checked above.
    EXPECT_NE(log.find("\n1st call of ffmpeg:\n" + f.Path("ffmpeg") + " -y -i \"" + input + "\" >NUL 2>\"" + capture +
                       "\"\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\n2nd call of ffmpeg:\n"), std::string::npos);
    // The logged size is that of the padded frame, 720x576, not the 432 lines of the scaled
    // picture; 4/3 is printed as 1.33333.
    EXPECT_NE(log.find("\nCreated a MPEG-II-PS file (720x576, DAR 1.33333)\n"), std::string::npos);
}

TEST(FfmpegRunner, SnapAndVerboseLines)
{
    FakeFolder f;
    const std::string input = f.Path("clip.mp4");
    WriteAll(input, "x");
    const auto r = RunConv(f.program, {input, "-snap", "-s", "24", "-v", "-l", f.Path("run.log")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Start analyzing the input file --> finished\nFound video stream (h264)\nFound audio stream (mp2)\n"
                     "\n--> Done\n");
    // Without -o the picture's name comes from the input, clip.mp4 giving clip.jpg. The seek to 1
    // second is in the middle of the 2 seconds the probe reports, and stands before -i so that it
    // applies to the input. A height of 38 at 16:9 makes 67.6, cut to 67.
    EXPECT_EQ(f.Calls(), Lines({"-y", "-i", input}) +
                             Lines({"-y", "-ss", "00:00:01.00", "-i", input, "-map", "0:0", "-vf",
                                    "scale=67:38:flags=lanczos", "-f",
                                    "image2", "-vframes", "1", "-an",
                                    kavro::platform::workNameFor(f.Path("clip.jpg")).string()}));
}

TEST(FfmpegRunner, FailingRunLogsItsErrorTextAndStops)
{
    FakeFolder f;
    // The script answers the probe before it looks at mode, so the first call still works and only
    // the conversion fails. The probe call ends with exit code 1 in every test here, which the
    // runner must not take for a failure.
    WriteAll(f.dir / "mode", "fail");
    const std::string input = f.Path("clip.mp4");
    WriteAll(input, "x");
    const auto r = RunConv(f.program, {input, "-conv", "-l", f.Path("run.log")});
    EXPECT_EQ(r.code, 0x1001);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "\n--> ERROR 0x1001 (while running ffmpeg)\n");
    const std::string log = ReadAll(f.Path("run.log"));
    // What ffmpeg wrote to standard error is copied into the log ahead of the runner's own error
    // line, so the log alone explains the stop.
    EXPECT_TRUE(log.ends_with("\nboom from ffmpeg\n\n\n--> ERROR 0x1001 (while running ffmpeg)\n")) << log;
    // The error text stays with the run's temporary files while it runs, not beside the output.
    EXPECT_EQ(ReadAll(DefaultTmpPrefix(f.Path("clip.mpg")) + "_ffmpeg.txt"), "boom from ffmpeg\n");
    EXPECT_FALSE(fs::exists(f.Path("clip.mpg~tmp_ffmpeg.txt")));
}

TEST(FfmpegRunner, EmptyOutputIsAFailureAndIsRemoved)
{
    FakeFolder f;
    // In this mode the script ends with exit code 0 after creating a file without bytes, so the
    // exit code alone cannot show the failure; the size of the result has to be looked at as well.
    WriteAll(f.dir / "mode", "empty");
    const std::string input = f.Path("clip.mp4");
    WriteAll(input, "x");
    const auto r = RunConv(f.program, {input, "-snap", "-l", f.Path("run.log")});
    EXPECT_EQ(r.code, 0x1001);
    EXPECT_FALSE(fs::exists(f.Path("clip.jpg")));
}

TEST(FfmpegRunner, MissingFfmpegStopsWith0x1000)
{
    const fs::path dir = ScratchDir();
    const std::string input = (dir / "clip.mp4").string();
    WriteAll(input, "x");
    // PATH is copied into a string because setenv may invalidate the pointer getenv returned. It
    // then names only the scratch folder, so an ffmpeg installed on the machine is not found, and
    // it is put back before the checks so that later tests see the usual one.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", dir.c_str(), 1);
    const auto r = RunConv((dir / "KavroConv").string(), {input, "-conv", "-l", (dir / "run.log").string()});
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(r.code, 0x1000);
    EXPECT_EQ(r.err, "\n--> ERROR 0x1000 (couldnt find 'ffmpeg.exe')\n");
}

TEST(FfmpegRunner, UnexpectedProbeTextAndWrongBuild)
{
    struct Case { const char* probe; int code; };
    // Each case gets a folder of its own with the probe text replaced. Text without any version
    // line stops with 0x0210; a readable version outside the accepted ones stops with 0x1002.
    for (const auto& c : {Case{"", 0x0210}, Case{"ffmpeg version 4.4.2 Copyright\n", 0x1002}}) {
        FakeFolder f;
        WriteAll(f.dir / "probe.txt", c.probe);
        const std::string input = f.Path("clip.mp4");
        WriteAll(input, "x");
        const auto r = RunConv(f.program, {input, "-conv", "-l", f.Path("run.log")});
        EXPECT_EQ(r.code, c.code);
    }
}

TEST(FfmpegRunner, ActionWordMissingUsesTheProbe)
{
    // "-o" in the action place: the options start with the output name.
    FakeFolder f;
    const std::string input = f.Path("in.mpg");
    WriteAll(input, "x");
    const auto r = RunConv(f.program, {input, "-o", f.Path("out.mpg")});
    EXPECT_EQ(r.code, 0) << r.err;
    // "-o" is used up as the action word, so the name after it is reported as the unexpected
    // action. None of the three messages ends the run: the exit code above is still 0.
    EXPECT_EQ(r.err, "\n--> ERROR 0x0100 (action expected, but found '" + f.Path("out.mpg") +
                         "')\n\n--> ERROR 0x1010 (couldn't open log file '')\n\n--> ERROR 0x0002 (no action specified)\n");
    // The output stays derived, the action follows the probe (h264: conversion), and no log is written.
    EXPECT_EQ(ReadAll(f.Path("in_new.mpg")).size(), 8u);
    EXPECT_FALSE(fs::exists(f.Path("KavroConv.log")));
}

TEST(FfmpegRunner, AcceptedBuildsComeFromTheEnvironment)
{
    FakeFolder f;
    // The pointer sum skips the first line of kProbe, so only the version changes and the stream
    // lines stay valid. A refusal can then only come from the version.
    WriteAll(f.dir / "probe.txt", std::string("ffmpeg version 6.0.1 Copyright\n") + (kProbe + std::string(kProbe).find('\n') + 1));
    const std::string input = f.Path("clip.mp4");
    WriteAll(input, "x");
    EXPECT_EQ(RunConv(f.program, {input, "-snap", "-l", f.Path("run.log")}).code, 0x1002);
    // The same list syntax as KavroMux: ";" or ",", blanks ignored.
    ::setenv("KAVRO_FFMPEG_VERSIONS", "4.4.; 6.0.", 1);
    // The second entry, "6.0.", accepts 6.0.1, so an entry need not spell out the whole version.
    // The variable is removed again before the check, since it belongs to the whole test process.
    const auto r = RunConv(f.program, {input, "-snap", "-l", f.Path("run.log")});
    ::unsetenv("KAVRO_FFMPEG_VERSIONS");
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST(FfmpegRunner, FolderIsNoInputFile)
{
    FakeFolder f;
    const auto r = RunConv(f.program, {f.dir.string(), "-conv", "-l", f.Path("run.log")});
    EXPECT_EQ(r.code, 3);
    // The folder is turned down before the probe, so not even the first call is made.
    EXPECT_EQ(f.Calls(), "");
}

TEST(FfmpegRunner, OtherOutputNamesAreRefusedOrRunNothing)
{
    FakeFolder f;
    const std::string input = f.Path("clip.mp4");
    WriteAll(input, "x");
    const std::string probeCall = Lines({"-y", "-i", input});
    // A snapshot into a stream name is refused before anything runs, and nothing is written.
    auto r = RunConv(f.program, {input, "-snap", "-o", f.Path("thumb.mpg"), "-l", f.Path("run.log")});
    EXPECT_EQ(r.code, 0x0420) << r.err;
    EXPECT_NE(r.err.find("--> ERROR 0x0420 (couldn't open output file: " + f.Path("thumb.mpg") +
                         " (a snapshot is written as .jpg, .jpeg, .png or .pam))"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(f.Calls(), "");
    EXPECT_FALSE(fs::exists(f.Path("thumb.mpg")));
    // A conversion into another name: no ffmpeg, but the end code and the log line still follow.
    r = RunConv(f.program, {input, "-conv", "-o", f.Path("raw.m2v"), "-l", f.Path("run.log")});
    EXPECT_EQ(r.code, 0) << r.err;
    // Two runs were made in this folder, yet one probe is recorded: the refused snapshot stopped
    // before probing, and the conversion added no second call after its own probe.
    EXPECT_EQ(f.Calls(), probeCall);
    EXPECT_EQ(ReadAll(f.Path("raw.m2v")), std::string("\x00\x00\x01\xB9", 4));
    EXPECT_NE(ReadAll(f.Path("run.log")).find("\nCreated a MPEG-II-PS file (0x0, DAR 0)\n"), std::string::npos);
}

TEST(FfmpegRunner, WholeLogOfAnOrdinaryRun)
{
    FakeFolder f;
    // A still image: the probe has no duration and no sound stream. The second call in the log
    // below therefore has neither -ss nor -map, and its 4:3 picture at height 38 is 50.7 wide, cut
    // to 50.
    WriteAll(f.dir / "probe.txt", "ffmpeg version 5.1.9-0+deb12u1 Copyright\nInput #0, png_pipe, from 'x':\n"
                                  "  Stream #0:0: Video: png, rgb24(pc), 64x48 [SAR 1:1 DAR 4:3], 25 fps, 25 tbr, 25 tbn\n");
    const std::string input = f.Path("pic.png");
    WriteAll(input, "x");
    const std::string log = f.Path("run.log");
    const auto r = RunConv(f.program, {input, "-snap", "-v", "-l", log});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Start analyzing the input file --> finished\nInput is an image (64x48)\n\n--> Done\n");
    const std::string ffmpeg = f.Path("ffmpeg");
    const std::string thumb = f.Path("pic.jpg");
    const std::string capture = DefaultTmpPrefix(thumb) + "_ffmpeg.txt";
    EXPECT_EQ(ReadAll(log),
              "Kavro - KavroConv ver1.3.03\n"
              "\nCommand line:\n" + f.program + " " + input + " -snap -v -l " + log + "\n"
              "\n1st call of ffmpeg:\n" + ffmpeg + " -y -i " + input + " >NUL 2>" + capture + "\n"
              "\nInput Parameter:\n- File:  " + input + " (png_pipe)\n- Video: png (rgb24); 64x48; DAR 1.33333\n"
              "- Audio: NOT pressent\n"
              "\nSettings:\n- Action: snapshot\n- File:  " + thumb + "\n- Video: size not specified; DAR not specified; "
              "bitrate not specified\n"
              "\n2nd call of ffmpeg:\n" + ffmpeg + " -y -i " + input + " -vf \"scale=50:38:flags=lanczos\" -f image2 "
              "-vframes 1 -an " + kavro::platform::workNameFor(thumb).string() + " >NUL 2>" + capture + "\n"
              "\n--> Done\n\n");
}

TEST(FfmpegRunner, OnlyAnInputFileRunsTheCheck)
{
    FakeFolder f;
    const std::string input = f.Path("clip.mp4");
    WriteAll(input, "x");
    const auto r = RunConv(f.program, {input});
    // With no action word the run becomes a check. The probe names the mp4 family as container,
    // which the check refuses, while the stream summary is still printed to standard output
    // without a "Done" line.
    EXPECT_EQ(r.code, 0x500);
    EXPECT_EQ(r.out, "H.264 (1280x720; 16:9); mp2");
    EXPECT_EQ(r.err, "\n--> ERROR 0x0500 (Check failed: wrong container type)\n");
    // No -l was given, so the log goes to KavroConv.log in the folder that holds both the program
    // and the input.
    EXPECT_NE(ReadAll(f.Path("KavroConv.log")).find("\n- Action: check\n"), std::string::npos);
}

TEST(FfmpegRunner, WarningsAfterAnEarlierLogOptionAreEmptiedWithTheLog)
{
    FakeFolder f;
    const std::string input = f.Path("clip.mp4");
    WriteAll(input, "x");
    const std::string log = f.Path("run.log");
    const auto r = RunConv(f.program, {input, "-snap", "-l", log, "-bogus"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "\n--> ERROR 0x0101 (unknown option '-bogus')\n");
    // The unknown option is only a warning, so the run goes on to code 0. Its message is raised
    // once -l is known, but the log still has to begin with the program line.
    EXPECT_TRUE(ReadAll(log).starts_with("Kavro - KavroConv ver1.3.03\n"));
}
