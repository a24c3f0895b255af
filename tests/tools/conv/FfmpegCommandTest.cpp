/*
 * Pins the ffmpeg command lines that BuildFfmpegCommand derives from an input description and the
 * settings. The output name's extension picks the kind of command, PictureFilter supplies the
 * scale, crop and pad steps, and the extra arguments come in as one string. Each command has two
 * forms, the argument list and a log text with quoting and redirections, and the tests compare
 * both. Input and Pal build the common starting values, which the tests then change field by
 * field. PictureFilter reads the adjusted size next to the frame size, so a test either sets it by
 * hand or runs AdjustImage first.
 */
#include "tools/conv/FfmpegCommand.h"

#include "tools/conv/AdjustImage.h"
#include "tools/conv/ErrorReport.h"
#include "ConvTestSupport.h"

#include <gtest/gtest.h>

using namespace kavro::conv;
using kavro::conv::test::CapturedConsole;
using kavro::conv::test::ScratchDir;

namespace {

// The codec and stream fields stay unset, which stands for an input whose streams are not
// described; tests about sound or stream choice fill them in.
InputInfo Input(const std::string& path, std::uint16_t w, std::uint16_t h, double sar = 1.0)
{
    InputInfo in;
    in.path = path;
    in.width = w;
    in.height = h;
    in.sar = sar;
    in.pixelFormat = "yuv420p";
    return in;
}

Settings Pal(bool wide)
{
    Settings s;
    s.width = s.adjustWidth = 720;
    s.height = s.adjustHeight = 576;
    s.dar = wide ? 16.0 / 9.0 : 4.0 / 3.0;
    // The pixel aspect that makes a 720x576 frame show as dar: 576 * 4/3 / 720 = 16/15 for 4:3,
    // and 576 * 16/9 / 720 = 64/45 for 16:9. It is tied to this width, so a test that changes
    // s.width has to compute it again.
    s.par = 576.0 * s.dar / 720.0;
    s.aspectCode = wide ? 3 : 2;
    s.formatSD = s.formatPAL = true;
    return s;
}

// Brackets make the argument boundaries visible: a file name or filter with blanks must stay one
// argument, which a join with blanks could not show.
std::string Join(const std::vector<std::string>& args)
{
    std::string text;
    for (const auto& a : args)
        text += "[" + a + "]";
    return text;
}

}  // namespace

TEST(FfmpegCommand, KindFollowsTheCaseSensitiveExtension)
{
    EXPECT_EQ(FfmpegKindFor("a.txt"), FfmpegKind::Probe);
    EXPECT_EQ(FfmpegKindFor("a.jpg"), FfmpegKind::Picture);
    EXPECT_EQ(FfmpegKindFor("a.pam"), FfmpegKind::Picture);
    EXPECT_EQ(FfmpegKindFor("a.m2v"), FfmpegKind::RawVideo);
    EXPECT_EQ(FfmpegKindFor("a.mpg"), FfmpegKind::ProgramStream);
    EXPECT_FALSE(FfmpegKindFor("a.MPG"));
    // A name shorter than an extension must give no kind either. With no kind, BuildFfmpegCommand
    // returns no command at all, as the next check shows.
    EXPECT_FALSE(FfmpegKindFor("pg"));
    EXPECT_FALSE(BuildFfmpegCommand("ffmpeg", "e.txt", "a.MPG", Input("in.avi", 1, 1), Settings{}, ""));
}

TEST(FfmpegCommand, SeekTimeAndOrdinals)
{
    // Frame n maps to (n + 1) / 25 seconds: 24 gives 25 / 25 = 1 s, 89999 gives 90000 / 25 = 3600
    // s, and 1 gives 2 / 25 = 0.08 s.
    EXPECT_EQ(SeekTime(24), "00:00:01.00");
    EXPECT_EQ(SeekTime(89999), "01:00:00.00");
    EXPECT_EQ(SeekTime(1), "00:00:00.08");
    struct Case { unsigned n; const char* suffix; };
    // 11, 12, 13 and 111 take "th" although they end in 1, 2 or 3, so the last two digits decide
    // before the last one does; 101 is back to "st".
    for (const auto& c : {Case{1, "st"}, Case{2, "nd"}, Case{3, "rd"}, Case{4, "th"}, Case{11, "th"}, Case{12, "th"},
                          Case{13, "th"}, Case{21, "st"}, Case{22, "nd"}, Case{111, "th"}, Case{101, "st"}})
        EXPECT_EQ(OrdinalSuffix(c.n), c.suffix) << c.n;
}

