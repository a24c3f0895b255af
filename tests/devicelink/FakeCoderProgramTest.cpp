// The standalone fake device program: started, found, logged in to, stopped.
#include "devicelink/DeviceCommands.h"
#include "devicelink/PlayStatus.h"
#include "devicelink/UdpLink.h"
#include "FakeDevice.h"
#include "RecordingView.h"
#include "TempDir.h"
#include "platform/Process.h"

#include <csignal>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace kavro::devicelink {
namespace {

TEST(FakeCoderProgram, ServesUntilStopped) {
    test::TempDir dir;
    const auto program = std::filesystem::path(KAVRO_BIN_DIR) / "tests/support/fakecoder/fakecoder";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    auto pid = platform::startDetached(program, {"--kdnr", "815", "--type", "E1", "--firmware", "900", "--port-file",
                                                 (dir / "ports").string(), "--memory", (dir / "memory").string()});
    ASSERT_TRUE(pid) << pid.error().text;
    std::string line;
    for (int i = 0; i < 500 && line.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto bytes = test::readFile(dir / "ports");
        line.assign(bytes.begin(), bytes.end());
    }
    ASSERT_EQ(line.rfind("udp=", 0), 0u) << line;
    const int port = std::atoi(line.c_str() + 4);
    ASSERT_GT(port, 0);
    {
        // The link's own waits: nothing here waits out a time-out on purpose, and
        // a program just started on a busy machine may be slow to answer first.
        test::RecordingView view;
        TUdpLink link("127.0.0.1:" + std::to_string(port), 0, &view, 815, 0, LinkSettings{});
        EXPECT_TRUE(link.LoggedIn) << (view.messages.empty() ? "" : view.messages.back());
        EXPECT_EQ(link.CoderTyp, 11);
    }
    ::kill(pid.value(), SIGTERM);
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        ended = !platform::processRunning(pid.value());
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended);
}

// Waits (polling, with a deadline) for the port line of a started program.
int portOf(const std::filesystem::path& portFile) {
    std::string line;
    for (int i = 0; i < 500 && line.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto bytes = test::readFile(portFile);
        line.assign(bytes.begin(), bytes.end());
    }
    return line.rfind("udp=", 0) == 0 ? std::atoi(line.c_str() + 4) : 0;
}

bool endsWithin(int pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (platform::processRunning(pid)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Without options the program is the simulated device KavroPlan works with in
// full; a profile file and the command line change what it reports.
TEST(FakeCoderProgram, TheDefaultDeviceAndAProfile) {
    const auto program = std::filesystem::path(KAVRO_BIN_DIR) / "tests/support/fakecoder/fakecoder";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::uint8_t players;
        std::uint16_t clusterBits, pages;
        std::uint8_t encoderByte;
    };
    test::TempDir dir;
    std::ofstream(dir / "profile.ini") << "[Device]\ntype = D1\nplayers = 2\npages = off\n";
    const Case cases[] = {
        {"no options", {}, 1, 24, 200, 1},
        {"profile and options", {"--profile", (dir / "profile.ini").string(), "--cluster-bits", "20"}, 2, 20, 65535, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        const auto portFile = dir / (std::string(c.what) + ".ports");
        args.insert(args.end(), {"--port-file", portFile.string(), "--memory", (dir / c.what).string()});
        auto pid = platform::startDetached(program, args);
        ASSERT_TRUE(pid) << pid.error().text;
        const int port = portOf(portFile);
        ASSERT_GT(port, 0);
        {
            test::RecordingView view;
            TUdpLink link("127.0.0.1:" + std::to_string(port), 0, &view, 4711, 0, LinkSettings{});
            ASSERT_TRUE(link.LoggedIn) << (view.messages.empty() ? "" : view.messages.back());
            std::vector<std::uint8_t> buffer;
            ASSERT_TRUE(SendCmd(link, "STAT", buffer));
            const auto s = readPlayStatus(buffer, 1);
            ASSERT_TRUE(s);
            EXPECT_EQ(s->PlayerAnzahl(), c.players);
            EXPECT_EQ(s->ClusterBits, c.clusterBits);
            EXPECT_EQ(s->SeitenAnzahl, c.pages);
            EXPECT_EQ(s->EncoderByte, c.encoderByte);
            EXPECT_EQ(s->Status, 4);  // nothing loaded yet: stand-by
            EXPECT_EQ(s->SlotWoerter[4] & 0xFF, 0x1Fu);
            // The answer buffer holds 976 bytes: a second player's block is there only when it runs.
            EXPECT_EQ(readPlayStatus(buffer, 2)->Status, c.players == 2 ? 4 : 0);
        }
        ::kill(pid.value(), SIGTERM);
        EXPECT_TRUE(endsWithin(pid.value(), std::chrono::seconds(5)));
    }
    // A bad option is refused with the hint to --help.
    auto bad = platform::startDetached(program, {"--players", "9"});
    ASSERT_TRUE(bad);
    EXPECT_TRUE(endsWithin(bad.value(), std::chrono::seconds(5)));
}

// With --watch-pid the program ends by itself once the watched process is gone.
TEST(FakeCoderProgram, EndsWithTheProcessItWatches) {
    test::TempDir dir;
    const auto program = std::filesystem::path(KAVRO_BIN_DIR) / "tests/support/fakecoder/fakecoder";
    auto watched = platform::startDetached("/bin/sleep", {"60"});
    ASSERT_TRUE(watched) << watched.error().text;
    auto pid = platform::startDetached(program, {"--watch-pid", std::to_string(watched.value()), "--port-file",
                                                 (dir / "ports").string(), "--memory", (dir / "memory").string()});
    ASSERT_TRUE(pid);
    ASSERT_GT(portOf(dir / "ports"), 0);
    EXPECT_TRUE(platform::processRunning(pid.value()));
    ::kill(watched.value(), SIGKILL);
    ASSERT_TRUE(endsWithin(watched.value(), std::chrono::seconds(5)));  // gone and reaped
    EXPECT_TRUE(endsWithin(pid.value(), std::chrono::seconds(10)));
}

}  // namespace
}  // namespace kavro::devicelink
