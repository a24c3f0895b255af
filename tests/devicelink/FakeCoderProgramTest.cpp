// The standalone fake device program: started, found, logged in to, stopped.
#include "devicelink/DeviceCommands.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/PlayStatus.h"
#include "devicelink/UdpLink.h"
#include "FakeDevice.h"
#include "RecordingView.h"
#include "TempDir.h"
#include "platform/Process.h"
#include "support/TestFrist.h"

#include <arpa/inet.h>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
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
    const auto end = std::chrono::steady_clock::now() + testsupport::Frist(std::chrono::seconds(5));
    while (line.empty() && std::chrono::steady_clock::now() < end) {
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

// A port on 127.0.0.1 free for UDP and TCP at the moment (0 when none was found).
int freePort() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int u = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        socklen_t len = sizeof a;
        if (u < 0 || ::bind(u, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(u, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            if (u >= 0) ::close(u);
            continue;
        }
        const int t = ::socket(AF_INET, SOCK_STREAM, 0);
        const bool tcpFree = t >= 0 && ::bind(t, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (t >= 0) ::close(t);
        ::close(u);
        if (tcpFree) return ntohs(a.sin_port);
    }
    return 0;
}

// A device just started: the program reads its memory (here five clips of 18
// MB and three small formats) before it answers anyone, so the first list a
// PC gets is the whole memory; --cut-lists breaks the first lists off after
// the entries given, without their end; --list-delay holds every answer of a
// list back.
TEST(FakeCoderProgram, ListsRightAfterTheStart) {
    const auto program = std::filesystem::path(KAVRO_BIN_DIR) / "tests/support/fakecoder/fakecoder";
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<int> counts;  // GetIdxList's result, list after list
        int minMsPerList = 0;     // at least this long per list
    };
    const Case cases[] = {
        {"plain", {}, {8}},
        {"first two lists cut after four entries", {"--cut-lists", "4:2"}, {-1, -1, 8}},
        {"first list cut before its first entry", {"--cut-lists", "0"}, {-1, 8}},
        {"slow lists", {"--list-delay", "40"}, {8, 8}, 2 * 40},  // the entries in one answer, then the end
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::filesystem::path memory = dir / "memory";
        std::ofstream state(dir / "state", std::ios::binary);
        for (int n = 1; n <= 8; ++n) {
            state << "format 14 " << n << " 8193 25 Clip " << n << "\n";
            // Only the first case needs memory that takes its time to read.
            if (n > 5 || !c.options.empty()) continue;
            std::filesystem::create_directories(memory / "formats" / "14");
            std::ofstream(memory / "formats" / "14" / std::to_string(n), std::ios::binary)
                << std::string(18u << 20, static_cast<char>(0x47));
        }
        state.close();
        const int port = freePort();
        ASSERT_GT(port, 0);
        std::vector<std::string> args = {"--kdnr", "815", "--type", "D1", "--firmware", "1280", "--port",
                                         std::to_string(port), "--memory", memory.string(), "--state",
                                         (dir / "state").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto pid = platform::startDetached(program, args);
        ASSERT_TRUE(pid) << c.what;
        {
            // Logged in as soon as the device answers at all.
            test::RecordingView view;
            std::unique_ptr<TUdpLink> link;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < deadline && platform::processRunning(pid.value())) {
                // A short wait per try: the first answer the program gives is taken.
                link = std::make_unique<TUdpLink>("127.0.0.1:" + std::to_string(port), 0, &view, 815, 2, LinkSettings{});
                if (link->LoggedIn) break;
                link.reset();
            }
            ASSERT_TRUE(link) << c.what;
            // The lists with the link's usual wait, however loaded the machine.
            link->TimeUnit = 18;
            for (std::size_t i = 0; i < c.counts.size(); ++i) {
                std::vector<std::string> list;
                const auto start = std::chrono::steady_clock::now();
                EXPECT_EQ(GetIdxList(*link, list, 14), c.counts[i]) << c.what << ", list " << i + 1;
                if (c.minMsPerList > 0) {
                    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.minMsPerList))
                        << c.what;
                }
                if (c.counts[i] == 8) {
                    EXPECT_NE(list.back().find("Clip 8"), std::string::npos) << c.what;
                }
            }
        }
        ::kill(pid.value(), SIGTERM);
        EXPECT_TRUE(endsWithin(pid.value(), std::chrono::seconds(30))) << c.what;
    }
}

