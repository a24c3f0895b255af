// The program as built, on inputs it cannot make a playable stream of, and
// ended while its ffmpeg encodes: it stops with the fitting error and leaves
// no output, and a child of it never runs on.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>

#include "platform/Process.h"
#include "support/ChildProcesses.h"
#include "support/MediaFixtures.h"
#include "support/MuxTestSupport.h"

namespace kavro::mux {
namespace {

using namespace kavro::mux::test;
namespace fs = std::filesystem;

// The stream without the packets of one PID.
std::string WithoutPid(const std::string& ts, uint16_t pid)
{
    std::string out;
    for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
        const uint16_t packetPid =
            static_cast<uint16_t>(((static_cast<uint8_t>(ts[at + 1]) & 0x1F) << 8) | static_cast<uint8_t>(ts[at + 2]));
        if (packetPid != pid)
            out.append(ts, at, 188);
    }
    return out;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The stream with the scrambling bits set ("10") on every packet of one PID.
std::string Scrambled(std::string ts, uint16_t pid)
{
    for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
        const uint16_t packetPid =
            static_cast<uint16_t>(((static_cast<uint8_t>(ts[at + 1]) & 0x1F) << 8) | static_cast<uint8_t>(ts[at + 2]));
        if (packetPid == pid)
            ts[at + 3] = static_cast<char>((static_cast<uint8_t>(ts[at + 3]) & 0x3F) | 0x80);
    }
    return ts;
}

TEST(KavroMuxStops, StreamsWithoutProgrammeOrPlayableVideoGiveNoOutput)
{
    ScratchDir dir{"stops"};
    const std::string h264 = ReadAll(Fixture("h264_mp2.ts"));
    // ffmpeg's muxer puts the PMT on PID 0x1000.
    ASSERT_NE(WithoutPid(h264, 0x1000).size(), h264.size());
    ASSERT_NE(Scrambled(h264, 0x100), h264);
    const struct {
        const char* name;
        std::string stream;
        int code;
        const char* line;
        uint64_t zerosAfter = 0;  // the file goes on with this many zero bytes (a sparse file)
    } cases[] = {
        {"no PAT", WithoutPid(h264, 0x0000), 0x0206, "--> ERROR 0x0206 (while reading PAT)"},
        {"no PMT", WithoutPid(h264, 0x1000), 0x0208, "--> ERROR 0x0208 (while reading PMT)"},
        {"MPEG-2 video", ReadAll(Fixture("mpeg2_mp2.ts")), 0x0210, "--> ERROR 0x0210 (didn't found H.264 video stream)"},
        // A device has no key; the packets would pass without a word and play nothing.
        {"scrambled video", Scrambled(h264, 0x100), 0x0201, "--> ERROR 0x0201 (TS is invalid; scrambled packets (PID 0x0100 at packet "},
        // Two clips joined: all after the change would be lost without a word.
        {"program table changes", h264 + ReadAll(Fixture("h264_ac3_pid200.ts")), 0x0201,
         "--> ERROR 0x0201 (TS is invalid; the program table changes (PMT at packet "},
        // Two clips on one program table: the second's clock starts again, which the check refuses alike.
        {"one clip twice", h264 + h264, 0x0200, "--> ERROR 0x0200 (PCR error; "},
        // A stream followed by 4 GB of zeros: the same refusal as the check's, and no part of an output.
        {"zeros after the stream", h264, 0x0205, "--> ERROR 0x0205 (lost ts packet sync)", uint64_t{4} << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path work = dir.path() / c.name;
        fs::create_directories(work);
        WriteAll((work / "in.ts").string(), c.stream);
        if (c.zerosAfter != 0)
            fs::resize_file(work / "in.ts", c.stream.size() + c.zerosAfter);
        const ProgramRun r = RunProgram(
            KavroMuxPath(), {(work / "in.ts").string(), "-l", (work / "run.log").string(), "-o", (work / "out.ts").string()});
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("frames="), std::string::npos) << r.out;
        EXPECT_EQ(ReadAll((work / "run.log").string()).find("--> Done"), std::string::npos);
        EXPECT_EQ(Names(work), (std::vector<std::string>{"in.ts", "run.log"})) << "an output was left";
    }
}

// Makes this test the parent of what the programs it starts leave behind, so
// that it learns how an orphaned ffmpeg ended.
class AdoptsOrphans {
public:
    AdoptsOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~AdoptsOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    AdoptsOrphans(const AdoptsOrphans&) = delete;
    AdoptsOrphans& operator=(const AdoptsOrphans&) = delete;
};

// How an orphan ended: false when it still runs at the deadline; its wait
// status when it came to this test (its parent may have reaped it first).
struct OrphanEnd {
    bool ended = false;
    std::optional<int> status;
};
OrphanEnd EndOfOrphan(int pid, std::chrono::seconds deadline)
{
    OrphanEnd end;
    end.ended = kavro::test::WaitFor(
        [&] {
            int status = 0;
            const int got = ::waitpid(pid, &status, WNOHANG);
            if (got == pid)
                end.status = status;
            return got == pid || (got < 0 && errno == ECHILD && !kavro::test::ReadProcStat(pid).exists);
        },
        deadline);
    return end;
}

// An mp3 file long enough that ffmpeg, reading it at its own pace, is surely
// still encoding when the program is ended. Its ffmpeg is killed with it:
// told to end in order, ffmpeg would first flush its encoders (seconds for a
// large picture) and write files nobody removes.
TEST(KavroMuxStops, EndedWhileEncodingLeavesNoChildAndNoOutput)
{
    const AdoptsOrphans adopts;
    ScratchDir dir{"interrupt"};
    fs::create_directories(dir.path() / "paced");
    const auto ffmpeg = kavro::platform::findProgram("ffmpeg", {});
    ASSERT_TRUE(ffmpeg.has_value());
    kavro::test::WritePacedFfmpeg(dir.path() / "paced", *ffmpeg);
    const ProgramRun made = RunProgram(*ffmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
                                                "-t", "30", "-c:a", "libmp3lame", dir.file("long.mp3")});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        const fs::path work = dir.path() / ("run" + std::to_string(signal));
        fs::create_directories(work);
        std::atomic<int> pid{0};
        kavro::platform::RunOptions options;
        options.extraEnv = {"PATH=" + (dir.path() / "paced").string() + ":" + std::getenv("PATH")};
        options.timeout = std::chrono::seconds(120);
        options.started = [&pid](int p) { pid = p; };
        std::optional<kavro::platform::Result<kavro::platform::ProcessResult>> result;
        std::thread run([&] {
            result.emplace(kavro::platform::runProcess(
                KavroMuxPath(),
                {dir.file("long.mp3"), "-l", (work / "run.log").string(), "-t", (work / "tmp.ts").string(), "-o",
                 (work / "out.ts").string()},
                options));
        });
        std::vector<int> children;
        const bool encoding = kavro::test::WaitFor([&] {
            std::error_code ec;
            children = pid ? kavro::test::ChildrenOf(pid) : std::vector<int>{};
            return !children.empty() && fs::exists(work / "tmp.ts", ec) && fs::file_size(work / "tmp.ts", ec) > 0;
        });
        if (encoding)
            ::kill(pid, signal);
        run.join();
        ASSERT_TRUE(encoding) << "ffmpeg never wrote";
        ASSERT_TRUE(result && result->ok());
        EXPECT_EQ((*result)->exitCode, 128 + signal) << (*result)->err;
        ASSERT_EQ(children.size(), 1u);
        const OrphanEnd end = EndOfOrphan(children[0], std::chrono::seconds(30));
        ASSERT_TRUE(end.ended) << "ffmpeg outlived KavroMux";
        // A KavroMux killed outright reaps nothing: its ffmpeg comes to this test.
        if (signal == SIGKILL) {
            EXPECT_TRUE(end.status.has_value()) << "ffmpeg was not left to this test";
        }
        if (end.status) {
            EXPECT_TRUE(WIFSIGNALED(*end.status) && WTERMSIG(*end.status) == SIGKILL)
                << "ffmpeg was not killed but ended on its own: status " << *end.status;
        }
        EXPECT_FALSE(fs::exists(work / "out.ts"));
        if (signal == SIGTERM) {
            EXPECT_EQ(Names(work), std::vector<std::string>{"run.log"}) << "work files left behind";
        }
    }
}

}  // namespace
}  // namespace kavro::mux
