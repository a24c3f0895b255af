// The TCP bulk link against a silent peer: the hello, refused commands, and
// the answer that stands in for a missing length answer.
#include "devicelink/LinkCodes.h"
#include "devicelink/TcpLink.h"
#include "FakeDevice.h"
#include "RecordingView.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace kavro::devicelink {
namespace {

// Listens on a port, answers the hello with device type 0x0D and flags 0x05,
// then only collects what it gets.
class SilentPeer {
public:
    explicit SilentPeer(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
        // Lets bind succeed while an earlier connection on the same port is still in its closing
        // wait.
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && ::listen(fd_, 1) == 0;
        // The socket already listens when the thread starts, so a link may connect right after the
        // constructor: the connection waits in the queue until serve accepts it.
        if (ok_) thread_ = std::thread([this] { serve(); });
    }
    ~SilentPeer() {
        // Set before the join, since the loops in serve end only when they see it or the link
        // closes. The listening socket is closed last because serve still polls it.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    bool ok() const { return ok_; }
    std::size_t received() const { return received_; }
    std::vector<std::uint8_t> hello() const { return hello_; }

private:
    void serve() {
        pollfd pfd{fd_, POLLIN, 0};
        // The 10 ms limit lets the loop notice stop_ even if nobody ever connects.
        while (!stop_ && ::poll(&pfd, 1, 10) <= 0) {
        }
        if (stop_) return;
        const int conn = ::accept(fd_, nullptr, nullptr);
        std::uint8_t buf[4096];
        std::size_t got = 0;
        // TCP may deliver the 12 bytes in pieces, so they are gathered until complete.
        // MSG_DONTWAIT returns at once when nothing is there, which keeps stop_ in view.
        while (!stop_ && got < 12) {
            const ssize_t n = ::recv(conn, buf + got, 12 - got, MSG_DONTWAIT);
            if (n > 0) got += static_cast<std::size_t>(n);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Stored before the answer goes out, so a test that has seen the link take the answer
        // finds the hello complete.
        hello_.assign(buf, buf + got);
        std::uint8_t answer[12] = {};
        answer[5] = 0x0D;
        answer[7] = 0x05;
        ::send(conn, answer, sizeof answer, MSG_NOSIGNAL);
        while (!stop_) {
            const ssize_t n = ::recv(conn, buf, sizeof buf, MSG_DONTWAIT);
            // Counts only what follows the hello. The counter is atomic because the test reads it
            // while this thread runs.
            if (n > 0) received_ += static_cast<std::size_t>(n);
            if (n == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(conn);
    }

    int fd_ = -1;
    bool ok_ = false;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> received_{0};
    std::vector<std::uint8_t> hello_;
};

TEST(TcpLinkHello, UsesTheUdpPortAndTheCheckWord) {
    fakecoder::FakeConfig cfg;
    // With TCP off in the fake device, the TCP port of the same number as its UDP port is free for
    // SilentPeer.
    cfg.tcpEnabled = false;
    test::FakeDevice dev(cfg);
    auto udp = dev.connect();
    ASSERT_TRUE(udp->LoggedIn);
    SilentPeer peer(dev.fake.udpPort());
    ASSERT_TRUE(peer.ok());
    TTcpLink tcp(*udp);
    ASSERT_TRUE(tcp.LoggedIn);
    EXPECT_EQ(tcp.CoderTyp, 7);
    EXPECT_EQ(tcp.IdentTyp, 0x0D);
    EXPECT_TRUE(tcp.HddCoder);
    EXPECT_EQ(tcp.IdentFlags, 0x05);
    // The check word travels high byte first. With a link constant of 0 it would be 4711 = 0x1267,
    // sent as 0x12, 0x67.
    const std::uint16_t check = 4711 ^ dev.settings.linkConstant;
    EXPECT_EQ(peer.hello(), (std::vector<std::uint8_t>{0, 0, 0xF0, static_cast<std::uint8_t>(check >> 8),
                                                       static_cast<std::uint8_t>(check & 0xFF), 0, 0, 0, 0, 0, 0, 0}));

    // Only 'A', 'C' and 'F' go over TCP.
    const std::uint8_t data[4] = {1, 2, 3, 4};
    tcp.Send('x', data, 4);
    // The refusal shows up in the UDP link's LinkCode, which is then cleared so that it cannot be
    // mistaken for a result of the next command.
    EXPECT_EQ(udp->LinkCode, LinkCodes::WrongRequest);
    udp->LinkCode = 0;

    // A silent device after the length information: four zero bytes.
    tcp.Send('A', data, 4);
    ASSERT_TRUE(tcp.Receive());
    EXPECT_EQ(tcp.AnswerLen, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tcp.GetByte(), 0);
    EXPECT_EQ(tcp.GetByte(), 0);  // never past the answer
    EXPECT_EQ(peer.received(), 4u);  // the refused command sent nothing
}

// Nothing listens on the TCP port here, so the connection is refused. The view was given to the
// UDP link only, yet it must receive the TCP link's message.
TEST(TcpLinkHello, RefusedConnectionLeavesTheLinkUnusable) {
    fakecoder::FakeConfig cfg;
    cfg.tcpEnabled = false;
    test::FakeDevice dev(cfg);
    test::RecordingView view;
    auto udp = dev.connect(&view);
    ASSERT_TRUE(udp->LoggedIn);
    TTcpLink tcp(*udp);
    EXPECT_FALSE(tcp.LoggedIn);
    EXPECT_TRUE(view.saidMessage("Error: 3108 (Connection refused: No ConnectTCP)"));
}

}  // namespace
}  // namespace kavro::devicelink
