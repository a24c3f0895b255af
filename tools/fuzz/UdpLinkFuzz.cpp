// The UDP link against a device on the loopback interface whose answers come
// from the input: the hello, a held device's answer, the login and identity
// exchange and then an index list, as a program does on connecting. The
// datagrams go through the link's own receive (sender and sequence checks,
// the answer's bounds). The input is a row of answers, each "flags, length
// (2 bytes, low first), bytes": flag bit 0 puts the request's sequence byte
// in front as a device does, bit 1 sends the answer from another port (a
// stranger), bit 2 sends it twice. When the row ends the device falls silent.
#include "FuzzSeeds.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/UdpLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using namespace kavro::devicelink;

int boundSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    return fd;
}

std::uint16_t portOf(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

class ScriptedDevice {
public:
    ScriptedDevice(const std::uint8_t* data, std::size_t size)
        : d_(data), n_(size), fd_(boundSocket()), stranger_(boundSocket()), thread_([this] { run(); }) {}
    ~ScriptedDevice() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
        ::close(stranger_);
    }
    std::uint16_t port() const { return portOf(fd_); }

private:
    void run() {
        std::uint8_t request[2048];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 2) <= 0) continue;
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t got = ::recvfrom(fd_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (got < 2 || pos_ + 3 > n_) continue;
            const std::uint8_t flags = d_[pos_];
            const std::size_t len = std::min<std::size_t>({static_cast<std::size_t>(d_[pos_ + 1] | d_[pos_ + 2] << 8),
                                                           n_ - pos_ - 3, 1500});
            std::vector<std::uint8_t> answer;
            if (flags & 1) answer.push_back(request[0]);
            answer.insert(answer.end(), d_ + pos_ + 3, d_ + pos_ + 3 + len);
            pos_ += 3 + len;
            const int out = (flags & 2) ? stranger_ : fd_;
            for (int k = 0; k < ((flags & 4) ? 2 : 1); ++k) {
                ::sendto(out, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
            }
        }
    }

    const std::uint8_t* d_;
    std::size_t n_;
    std::size_t pos_ = 0;
    int fd_;
    int stranger_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::string answer(std::uint8_t flags, const std::string& bytes) {
    return std::string{static_cast<char>(flags), static_cast<char>(bytes.size() & 0xFF),
                       static_cast<char>(bytes.size() >> 8)} +
           bytes;
}

}  // namespace

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    const std::string hello = answer(1, std::string("\xFF\0\0", 3));
    // Login answer: firmware (2 bytes), device type, user letter, flags, word.
    const std::string login = answer(1, std::string("M\x03\x40\x0C\0\x07\x34\x12", 8));
    const std::string entries("\x01\x00\x00\x00\x02\x00\x00\x00", 8);
    const std::string list = answer(1, "*" + entries) + answer(1, "*");
    const std::string held = answer(1, std::string("M\0\0\0\0\0\x0A\x01\x02\x03\0\0\x04Anna", 17));
    return {hello + login + list, hello + answer(3, "Lstranger") + login, held + hello + login,
            answer(5, std::string("\xFF\0\0", 3)) + login + list, hello + answer(0, "x")};
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UserBreak = false;
    LinkSettings s;
    // Waits counted in polls that return at once: a silent device costs well
    // under a millisecond a request, while a loopback answer still arrives
    // within the fifty units of a request.
    s.socketWait = std::chrono::milliseconds(0);
    s.resetPause = std::chrono::milliseconds(0);
    s.tcpLengthPause = std::chrono::milliseconds(0);
    ScriptedDevice device(data, size);
    TUdpLink link("127.0.0.1:" + std::to_string(device.port()), 0, nullptr, 4711, -50, s);
    if (link.LoggedIn) {
        std::vector<IdxEintrag> entries;
        (void)GetIdx(link, entries, 0);
    }
    return 0;
}
