// The program as built, with two runs on one temporary stream (`-t`): a run's
// temporary stream is its own. A run either converts its own input or is
// refused while another run holds the name; it never reports success with
// the other run's picture, and never disturbs the stream of the run that
// holds the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/shared/TemporaryHold.h"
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
    // Another run holds the name and has written its stream under it.
    auto held = tools::TemporaryHold::Take(temporary, {temporary});
    ASSERT_TRUE(held.held()) << held.reason();
    WriteAll(temporary, "another run's stream");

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
    fs::remove(temporary);
    held.Release();
    const ProgramRun again = RunProgram(KavroMuxPath(), {picture, "-o", dir.file("out.ts"), "-t", temporary});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(FirstPictureColour(dir.file("out.ts")), "red");
    EXPECT_FALSE(fs::exists(temporary)) << "the temporary stream outlived its run";
}

std::string KavroConvPath()
{
    return std::string(KAVRO_BIN_DIR) + "/tools/conv/KavroConv";
}

// The names in the folder, hidden ones too.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// KavroMux and KavroConv take one and the same hold on a "-t" name: a name
// held by a run of either is refused by both, before anything is written,
// and what the holder has there stays as it is.
TEST(KavroMuxTemporary, KavroMuxAndKavroConvKeepOffEachOthersName)
{
    ScratchDir dir{"tmpshared"};
    const std::string picture = Picture(dir, "red");
    const std::string temporary = dir.file("shared");
    auto held = tools::TemporaryHold::Take(temporary, {temporary, temporary + "_ffmpeg.txt"});
    ASSERT_TRUE(held.held()) << held.reason();
    WriteAll(temporary, "the holder's file");
    const ProgramRun mux = RunProgram(KavroMuxPath(), {picture, "-o", dir.file("m.ts"), "-t", temporary, "-l",
                                                       dir.file("m.log")});
    EXPECT_EQ(mux.exitCode, 0x0005) << mux.err;
    EXPECT_NE(mux.err.find(std::string(kInUse) + temporary + " (in use by another run))"), std::string::npos)
        << mux.err;
    const ProgramRun conv = RunProgram(KavroConvPath(), {picture, "-still", "-f", "PAL", "-o", dir.file("c.mpg"),
                                                         "-t", temporary, "-l", dir.file("c.log")});
    EXPECT_EQ(conv.exitCode, 0x0403) << conv.err;
    EXPECT_NE(conv.err.find("--> ERROR 0x0403 (couldn't open temporal video file '" + temporary +
                            "': in use by another run)"),
              std::string::npos)
        << conv.err;
    EXPECT_EQ(ReadAll(temporary), "the holder's file");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".shared.hold", "c.log", "m.log", "red.png", "shared"}));
    fs::remove(temporary);
    held.Release();
    EXPECT_FALSE(fs::exists(tools::TemporaryHold::RecordFor(temporary)));
}

// A user's own file given as the temporary stream is refused and kept, as
// KavroConv refuses and keeps it; a run that was killed (SIGKILL) leaves its
// hold and files behind, and the next run of either program takes them over.
TEST(KavroMuxTemporary, AUsersFileIsKeptAndAKilledRunsNameIsTakenOver)
{
    ScratchDir dir{"tmpkilled"};
    const std::string picture = Picture(dir, "blue");
    const std::string temporary = dir.file("mt");
    WriteAll(temporary, "the user's notes");
    const ProgramRun refused = RunProgram(KavroMuxPath(), {picture, "-o", dir.file("m.ts"), "-t", temporary, "-l",
                                                           dir.file("m.log")});
    EXPECT_EQ(refused.exitCode, 0x0005) << refused.err;
    EXPECT_NE(refused.err.find(std::string(kInUse) + temporary + " (the name exists: a file of its own))"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadAll(temporary), "the user's notes");
    EXPECT_FALSE(fs::exists(dir.file("m.ts")));
    fs::remove(temporary);

    for (const std::string next : {"KavroConv", "KavroMux"}) {
        SCOPED_TRACE("taken over by " + next);
        // A run killed while ffmpeg writes its stream under the name.
        const pid_t run = ::fork();
        ASSERT_GE(run, 0);
        if (run == 0) {
            ::execl(KavroMuxPath().c_str(), "KavroMux", picture.c_str(), "-f", "HD1080", "-o", dir.file("k.ts").c_str(),
                    "-t", temporary.c_str(), "-l", dir.file("k.log").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::error_code ec;
        while (!(fs::exists(temporary, ec) && fs::file_size(temporary, ec) > 0)) {
            int status = 0;
            ASSERT_EQ(::waitpid(run, &status, WNOHANG), 0) << "the run ended before it wrote its stream";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::kill(run, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(run, &status, 0), run);
        ASSERT_TRUE(fs::exists(tools::TemporaryHold::RecordFor(temporary)));
        ASSERT_TRUE(fs::exists(temporary));

        const ProgramRun after =
            next == "KavroConv"
                ? RunProgram(KavroConvPath(), {picture, "-still", "-f", "PAL", "-o", dir.file("c.mpg"), "-t",
                                               temporary, "-l", dir.file("c.log")})
                : RunProgram(KavroMuxPath(), {picture, "-o", dir.file("m.ts"), "-t", temporary, "-l",
                                              dir.file("m.log")});
        EXPECT_EQ(after.exitCode, 0) << after.err;
        EXPECT_FALSE(fs::exists(temporary)) << "the killed run's stream";
        EXPECT_FALSE(fs::exists(temporary + ".txt")) << "the killed run's capture";
        EXPECT_FALSE(fs::exists(tools::TemporaryHold::RecordFor(temporary))) << "the killed run's hold";
        fs::remove(dir.file("k.log"));
    }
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
