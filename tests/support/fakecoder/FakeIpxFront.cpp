/*
 * Bridges two loopback UDP sockets, one taking IPX packets from the PC, the other talking to the
 * fake device. One thread polls both: a packet that passes the checks is stripped to command and
 * data and sent on under a sequence number, and the device's datagram is wrapped in a new IPX
 * header for the PC that sent last. The counters, that PC's address and the overstatement are
 * shared with callers under mu_. The port offset comes from a window claimed once per process.
 */
#include "FakeIpxFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace kavro::fakecoder {

namespace {

constexpr std::size_t kHeader = 30;

int openBound(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// Ports of one test process: PC sockets 8800 + k and 8880 + k, device sockets
// 8880 + k at 20 above, k up to 15.
constexpr int kWindowStart = 8800;
// 80 + 20 + 16 = 116 ports, the last at offset + 8915.
constexpr int kWindowLength = 8880 + kIpxTestDeviceDistance + 16 - kWindowStart;
constexpr int kSlotWidth = 120;
// Below 32768, where the system's range for port 0 starts.
constexpr int kSlots = (32768 - kWindowStart - kWindowLength) / kSlotWidth;
// Slots start 120 ports apart, so windows of 116 cannot overlap. The 198 slots end at offset 197 *
// 120 = 23640, whose highest port is 32555.
static_assert(kWindowLength <= kSlotWidth);

// Binds each port on all interfaces and lets it go again, which also finds ports held by programs
// that know nothing of the lock files.
bool windowFree(int offset) {
    for (int port = offset + kWindowStart; port < offset + kWindowStart + kWindowLength; ++port) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_ANY);
        sa.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        ::close(fd);
        if (!ok) return false;
    }
    return true;
}

int claimWindow() {
    // Starting from the process id spreads processes over the slots: with 198 slots, process 1000
    // begins at slot 10.
    const int first = static_cast<int>(::getpid() % kSlots);
    for (int i = 0; i < kSlots; ++i) {
        const int slot = (first + i) % kSlots;
        const auto lockPath = std::filesystem::temp_directory_path() / ("kavro-ipx-test-" + std::to_string(slot) + ".lock");
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) continue;
        // The lock comes before the probe, so two processes never probe one window together and
        // mistake each other's sockets for a taken port.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && windowFree(slot * kSlotWidth)) {
            return slot * kSlotWidth;  // fd stays open: the lock lasts as long as the process
        }
        ::close(fd);
    }
    return first * kSlotWidth;  // every window taken: the tests will say which port
}

}  // namespace

std::uint16_t ipxTestPortOffset() {
    static const int offset = claimWindow();
    return static_cast<std::uint16_t>(offset);
}

// Only the low four bits of the number count, so 17 acts as 1 and the ports stay inside the
// window. The device is held by reference and must outlive the front.
FakeIpxFront::FakeIpxFront(FakeCoder& device, int ipxNumber, std::uint16_t portOffset)
    : device_(device), k_(ipxNumber & 15), offset_(portOffset) {}

FakeIpxFront::~FakeIpxFront() { stop(); }

bool FakeIpxFront::start(std::string* error) {
    ipxFd_ = openBound(static_cast<std::uint16_t>(offset_ + 8880 + k_));
    deviceFd_ = openBound(0);
    // A socket that did open stays open after a failed start, until stop or the destructor closes
    // it.
    if (ipxFd_ < 0 || deviceFd_ < 0) {
        if (error) *error = std::string("IPX front: ") + std::strerror(errno);
        return false;
    }
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

void FakeIpxFront::stop() {
    running_ = false;
    // The join comes before the closes, because the thread still uses both descriptors until it
    // sees the flag, at the latest after a poll of 10 ms.
    if (thread_.joinable()) thread_.join();
    if (ipxFd_ >= 0) ::close(ipxFd_);
    if (deviceFd_ >= 0) ::close(deviceFd_);
    ipxFd_ = deviceFd_ = -1;
}

void FakeIpxFront::run() {
    while (running_) {
        pollfd fds[2] = {{ipxFd_, POLLIN, 0}, {deviceFd_, POLLIN, 0}};
        if (::poll(fds, 2, 10) <= 0) continue;
        std::uint8_t buf[65536];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::recvfrom(ipxFd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n > 0) forwardToDevice(Bytes(buf, buf + n), from);
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t n = ::recv(deviceFd_, buf, sizeof buf, 0);
            // answerPc skips a sequence byte and reads the command after it; a shorter datagram
            // would make its length calculation wrap.
            if (n >= 2) answerPc(Bytes(buf, buf + n));
        }
    }
}