TEST(FfmpegCommand, ProbeCommand)
{
    const auto cmd = BuildFfmpegCommand("/opt/my app/ffmpeg", "x_ffmpeg.txt", "in.mpg~tmp_ffmpeg.txt",
                                        Input("my clip.avi", 0, 0), Settings{}, "");
    ASSERT_TRUE(cmd);
    EXPECT_EQ(Join(cmd->args), "[-y][-i][my clip.avi]");
    // For a probe the .txt output name is itself the target of the redirection, and the second
    // parameter does not show up. The program path holds a blank and is quoted, and the log text
    // then gets a further pair of quotes around the whole line. None of this quoting or
    // redirection enters the arguments.
    EXPECT_EQ(cmd->logText, "\"\"/opt/my app/ffmpeg\" -y -i \"my clip.avi\" >NUL 2>in.mpg~tmp_ffmpeg.txt\"");
}

TEST(FfmpegCommand, ProgramStreamCommandIsPinned)
{
    Settings s = Pal(true);
    s.bitRate = 6000000;
    s.sameAspect = true;
    // A 4:3 picture into 16:9: pillarbox, 768 / (1024 / 720) = 540 output pixels wide.
    const auto cmd = BuildFfmpegCommand("ffmpeg", "o.mpg~tmp_ffmpeg.txt", "o.mpg", Input("in; $(rm).avi", 640, 480), s,
                                        " -acodec mp2 -ac 2 -ab 256k -ar 48000");
    ASSERT_TRUE(cmd);
    // The shell characters in the input name stay inside a single argument, unquoted and
    // unchanged. The pad offset is (720 - 540) / 2 = 90, the one bit rate serves as target,
    // minimum and maximum, and the extra arguments go right before the output name.
    EXPECT_EQ(Join(cmd->args),
              "[-y][-i][in; $(rm).avi][-threads][2][-f][vob][-vcodec][mpeg2video][-bf][2][-flags][ilme][-r][25]"
              "[-sws_flags][lanczos][-vf][scale=540:576:flags=lanczos, pad=720:576:90:0:000000][-aspect][16:9]"
              "[-vb][6000000][-minrate][6000000][-maxrate][6000000][-bufsize][1835008]"
              "[-acodec][mp2][-ac][2][-ab][256k][-ar][48000][o.mpg]");
    EXPECT_EQ(cmd->logText,
              "ffmpeg -y -i \"in; $(rm).avi\" -threads 2 -f vob -vcodec mpeg2video -bf 2 -flags ilme -r 25 -sws_flags "
              "lanczos -vf \"scale=540:576:flags=lanczos, pad=720:576:90:0:000000\" -aspect 16:9 -vb 6000000 -minrate "
              "6000000 -maxrate 6000000 -bufsize 1835008 -acodec mp2 -ac 2 -ab 256k -ar 48000 o.mpg >NUL "
              "2>o.mpg~tmp_ffmpeg.txt");
}