// A hostile device: --garble scrambles the answers of the commands named
// (here the index lists, '*'), so a list still ends with its entries
// garbage, while every other answer (a file fetch, the fast list '+')
// stays intact.
TEST(FakeCoderProgram, GarbledListsBesideIntactFetches) {
    const auto program = std::filesystem::path(KAVRO_BIN_DIR) / "tests/support/fakecoder/fakecoder";
    struct Case {
        const char* what;
        std::vector<std::string> options;
        bool garbled;
    };
    const Case cases[] = {
        {"honest", {}, false},
        {"index lists garbled", {"--garble", "*"}, true},
        {"index lists and a number garbled", {"--garble", "*,250", "--garble-seed", "7"}, true},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::filesystem::path memory = dir / "memory";
        std::filesystem::create_directories(memory);
        std::ofstream(memory / "Plan.xml", std::ios::binary) << "<plan>intact</plan>";
        std::ofstream state(dir / "state", std::ios::binary);
        for (int n = 1; n <= 8; ++n) state << "format 14 " << n << " 8193 25 Clip " << n << "\n";
        state.close();
        std::vector<std::string> args = {"--kdnr", "815", "--type", "D1", "--firmware", "1280", "--port-file",
                                         (dir / "ports").string(), "--memory", memory.string(), "--state",
                                         (dir / "state").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto pid = platform::startDetached(program, args);
        ASSERT_TRUE(pid) << c.what;
        const int port = portOf(dir / "ports");
        ASSERT_GT(port, 0) << c.what;
        {
            test::RecordingView view;
            TUdpLink link("127.0.0.1:" + std::to_string(port), 0, &view, 815, 0, LinkSettings{});
            ASSERT_TRUE(link.LoggedIn) << c.what;
            std::vector<std::string> list;
            const int n = GetIdxList(link, list, 14);
            std::size_t clips = 0;
            for (const std::string& line : list) clips += line.find("Clip ") != std::string::npos;
            EXPECT_EQ(clips, c.garbled ? 0u : 8u) << c.what << ": " << n << " entries";
            std::vector<IdxEintrag> fast;
            EXPECT_EQ(GetIdxFast(link, fast, 14, 0), 8) << c.what;
            ASSERT_TRUE(GetFile(link, "Plan.xml", dir / "fetched.xml")) << c.what;
            const auto bytes = test::readFile(dir / "fetched.xml");
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<plan>intact</plan>") << c.what;
        }
        ::kill(pid.value(), SIGTERM);
        EXPECT_TRUE(endsWithin(pid.value(), std::chrono::seconds(30))) << c.what;
    }
    // A value that names no command is refused.
    test::TempDir dir;
    auto bad = platform::startDetached(program, {"--garble", "**", "--port-file", (dir / "ports").string()});
    ASSERT_TRUE(bad);
    EXPECT_TRUE(endsWithin(bad.value(), std::chrono::seconds(10)));
    EXPECT_FALSE(std::filesystem::exists(dir / "ports"));
}

// A device killed outright (kill -9) in the middle of a session keeps what it
// had filed up to then, as a real one does: started again on the same memory
// folder (without a state file) it holds the file and the format it received,
// the renamed and renumbered formats under their new name and number, and
// neither the format nor the file it deleted.
TEST(FakeCoderProgram, KilledOutrightItKeepsWhatItFiled) {
    const auto program = std::filesystem::path(KAVRO_BIN_DIR) / "tests/support/fakecoder/fakecoder";
    test::TempDir dir;
    const std::filesystem::path memory = dir / "memory";
    std::ofstream state(dir / "state", std::ios::binary);
    for (int n = 1; n <= 3; ++n) {
        state << "format 14 " << n << " " << n << " 25 Clip " << n << "\n";
        std::filesystem::create_directories(memory / "formats" / "14");
        std::ofstream(memory / "formats" / "14" / std::to_string(n), std::ios::binary) << std::string(700, char('0' + n));
    }
    state.close();
    std::filesystem::create_directories(memory);
    std::ofstream(memory / "Alt.txt", std::ios::binary) << "old";
    std::ofstream(dir / "Plan.xml", std::ios::binary) << "<plan>filed</plan>";
    const std::string bild(7000, 'x');
    std::ofstream(dir / "G12.GCX", std::ios::binary) << bild;

    const auto starten = [&](const std::vector<std::string>& mehr) {
        std::error_code ec;
        std::filesystem::remove(dir / "ports", ec);
        std::vector<std::string> args = {"--kdnr", "815", "--type", "D1", "--firmware", "1280", "--port-file",
                                         (dir / "ports").string(), "--memory", memory.string()};
        args.insert(args.end(), mehr.begin(), mehr.end());
        return platform::startDetached(program, args);
    };
    const auto liste = [](TUdpLink& link, std::uint8_t typ) {
        std::vector<IdxEintrag> eintraege;
        GetIdx(link, eintraege, typ);
        std::vector<std::uint32_t> nummern;
        for (const IdxEintrag& e : eintraege) nummern.push_back(e.Nr);
        std::sort(nummern.begin(), nummern.end());
        return nummern;
    };

    auto pid = starten({"--state", (dir / "state").string()});
    ASSERT_TRUE(pid);
    int port = portOf(dir / "ports");
    ASSERT_GT(port, 0);
    {
        test::RecordingView view;
        TUdpLink link("127.0.0.1:" + std::to_string(port), 0, &view, 815, 0, LinkSettings{});
        ASSERT_TRUE(link.LoggedIn);
        ASSERT_TRUE(SendFile(link, dir / "Plan.xml", "Plan.xml"));
        ASSERT_TRUE(SendFrmtBig(link, dir / "G12.GCX", 12, nullptr, 0, 2));
        ASSERT_TRUE(RenFrmt(link, 1, 14, "Neu benannt"));
        ASSERT_TRUE(ReNrFrmt(link, 2, 14, 20, 2));
        ASSERT_TRUE(DelFrmt(link, 3, 14));
        ASSERT_TRUE(EraseFile(link, "Alt.txt"));
        ASSERT_EQ(liste(link, 2), std::vector<std::uint32_t>{12});
        ASSERT_EQ(liste(link, 14), (std::vector<std::uint32_t>{1, 20}));
        // Killed while this PC is still logged in.
        ::kill(pid.value(), SIGKILL);
        ASSERT_TRUE(endsWithin(pid.value(), testsupport::Frist(std::chrono::seconds(10))));
    }

    pid = starten({});
    ASSERT_TRUE(pid);
    port = portOf(dir / "ports");
    ASSERT_GT(port, 0);
    {
        test::RecordingView view;
        TUdpLink link("127.0.0.1:" + std::to_string(port), 0, &view, 815, 0, LinkSettings{});
        ASSERT_TRUE(link.LoggedIn);
        EXPECT_EQ(liste(link, 2), std::vector<std::uint32_t>{12});
        EXPECT_EQ(liste(link, 14), (std::vector<std::uint32_t>{1, 20}));
        std::vector<std::string> namen;
        GetIdxList(link, namen, 14);
        std::string alle;
        for (const std::string& n : namen) alle += n + "\n";
        EXPECT_NE(alle.find("Neu benannt"), std::string::npos) << alle;
        EXPECT_NE(alle.find("Clip 2"), std::string::npos) << alle;
        EXPECT_EQ(alle.find("Clip 3"), std::string::npos) << alle;
        ASSERT_TRUE(GetFile(link, "Plan.xml", dir / "Plan-zurueck.xml"));
        EXPECT_EQ(test::readFile(dir / "Plan-zurueck.xml"), test::readFile(dir / "Plan.xml"));
        ASSERT_TRUE(GetFrmt(link, dir / "G12-zurueck.GCX", 12, 2));
        EXPECT_EQ(test::readFile(dir / "G12-zurueck.GCX"), test::readFile(dir / "G12.GCX"));
        EXPECT_FALSE(GetFile(link, "Alt.txt", dir / "Alt.txt"));
    }
    ::kill(pid.value(), SIGTERM);
    EXPECT_TRUE(endsWithin(pid.value(), testsupport::Frist(std::chrono::seconds(10))));
}

}  // namespace
}  // namespace kavro::devicelink
