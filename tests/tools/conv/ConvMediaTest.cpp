// KavroConv with the real ffmpeg, ffprobe and convert on tiny inputs made
// here: conversion, snapshots, the input check, logos and tags.
#include "ConvTestSupport.h"
#include "tools/conv/LogoFile.h"

using namespace kavro;
using namespace kavro::conv;
using namespace kavro::conv::test;
namespace fs = std::filesystem;

namespace {

class ConvMedia : public ::testing::Test {
protected:
    static fs::path dir;

    static void SetUpTestSuite()
    {
        dir = fs::temp_directory_path() / ("kavroconv_media_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::vector<std::string> audio48 = {"-f", "lavfi", "-i", "sine=sample_rate=48000"};
        MakeMedia(dir / "hd.mp4", {"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25", "-f", "lavfi", "-i",
                                   "sine=sample_rate=44100", "-t", "2", "-c:v", "libx264", "-preset", "ultrafast",
                                   "-pix_fmt", "yuv420p", "-c:a", "aac"});
        MakeMedia(dir / "sd43.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "1", "-c:v", "libx264",
                                     "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
        MakeMedia(dir / "hd.ts", {"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25", "-f", "lavfi", "-i",
                                  "sine=sample_rate=48000", "-t", "0.4", "-c:v", "libx264", "-preset", "ultrafast",
                                  "-pix_fmt", "yuv420p", "-c:a", "ac3"});
        // Streams on other PIDs (0x200, 0x201), as a second clip joined behind hd.ts has them.
        MakeMedia(dir / "hd200.ts", {"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25", "-f", "lavfi", "-i",
                                     "sine=sample_rate=48000", "-t", "0.4", "-c:v", "libx264", "-preset", "ultrafast",
                                     "-pix_fmt", "yuv420p", "-c:a", "mp2", "-mpegts_start_pid", "0x200"});
        MakeMedia(dir / "aac.ts", {"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
                                   "sine=sample_rate=48000", "-t", "0.2", "-c:v", "libx264", "-preset", "ultrafast",
                                   "-pix_fmt", "yuv420p", "-c:a", "aac"});
        MakeMedia(dir / "small.mpg", {"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-f", "lavfi", "-i",
                                      "sine=sample_rate=48000", "-t", "0.2", "-c:v", "mpeg2video", "-c:a", "mp2", "-f",
                                      "vob"});
        MakeMedia(dir / "pic.jpg", {"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1"});
        MakeMedia(dir / "alpha.png", {"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1", "-vf",
                                      "format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='if(lt(X,32),255,0)'"});
        MakeMedia(dir / "deep.png", {"-f", "lavfi", "-i", "color=c=red:size=32x32", "-frames:v", "1", "-pix_fmt",
                                     "rgba64be"});
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    static std::string P(const std::string& name) { return (dir / name).string(); }
    // KavroConv with ffmpeg taken from PATH.
    static RunOutcome Conv(std::vector<std::string> args)
    {
        args.push_back("-l");
        args.push_back(P("run.log"));
        return RunConv("KavroConv", args);
    }
    // What ffprobe says of the first video stream (counting its frames when asked).
    static std::string Probe(const std::string& path, const std::string& entries, bool count = false)
    {
        std::vector<std::string> args = {"-v", "error", "-select_streams", "v:0", "-show_entries", entries, "-of",
                                         "default=noprint_wrappers=1", path};
        if (count)
            args.insert(args.begin(), "-count_frames");
        return Tool("ffprobe", args).value_or("ffprobe failed");
    }
};

fs::path ConvMedia::dir;

// Alpha of one pixel of a logo file (16-byte header, 4 bytes a pixel, alpha the third).
int Alpha(const std::string& logo, int width, int x, int y)
{
    return static_cast<std::uint8_t>(logo[16 + 4 * (y * width + x) + 2]);
}

// Where a logo holds opaque pixels, and how many of them are bright (Y' above 180).
struct LogoInk {
    int left = -1, right = -1, brightOpaque = 0;
};
LogoInk InkOf(const std::string& logo, int width, int height)
{
    LogoInk ink;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (Alpha(logo, width, x, y) < 128)
                continue;
            if (ink.left < 0 || x < ink.left)
                ink.left = x;
            ink.right = std::max(ink.right, x);
            if (Alpha(logo, width, x, y) == 255 && static_cast<std::uint8_t>(logo[16 + 4 * (y * width + x) + 1]) > 180)
                ++ink.brightOpaque;
        }
    }
    return ink;
}

TEST_F(ConvMedia, ConvertsHdClipToPalWideProgramStream)
{
    const auto r = Conv({P("hd.mp4"), "-conv", "-f", "PALw", "-o", P("hd_palw.mpg")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Probe(P("hd_palw.mpg"), "stream=codec_name,width,height,r_frame_rate,display_aspect_ratio,nb_read_frames", true),
              "codec_name=mpeg2video\nwidth=720\nheight=576\ndisplay_aspect_ratio=16:9\nr_frame_rate=25/1\n"
              "nb_read_frames=50\n");
    const std::string bytes = ReadAll(P("hd_palw.mpg"));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x00\x00\x01\xB9", 4));
    EXPECT_EQ(Tool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name,sample_rate",
                               "-of", "default=noprint_wrappers=1", P("hd_palw.mpg")}),
              "codec_name=mp2\nsample_rate=48000\n");
}

TEST_F(ConvMedia, ConvertsPicturesToOneFrameStreams)
{
    for (const std::string name : {"pic.jpg", "alpha.png"}) {
        SCOPED_TRACE(name);
        const std::string output = P(name + ".mpg");
        const auto r = Conv({P(name), "-conv", "-f", "PAL", "-o", output});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Probe(output, "stream=codec_name,width,height,r_frame_rate,nb_read_frames", true),
                  "codec_name=mpeg2video\nwidth=720\nheight=576\nr_frame_rate=25/1\nnb_read_frames=1\n");
    }
}

