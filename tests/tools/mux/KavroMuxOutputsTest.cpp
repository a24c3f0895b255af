// The program as built, with outputs and temporary files into an ordinary, a
// read-only and a full folder (a write limit): each case with its exit code,
// its message and the files it leaves. A file that cannot be written is an
// output or temporary-file error naming the folder or file and the system's
// reason, never a fault of the input; a stream cut short by a full disk never
// shows under the output's name; a still of any detail is timed so that its
// first picture arrives before it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unistd.h>

#include "support/MediaFixtures.h"
#include "support/MuxTestSupport.h"
#include "tests/tools/support/UnwritableFolder.h"

namespace kavro::mux {
namespace {

using namespace kavro::mux::test;
using kavro::tools::test::UnwritableFolder;
using kavro::tools::test::WriteLimit;
namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(KavroMuxOutputs, FailuresNameTheirCauseAndLeaveNothing)
{
    ScratchDir dir{"outputs"};
    const UnwritableFolder readOnly(dir.path() / "ro");
    if (readOnly.reason().empty())
        GTEST_SKIP() << "no folder here refuses a new file";
    const std::string ts = Fixture("h264_mp2.ts");
    const std::string png = Fixture("pic.png");
    WriteAll(dir.file("cut.ts"), ReadAll(ts).substr(100));
    const std::string tooLarge = std::strerror(EFBIG);
    const std::string ro = readOnly.path().string();

    // Private: no "-t" (the temporary files go to the run's own work folder);
    // Ordinary: "-t" into an ordinary folder.
    enum class Folder { Private, Ordinary, ReadOnly, Full };
    const struct Case {
        const char* name;
        std::string input;
        Folder outputFolder;
        Folder tmpFolder;
        std::uintmax_t limit;
        int code;
        std::string message;
    } cases[] = {
        {"TS into a read-only folder", ts, Folder::ReadOnly, Folder::Private, 0, 0x0004,
         "--> ERROR 0x0004 (couldn't open output file " + ro + ": " + readOnly.reason() + ")"},
        {"still with its temporary files in a read-only folder", png, Folder::Ordinary, Folder::ReadOnly, 0, 0x0005,
         "--> ERROR 0x0005 (couldn't open temporary file " + ro + "/tmp.ts: " + readOnly.reason() + ")"},
        {"TS into a full folder", ts, Folder::Full, Folder::Private, fs::file_size(ts) / 2, 0x0004,
         "--> ERROR 0x0004 (couldn't open output file " + dir.file("TS into a full folder") + ": " + tooLarge + ")"},
        {"still with its temporary files in a full folder", png, Folder::Ordinary, Folder::Full, 65536, 0x0005,
         "--> ERROR 0x0005 (couldn't open temporary file " + dir.file("tmp") + "/tmp.ts: " + tooLarge + ")"},
        // The temporary stream is complete when the output fails: it goes all the same.
        {"still into a read-only folder, its temporary files named", png, Folder::ReadOnly, Folder::Ordinary, 0,
         0x0004, "--> ERROR 0x0004 (couldn't open output file " + ro + ": " + readOnly.reason() + ")"},
        {"mp3 into a read-only folder, its temporary files named", Fixture("tone.mp3"), Folder::ReadOnly,
         Folder::Ordinary, 0, 0x0004,
         "--> ERROR 0x0004 (couldn't open output file " + ro + ": " + readOnly.reason() + ")"},
        {"TS cut mid-packet", dir.file("cut.ts"), Folder::Ordinary, Folder::Private, 0, 0x0110,
         "--> ERROR 0x0110 (input is neither TS nor image file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = c.outputFolder == Folder::ReadOnly ? readOnly.path() : dir.path() / c.name;
        const fs::path tmp = c.tmpFolder == Folder::ReadOnly ? readOnly.path() : dir.path() / "tmp";
        fs::create_directories(dir.path() / c.name);
        fs::create_directories(dir.path() / "tmp");
        std::vector<std::string> args = {c.input, "-l", dir.file("run.log"), "-o", (out / "out.ts").string()};
        if (c.tmpFolder != Folder::Private)
            args.insert(args.end(), {"-t", (tmp / "tmp.ts").string()});
        ProgramRun r;
        {
            std::optional<WriteLimit> limit;
            if (c.limit != 0)
                limit.emplace(c.limit);
            r = RunProgram(KavroMuxPath(), args);
        }
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("frames="), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(out / "out.ts"));
        EXPECT_EQ(Names(dir.path() / c.name), std::vector<std::string>{}) << "files left beside the output";
        EXPECT_EQ(Names(dir.path() / "tmp"), std::vector<std::string>{}) << "temporary files left";
    }
}

// An output or temporary stream named like the input would take its place:
// refused for every kind of input before anything is written, however the
// name is spelt.
TEST(KavroMuxOutputs, NoInputIsWrittenOver)
{
    ScratchDir dir{"same"};
    const struct Case {
        const char* name;
        std::string fixture;
        const char* option;
        int code;
        const char* file;  // as the error names it
    } cases[] = {
        {"TS as output", "h264_mp2.ts", "-o", 0x0004, "couldn't open output file "},
        {"JPEG as output", "pic.jpg", "-o", 0x0004, "couldn't open output file "},
        {"PNG as output", "pic.png", "-o", 0x0004, "couldn't open output file "},
        {"mp3 as output", "tone.mp3", "-o", 0x0004, "couldn't open output file "},
        {"JPEG as temporary stream", "pic.jpg", "-t", 0x0005, "couldn't open temporary file "},
        {"mp3 as temporary stream", "tone.mp3", "-t", 0x0005, "couldn't open temporary file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path work = dir.path() / c.name;
        fs::create_directories(work);
        const std::string input = (work / c.fixture).string();
        const std::string original = ReadAll(Fixture(c.fixture));
        WriteAll(input, original);
        for (const std::string& named : {input, (work / ".." / c.name / c.fixture).string()}) {
            const ProgramRun r =
                RunProgram(KavroMuxPath(), {input, "-l", dir.file("run.log"), c.option, named});
            EXPECT_EQ(r.exitCode, c.code) << r.err;
            EXPECT_NE(r.err.find(std::string("--> ERROR 0x000") + std::to_string(c.code) + " (" + c.file + named +
                                 " (the input file itself))"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(ReadAll(input) == original) << "the input was changed";
            EXPECT_EQ(Names(work), std::vector<std::string>{c.fixture}) << "files left beside the input";
            EXPECT_EQ(ReadAll(dir.file("run.log")).find("ffmpeg"), std::string::npos) << "an encoder ran";
        }
    }
}

// The log is written from the run's start: named like the input it would
// empty it before a byte is read, so the run goes on without a log and the
// input stays; named like the output or the temporary stream, its lines would
// land in the stream (or the stream in it), so the run is refused before
// anything is encoded. However the name is spelt.
TEST(KavroMuxOutputs, NoOwnFileIsWrittenOverByTheLog)
{
    ScratchDir dir{"samelog"};
    enum class Log { Input, Output, Temporary };
    const struct Case {
        const char* name;
        std::string fixture;
        Log log;
        int code;
        std::string message;  // before the log's name
    } cases[] = {
        {"log named like a TS input", "h264_mp2.ts", Log::Input, 0, "--> ERROR 0x1100 (couldn't open log file "},
        {"log named like a JPEG input", "pic.jpg", Log::Input, 0, "--> ERROR 0x1100 (couldn't open log file "},
        {"log named like an mp3 input", "tone.mp3", Log::Input, 0, "--> ERROR 0x1100 (couldn't open log file "},
        {"log named like the output of a TS", "h264_mp2.ts", Log::Output, 0x0004,
         "--> ERROR 0x0004 (couldn't open output file "},
        {"log named like the output of a JPEG", "pic.jpg", Log::Output, 0x0004,
         "--> ERROR 0x0004 (couldn't open output file "},
        {"log named like the temporary stream of a JPEG", "pic.jpg", Log::Temporary, 0x0005,
         "--> ERROR 0x0005 (couldn't open temporary file "},
        {"log named like the temporary stream of an mp3", "tone.mp3", Log::Temporary, 0x0005,
         "--> ERROR 0x0005 (couldn't open temporary file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path work = dir.path() / c.name;
        fs::create_directories(work);
        const std::string input = (work / c.fixture).string();
        const std::string original = ReadAll(Fixture(c.fixture));
        WriteAll(input, original);
        const std::string output = (work / "out.ts").string();
        const std::string temporary = (work / "tmp.ts").string();
        const std::string named = c.log == Log::Input ? input : c.log == Log::Output ? output : temporary;
        // The log's name spelt another way than the file it meets.
        const std::string log = (work / ".." / c.name / fs::path(named).filename()).string();
        const ProgramRun r = RunProgram(KavroMuxPath(), {input, "-l", log, "-o", output, "-t", temporary});
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        EXPECT_TRUE(ReadAll(input) == original) << "the input was changed";
        if (c.log == Log::Input) {
            EXPECT_NE(r.err.find(c.message + log + " (the input file itself))"), std::string::npos) << r.err;
            EXPECT_FALSE(r.out.empty()) << "no result line";
            const std::string stream = ReadAll(output);
            EXPECT_TRUE(stream.size() > 188 * 2 && stream[0] == 0x47 && stream[188] == 0x47)
                << "the output is no transport stream";
            EXPECT_EQ(stream.find("KavroMux"), std::string::npos) << "log lines in the stream";
            std::vector<std::string> left = {c.fixture, "out.ts"};
            std::sort(left.begin(), left.end());
            EXPECT_EQ(Names(work), left);
        } else {
            EXPECT_NE(r.err.find(c.message + named + " (the log file itself))"), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
            const std::string logged = ReadAll(named);
            EXPECT_TRUE(logged.starts_with("Kavro - KavroMux")) << "the log is gone";
            EXPECT_EQ(logged.find("ffmpeg"), std::string::npos) << "an encoder ran";
            std::vector<std::string> left = {c.fixture, fs::path(named).filename().string()};
            std::sort(left.begin(), left.end());
            EXPECT_EQ(Names(work), left);
        }
    }
}

// A run killed while it wrote leaves its hidden work file; the next run into
// that folder removes it, and leaves the work of a running process.
TEST(KavroMuxOutputs, NextRunRemovesWhatAKilledRunLeft)
{
    ScratchDir dir{"killed"};
    fs::create_directories(dir.path() / "out");
    const ProgramRun ended = RunProgram("sh", {"-c", "echo $$"});
    ASSERT_EQ(ended.exitCode, 0);
    std::string endedPid = ended.out;
    endedPid.erase(endedPid.find_last_not_of('\n') + 1);
    const std::string stale = ".out~" + endedPid + "~part.ts";
    const std::string live = ".out~" + std::to_string(::getpid()) + "~part.ts";
    WriteAll((dir.path() / "out" / stale).string(), "half a stream");
    WriteAll((dir.path() / "out" / live).string(), "a stream in the making");
    const ProgramRun r = RunProgram(KavroMuxPath(), {Fixture("h264_mp2.ts"), "-l", dir.file("run.log"), "-o",
                                                     (dir.path() / "out" / "out.ts").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Names(dir.path() / "out"), (std::vector<std::string>{live, "out.ts"}));
}

// A picture of fine detail in every pixel makes the largest first picture
// the encoder's buffer allows: it still arrives before its time, and the run
// reports no error beside its success.
TEST(KavroMuxOutputs, DetailedStillIsTimedWithoutError)
{
    ScratchDir dir{"detail"};
    const ProgramRun made = RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                  "nullsrc=s=1920x1080,geq=lum='random(1)*255':cb=128:cr=128",
                                                  "-frames:v", "1", dir.file("noise.png")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ProgramRun r = RunProgram(KavroMuxPath(), {dir.file("noise.png"), "-l", dir.file("run.log"), "-o",
                                                     dir.file("noise.ts")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("frames=", 0), 0u) << r.out;
    EXPECT_EQ(ReadAll(dir.file("run.log")).find("ERROR"), std::string::npos) << ReadAll(dir.file("run.log"));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"noise.png", "noise.ts", "run.log"}));
}

}  // namespace
}  // namespace kavro::mux
