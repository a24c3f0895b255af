/*
 * Feeds ffmpeg's printed stream description to ParseProbeOutput, from stored captures or from text
 * put together here, and compares what comes back. The parser fills an InputInfo, returns
 * ProbeFindings for picture and sound, and reports trouble either as console text or by throwing
 * RunStopped; the tests watch these ways out together. Each parse gets its own InputInfo and
 * Settings, so no value can carry over from an earlier text. The last test checks the step from
 * clock text to a count of frames by itself.
 */
#include "tools/conv/ProbeParser.h"

#include "ConvTestSupport.h"
#include "tools/conv/ErrorReport.h"

using namespace kavro::conv;
using namespace kavro::conv::test;

namespace {

std::string Fixture(const std::string& name)
{
    return ReadAll(std::string(KAVRO_TEST_DATA) + "/conv/probe/" + name);
}

// Rows fill this by position, so the field order must match the table: swapping two neighbours of
// one type, such as dar and sar, would still compile and only show as failed comparisons.
struct Expected {
    const char* file;
    const char* container;
    const char* videoCodec;
    const char* pixelFormat;
    int width, height;
    const char* aspectText;
    double dar, sar, frameRate;
    // Does not depend on a frame rate read from the text: the MP3 row expects 26 here beside a
    // frameRate of 0.
    int durationFrames;
    const char* audioCodec;
    int sampleRate;
    // Whether a stream counts as found, which is not the same as its codec being known: the HEVC
    // row expects "h265" with video false and a size of 0x0.
    bool video, audio;
};

}  // namespace