TEST(FfmpegCommand, ProgramStreamOfAClipWithoutSoundGetsSilence)
{
    const Settings s = Pal(false);
    // anullsrc has no end of its own, so -shortest is what lets the output finish with the
    // picture. The explicit maps take the picture from input 0 and the sound from input 1.
    const std::string silence = "[-f][lavfi][-i][anullsrc=channel_layout=stereo:sample_rate=48000][-map][0:V:0][-map][1:a:0]"
                                "[-shortest]";
    // Silence is added when a video codec is known and the audio codec is empty. With both empty
    // nothing is known about the streams, so the command must not claim that sound is missing.
    struct Case { const char* video; const char* audio; bool silent; };
    for (const auto& c : {Case{"h264", "", true}, Case{"h264", "aac", false}, Case{"mpeg2video", "mp2", false},
                          Case{"", "", false}}) {
        InputInfo in = Input("in.mp4", 640, 480);
        in.videoCodec = c.video;
        in.audioCodec = c.audio;
        const auto cmd = BuildFfmpegCommand("ffmpeg", "e.txt", "o.mpg", in, s, " -acodec mp2 -ac 2 -ab 256k -ar 48000");
        ASSERT_TRUE(cmd);
        const std::string args = Join(cmd->args);
        SCOPED_TRACE(std::string(c.video) + "/" + c.audio);
        // The silence is a second input: its options come before the output's.
        EXPECT_EQ(args.starts_with("[-y][-i][in.mp4]" + silence + "[-threads][2][-f][vob]"), c.silent) << args;
        EXPECT_EQ(args.find("anullsrc") != std::string::npos, c.silent) << args;
        EXPECT_EQ(cmd->logText.find(" -f lavfi -i anullsrc=") != std::string::npos, c.silent) << cmd->logText;
    }
}

// Every command that reads a picture takes the streams the description
// names, each in the log text as in the arguments.
TEST(FfmpegCommand, EveryPictureCommandTakesTheDescribedStreams)
{
    Settings s = Pal(false);
    InputInfo in = Input("in.mkv", 854, 480);
    in.videoCodec = "h264";
    in.videoStream = "0:1";
    struct Case { const char* output; bool still; const char* audio; const char* maps; };
    // A program stream maps picture and sound, with the silent second input in place of a missing
    // sound stream; the raw video and picture outputs map the picture alone. A described stream
    // "0:1" replaces the general 0:V:0.
    for (const Case& c : {Case{"o.mpg", false, "aac", "[-map][0:1][-map][0:2][-threads]"},
                          Case{"o.mpg", false, "", "[-map][0:1][-map][1:a:0][-shortest]"},
                          Case{"t.m2v", true, "aac", "[-i][in.mkv][-map][0:1][-f][rawvideo]"},
                          Case{"o.jpg", false, "aac", "[-i][in.mkv][-map][0:1][-vf]"}}) {
        SCOPED_TRACE(std::string(c.output) + "/" + c.audio);
        in.audioCodec = c.audio;
        in.audioStream = *c.audio ? "0:2" : "";
        s.doStill = c.still;
        const auto cmd = BuildFfmpegCommand("ffmpeg", "e.txt", c.output, in, s, "");
        ASSERT_TRUE(cmd);
        EXPECT_NE(Join(cmd->args).find(c.maps), std::string::npos) << Join(cmd->args);
        EXPECT_NE(cmd->logText.find(" -map 0:1"), std::string::npos) << cmd->logText;
    }
}