TEST_F(ConvMedia, PillarboxesFourThreeIntoWideFrame)
{
    const auto r = Conv({P("sd43.mp4"), "-conv", "-f", "PALw", "-bd", "8", "-bc", "255"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Probe(P("sd43.mpg"), "stream=width,height,display_aspect_ratio,nb_read_frames", true),
              "width=720\nheight=576\ndisplay_aspect_ratio=16:9\nnb_read_frames=25\n");
    const std::string log = ReadAll(P("run.log"));
    EXPECT_NE(log.find("\nImage Adjustment:\n- pillarbox\n- add 8px border\n"), std::string::npos) << log;
    EXPECT_NE(log.find(":ff0000\""), std::string::npos) << log;  // the border colour, red
}

TEST_F(ConvMedia, ClipWithoutSoundGetsSilenceAndPassesItsOwnCheck)
{
    // sd43.mp4 has a picture only.
    ASSERT_EQ(Tool("ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                               P("sd43.mp4")}),
              "");
    const auto r = Conv({P("sd43.mp4"), "-conv", "-f", "PAL", "-o", P("silent.mpg")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Tool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                               "stream=codec_name,sample_rate,channels", "-of", "default=noprint_wrappers=1", P("silent.mpg")}),
              "codec_name=mp2\nsample_rate=48000\nchannels=2\n");
    // As long as the picture: one second, not a stream that runs on with sound alone.
    const auto duration = [&](const char* stream) {
        return std::stod(Tool("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries", "stream=duration",
                                          "-of", "csv=p=0", P("silent.mpg")})
                             .value_or("0"));
    };
    EXPECT_NEAR(duration("a:0"), duration("v:0"), 0.05);
    const auto check = Conv({P("silent.mpg"), "-check", "-f", "PAL"});
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_TRUE(check.out.ends_with("Input seems to be valid\n\n--> Done\n")) << check.out;
}

TEST_F(ConvMedia, ConversionToEveryFormatPassesItsOwnCheck)
{
    // The picture rate follows the format, for a clip and for a still (a
    // second of pictures): an NTSC frame at 25 pictures a second is no NTSC
    // stream, and the check with the same format refuses it.
    struct Case { std::string format; std::string size; std::string rate; std::string stillPictures; };
    const Case cases[] = {
        {"PAL", "width=720\nheight=576\n", "25/1", "25"},
        {"PALw", "width=720\nheight=576\n", "25/1", "25"},
        {"NTSC", "width=720\nheight=480\n", "30000/1001", "30"},
        {"NTSCw", "width=720\nheight=480\n", "30000/1001", "30"},
    };
    for (const Case& c : cases) {
        for (const std::string action : {"-conv", "-still"}) {
            SCOPED_TRACE(c.format + " " + action);
            const std::string output = P("format_" + c.format + action + ".mpg");
            const auto r = Conv({P(action == "-conv" ? "sd43.mp4" : "pic.jpg"), action, "-f", c.format, "-o", output});
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(Probe(output, "stream=width,height,r_frame_rate"), c.size + "r_frame_rate=" + c.rate + "\n");
            const auto check = Conv({output, "-check", "-f", c.format});
            EXPECT_EQ(check.code, 0) << check.err;
            EXPECT_TRUE(check.out.ends_with("Input seems to be valid\n\n--> Done\n")) << check.out;
            if (action == "-still") {
                const auto frames = Conv({output, "-frames"});
                EXPECT_EQ(frames.out, c.stillPictures + " frames\n--> Done\n");
                // As long as its sound, which plays 41 frames of 24 ms.
                const std::string duration =
                    Tool("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=duration", "-of",
                                     "csv=p=0", output})
                        .value_or("0");
                EXPECT_NEAR(std::stod(duration), 1.0, 0.05) << duration;
            }
        }
    }
}