TEST(ProbeParser, CapturedOutputsOfDebianAndOlderBuilds)
{
    // 720x576 shown at 16:9 has pixels of (16/9) * (576/720) = 64/45, the sar of both MPEG rows.
    // The image2 row has no aspect text, so its dar is width over height, 1920/1080, with sar 1.
    const Expected cases[] = {
        {"ffmpeg51_a_png.txt", "png_pipe", "png", "rgb24", 64, 48, "4:3", 4.0 / 3, 1, 25, 0, "", 0, true, false},
        {"ffmpeg51_a_jpg.txt", "jpeg_pipe", "mjpeg", "yuvj444p", 64, 48, "4:3", 4.0 / 3, 1, 25, 0, "", 0, true, false},
        {"ffmpeg51_deep_png.txt", "png_pipe", "png", "rgba64be", 32, 32, "1:1", 1, 1, 25, 0, "", 0, true, false},
        {"ffmpeg51_hd_mp4.txt", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "yuv444p", 1280, 720, "16:9", 16.0 / 9, 1, 25, 50,
         "aac", 44100, true, true},
        // A phone's clip, coded 1280x720 and shown turned by a quarter: ffmpeg hands over upright frames.
        {"ffmpeg51_phone_mp4.txt", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "yuv420p", 720, 1280, "9:16", 9.0 / 16, 1, 25, 25,
         "aac", 48000, true, true},
        {"ffmpeg51_ps_mpg.txt", "mpeg", "mpeg2video", "yuv420p", 720, 576, "16:9", 16.0 / 9, 64.0 / 45, 25, 25, "mp2",
         48000, true, true},
        // The service name carries "version 9 Stream #0:7: Video: ... 9999x9999": never read.
        {"ffmpeg51_ts_ts.txt", "mpegts", "h264", "yuv444p", 320, 240, "4:3", 4.0 / 3, 1, 25, 25, "ac3", 48000, true,
         true},
        {"ffmpeg51_a_mp3.txt", "mp3", "", "", 0, 0, "", 0, 0, 0, 26, "mp3", 44100, false, true},
        {"older_build_ps.txt", "mpeg", "mpeg2video", "yuv420p", 720, 576, "16:9", 16.0 / 9, 64.0 / 45, 25, 2086, "mp2",
         48000, true, true},
        {"older_build_ts_hevc.txt", "mpegts", "h265", "", 0, 0, "", 0, 0, 0, 90001, "ac3", 48000, false, true},
        // image2: the scan ends after the picture's stream; the audio line is not read.
        {"older_build_image2.txt", "image2", "mjpeg", "yuvj420p", 1920, 1080, "", 1920.0 / 1080, 1, 25, 1, "", 0, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CapturedConsole console;
        // Fresh for each row: the empty strings and zeros expected for a missing picture would
        // otherwise meet values left by the row before.
        InputInfo input;
        Settings settings;
        const ProbeFindings found = ParseProbeOutput(Fixture(c.file), input, settings);
        EXPECT_EQ(input.container, c.container);
        EXPECT_EQ(input.videoCodec, c.videoCodec);
        EXPECT_EQ(input.pixelFormat, c.pixelFormat);
        EXPECT_EQ(input.width, c.width);
        EXPECT_EQ(input.height, c.height);
        EXPECT_EQ(input.aspectText, c.aspectText);
        // Ratios are compared within a few units in the last place, since the same ratio reached
        // by another order of arithmetic may round differently.
        EXPECT_DOUBLE_EQ(input.dar, c.dar);
        EXPECT_DOUBLE_EQ(input.sar, c.sar);
        EXPECT_DOUBLE_EQ(input.frameRate, c.frameRate);
        EXPECT_EQ(input.durationFrames, c.durationFrames);
        EXPECT_EQ(input.audioCodec, c.audioCodec);
        EXPECT_EQ(input.sampleRate, c.sampleRate);
        EXPECT_EQ(found.videoFound, c.video);
        EXPECT_EQ(found.audioFound, c.audio);
        // A parse that succeeds must also be silent. The capture is made anew for each row, so
        // text found here belongs to this fixture.
        EXPECT_EQ(console.err.str(), "");
    }
}

// Of several video streams one is described, and named for the conversion
// with the first sound stream: the first that is no attached picture and no
// one-picture track beside a clip (a cover that Matroska keeps as an ordinary
// track: a picture codec, or a length under a second).
TEST(ProbeParser, TheDescribedStreamsAreNamed)
{
    // The version line has to lead the text: without it the parser stops with 0x0210, as
    // WrongBuildAndForeignTextStop shows for a bare Input line.
    const std::string head = "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n";
    const std::string mp4 = head + "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'x.mp4':\n"
                                   "  Duration: 00:00:06.00, start: 0.000000, bitrate: 2893 kb/s\n";
    // The 6.08 seconds here are the whole file's. The length that marks a one-picture track is the
    // DURATION line under its own stream.
    const std::string mkv = head + "Input #0, matroska,webm, from 'x.mkv':\n"
                                   "  Duration: 00:00:06.08, start: 0.059000, bitrate: 142 kb/s\n";
    const std::string small = "yuv420p(progressive), 320x240 [SAR 1:1 DAR 4:3], 36 kb/s, 25 fps, 25 tbr, 12800 tbn";
    // Larger than small, of a higher bit rate and, in the first case, marked default. The small
    // stream ahead of it is still the one expected there, so order decides and not quality.
    const std::string wide = "yuv420p(progressive), 1280x720 [SAR 1:1 DAR 16:9], 2774 kb/s, 25 fps, 25 tbr, 12800 tbn";
    // Carries the fixed index 0:1, so a case puts one stream, 0:0, before it; sound2 then follows
    // as 0:2.
    const std::string clip = "  Stream #0:1: Video: h264 (High), yuv420p(progressive), 854x480 [SAR 1:1 DAR 427:240], "
                             "25 fps, 25 tbr, 1k tbn (default)\n    Metadata:\n      DURATION        : 00:00:06.080000000\n";
    const std::string sound2 = "  Stream #0:2: Audio: aac (LC), 48000 Hz, mono, fltp (default)\n    Metadata:\n"
                               "      DURATION        : 00:00:06.080000000\n";
    // An empty video or audio means that no stream name is expected, either because the text has
    // no sound stream or because a picture file needs no names.
    struct Case { const char* name; std::string text; int width, height; const char* video, *audio, *codec; };
    // The covers are passed over for different reasons: the PNG has both a picture codec and a
    // length of 0.12 s, the first H.264 track only its 0.04 s, and the JPEG without a length only
    // its codec. Such a stream is still taken when nothing better is there, as the attached cover
    // of the MP3 and the lone clip of 0.5 s show.
    const Case cases[] = {
        {"two ordinary video streams: the first", mp4 +
             "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), " + small + "\n"
             "  Stream #0:1[0x2](und): Video: h264 (High) (avc1 / 0x31637661), " + wide + " (default)\n"
             "  Stream #0:2[0x3](und): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, mono, fltp, 69 kb/s (default)\n",
         320, 240, "0:0", "0:2", "h264"},
        {"sound between the pictures", mp4 +
             "  Stream #0:0[0x1](und): Audio: mp2, 48000 Hz, stereo, fltp, 192 kb/s (default)\n"
             "  Stream #0:1[0x2](und): Video: h264 (High) (avc1 / 0x31637661), " + wide + "\n"
             "  Stream #0:2[0x3](und): Audio: aac (LC), 44100 Hz, mono, fltp, 69 kb/s\n"
             "  Stream #0:3[0x4](und): Video: h264 (High) (avc1 / 0x31637661), " + small + "\n",
         1280, 720, "0:1", "0:0", "h264"},
        {"a PNG cover as the first track", mkv +
             "  Stream #0:0: Video: png (MPNG / 0x474E504D), rgb24(pc), 500x500 [SAR 1:1 DAR 1:1], 25 fps, 25 tbr, 1k tbn\n"
             "    Metadata:\n      DURATION        : 00:00:00.120000000\n" + clip + sound2,
         854, 480, "0:1", "0:2", "h264"},
        {"a one-picture H.264 track first", mkv +
             "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 500x500 [SAR 1:1 DAR 1:1], 25 fps, 25 tbr, 1k tbn\n"
             "    Metadata:\n      DURATION        : 00:00:00.040000000\n" + clip,
         854, 480, "0:1", "", "h264"},
        {"a JPEG cover without a length first", mkv +
             "  Stream #0:0: Video: mjpeg (Baseline), yuvj420p(pc, bt470bg/unknown/unknown), 500x500, 25 fps, 25 tbr, 1k tbn\n" +
             clip + sound2,
         854, 480, "0:1", "0:2", "h264"},
        {"an attached cover first", mp4 +
             "  Stream #0:0[0x0]: Video: mjpeg (Baseline), yuvj420p(pc, bt470bg/unknown/unknown), 500x500, 90k tbr, 90k tbn (attached pic)\n"
             "  Stream #0:1[0x2](und): Video: h264 (High) (avc1 / 0x31637661), " + small + "\n"
             "  Stream #0:2[0x3](und): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, mono, fltp, 69 kb/s (default)\n",
         320, 240, "0:1", "0:2", "h264"},
        {"a sound file's cover is its picture", head + "Input #0, mp3, from 'x.mp3':\n"
             "  Duration: 00:05:00.00, start: 0.025057, bitrate: 128 kb/s\n"
             "  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n"
             "  Stream #0:1: Video: png, rgb24(pc), 600x600, 90k tbr, 90k tbn (attached pic)\n",
         600, 600, "0:1", "0:0", "png"},
        {"only a short clip: it is the picture", mkv +
             "  Stream #0:0: Video: h264 (High), " + small + "\n    Metadata:\n      DURATION        : 00:00:00.500000000\n",
         320, 240, "0:0", "", "h264"},
        {"a transport stream: its streams by their PID", ReadAll(std::string(KAVRO_TEST_DATA) + "/conv/probe/ffmpeg51_ts_ts.txt"),
         320, 240, "0:i:0x100", "0:i:0x101", "h264"},
        {"a picture file needs no names", ReadAll(std::string(KAVRO_TEST_DATA) + "/conv/probe/ffmpeg51_a_png.txt"),
         64, 48, "", "", "png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedConsole console;
        InputInfo input;
        Settings settings;
        const ProbeFindings found = ParseProbeOutput(c.text, input, settings);
        EXPECT_TRUE(found.videoFound);
        EXPECT_EQ(input.width, c.width);
        EXPECT_EQ(input.height, c.height);
        EXPECT_EQ(input.videoCodec, c.codec);
        EXPECT_EQ(input.videoStream, c.video);
        // The sound is chosen apart from the picture's place: in "sound between the pictures" it
        // is 0:0, ahead of the picture 0:1, and not the aac stream 0:2 that follows it.
        EXPECT_EQ(input.audioStream, c.audio);
        EXPECT_EQ(console.err.str(), "");
    }
}

TEST(ProbeParser, WrongBuildAndForeignTextStop)
{
    struct Case { std::string text; std::uint16_t code; };
    // A build whose version is not accepted stops with 0x1002; text without a version line, empty
    // text included, stops with 0x0210.
    const Case cases[] = {
        {Fixture("other_build.txt"), 0x1002},
        {"Input #0, mpeg, from 'x':\n", 0x0210},
        {"", 0x0210},
    };
    for (const auto& c : cases) {
        CapturedConsole console;
        InputInfo input;
        Settings settings;
        settings.logFile = (ScratchDir() / "log").string();
        try {
            ParseProbeOutput(c.text, input, settings);
            // Without this a normal return would skip the catch block and the case would pass
            // unchecked. The code prints in decimal, so 0x1002 reads as 4098.
            ADD_FAILURE() << "no stop for " << c.code;
        } catch (const RunStopped& stop) {
            // Only RunStopped is caught; another exception leaves the loop and fails the test,
            // with the remaining cases not run.
            EXPECT_EQ(stop.code, c.code);
        }
    }
    // The same older build text is accepted once its version is in the list.
    CapturedConsole console;
    InputInfo input;
    Settings settings;
    settings.acceptedFfmpegVersions = {"4.4"};
    // There is no try here, so a stop would escape and fail the test. The width checked next shows
    // that parsing went on past the version to the stream's line.
    ParseProbeOutput(Fixture("other_build.txt"), input, settings);
    EXPECT_EQ(input.width, 64);
}

// A video line without a frame rate gives a message and a normal return, unlike the stops above.
// Codec and width are filled in while videoFound stays false, so a caller must go by the findings
// and not by a codec being set.
TEST(ProbeParser, MissingFrameRateIsAWarning)
{
    CapturedConsole console;
    InputInfo input;
    Settings settings;
    settings.logFile = (ScratchDir() / "log").string();
    const ProbeFindings found = ParseProbeOutput(Fixture("no_tbr.txt"), input, settings);
    EXPECT_FALSE(found.videoFound);
    EXPECT_EQ(input.videoCodec, "rawvideo");
    EXPECT_EQ(input.width, 64);
    // The whole captured text is compared, so a missing leading line break or a second message
    // would fail as well.
    EXPECT_EQ(console.err.str(), "\n--> ERROR 0x0203 (unknown frame rate)\n");
}

TEST(ProbeParser, DurationToFrames)
{
    struct Case { const char* text; int frames; };
    // Frames are 25 to the second with the fraction dropped: 00:01:23.45 is 83.45 * 25 = 2086.25
    // and gives 2086, 0.03 s is 0.75 and gives 0, and 0.04 s is just 1. "N/A" and empty text give
    // 0. A bare "1" gives 1 and not 25, so it is not taken as seconds.
    for (const auto& c : {Case{"01:00:00.00", 90000}, Case{"00:01:23.45", 2086}, Case{"00:00:00.03", 0},
                          Case{"00:00:00.04", 1}, Case{"N/A", 0}, Case{"", 0}, Case{"1", 1}})
        EXPECT_EQ(DurationToFrames(c.text, 0), c.frames) << c.text;
}