TEST(FfmpegCommand, RawVideoCommandQuantiserWinsOverBitRate)
{
    Settings s = Pal(false);
    s.formatHD = true;
    s.bitRate = 1000;
    s.doStill = true;
    s.startFrame = 24;
    s.sameAspect = true;
    struct Case { double q; const char* text; };
    // The quantiser is written with at most one decimal and without a trailing ".0": 4 stays "4"
    // and 3.14159 becomes "3.1". It sets both -qmin and -qmax, and the bit rate of 1000 set above
    // must not appear.
    for (const auto& c : {Case{4, "4"}, Case{12.5, "12.5"}, Case{2.5, "2.5"}, Case{3.14159, "3.1"}, Case{31.234, "31.2"}}) {
        s.quantiser = c.q;
        const auto cmd = BuildFfmpegCommand("ffmpeg", "e.txt", "t.m2v", Input("in.png", 720, 576), s, "");
        ASSERT_TRUE(cmd);
        const std::string q = c.text;
        // The square-pixel 720x576 input needs 720 / (16/15) = 675 columns in this frame, and the
        // pad offset 45 / 2 is cut to 22. The seek stands before -i, so it applies to the input.
        EXPECT_EQ(Join(cmd->args), "[-y][-ss][00:00:01.00][-i][in.png][-f][rawvideo][-vcodec][mpeg2video]"
                                   "[-vf][scale=675:576:flags=lanczos, pad=720:576:22:0:000000][-qmin][" + q + "][-qmax][" + q + "]"
                                   "[-pix_fmt][yuv420p][-r][25][-flags][ilme][-top][1][-vframes][1]"
                                   "[-aspect][4:3][-an][t.m2v]");
    }
    // A quantiser of 0 means none is set, so the bit rate options come back. Without doStill the
    // single-frame limit goes and the B-frame option appears.
    s.quantiser = 0;
    s.doStill = false;
    const auto cmd = BuildFfmpegCommand("ffmpeg", "e.txt", "t.m2v", Input("in.png", 720, 576), s, "");
    EXPECT_TRUE(cmd->logText.starts_with("ffmpeg -y -ss 00:00:01.00 -i in.png ")) << cmd->logText;
    EXPECT_NE(cmd->logText.find(" -vb 1000 -minrate 1000 -maxrate 1000 -bufsize 9781248 -pix_fmt yuv420p -r 25 "
                                "-flags ilme -top 1 -bf 2 -flags ilme -aspect 4:3 -an t.m2v"),
              std::string::npos)
        << cmd->logText;
    // Extra arguments for raw video replace the built options: seek, filter, rates and aspect all
    // vanish, although startFrame is still 24. Just -an and the output name follow them.
    const auto extra = BuildFfmpegCommand("ffmpeg", "e.txt", "t.m2v", Input("in.png", 720, 576), s, " -vcodec copy");
    EXPECT_EQ(Join(extra->args), "[-y][-i][in.png][-vcodec][copy][-an][t.m2v]");
}

TEST(FfmpegCommand, PictureCommandWithPreScaling)
{
    Settings s;
    s.logoMode = true;
    s.width = s.adjustWidth = 50;
    s.height = s.adjustHeight = 38;
    s.par = 1.0;
    const auto cmd = BuildFfmpegCommand("ffmpeg", "e.txt", "thumb.jpg", Input("big.png", 1920, 1440), s, "");
    // The large input is reduced in two steps, first to 1/32 of each side (1920 / 32 = 60, 1440 /
    // 32 = 45) and then to the target. The 64x64 inputs below go to 50x38 in one.
    EXPECT_EQ(Join(cmd->args), "[-y][-i][big.png][-vf][scale=60:45:flags=lanczos, scale=50:38:flags=lanczos]"
                               "[-f][image2][-vframes][1][-an][thumb.jpg]");
    InputInfo deep = Input("deep.png", 64, 64);
    // A .pam output names its pixel format: rgba64be is carried over from the input, while the
    // yuv420p input further down becomes rgba. The .jpg above gets no -pix_fmt.
    deep.pixelFormat = "rgba64be";
    const auto pam = BuildFfmpegCommand("ffmpeg", "e.txt", "w.pam", deep, s, "");
    EXPECT_EQ(Join(pam->args), "[-y][-i][deep.png][-vf][scale=50:38:flags=lanczos][-f][image2][-vframes][1][-an]"
                               "[-pix_fmt][rgba64be][w.pam]");
    s.width = 0;
    const auto noFilter = BuildFfmpegCommand("ffmpeg", "e.txt", "w.pam", Input("a.png", 64, 64), s, "");
    EXPECT_EQ(Join(noFilter->args), "[-y][-i][a.png][-f][image2][-vframes][1][-an][-pix_fmt][rgba][w.pam]");
}

