// The program as built, with two runs on one temporary stream (`-t`): a run's
// temporary stream is its own. A run either converts its own input or is
// refused while another run holds the name; it never reports success with
// the other run's picture, and never disturbs the stream of the run that
// holds the name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/FileLock.h"
#include "support/MediaFixtures.h"
#include "support/MuxTestSupport.h"

namespace kavro::mux {
namespace {

using namespace kavro::mux::test;
namespace fs = std::filesystem;

// A picture of one colour, made by ffmpeg.
std::string Picture(const ScratchDir& dir, const std::string& colour)
{
    const std::string path = dir.file(colour + ".png");
    const ProgramRun made = RunProgram(
        "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=" + colour + ":s=320x180", "-frames:v", "1", path});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return path;
}

// The colour of the stream's first picture, as one rgb24 pixel: "red",
// "blue" or a description of what it is.
std::string FirstPictureColour(const std::string& stream)
{
    const ProgramRun r = RunProgram("ffmpeg", {"-v", "error", "-i", stream, "-frames:v", "1", "-vf", "scale=1:1",
                                               "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (r.exitCode != 0 || r.out.size() != 3)
        return "no picture (" + r.err + ")";
    const auto red = static_cast<unsigned char>(r.out[0]);
    const auto blue = static_cast<unsigned char>(r.out[2]);
    if (red > 200 && blue < 60)
        return "red";
    if (blue > 200 && red < 60)
        return "blue";
    return "mixed " + std::to_string(red) + "/" + std::to_string(blue);
}

const char kInUse[] = "--> ERROR 0x0005 (couldn't open temporary file ";

TEST(KavroMuxTemporary, NameHeldByAnotherRunIsRefusedAndLeftAlone)
{
    ScratchDir dir{"tmpheld"};
    const std::string picture = Picture(dir, "red");
    const std::string temporary = dir.file("same.ts");
    WriteAll(temporary, "another run's stream");
    auto held = platform::FileLock::tryLock(temporary, platform::FileLock::Mode::Exclusive);
    ASSERT_TRUE(held.ok()) << held.error().text;

    const ProgramRun r = RunProgram(KavroMuxPath(), {picture, "-o", dir.file("out.ts"), "-t", temporary, "-l",
                                                     dir.file("run.log")});
    EXPECT_EQ(r.exitCode, 0x0005) << r.err;
    EXPECT_NE(r.err.find(std::string(kInUse) + temporary + " (in use by another run))"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir.file("out.ts")));
    EXPECT_EQ(ReadAll(temporary), "another run's stream") << "the other run's stream was touched";
    EXPECT_FALSE(fs::exists(temporary + ".txt")) << "the other run's capture was touched";
    EXPECT_EQ(ReadAll(dir.file("run.log")).find("ffmpeg"), std::string::npos) << "an encoder ran";

    // Once the other run has let go, the name is free again.
    held.value().release();
    const ProgramRun again = RunProgram(KavroMuxPath(), {picture, "-o", dir.file("out.ts"), "-t", temporary});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(FirstPictureColour(dir.file("out.ts")), "red");
    EXPECT_FALSE(fs::exists(temporary)) << "the temporary stream outlived its run";
}

// Two pictures, two runs started together on one `-t`, in a few rounds (the
// second run meets the first at different stages): each run that succeeds
// shows its own picture, each that does not was refused for the name.
TEST(KavroMuxTemporary, TwoRunsOnOneNameEachShowTheirOwnPicture)
{
    ScratchDir dir{"tmptwo"};
    const std::string colours[2] = {"red", "blue"};
    const std::string pictures[2] = {Picture(dir, colours[0]), Picture(dir, colours[1])};
    const std::string temporary = dir.file("same.ts");
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ProgramRun runs[2];
        std::string outputs[2];
        std::thread threads[2];
        for (int i = 0; i < 2; ++i) {
            outputs[i] = dir.file("o_" + colours[i] + std::to_string(round) + ".ts");
            threads[i] = std::thread([&, i] {
                runs[i] = RunProgram(KavroMuxPath(), {pictures[i], "-f", "HD1080", "-o", outputs[i], "-t", temporary,
                                                      "-l", dir.file("l" + colours[i] + ".log")});
            });
        }
        for (auto& t : threads)
            t.join();
        int succeeded = 0;
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(colours[i]);
            if (runs[i].exitCode == 0) {
                ++succeeded;
                EXPECT_NE(runs[i].out.find("frames="), std::string::npos) << runs[i].out;
                EXPECT_EQ(FirstPictureColour(outputs[i]), colours[i]) << "another input's picture";
            } else {
                EXPECT_EQ(runs[i].exitCode, 0x0005) << runs[i].err;
                EXPECT_NE(runs[i].err.find(std::string(kInUse) + temporary + " (in use by another run))"),
                          std::string::npos)
                    << runs[i].err;
                EXPECT_FALSE(fs::exists(outputs[i])) << "a refused run left an output";
            }
        }
        EXPECT_GE(succeeded, 1) << "both runs failed";
        EXPECT_FALSE(fs::exists(temporary)) << "the temporary stream outlived both runs";
        EXPECT_FALSE(fs::exists(temporary + ".txt"));
    }
}

}  // namespace
}  // namespace kavro::mux
