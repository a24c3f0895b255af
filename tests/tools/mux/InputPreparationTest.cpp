/*
 * Checks the steps that turn an input file into something the muxer can read: telling transport
 * streams and MP3 files by their first bytes, building the ffmpeg command lines, reading ffmpeg's
 * report on a picture, and running ffmpeg. Detection works on small files written to a scratch
 * folder, while the command and report tests compare plain strings and need no ffmpeg. The report
 * parser writes the size and aspect ratios into the analysis and returns its other findings
 * separately. The last test runs a shell script in place of ffmpeg to provoke failures.
 */
#include "tools/mux/InputPreparation.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/MuxTestSupport.h"
#include "tools/mux/FfmpegCommand.h"
#include "tools/mux/FfmpegRun.h"
#include "tools/mux/StillEncoding.h"

namespace kavro::mux {
namespace {

using test::CapturedConsole;
using test::ScratchDir;
using test::WriteAll;

// Builds a zeroed buffer with single bytes set. Offsets are not checked, so each has to be below
// size.
std::string Filled(size_t size, std::initializer_list<std::pair<size_t, char>> bytes)
{
    std::string s(size, '\0');
    for (const auto& [at, value] : bytes)
        s[at] = value;
    return s;
}

TEST(InputDetection, TransportStreamTest)
{
    ScratchDir dir("detect-ts");
    // A stream is recognised by two sync bytes one packet apart, at 0 and 188 or at 4 and 196. The
    // short rows end just before the second one: offset 188 needs 189 bytes, and offset 196 needs
    // 197.
    const struct {
        const char* what;
        std::string bytes;
        bool isTs;
    } cases[] = {
        {"188-byte packets", Filled(400, {{0, 0x47}, {188, 0x47}}), true},
        {"192-byte packets", Filled(400, {{4, 0x47}, {196, 0x47}}), true},
        {"only the first sync", Filled(400, {{0, 0x47}}), false},
        {"shorter than 189 bytes", Filled(188, {{0, 0x47}, {4, 0x47}}), false},
        {"192 form cut at 196", Filled(196, {{4, 0x47}}), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        CapturedConsole console;
        const std::string path = dir.file("in.bin");
        WriteAll(path, c.bytes);
        // Starts as the opposite of the expected answer, so a call that returns without setting it
        // fails the check.
        bool result = !c.isTs;
        ASSERT_FALSE(IsTransportStream(path, DefaultMuxSettings(), result).stopped()) << c.what;
        EXPECT_EQ(result, c.isTs) << c.what;
    }
}

TEST(InputDetection, Mp3Test)
{
    ScratchDir dir("detect-mp3");
    // The explicit lengths matter: without one, the string with the zero byte would end after two
    // bytes and test the missing third byte instead. The accepted second bytes are 0xFB and 0xFD,
    // Layer III and Layer II without CRC.
    const struct {
        std::string bytes;
        bool isMp3;
    } cases[] = {
        {"ID3\x04", true},
        {std::string("\xFF\xFB\x90", 3), true},
        {std::string("\xFF\xFD\x00", 3), true},
        {std::string("\xFF\xFB", 2), true},  // the missing byte reads as 'X'
        {std::string("\xFF\xFA\x90", 3), false},  // Layer III with CRC is not taken
        {"ID", false},
        {"", false},
        {std::string("\x89PNG", 4), false},
    };
    for (const auto& c : cases) {
        CapturedConsole console;
        const std::string path = dir.file("in.bin");
        WriteAll(path, c.bytes);
        bool result = !c.isMp3;
        ASSERT_FALSE(IsMp3File(path, DefaultMuxSettings(), result).stopped());
        // Reports the size, as the bytes themselves are mostly unprintable.
        EXPECT_EQ(result, c.isMp3) << c.bytes.size();
    }
}

TEST(InputDetection, MissingInputStops)
{
    CapturedConsole console;
    TsAnalysis a = DefaultTsAnalysis();
    a.input_path = "/nonexistent/a.jpg";
    // The same code is returned to the caller and printed on standard error.
    EXPECT_EQ(PrepareInput(a, DefaultMuxSettings()).code(), 0x0003);
    EXPECT_EQ(console.err(), "--> ERROR 0x0003 (couldn't open input file '/nonexistent/a.jpg')\n");
}

TEST(InputDetection, FolderIsAnInputThatCannotBeOpened)
{
    // On Linux, opening a folder for reading can succeed, with only the read failing, so a check
    // for a failed open alone would miss this case.
    ScratchDir dir("detect-folder");
    CapturedConsole console;
    TsAnalysis a = DefaultTsAnalysis();
    a.input_path = dir.path().string();
    EXPECT_EQ(PrepareInput(a, DefaultMuxSettings()).code(), 0x0003);
    EXPECT_EQ(console.err(), "--> ERROR 0x0003 (couldn't open input file '" + a.input_path + "')\n");
    // The flag has to stay 0, since nothing was converted.
    EXPECT_EQ(a.input_converted, 0);
}

TEST(FfmpegCommands, Mp3CommandText)
{
    TsAnalysis a = DefaultTsAnalysis();
    a.input_path = "my song.mp3";
    MuxSettings s = DefaultMuxSettings();
    s.temp_path = "/w/tmp.ts";
    const FfmpegCommand c = Mp3Command("ffmpeg", a, s);
    // text() is the readable form of the command: it quotes the name containing a space and
    // appends the redirection of standard error to the capture file.
    EXPECT_EQ(c.text(s.temp_path + ".txt"),
              "ffmpeg -i \"my song.mp3\" -f mpegts -vn -c:a mp2 -pes_payload_size 0 -ar 48000 -b:a 192000 "
              "-muxdelay 0.2 -ac 2 -y /w/tmp.ts 2>/w/tmp.ts.txt");
    EXPECT_EQ(c.arguments()[1], "my song.mp3");  // passed as one argument, without quotes
    // A program path with a space is quoted, and the whole line then gets a second pair of quotes.
    // That is the form cmd.exe needs, because it strips the outer pair.
    EXPECT_EQ(FfmpegCommand("/opt/my tools/ffmpeg").arg("-y").text("c.txt"),
              "\"\"/opt/my tools/ffmpeg\" -y 2>c.txt\"");
}

TEST(FfmpegCommands, StillEncodeCommandText)
{
    TsAnalysis a = DefaultTsAnalysis();
    a.input_path = "pic.jpg";
    MuxSettings s = DefaultMuxSettings();
    s.audio_codec = "mp2";
    // The filter, the "aevalsrc" source and the encoder options are quoted even without a space in
    // them. Rates become kilobits, so the default 8000000 appears as 8000, and keyint equals the
    // frame rate, giving one key frame a second.
    const std::string defaults = StillEncodeCommand("ffmpeg", a, s, "scale=1920:1080:flags=lanczos").text("t.txt");
    EXPECT_EQ(defaults,
              "ffmpeg -f lavfi -i \"aevalsrc=0\" -r 25 -loop 1 -i pic.jpg -vf \"scale=1920:1080:flags=lanczos\" "
              "-f mpegts -pes_payload_size 0 -muxrate 10000k -muxdelay 1 -c:v libx264 -aspect 16:9 -t 1 "
              "-pix_fmt yuv420p -preset fast -flags ildct -top 1 -x264opts \"bitrate=8000:vbv_maxrate=8000:"
              "vbv_bufsize=8000:keyint=25:fps=25:videoformat=pal:colorprim=bt709:transfer=bt709:colormatrix=bt709:"
              "nal-hrd=vbr:pic_struct=1:force-cfr\" -c:a mp2 -b:a 32k -ar 48000 -ac 2 -threads auto -y 2>t.txt");

    // Both flags change together, so the checks below do not show which of them removes the
    // interlacing options.
    s.hevc = true;
    s.progressive = true;
    s.frame_rate = "30000/1001";
    s.audio_codec = "ac3";
    const std::string hevc = StillEncodeCommand("ffmpeg", a, s, "f").text("t.txt");
    EXPECT_EQ(hevc.find("-flags ildct"), std::string::npos);
    EXPECT_EQ(hevc.find("-top 1"), std::string::npos);
    EXPECT_NE(hevc.find("-r 30000/1001 "), std::string::npos);
    EXPECT_NE(hevc.find("-c:v libx265 "), std::string::npos);
    // keyint is a whole number while fps keeps the exact fraction: 30000/1001 is 29.97, which
    // gives 30.
    EXPECT_NE(hevc.find("-x265-params \"bitrate=8000:vbv_maxrate=8000:vbv_bufsize=8000:keyint=30:fps=30000/1001:"
                        "videoformat=pal:colorprim=bt709:transfer=bt709:colormatrix=bt709:hrd=1:aud=1:no-info=1\""),
              std::string::npos);
    EXPECT_NE(hevc.find("-c:a ac3 "), std::string::npos);
}

TEST(FfmpegCommands, KeyFrameInterval)
{
    // The interval is the number of frames in one second as a whole number, so 24000/1001 = 23.976
    // gives 24.
    const struct {
        const char* rate;
        int keyint;
    } cases[] = {{"24", 24}, {"25", 25}, {"30", 30}, {"30000/1001", 30}, {"50", 50}, {"60", 60}, {"60000/1001", 60},
                 {"24000/1001", 24}, {"12.5", 125}};  // digits only: "12.5" reads as 125
    for (const auto& c : cases)
        EXPECT_EQ(KeyFrameInterval(c.rate), c.keyint) << c.rate;
}

// The last line is the one that a line feed completes; unfinished text after it is ignored. Only a
// capture without a line feed is returned whole.
TEST(FfmpegCommands, LastCaptureLine)
{
    EXPECT_EQ(LastCaptureLine("a\nb\nlast error\n"), "last error");
    EXPECT_EQ(LastCaptureLine("a\nb\ntrailing"), "b");
    EXPECT_EQ(LastCaptureLine("only\n"), "only");
    EXPECT_EQ(LastCaptureLine("no line feed"), "no line feed");
    EXPECT_EQ(LastCaptureLine(""), "");
    EXPECT_EQ(LastCaptureLine("\n"), "");
}

TEST(ProbeOutput, JpegReportStopsAfterDar)
{
    // The output section repeats a size and ratios. Reading has to end at the input's DAR, or
    // 64x64 and 1:1 would replace the values checked below.
    const std::string report =
        "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
        "Input #0, image2, from 'pic.jpg':\n"
        "  Duration: 00:00:00.04, start: 0.000000, bitrate: 2030 kb/s\n"
        "  Stream #0:0: Video: mjpeg (Baseline), yuvj420p(pc, bt470bg/unknown/unknown), 1920x1080 [SAR 1:1 DAR 16:9], "
        "25 fps\n"
        "Output #0, null, to '/dev/null':\n"
        "  Stream #0:0: Video: wrapped_avframe, 64x64 [SAR 1:1 DAR 1:1]\n";
    TsAnalysis a = DefaultTsAnalysis();
    const ProbeFindings f = ParseProbeOutput(report, a);
    EXPECT_TRUE(f.is_image);
    EXPECT_TRUE(f.sar_found);
    EXPECT_TRUE(f.dar_found);
    // Stays false because the DAR was found before the output section; the PNG report below, which
    // has no ratios, sets it.
    EXPECT_FALSE(f.stop);
    EXPECT_FALSE(f.version_rejected);
    EXPECT_EQ(a.input_width, 1920);
    EXPECT_EQ(a.input_height, 1080);
    EXPECT_DOUBLE_EQ(a.input_sar, 1.0);
    EXPECT_DOUBLE_EQ(a.input_dar, 16.0 / 9.0);
}

TEST(ProbeOutput, PngRunsOnToOutput)
{
    // The input line has no SAR or DAR, so the parser reads on as far as the output section. The
    // ratios there belong to the output and must not count as found.
    const std::string report =
        "ffmpeg version N-69835-g03adafb\nInput #0, png_pipe, from 'p.png':\n"
        "  Stream #0:0: Video: png, rgb24(pc), 200x300, 25 fps\nOutput #0, null, to 'NUL':\n"
        "  Stream #0:0: Video: wrapped_avframe, 640x480 [SAR 1:1 DAR 4:3]\n";
    TsAnalysis a = DefaultTsAnalysis();
    const ProbeFindings f = ParseProbeOutput(report, a);
    EXPECT_TRUE(f.is_image);
    EXPECT_FALSE(f.sar_found);
    EXPECT_FALSE(f.dar_found);
    EXPECT_TRUE(f.stop);
    EXPECT_EQ(a.input_width, 200);  // the output's size never replaces the input's
    EXPECT_EQ(a.input_height, 300);
}

TEST(ProbeOutput, PictureDemuxersOfDebiansFfmpeg)
{
    // Debian's ffmpeg 5.1 names small pictures by their piped demuxer, a GIF "gif".
    const struct {
        const char* demuxer;
        bool image;
        bool streamLoop;
    } cases[] = {
        {"image2", true, false},   {"jpeg_pipe", true, false}, {"png_pipe", true, false},
        {"bmp_pipe", true, false}, {"tiff_pipe", true, false}, {"webp_pipe", true, false},
        {"gif", true, true},       {"mjpeg", false, false},    {"mpegts", false, false},
        {"image2pipe", false, false},
    };
    for (const auto& c : cases) {
        TsAnalysis a = DefaultTsAnalysis();
        const ProbeFindings f = ParseProbeOutput(
            std::string("Input #0, ") + c.demuxer + ", from 'x':\n  Stream #0:0: Video: x, 640x480\n", a);
        EXPECT_EQ(f.is_image, c.image) << c.demuxer;
        EXPECT_EQ(f.loops_as_stream, c.streamLoop) << c.demuxer;
    }
    TsAnalysis a = DefaultTsAnalysis();
    MuxSettings s = DefaultMuxSettings();
    a.input_path = "a.gif";
    // The last argument selects stream looping, as loops_as_stream reports it for a GIF.
    const FfmpegCommand gif = StillEncodeCommand("ffmpeg", a, s, "scale=720:576", true);
    // ffmpeg applies an option to the input that follows it, so the loop has to stand before "-i".
    EXPECT_NE(gif.text("c").find(" -stream_loop -1 -i a.gif "), std::string::npos) << gif.text("c");
    EXPECT_EQ(gif.text("c").find("-loop 1"), std::string::npos);
}

TEST(ProbeOutput, OtherDemuxerOrBuild)
{
    TsAnalysis a = DefaultTsAnalysis();
    // The size is read even when the demuxer is not one for pictures.
    const ProbeFindings mjpeg =
        ParseProbeOutput("Input #0, mjpeg, from 'x':\n Video: mjpeg, 640x480 [SAR 1:1 DAR 4:3]\n", a);
    EXPECT_FALSE(mjpeg.is_image);
    EXPECT_EQ(a.input_width, 640);
    TsAnalysis b = DefaultTsAnalysis();
    const ProbeFindings other = ParseProbeOutput("ffmpeg version 4.4.2 Copyright\nInput #0, image2, 640x480\n", b);
    EXPECT_TRUE(other.version_rejected);
    EXPECT_EQ(b.input_width, 0);  // rejected before the size is read
    TsAnalysis c = DefaultTsAnalysis();
    EXPECT_EQ(ParseProbeOutput("x 12x34, 0x5 y", c).is_image, false);
    EXPECT_EQ(c.input_width, 0);  // "0x5" is a size word too, and a later one overwrites
    EXPECT_EQ(c.input_height, 5);
}

}  // namespace
}  // namespace kavro::mux

namespace kavro::mux {
namespace {

// A disk that ffmpeg filled takes no capture of what it said either: the
// error names the file ffmpeg could not write, not the capture. A capture
// that cannot be written after any other run of ffmpeg is named itself.
TEST(FfmpegRunFailures, TheFileThatFailedIsNamed)
{
    ScratchDir dir("ffmpeg-full");
    // The script below writes to this path itself, and RunFfmpeg is told the same path, so that it
    // can name or remove the file.
    const std::string made = dir.file("mt");
    const std::string fake = dir.file("ffmpeg");
    // "said" is the script's line on standard error, "exit" its exit code, and "named" the path
    // and reason the error has to give.
    struct Case { const char* name; const char* said; int exit; bool captureWritable; std::string named; };
    const Case cases[] = {
        {"the stream fills the disk, the capture finds none", "av_interleaved_write_frame(): No space left on device",
         1, false, made + ": No space left on device"},
        {"the stream fills the disk, the capture is written", "Error writing trailer: No space left on device", 1, true,
         made + ": No space left on device"},
        {"ffmpeg fails otherwise, the capture finds no room", "Invalid data found when processing input", 1, false,
         dir.file("gone") + "/mt.txt: No such file or directory"},
        {"ffmpeg succeeds, the capture finds no room", "frame=    1", 0, false,
         dir.file("gone") + "/mt.txt: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script leaves a partial output, prints one line to standard error and exits with the
        // given code, which is enough to imitate ffmpeg on a full disk without filling one.
        WriteAll(fake, std::string("#!/bin/sh\nprintf 'part' > '") + made + "'\necho '" + c.said + "' >&2\nexit " +
                           std::to_string(c.exit) + "\n");
        ::chmod(fake.c_str(), 0755);
        // The folder "gone" is never created, so opening a capture inside it fails.
        const std::string capture = c.captureWritable ? dir.file("mt.txt") : dir.file("gone") + "/mt.txt";
        CapturedConsole console;
        int status = 0;
        const MuxStatus st = RunFfmpeg(DefaultMuxSettings(), FfmpegCommand(fake), capture, made, status);
        // A lost capture stops the run even when ffmpeg itself exits with 0.
        ASSERT_TRUE(st.stopped());
        EXPECT_EQ(st.code(), 0x0005);
        // The closing bracket ties the match to the end of the message, so the path and the reason
        // have to be complete.
        EXPECT_NE(console.err().find("couldn't open temporary file " + c.named + ")"), std::string::npos)
            << console.err();
        // A part of the stream is no trace of anything.
        EXPECT_EQ(std::filesystem::exists(made), c.named.starts_with(dir.file("gone")));
        // Clears what the capture rows leave behind, so the next row starts without an output
        // file.
        std::filesystem::remove(made);
    }
}

}  // namespace
}  // namespace kavro::mux
