// The standalone fake device program: started, found, logged in to, stopped.
#include "devicelink/UdpLink.h"
#include "FakeDevice.h"
#include "RecordingView.h"
#include "TempDir.h"
#include "platform/Process.h"

#include <csignal>
#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
}  // namespace kavro::devicelink