void FakeIpxFront::forwardToDevice(const Bytes& packet, const sockaddr_in& from) {
    // A packet the real device would not see: not whole, not type 16, or for another socket.
    if (packet.size() < kHeader + 3 || be16(&packet[2]) != packet.size() || packet[5] != 16 ||
        be16(&packet[16]) != 8880 + k_) {
        return;
    }
    const std::uint8_t* body = packet.data() + kHeader;
    const std::size_t len = static_cast<std::size_t>(body[1] | body[2] << 8);
    // With two data bytes the packet has 30 + 3 + 2 = 35 bytes: the header must say 35
    // (big-endian) and the body 2 (little-endian).
    if (len != packet.size() - kHeader - 3) return;
    {
        std::lock_guard lock(mu_);
        ++packets_;
        ++counts_[body[0]];
        pc_ = from;
        pcSocket_ = be16(&packet[28]);
        havePc_ = true;
    }
    Bytes dg;
    dg.push_back(++seq_);
    dg.push_back(body[0]);
    dg.insert(dg.end(), body + 3, body + 3 + len);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(device_.udpPort());
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ::sendto(deviceFd_, dg.data(), dg.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void FakeIpxFront::answerPc(const Bytes& datagram) {
    sockaddr_in pc{};
    std::uint16_t overstate = 0;
    {
        std::lock_guard lock(mu_);
        if (!havePc_) return;
        pc = pc_;
        overstate = overstate_;
        // Cleared under the lock that read it, so one answer takes it. An answer dropped for want
        // of a PC leaves it set.
        overstate_ = 0;
    }
    // The PC listens on socket 8800 + k of its node (same address, same port offset).
    const std::uint16_t pcOffset = static_cast<std::uint16_t>(ntohs(pc.sin_port) - pcSocket_);
    const std::uint16_t rxSocket = static_cast<std::uint16_t>(8800 + k_);
    const std::size_t len = datagram.size() - 2;
    // Only the body's length field takes the extra: 10 data bytes with 5 extra claim 15, while the
    // header still says 43.
    const std::size_t claimed = len + overstate;
    Bytes p(kHeader, 0);
    p[0] = p[1] = 0xFF;
    const std::size_t total = kHeader + 3 + len;
    p[2] = static_cast<std::uint8_t>(total >> 8);
    p[3] = static_cast<std::uint8_t>(total);
    p[5] = 16;
    p[16] = static_cast<std::uint8_t>(rxSocket >> 8);
    p[17] = static_cast<std::uint8_t>(rxSocket);
    for (int i = 0; i < 4; ++i) p[18 + i] = static_cast<std::uint8_t>(network_ >> (24 - 8 * i));
    p[28] = static_cast<std::uint8_t>((8880 + k_) >> 8);
    p[29] = static_cast<std::uint8_t>(8880 + k_);
    p.push_back(datagram[1]);
    p.push_back(static_cast<std::uint8_t>(claimed & 0xFF));
    p.push_back(static_cast<std::uint8_t>(claimed >> 8));
    p.insert(p.end(), datagram.begin() + 2, datagram.end());
    pc.sin_port = htons(static_cast<std::uint16_t>(pcOffset + rxSocket));
    ::sendto(ipxFd_, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&pc), sizeof pc);
}

std::size_t FakeIpxFront::packets() const {
    std::lock_guard lock(mu_);
    return packets_;
}

std::size_t FakeIpxFront::count(std::uint8_t cmd) const {
    std::lock_guard lock(mu_);
    const auto it = counts_.find(cmd);
    return it == counts_.end() ? 0 : it->second;
}

void FakeIpxFront::overstateNextAnswer(std::uint16_t extra) {
    std::lock_guard lock(mu_);
    overstate_ = extra;
}

}  // namespace kavro::fakecoder
