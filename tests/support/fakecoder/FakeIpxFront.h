// The device's IPX front: takes IPX packets (carried over UDP, 30-byte IPX
// header then command byte, 16-bit little-endian length, data) on device
// socket 8880 + k, hands each to the fake device as a protocol datagram and
// sends the device's answers back as IPX packets to the sender's socket
// 8800 + k. It keeps its own IPX encoding so that a fault in the link's layer
// does not cancel out here.
#pragma once

#include "FakeCoder.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace kavro::fakecoder {

// PC port offset for the IPX tests of this process; the device's offset is 20
// above it. The ports in use (offset + 8800 .. offset + 8935) lie below the
// range the system hands out to sockets bound to port 0, so no other socket
// takes them by chance, and the window is held for the life of the process by
// a lock file, so test processes running side by side never share one.
std::uint16_t ipxTestPortOffset();
constexpr std::uint16_t kIpxTestDeviceDistance = 20;

class FakeIpxFront {
public:
    // The device's port offset: its IPX socket s listens on UDP port offset + s.
    FakeIpxFront(FakeCoder& device, int ipxNumber, std::uint16_t portOffset);
    ~FakeIpxFront();
    FakeIpxFront(const FakeIpxFront&) = delete;
    FakeIpxFront& operator=(const FakeIpxFront&) = delete;

    bool start(std::string* error = nullptr);
    void stop();

    // Packets taken from the PC, and the commands among them.
    std::size_t packets() const;
    std::size_t count(std::uint8_t cmd) const;
    // The next answer to the PC claims `extra` data bytes more than it holds.
    void overstateNextAnswer(std::uint16_t extra);
    // Answers go out with this IPX network number in their source address.
    void setNetwork(std::uint32_t network) { network_ = network; }

private:
    void run();
    void forwardToDevice(const Bytes& packet, const sockaddr_in& from);
    void answerPc(const Bytes& datagram);

    FakeCoder& device_;
    int k_;
    std::uint16_t offset_;
    std::uint32_t network_ = 0;
    int ipxFd_ = -1;
    int deviceFd_ = -1;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::uint8_t seq_ = 0;

    mutable std::mutex mu_;
    std::map<std::uint8_t, std::size_t> counts_;
    std::size_t packets_ = 0;
    std::uint16_t overstate_ = 0;
    sockaddr_in pc_{};
    std::uint16_t pcSocket_ = 0;
    bool havePc_ = false;
};

}  // namespace kavro::fakecoder