TEST(PictureFilter, RulesOfTheAdaptation)
{
    Settings s = Pal(false);  // 4:3, par 16/15
    // 16:9 into 4:3, letterbox: 720 x (720*720/1280) * 16/15 = 432 (exactly, not a hair below).
    EXPECT_EQ(PictureFilter(Input("a", 1280, 720), s), "scale=720:432:flags=lanczos, pad=720:576:0:72:000000");
    // Crop: full height, wider picture cut to 720.
    s.crop = true;
    s.borderColour = 0x00FF00;
    // At full height the 16:9 picture is 1024 square pixels wide, 1024 / (16/15) = 960 columns.
    // Cropping leaves nothing to pad, so the border colour does not show until the next case.
    EXPECT_EQ(PictureFilter(Input("a", 1280, 720), s), "scale=960:576:flags=lanczos ,crop=720:576");
    // Border: active area 700x556, pad with the border colour.
    s.crop = false;
    s.sameAspect = true;
    s.adjustWidth = 700;
    s.adjustHeight = 556;
    // The offsets centre the picture in the whole frame, not in the active area: (720 - 694) / 2 =
    // 13 and (576 - 556) / 2 = 10.
    EXPECT_EQ(PictureFilter(Input("a", 640, 480), s), "scale=694:556:flags=lanczos, pad=720:576:13:10:00ff00");
    // No frame size, or an input without a picture: no filter.
    EXPECT_EQ(PictureFilter(Input("a", 0, 0), s), "");
    s.width = 0;
    EXPECT_EQ(PictureFilter(Input("a", 640, 480), s), "");
}

// A border the options let through can still leave the fitted picture no column: the run stops with the
// border's error instead of handing ffmpeg a size of 0, which it reads as "keep the input's size".
TEST(PictureFilter, BorderThatLeavesTheFittedPictureNoColumnStops)
{
    CapturedConsole console;
    Settings s = Pal(false);
    // A log that can be opened is needed here: with an empty name the 0x1010 warning would join
    // the captured text and break the exact comparison below.
    s.logFile = (ScratchDir() / "log").string();
    s.width = 352;  // half resolution
    s.par = 576.0 * s.dar / 352.0;
    s.border = 287;
    // AdjustImage turns the border into the adjusted size that PictureFilter reads, so it has to
    // run after width, par and border are set. 576 - 2 * 287 leaves 2 lines, and the assertion
    // makes sure this edge is really reached.
    AdjustImage(Input("a", 768, 576), s);
    ASSERT_EQ(s.adjustHeight, 2);
    try {
        PictureFilter(Input("a", 768, 576), s);
        FAIL() << "no stop";
    } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.code, kErrBorderTooWide);
    }
    EXPECT_EQ(console.err.str(), "\n--> ERROR 0x0107 (border leaves no picture: 287px in 352x576)\n");
    // One border pixel less leaves a picture of its own.
    s.border = 280;
    // The adjusted size still belongs to the old border until this call; by the same sum, 576 - 2
    // * 280 leaves 16 lines. The two searches below rule out a zero width and a zero height, and
    // the pad must still span the full 352x576.
    AdjustImage(Input("a", 768, 576), s);
    const std::string filter = PictureFilter(Input("a", 768, 576), s);
    EXPECT_EQ(filter.find("scale=0"), std::string::npos) << filter;
    EXPECT_EQ(filter.find(":0:flags"), std::string::npos) << filter;
    EXPECT_NE(filter.find("pad=352:576:"), std::string::npos) << filter;
}

TEST(SplitArguments, BlanksSeparateQuotesGroup)
{
    EXPECT_EQ(SplitArguments(" -acodec copy"), (std::vector<std::string>{"-acodec", "copy"}));
    // Quotes are removed and the blank between them is kept. Leading and doubled blanks yield no
    // empty arguments, which matters because the callers' extra strings start with a blank.
    EXPECT_EQ(SplitArguments(" -i \"a b.png\"  -x"), (std::vector<std::string>{"-i", "a b.png", "-x"}));
    EXPECT_TRUE(SplitArguments("").empty());
}

TEST(PictureFilter, PadAlwaysFillsTheFrame)
{
    // A visible area one line short of the frame still gets the pad step.
    Settings s = Pal(false);
    s.logoMode = true;
    s.adjustHeight = 575;
    // The spare line is too little for an offset, since (576 - 575) / 2 is cut to 0, yet without
    // the pad step the output would be 575 lines high. At 576 the scaled picture fills the frame
    // and the step is dropped.
    EXPECT_EQ(PictureFilter(Input("a", 720, 576), s), "scale=720:575:flags=lanczos, pad=720:576:0:0:000000");
    s.adjustHeight = 576;
    EXPECT_EQ(PictureFilter(Input("a", 720, 576), s), "scale=720:576:flags=lanczos");
}