TEST_F(ConvMedia, RunNamingNoActionKeepsAnExistingOutput)
{
    // A mistyped action: the automatic conversion goes to sd43.mpg beside the input.
    WriteAll(P("sd43.mpg"), "the operator's earlier work");
    auto r = Conv({P("sd43.mp4"), "-bogus"});
    EXPECT_EQ(r.code, 0x420);
    EXPECT_NE(r.err.find("--> ERROR 0x0002 (no action specified)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--> ERROR 0x0420 (couldn't open output file: " + P("sd43.mpg") +
                         ": the file exists, and the run names no action (-conv, or -o, replaces it))"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadAll(P("sd43.mpg")), "the operator's earlier work");
    // Named, the output is replaced; without a file there, the conversion goes ahead.
    r = Conv({P("sd43.mp4"), "-bogus", "-o", P("sd43.mpg")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(ReadAll(P("sd43.mpg")), "the operator's earlier work");
    fs::remove(P("sd43.mpg"));
    r = Conv({P("sd43.mp4"), "-bogus"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_GT(fs::file_size(P("sd43.mpg")), 1000u);
    fs::remove(P("sd43.mpg"));
}

TEST_F(ConvMedia, SnapshotsHaveTheRequestedHeight)
{
    struct Case { std::string input; std::vector<std::string> options; std::string output; std::string size; };
    const Case cases[] = {
        {"hd.mp4", {}, "hd.jpg", "width=67\nheight=38\n"},
        {"pic.jpg", {"-o", P("pic_thumb.png"), "-h", "60"}, "pic_thumb.png", "width=80\nheight=60\n"},
        {"hd.mp4", {"-s", "24", "-o", P("hd_1s.jpg"), "-h", "90"}, "hd_1s.jpg", "width=160\nheight=90\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {P(c.input), "-snap"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = Conv(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Probe(P(c.output), "stream=width,height"), c.size) << c.output;
    }
}

// A snapshot seeks before it decodes and still shows the picture of its
// start frame: red for the first second, blue after it.
TEST_F(ConvMedia, SnapshotShowsThePictureOfItsStartFrame)
{
    MakeMedia(dir / "redblue.mp4",
              {"-f", "lavfi", "-i", "color=c=red:size=320x180:rate=25:duration=1", "-f", "lavfi", "-i",
               "color=c=blue:size=320x180:rate=25:duration=1", "-filter_complex", "[0:v][1:v]concat=n=2:v=1[v]", "-map",
               "[v]", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "50"});
    struct Case { const char* start; const char* colour; };
    for (const Case& c : {Case{"10", "red"}, Case{"30", "blue"}, Case{"48", "blue"}}) {
        SCOPED_TRACE(c.start);
        const auto r = Conv({P("redblue.mp4"), "-snap", "-s", c.start, "-o", P("redblue.png"), "-h", "38"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(ReadAll(P("run.log")).find(" -ss "), std::string::npos);
        const auto pixel = Tool("ffmpeg", {"-v", "error", "-i", P("redblue.png"), "-vf", "scale=1:1", "-f", "rawvideo",
                                           "-pix_fmt", "rgb24", "-"});
        ASSERT_TRUE(pixel && pixel->size() == 3);
        const bool red = static_cast<unsigned char>((*pixel)[0]) > 200 && static_cast<unsigned char>((*pixel)[2]) < 60;
        const bool blue = static_cast<unsigned char>((*pixel)[2]) > 200 && static_cast<unsigned char>((*pixel)[0]) < 60;
        EXPECT_TRUE(std::string(c.colour) == "red" ? red : blue);
    }
}

// A clip that carries a cover picture (a still marked as attached, as phone
// and download tools add one) is described and converted by its own picture:
// a silent clip's last picture stream is its cover.
TEST_F(ConvMedia, CoverPictureIsNoPictureOfTheClip)
{
    MakeMedia(dir / "cover.png", {"-f", "lavfi", "-i", "color=c=red:size=200x200", "-frames:v", "1"});
    MakeMedia(dir / "wide.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25", "-t", "1", "-c:v", "libx264",
                                 "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    MakeMedia(dir / "covered.mp4", {"-i", P("wide.mp4"), "-i", P("cover.png"), "-map", "0", "-map", "1", "-c:v:0",
                                    "copy", "-c:v:1", "mjpeg", "-disposition:v:1", "attached_pic"});
    // The cover asked to come first: the file keeps it behind the clip's picture.
    MakeMedia(dir / "coverfirst.mp4", {"-i", P("cover.png"), "-i", P("wide.mp4"), "-map", "0", "-map", "1",
                                       "-c:v:0", "mjpeg", "-c:v:1", "copy", "-disposition:v:0", "attached_pic"});
    for (const std::string input : {"covered.mp4", "coverfirst.mp4"}) {
        SCOPED_TRACE(input);
        const auto check = Conv({P(input), "-check"});
        EXPECT_TRUE(check.out.starts_with("H.264 (320x180; 16:9)")) << check.out;
        const auto r = Conv({P(input), "-conv", "-f", "PAL", "-o", P("covered.mpg")});
        ASSERT_EQ(r.code, 0) << r.err;
        // 16:9 in a 4:3 frame: bars above and below, the full width used.
        EXPECT_NE(ReadAll(P("run.log")).find("pad=720:576:0:"), std::string::npos) << ReadAll(P("run.log"));
        const auto colour = Tool("ffmpeg", {"-v", "error", "-i", P("covered.mpg"), "-frames:v", "1", "-vf",
                                            "crop=8:8:356:284,scale=1:1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
        ASSERT_TRUE(colour && colour->size() == 3);
        const bool coverRed =
            static_cast<unsigned char>((*colour)[0]) > 200 && static_cast<unsigned char>((*colour)[1]) < 60;
        EXPECT_FALSE(coverRed) << "the cover was converted";
    }
}

// A file of several video streams is described by one of them, and that one
// is converted and snapped, with its sound: never a stream ffmpeg would pick
// by itself (the larger or default one), nor a one-picture cover track that
// the container could not mark as attached (Matroska keeps no such mark).
TEST_F(ConvMedia, ConversionTakesTheStreamItDescribes)
{
    const std::vector<std::string> h264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), h264.begin(), h264.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // A small blue picture first, a large red one marked as the default second.
    MakeMedia(dir / "twovideo.mp4",
              with({"-f", "lavfi", "-i", "color=c=blue:size=320x240:rate=25", "-f", "lavfi", "-i",
                    "color=c=red:size=1280x720:rate=25", "-f", "lavfi", "-i", "sine=sample_rate=48000", "-t", "3",
                    "-map", "0:v", "-map", "1:v", "-map", "2:a"},
                   {"-c:a", "aac", "-disposition:v:0", "0", "-disposition:v:1", "default"}));
    MakeMedia(dir / "bluewide.mp4", with({"-f", "lavfi", "-i", "color=c=blue:size=854x480:rate=25", "-f", "lavfi",
                                          "-i", "sine=sample_rate=48000", "-t", "3"},
                                         {"-c:a", "aac"}));
    MakeMedia(dir / "redcover.png", {"-f", "lavfi", "-i", "color=c=red:size=500x500", "-frames:v", "1"});
    // The cover as the first, ordinary track of a Matroska file, with and without sound.
    MakeMedia(dir / "cover.mkv", {"-i", P("bluewide.mp4"), "-i", P("redcover.png"), "-map", "1:v", "-map", "0:v",
                                  "-map", "0:a", "-c", "copy", "-disposition:v:0", "attached_pic"});
    MakeMedia(dir / "silentcover.mkv", {"-i", P("bluewide.mp4"), "-i", P("redcover.png"), "-map", "1:v", "-map",
                                        "0:v", "-c", "copy", "-disposition:v:0", "attached_pic"});
    // The silent clip gets silence as long as its picture.
    struct Case { const char* input; const char* size; const char* map; int snapWidth; };
    for (const Case& c : {Case{"twovideo.mp4", "320x240", "-map 0:0 -map 0:2", 50},
                          Case{"cover.mkv", "854x480", "-map 0:1 -map 0:2", 67},
                          Case{"silentcover.mkv", "854x480", "-map 0:1 -map 1:a:0", 67}}) {
        SCOPED_TRACE(c.input);
        const auto check = Conv({P(c.input), "-check"});
        EXPECT_NE(check.out.find("(" + std::string(c.size) + ";"), std::string::npos) << check.out;
        const auto r = Conv({P(c.input), "-conv", "-f", "PAL", "-o", P("described.mpg")});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string log = ReadAll(P("run.log"));
        EXPECT_NE(log.find("- Video: h264 (yuv420p); " + std::string(c.size) + ";"), std::string::npos) << log;
        EXPECT_NE(log.find(c.map), std::string::npos) << log;
        // The whole clip, in the described stream's blue.
        const double seconds = std::stod(Tool("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                                          "default=nw=1:nk=1", P("described.mpg")})
                                             .value_or("0"));
        EXPECT_GT(seconds, 2.5);
        const auto colour = Tool("ffmpeg", {"-v", "error", "-i", P("described.mpg"), "-frames:v", "1", "-vf",
                                            "crop=8:8:356:284,scale=1:1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
        ASSERT_TRUE(colour && colour->size() == 3);
        EXPECT_LT(static_cast<unsigned char>((*colour)[0]), 60) << "red: another stream was converted";
        EXPECT_GT(static_cast<unsigned char>((*colour)[2]), 180) << "not the described stream's blue";
        const std::string audio = Tool("ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries",
                                                   "stream=codec_name", "-of", "default=nw=1:nk=1", P("described.mpg")})
                                      .value_or("");
        EXPECT_EQ(audio, "mp2\n") << "one sound stream";

        // The snapshot: the described stream's shape and colour.
        fs::remove(P("described.png"));
        const auto snap = Conv({P(c.input), "-snap", "-o", P("described.png")});
        ASSERT_EQ(snap.code, 0) << snap.err;
        EXPECT_EQ(Tool("ffprobe", {"-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0",
                                   P("described.png")})
                      .value_or(""),
                  std::to_string(c.snapWidth) + ",38\n");
        const auto snapColour = Tool("ffmpeg", {"-v", "error", "-i", P("described.png"), "-vf", "crop=4:4:20:17,scale=1:1",
                                                "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
        ASSERT_TRUE(snapColour && snapColour->size() == 3);
        EXPECT_LT(static_cast<unsigned char>((*snapColour)[0]), 60);
        EXPECT_GT(static_cast<unsigned char>((*snapColour)[2]), 180);
    }
}

TEST_F(ConvMedia, SnapshotPastTheEndIsAnErrorNotAnOldPicture)
{
    // sd43.mp4 holds 25 frames; an older thumbnail of the same name lies there.
    WriteAll(dir / "late.jpg", ReadAll(dir / "pic.jpg"));
    const auto r = Conv({P("sd43.mp4"), "-snap", "-s", "100", "-o", P("late.jpg")});
    EXPECT_EQ(r.code, 0x0207);
    EXPECT_EQ(r.err, "\n--> ERROR 0x0207 (no picture at start frame 100)\n");
    EXPECT_EQ(r.out.find("--> Done"), std::string::npos);
    EXPECT_FALSE(fs::exists(P("late.jpg")));
    const auto inside = Conv({P("sd43.mp4"), "-snap", "-s", "20", "-o", P("late.jpg")});
    EXPECT_EQ(inside.code, 0) << inside.err;
    EXPECT_TRUE(fs::exists(P("late.jpg")));
}

// The stream with the scrambling bits set ("10") on every packet of one PID.
std::string Scrambled(std::string ts, unsigned pid)
{
    for (std::size_t at = 0; at + 188 <= ts.size(); at += 188) {
        const unsigned packetPid = (static_cast<unsigned char>(ts[at + 1]) & 0x1Fu) << 8 | static_cast<unsigned char>(ts[at + 2]);
        if (packetPid == pid)
            ts[at + 3] = static_cast<char>((static_cast<unsigned char>(ts[at + 3]) & 0x3F) | 0x80);
    }
    return ts;
}

TEST_F(ConvMedia, CheckAcceptsAndRefusesByTheRules)
{
    // What KavroMux refuses in the body of a stream, the check refuses alike.
    const std::string hd = ReadAll(P("hd.ts"));
    WriteAll(P("scrambled.ts"), Scrambled(hd, 0x100));
    WriteAll(P("joined.ts"), hd + ReadAll(P("hd200.ts")));
    // Two clips on one program table, each with its own clock: KavroMux stops where the PCR falls back.
    WriteAll(P("twice.ts"), hd + hd);
    struct Case { std::string input; std::vector<std::string> options; int code; std::string out; std::string err; };
    const std::string refusedHd = "H.264 HD (1280x720; 16:9); AC3";
    const std::string failed = "\n--> ERROR 0x0500 (Check failed: ";
    const Case cases[] = {
        {"scrambled.ts", {}, 0x500, refusedHd, failed + "scrambled packets (PID 0x0100 at packet "},
        {"joined.ts", {}, 0x500, refusedHd, failed + "the program table changes (PMT at packet "},
        {"twice.ts", {}, 0x500, refusedHd, failed + "PCR error; "},
        {"hd.ts", {}, 0, "H.264 HD (1280x720; 16:9); AC3\n\nInput seems to be valid\n\n--> Done\n", ""},
        {"hd.ts", {"-f", "HD1080"}, 0, "H.264 HD (1280x720; 16:9); AC3\n\nInput seems to be valid\n\n--> Done\n", ""},
        {"hd.ts", {"-f", "PAL"}, 0x500, "H.264 HD (1280x720; 16:9); AC3",
         "\n--> ERROR 0x0500 (Check failed: invalid size 1280x720)\n"},
        {"aac.ts", {"-f", "PAL"}, 0x500, "H.264 SD (720x576; 5:4)",
         "\n--> ERROR 0x0500 (Check failed: expected either MPEG-1 Layer 2 audio or AC-3 audio)\n"},
        {"hd.mp4", {}, 0x500, "H.264 (1280x720; 16:9)", "\n--> ERROR 0x0500 (Check failed: wrong container type)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {P(c.input), "-check"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = Conv(args);
        SCOPED_TRACE(c.input);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        // A text that ends in the middle names a packet that depends on the muxer.
        if (c.err.ends_with("\n") || c.err.empty())
            EXPECT_EQ(r.err, c.err);
        else
            EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    }
    for (const char* made : {"scrambled.ts", "joined.ts", "twice.ts"})
        fs::remove(P(made));
}

// A stream followed by 4 GB of zeros (a copy cut off by a full disk, filled
// up to its length) is refused at the byte where its packets end. ffmpeg's
// description reads through the whole file, so this case takes long on its
// own and is kept apart from the quick refusals above.
TEST_F(ConvMedia, CheckRefusesAStreamWhosePacketsEndInZeros)
{
    const std::string hd = ReadAll(P("hd.ts"));
    WriteAll(P("zeros.ts"), hd);
    fs::resize_file(P("zeros.ts"), hd.size() + (std::uintmax_t{4} << 30));  // a sparse file
    const auto r = Conv({P("zeros.ts"), "-check"});
    EXPECT_EQ(r.code, 0x500);
    EXPECT_EQ(r.out, "H.264 HD (1280x720; 16:9); AC3");
    EXPECT_EQ(r.err, "\n--> ERROR 0x0500 (Check failed: TS packet sync lost at byte " + std::to_string(hd.size()) + ")\n");
    fs::remove(P("zeros.ts"));
}

// "-conv" takes what the check takes, whole, and refuses what it refuses with
// the same finding before anything is made: a stream whose program table
// changes would come out as its first clip alone, a scrambled one as noise.
TEST_F(ConvMedia, ConvertRefusesWhatTheCheckRefuses)
{
    const std::string hd = ReadAll(P("hd.ts"));
    WriteAll(P("cv_scrambled.ts"), Scrambled(hd, 0x100));
    WriteAll(P("cv_joined.ts"), hd + ReadAll(P("hd200.ts")));
    const std::string failed = "\n--> ERROR 0x0500 (Check failed: ";
    const struct Case {
        std::string input;
        std::string finding;
    } cases[] = {
        {"cv_scrambled.ts", "scrambled packets (PID 0x0100 at packet "},
        {"cv_joined.ts", "the program table changes (PMT at packet "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const auto check = Conv({P(c.input), "-check"});
        ASSERT_EQ(check.code, 0x500);
        const std::string refusal = check.err.substr(0, check.err.find(')') + 2);
        ASSERT_EQ(refusal.substr(0, failed.size() + c.finding.size()), failed + c.finding) << check.err;
        const std::string output = P(c.input + ".mpg");
        const auto r = Conv({P(c.input), "-conv", "-f", "PAL", "-o", output});
        EXPECT_EQ(r.code, 0x500);
        EXPECT_EQ(r.err.substr(0, refusal.size()), refusal) << "not the check's finding";
        EXPECT_FALSE(fs::exists(output)) << "a part was converted";
        EXPECT_EQ(ReadAll(P("run.log")).find("-f vob"), std::string::npos) << "an encoder ran";
        fs::remove(P(c.input));
    }
    // What the check takes is converted whole: 0.4 s at 25 pictures a second.
    const auto r = Conv({P("hd.ts"), "-conv", "-f", "PAL", "-o", P("hd_ts.mpg")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Probe(P("hd_ts.mpg"), "stream=nb_read_frames", true), "nb_read_frames=10\n");
}

// The check describes and judges the transport stream as KavroMux takes
// it: the last program of the PAT, sound only of the types the devices
// play (MPEG audio carried as private data is none), one picture rate.
TEST_F(ConvMedia, CheckJudgesTheStreamKavroMuxWrites)
{
    const std::vector<std::string> clip = {"-f", "lavfi", "-i", "sine=sample_rate=48000", "-c:v", "libx264", "-preset",
                                           "ultrafast", "-pix_fmt", "yuv420p", "-t", "2"};
    auto withClip = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), clip.begin(), clip.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    MakeMedia(dir / "r25.ts", withClip({"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25"}, {"-c:a", "mp2"}));
    MakeMedia(dir / "r50.ts", withClip({"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=50"}, {"-c:a", "mp2"}));
    WriteAll(dir / "rates.txt", "file '" + P("r25.ts") + "'\nfile '" + P("r50.ts") + "'\n");
    MakeMedia(dir / "rates.ts", {"-f", "concat", "-safe", "0", "-i", P("rates.txt"), "-c", "copy"});
    MakeMedia(dir / "private.m2ts",
              withClip({"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25"}, {"-c:a", "mp2", "-mpegts_m2ts_mode", "1"}));
    MakeMedia(dir / "dvb.ts", withClip({"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25"},
                                       {"-c:a", "ac3", "-mpegts_flags", "system_b"}));
    MakeMedia(dir / "programs.ts",
              {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25",
               "-f", "lavfi", "-i", "sine=sample_rate=48000", "-t", "1", "-map", "0:v", "-map", "1:v", "-map", "2:a",
               "-map", "2:a", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a:0", "mp2",
               "-c:a:1", "ac3", "-program", "title=one:st=0:st=2", "-program", "title=two:st=1:st=3"});
    struct Case { std::string input; int code; std::string out; std::string err; };
    const std::string failed = "\n--> ERROR 0x0500 (Check failed: ";
    const Case cases[] = {
        {"r50.ts", 0, "H.264 HD (1280x720; 16:9); mp2\n\nInput seems to be valid\n\n--> Done\n", ""},
        {"rates.ts", 0x500, "H.264 HD (1280x720; 16:9); mp2", failed + "the frame rate changes ("},
        {"private.m2ts", 0x500, "H.264 HD (1280x720; 16:9); mp2",
         failed + "expected either MPEG-1 Layer 2 audio or AC-3 audio)\n"},
        {"dvb.ts", 0, "H.264 HD (1280x720; 16:9); AC3\n\nInput seems to be valid\n\n--> Done\n", ""},
        {"programs.ts", 0, "H.264 HD (1280x720; 16:9); AC3\n\nInput seems to be valid\n\n--> Done\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const auto r = Conv({P(c.input), "-check"});
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    }
    // What KavroMux would refuse, "-conv" refuses as well.
    const auto r = Conv({P("rates.ts"), "-conv", "-f", "PAL", "-o", P("rates.mpg")});
    EXPECT_EQ(r.code, 0x500);
    const std::string refusal = failed + "the frame rate changes (";
    EXPECT_EQ(r.err.substr(0, refusal.size()), refusal) << r.err;
    EXPECT_FALSE(fs::exists(P("rates.mpg")));
}

TEST_F(ConvMedia, ConvertedStreamPassesTheCheckAndIsCounted)
{
    // MP2 audio at 48 kHz is copied, not encoded again.
    ASSERT_EQ(Conv({P("small.mpg"), "-conv", "-f", "PALw", "-o", P("checked.mpg")}).code, 0);
    EXPECT_NE(ReadAll(P("run.log")).find(" -acodec copy "), std::string::npos);
    auto r = Conv({P("checked.mpg"), "-check", "-f", "PALw", "-d"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with("MPEG2 SD (720x576; DAR 16:9); mp2\n\nInput seems to be valid\n\n--> Done\n")) << r.out;
    EXPECT_NE(ReadAll(P("run.log")).find("File Summary:"), std::string::npos);
    r = Conv({P("checked.mpg"), "-check", "-f", "PAL"});
    EXPECT_EQ(r.code, 0x500);
    EXPECT_EQ(r.err, "\n--> ERROR 0x0500 (Check failed: invalid aspect_ratio_info '3')\n");
    r = Conv({P("checked.mpg"), "-frames"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "5 frames\n--> Done\n");
}

TEST_F(ConvMedia, StillPictureStreamFromJpeg)
{
    const auto r = Conv({P("pic.jpg"), "-still", "-f", "PAL", "-o", P("still.mpg")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Probe(P("still.mpg"), "stream=codec_name,width,height"), "codec_name=mpeg2video\nwidth=720\nheight=576\n");
}

TEST_F(ConvMedia, LogoFromPngWithAlphaHasRequestedSizeAndPosition)
{
    const auto r = Conv({P("alpha.png"), "-logo", "-f", "PAL", "-h", "60", "-left", "100", "-top", "20", "-fi"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string logo = ReadAll(P("alpha.ELG"));
    const LogoHeader h = DecodeLogoHeader(logo);
    EXPECT_EQ(h.magic, 0x4C45);
    EXPECT_EQ(h.flags, 1 + 4);
    EXPECT_EQ(h.height, 60);
    EXPECT_EQ(h.width, 74);  // trunc(60 * 64 / 48 / (16/15)) = 75, even
    EXPECT_EQ(h.left, 92);
    EXPECT_EQ(h.top, 20);
    ASSERT_EQ(logo.size(), 16u + 4u * 74 * 60);
    // The left half is opaque, the right half transparent.
    auto alpha = [&](int x, int y) { return static_cast<std::uint8_t>(logo[16 + 4 * (y * 74 + x) + 2]); };
    EXPECT_EQ(alpha(2, 30), 255);
    EXPECT_EQ(alpha(70, 30), 0);
    EXPECT_FALSE(fs::exists(P("alpha.ELG~tmp.pam")));
}

TEST_F(ConvMedia, LogoFromSixteenBitPngKeepsTheHighBytes)
{
    const auto r = Conv({P("deep.png"), "-logo", "-h", "16", "-o", P("deep.elg")});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string logo = ReadAll(P("deep.elg"));
    const LogoHeader h = DecodeLogoHeader(logo);
    EXPECT_EQ(h.width, 16);
    EXPECT_EQ(h.height, 16);
    ASSERT_EQ(logo.size(), 16u + 4u * 16 * 16);
    // Opaque red: Y' 76, Cb 85, Cr 240.
    EXPECT_EQ(std::string(logo.substr(16, 8)), std::string("\x55\x4C\xFF\x00\xF0\x4C\xFF\x00", 8));
    EXPECT_FALSE(fs::exists(P("deep.elg~tmp_wrk.pam")));
}

TEST_F(ConvMedia, TextLogoRendersThroughConvert)
{
    WriteAll(dir / "my text.txt", "Kavro 100% \\ news\n");
    const auto r = Conv({P("my text.txt"), "-logo", "-f", "PALw", "-h", "40", "-w", "512", "-font_color", "#FFFF00FF",
                         "-shadow_color", "#000000", "-top", "500", "-left", "64"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string logo = ReadAll(P("my text.ELG"));
    const LogoHeader h = DecodeLogoHeader(logo);
    EXPECT_EQ(h.height, 40);
    EXPECT_EQ(h.width, 360);  // 512 square pixels / (1024 / 720)
    EXPECT_EQ(h.top, 500);
    EXPECT_EQ(h.left, 44);
    EXPECT_EQ(logo.size(), 16u + 4u * 360 * 40);
    EXPECT_EQ(Probe(P("my text.ELG.png"), "stream=width,height"), "width=512\nheight=40\n");
    const std::string log = ReadAll(P("run.log"));
    EXPECT_NE(log.find("label:@\"" + P("my text.txt") + "\""), std::string::npos) << log;
    EXPECT_NE(log.find("-resize 360x40! "), std::string::npos) << log;
    EXPECT_NE(log.find(" -font Arial "), std::string::npos) << log;
    // The yellow text is drawn opaque at the left; the right end stays transparent.
    const LogoInk ink = InkOf(logo, 360, 40);
    EXPECT_GT(ink.brightOpaque, 100);
    EXPECT_LT(ink.right, 300);
    EXPECT_EQ(Alpha(logo, 360, 358, 20), 0);
}

TEST_F(ConvMedia, TextLogoFontsAreInstalledFilesOfTheirFamilyWidth)
{
    WriteAll(dir / "mmmm.txt", "mmmm\n");
    struct Case { std::string font; std::string file; int minInk, maxInk; };
    // "m" advances 0.833 em in Arial and its metric twin Liberation Sans,
    // 0.778 em in Times New Roman (Liberation Serif); DejaVu Sans, the
    // fallback of a bare machine, takes 0.974 em (four of them at 36 points
    // ink about 135 pixels).
    const Case cases[] = {
        {"", "Arial", 111, 121},
        {"Times New Roman", "Times New Roman", 103, 113},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args = {P("mmmm.txt"), "-logo", "-h", "40", "-w", "200", "-font_color", "#FFFFFFFF",
                                         "-o", P("mmmm.elg")};
        if (!c.font.empty())
            args.insert(args.end(), {"-font", c.font});
        const auto r = Conv(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string logo = ReadAll(P("mmmm.elg"));
        ASSERT_EQ(logo.size(), 16u + 4u * 200 * 40);
        const LogoInk ink = InkOf(logo, 200, 40);
        EXPECT_GT(ink.brightOpaque, 100);
        EXPECT_GE(ink.right - ink.left + 1, c.minInk);
        EXPECT_LE(ink.right - ink.left + 1, c.maxInk);
        // The log keeps the stored name and tells which file served it.
        const std::string log = ReadAll(P("run.log"));
        const std::string said = "Font '" + c.file + "': ";
        const auto at = log.find(said);
        ASSERT_NE(at, std::string::npos) << log;
        const std::string path = log.substr(at + said.size(), log.find(" (", at) - at - said.size());
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_NE(log.find(" -font " + c.file + " "), std::string::npos) << log;
    }

    const auto unknown = Conv({P("mmmm.txt"), "-logo", "-font", "Kavro No Such Family", "-o", P("none.elg")});
    EXPECT_EQ(unknown.code, 0x1021);
    EXPECT_EQ(unknown.err,
              "\n--> ERROR 0x1021 (while running imagemagick: no installed font matches 'Kavro No Such Family')\n");
    EXPECT_FALSE(fs::exists(P("none.elg")));
}

TEST_F(ConvMedia, TextLogoOnAMachineWithoutTheFontStopsNamingIt)
{
    // A machine with DejaVu only: fontconfig would hand out DejaVu Sans for
    // "Arial"; the program refuses rather than render another width.
    const fs::path conf = dir / "only-dejavu.conf";
    WriteAll(conf, "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>" +
                       (dir / "fc-cache").string() + "</cachedir>\n<include ignore_missing=\"yes\">/etc/fonts/conf.d"
                       "</include>\n</fontconfig>\n");
    WriteAll(dir / "bare.txt", "News\n");
    platform::RunOptions options;
    options.extraEnv = {"FONTCONFIG_FILE=" + conf.string()};
    const auto r = platform::runProcess(fs::path(KAVRO_BIN_DIR) / "tools/conv/KavroConv",
                                        {P("bare.txt"), "-logo", "-l", P("bare.log"), "-o", P("bare.elg")}, options);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->exitCode, 0x1021);
    EXPECT_NE(r->err.find("--> ERROR 0x1021 (while running imagemagick: no installed font matches 'Arial')"),
              std::string::npos)
        << r->err;
    EXPECT_FALSE(fs::exists(P("bare.elg")));
}

TEST_F(ConvMedia, TagsRoundTripOnProgramAndTransportStreams)
{
    fs::copy_file(P("small.mpg"), P("tagged.mpg"), fs::copy_options::overwrite_existing);
    fs::copy_file(P("hd.ts"), P("tagged.ts"), fs::copy_options::overwrite_existing);
    for (const std::string name : {"tagged.mpg", "tagged.ts"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Conv({P(name), "-tag"}).code, 0x600);
        const auto written = Conv({P(name), "-tag", "-write_tag", "4660"});
        ASSERT_EQ(written.code, 0) << written.err;
        const auto read = Conv({P(name), "-tag"});
        EXPECT_EQ(read.code, 0);
        EXPECT_EQ(read.out, "4660\n\n--> Done\n");
        ASSERT_EQ(Conv({P(name), "-tag", "-write_tag", "65535"}).code, 0);
        EXPECT_EQ(Conv({P(name), "-tag"}).out, "65535\n\n--> Done\n");
        EXPECT_NE(Probe(P(name), "stream=codec_name"), "ffprobe failed");
    }
    EXPECT_EQ(ReadAll(P("tagged.ts")).size() % 188, 0u);
    const auto other = Conv({P("hd.mp4"), "-tag"});
    EXPECT_EQ(other.code, 0x602);
}

}  // namespace
