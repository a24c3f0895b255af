// A small IPX datagram layer carried over UDP, since the kernel has no IPX.
// Every IPX packet travels as one UDP datagram holding the 30-byte IPX header
// (checksum, length, transport control, packet type, destination and source
// network, node and socket, all big-endian) and then the data.
// A node is six bytes: the host's IPv4 address and its port offset. An IPX
// socket number s of a host maps to UDP port (port offset + s); the broadcast
// node FF FF FF FF FF FF goes to the configured broadcast address.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kavro::devicelink {

using IpxNetwork = std::array<std::uint8_t, 4>;
using IpxNode = std::array<std::uint8_t, 6>;

constexpr IpxNode kIpxBroadcastNode = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::size_t kIpxHeaderSize = 30;
constexpr std::size_t kIpxMaxPacket = 576;  // header and data, the IPX limit

struct IpxAddress {
    IpxNetwork network{};
    IpxNode node{};
    std::uint16_t socket = 0;
};

struct IpxSettings {
    // Port offset of this host: its IPX socket s is UDP port offset + s.
    std::uint16_t portOffset = 0;
    // Where the broadcast node goes: this address, with that port offset.
    std::string broadcastAddress = "255.255.255.255";
    std::uint16_t broadcastPortOffset = 0;
    // The network number this layer reports as the local network.
    IpxNetwork localNetwork{};
    // One wait for a packet, the number of waits of an answer, and the pause
    // before each read when stale packets are dropped.
    std::chrono::milliseconds packetWait{55};
    int answerWaits = 60;
    std::chrono::milliseconds drainPause{100};
};

// Node of an IPv4 address (network order) and a port offset.
IpxNode ipxNode(std::uint32_t ipv4NetOrder, std::uint16_t portOffset);

// Where a received datagram holds its IPX packet's data, and who sent it.
struct IpxPacketView {
    IpxNetwork network{};
    std::uint16_t socket = 0;
    std::size_t dataOffset = kIpxHeaderSize;
    std::size_t dataLength = 0;
};
// The datagram as an IPX packet: whole (its length field gives the datagram's
// size), of the packet type and addressed to the socket; nothing for any
// other traffic on the port.
std::optional<IpxPacketView> parseIpxPacket(const std::uint8_t* datagram, std::size_t size, std::uint8_t packetType,
                                            std::uint16_t socketNr);

class IpxSocket {
public:
    explicit IpxSocket(const IpxSettings& settings) : settings_(settings) {}
    ~IpxSocket();
    IpxSocket(const IpxSocket&) = delete;
    IpxSocket& operator=(const IpxSocket&) = delete;

    // Each returns 0 or the system error number of the failed step.
    int create();
    int allowBroadcast();
    int bind(std::uint16_t socketNr);
    int setPacketType(std::uint8_t type);
    int sendTo(const IpxAddress& to, const std::uint8_t* data, std::size_t len);

    // Waits up to `wait` for one packet of this socket's packet type addressed
    // to its socket; copies at most `capacity` data bytes and tells the sender.
    // The data length received, nothing when no packet came.
    std::optional<std::size_t> receive(std::uint8_t* buffer, std::size_t capacity, IpxAddress& from,
                                       std::chrono::milliseconds wait);
    // The bound address: local network, node 0.0.0.0 with the own port offset.
    IpxAddress localAddress() const;
    void close();
    bool isOpen() const { return fd_ >= 0; }

private:
    IpxSettings settings_;
    int fd_ = -1;
    std::uint16_t socketNr_ = 0;
    std::uint8_t packetType_ = 0;
};

}  // namespace kavro::devicelink
