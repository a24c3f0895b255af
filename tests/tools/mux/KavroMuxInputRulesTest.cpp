// The program as built, on transport streams a player reads but a device
// would play wrongly: a picture rate that changes within the stream is
// refused (announced at one rate, it would play longer or shorter than
// counted); MPEG audio carried as private data is not relabelled AC-3 (no
// decoder could play it), while AC-3 described as such stays AC-3; of two
// programs the last one the PAT lists is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/MediaFixtures.h"
#include "support/MuxTestSupport.h"

namespace kavro::mux {
namespace {

using namespace kavro::mux::test;
namespace fs = std::filesystem;

// Makes `name` in the folder with ffmpeg; its path.
std::string Made(const ScratchDir& dir, const std::string& name, std::vector<std::string> args)
{
    std::vector<std::string> all = {"-v", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(dir.file(name));
    const ProgramRun r = RunProgram("ffmpeg", all);
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
    return dir.file(name);
}

std::vector<std::string> H264Clip(const std::string& rate, const std::string& size, const std::string& seconds,
                                  const std::string& audio)
{
    return {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + rate, "-f", "lavfi", "-i",
            "sine=sample_rate=48000", "-t", seconds, "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
            "-c:a", audio};
}

TEST(KavroMuxInputRules, PictureRateThatChangesIsRefused)
{
    ScratchDir dir{"rate"};
    const std::string at25 = Made(dir, "a25.ts", H264Clip("25", "176x144", "2", "mp2"));
    const std::string at50 = Made(dir, "b50.ts", H264Clip("50", "176x144", "2", "mp2"));
    WriteAll(dir.file("list.txt"), "file '" + at25 + "'\nfile '" + at50 + "'\n");
    // One clock, the same PIDs: only the rate changes.
    const std::string joined =
        Made(dir, "joined.ts", {"-f", "concat", "-safe", "0", "-i", dir.file("list.txt"), "-c", "copy"});

    const struct Case {
        std::string input;
        int code;
        std::string result;  // the standard output of a success
    } cases[] = {
        {at25, 0, "frames=50 fps=25"},
        {at50, 0, "frames=100 fps=50"},
        {joined, 0x0201, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string output = dir.file("out.ts");
        fs::remove(output);
        const ProgramRun r = RunProgram(KavroMuxPath(), {c.input, "-o", output, "-l", dir.file("run.log")});
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        if (c.code == 0) {
            EXPECT_EQ(r.out, c.result);
            EXPECT_TRUE(fs::exists(output));
        } else {
            EXPECT_NE(r.err.find("--> ERROR 0x0201 (TS is invalid; the frame rate changes (150 pictures at 25.000 fps"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(fs::exists(output)) << "a stream announced at the wrong length";
        }
    }
}

TEST(KavroMuxInputRules, PrivateDataIsAc3OnlyWhenDescribedSo)
{
    ScratchDir dir{"private"};
    std::vector<std::string> mp2AsPrivate = H264Clip("25", "176x144", "1", "mp2");
    mp2AsPrivate.insert(mp2AsPrivate.end(), {"-mpegts_m2ts_mode", "1"});
    std::vector<std::string> dvbAc3 = H264Clip("25", "176x144", "1", "ac3");
    dvbAc3.insert(dvbAc3.end(), {"-mpegts_flags", "system_b"});
    const struct Case {
        std::string input;
        std::string audio;  // ffprobe's codec of the output's sound; empty: none
    } cases[] = {
        {Made(dir, "mp2.m2ts", mp2AsPrivate), ""},
        {Made(dir, "dvb_ac3.ts", dvbAc3), "ac3"},
        {Fixture("h264_ac3.ts"), "ac3"},
        {Fixture("h264_mp2.ts"), "mp2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string output = dir.file("out.ts");
        const ProgramRun r = RunProgram(KavroMuxPath(), {c.input, "-o", output, "-l", dir.file("run.log")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Probe(output, "a", "stream=codec_name"), c.audio);
        if (c.audio.empty()) {
            EXPECT_EQ(ReadAll(dir.file("run.log")).find("audio: ac3"), std::string::npos);
        }
    }
}

TEST(KavroMuxInputRules, LastProgramOfThePatIsWritten)
{
    ScratchDir dir{"programs"};
    const std::string two = Made(
        dir, "two.ts",
        {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i", "testsrc=size=352x288:rate=25",
         "-f", "lavfi", "-i", "sine=sample_rate=48000", "-t", "1", "-map", "0:v", "-map", "1:v", "-map", "2:a", "-map",
         "2:a", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a:0", "mp2", "-c:a:1", "ac3",
         "-program", "title=one:st=0:st=2", "-program", "title=two:st=1:st=3"});
    const std::string output = dir.file("out.ts");
    const ProgramRun r = RunProgram(KavroMuxPath(), {two, "-o", output});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Probe(output, "v", "stream=width"), "352");
    EXPECT_EQ(Probe(output, "a", "stream=codec_name"), "ac3");
}

}  // namespace
}  // namespace kavro::mux
