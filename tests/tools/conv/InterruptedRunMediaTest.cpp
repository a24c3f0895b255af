// KavroConv as built, ended while its ffmpeg converts (asked to end, and
// killed): no child of it runs on, and nothing appears under the output's
// name. Asked to end, it also leaves none of its work files and ends by that
// signal, so its caller sees an interrupted run.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <thread>

#include "ConvTestSupport.h"
#include "platform/Process.h"
#include "support/ChildProcesses.h"

namespace fs = std::filesystem;
using namespace kavro;
using kavro::conv::test::MakeMedia;

namespace {

class InterruptedConv : public ::testing::Test {
protected:
    static fs::path dir;

    static void SetUpTestSuite()
    {
        dir = fs::temp_directory_path() / ("kavroconv_interrupt_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "paced");
        // Half a minute of picture: at its own pace the conversion runs that long.
        MakeMedia(dir / "clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-t", "30", "-c:v",
                                     "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
        const auto ffmpeg = platform::findProgram("ffmpeg", {});
        ASSERT_TRUE(ffmpeg.has_value());
        kavro::test::WritePacedFfmpeg(dir / "paced", *ffmpeg);
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
};

fs::path InterruptedConv::dir;

// The names in the folder, hidden ones too.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file of the run that ffmpeg is writing: a name other than the log, with bytes.
bool OutputUnderWay(const fs::path& folder)
{
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name != "run.log" && e.is_regular_file(ec) && e.file_size(ec) > 0)
            return true;
    }
    return false;
}

TEST_F(InterruptedConv, NoChildAndNoOutputAfterTermAndKill)
{
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        const fs::path out = dir / ("out" + std::to_string(signal));
        fs::create_directories(out);
        std::atomic<int> pid{0};
        platform::RunOptions options;
        options.extraEnv = {"PATH=" + (dir / "paced").string() + ":" + std::getenv("PATH")};
        options.timeout = std::chrono::seconds(120);
        options.started = [&pid](int p) { pid = p; };
        std::optional<platform::Result<platform::ProcessResult>> result;
        std::thread run([&] {
            result.emplace(platform::runProcess(std::string(KAVRO_BIN_DIR) + "/tools/conv/KavroConv",
                                                {(dir / "clip.mp4").string(), "-conv", "-o", (out / "clip.mpg").string(),
                                                 "-l", (out / "run.log").string()},
                                                options));
        });
        std::vector<int> children;
        const bool converting = kavro::test::WaitFor([&] {
            children = pid ? kavro::test::ChildrenOf(pid) : std::vector<int>{};
            return !children.empty() && OutputUnderWay(out);
        });
        if (converting)
            ::kill(pid, signal);
        run.join();
        ASSERT_TRUE(converting) << "ffmpeg never wrote";
        ASSERT_TRUE(result && result->ok());
        EXPECT_EQ((*result)->exitCode, 128 + signal) << (*result)->err;
        EXPECT_TRUE(kavro::test::AllEnd(children, std::chrono::seconds(30))) << "ffmpeg outlived KavroConv";
        EXPECT_FALSE(fs::exists(out / "clip.mpg"));
        if (signal == SIGTERM) {
            EXPECT_EQ(Names(out), std::vector<std::string>{"run.log"}) << "work files left behind";
        }
    }
}

}  // namespace
