/*
 * Carries IPX packets inside UDP datagrams on one non-blocking socket. After create, bind fixes
 * the IPX socket number and setPacketType the type; sendTo writes both into each header, and
 * receive uses both to pick out its own packets. sendTo maps an IPX address to a UDP address and
 * port, while receive works the sender's node out from where the datagram really came from.
 */
#include "devicelink/IpxSocket.h"


#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace kavro::devicelink {

namespace {

void putBe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v & 0xFF);
}

std::uint16_t getBe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

IpxNode ipxNode(std::uint32_t ipv4NetOrder, std::uint16_t portOffset) {
    IpxNode node{};
    std::memcpy(node.data(), &ipv4NetOrder, 4);
    putBe16(node.data() + 4, portOffset);
    return node;
}

IpxSocket::~IpxSocket() { close(); }

void IpxSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    // The mark for closed lets close run again, as the destructor does, without closing a
    // descriptor number the system has since given to something else.
    fd_ = -1;
}

int IpxSocket::create() {
    // A repeated create, such as the second try in TIpxLink::IpxOeffnen, must not leave an earlier
    // descriptor open.
    close();
    // Non-blocking, because poll can report a datagram that is gone by the time it is read; a
    // blocking read would then overrun the wait.
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return fd_ < 0 ? errno : 0;
}

int IpxSocket::allowBroadcast() {
    const int on = 1;
    // Without this option the system refuses to send to a broadcast address.
    return ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 ? 0 : errno;
}

int IpxSocket::bind(std::uint16_t socketNr) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port offset 10000 and IPX socket 8880 give UDP port 18880.
    local.sin_port = htons(static_cast<std::uint16_t>(settings_.portOffset + socketNr));
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return errno;
    socketNr_ = socketNr;
    return 0;
}

int IpxSocket::setPacketType(std::uint8_t type) {
    // Nothing is set in the system; the type is only remembered for later headers and filtering.
    // The check keeps the rule that a step on a closed socket fails.
    if (fd_ < 0) return EBADF;
    packetType_ = type;
    return 0;
}

int IpxSocket::sendTo(const IpxAddress& to, const std::uint8_t* data, std::size_t len) {
    if (fd_ < 0) return EBADF;
    // This leaves at most 546 data bytes for a packet.
    if (kIpxHeaderSize + len > kIpxMaxPacket) return EMSGSIZE;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    std::uint16_t offset = 0;
    if (to.node == kIpxBroadcastNode) {
        if (::inet_pton(AF_INET, settings_.broadcastAddress.c_str(), &target.sin_addr) != 1) return EINVAL;
        offset = settings_.broadcastPortOffset;
    } else {
        std::memcpy(&target.sin_addr.s_addr, to.node.data(), 4);
        // The last two node bytes hold the target host's own port offset, which may differ from
        // ours.
        offset = getBe16(to.node.data() + 4);
    }
    target.sin_port = htons(static_cast<std::uint16_t>(offset + to.socket));

    std::vector<std::uint8_t> packet(kIpxHeaderSize + len);
    // An IPX checksum of FFFF means that none was computed.
    putBe16(&packet[0], 0xFFFF);
    // The length counts the header too, so five data bytes give 35; parseIpxPacket compares it
    // with the datagram's size.
    putBe16(&packet[2], static_cast<std::uint16_t>(packet.size()));
    packet[4] = 0;
    packet[5] = packetType_;
    std::copy(to.network.begin(), to.network.end(), &packet[6]);
    std::copy(to.node.begin(), to.node.end(), &packet[10]);
    putBe16(&packet[16], to.socket);
    const IpxAddress self = localAddress();
    std::copy(self.network.begin(), self.network.end(), &packet[18]);
    std::copy(self.node.begin(), self.node.end(), &packet[22]);
    putBe16(&packet[28], socketNr_);
    if (len) std::memcpy(&packet[kIpxHeaderSize], data, len);
    const ssize_t sent =
        ::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (sent < 0) return errno;
    return sent == static_cast<ssize_t>(packet.size()) ? 0 : EMSGSIZE;
}

std::optional<IpxPacketView> parseIpxPacket(const std::uint8_t* datagram, std::size_t size, std::uint8_t packetType,
                                            std::uint16_t socketNr) {
    // The size test must come first: it keeps the header reads below, up to byte 29, inside the
    // datagram.
    if (size < kIpxHeaderSize || getBe16(&datagram[2]) != size) return std::nullopt;
    if (datagram[5] != packetType || getBe16(&datagram[16]) != socketNr) return std::nullopt;
    IpxPacketView view;
    std::copy(&datagram[18], &datagram[22], view.network.begin());
    view.socket = getBe16(&datagram[28]);
    view.dataLength = size - kIpxHeaderSize;
    return view;
}

std::optional<std::size_t> IpxSocket::receive(std::uint8_t* buffer, std::size_t capacity, IpxAddress& from,
                                              std::chrono::milliseconds wait) {
    if (fd_ < 0) return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // The time left is worked out anew on each pass, so foreign packets cannot stretch the
        // wait. It is held at 0 or more because poll takes a negative timeout as endless.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd pfd{fd_, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0 || !(pfd.revents & POLLIN)) {
            return std::nullopt;
        }
        std::uint8_t packet[kIpxMaxPacket];
        sockaddr_in sender{};
        socklen_t senderLen = sizeof sender;
        // With MSG_TRUNC the result is the datagram's full length even if it was cut, so one above
        // 576 bytes is recognised and dropped.
        const ssize_t n = ::recvfrom(fd_, packet, sizeof packet, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sender),
                                     &senderLen);
        // Anything that is not a whole IPX packet of our type for our socket
        // is foreign traffic on the port and is passed over.
        const auto view = n > 0 && n <= static_cast<ssize_t>(sizeof packet)
                              ? parseIpxPacket(packet, static_cast<std::size_t>(n), packetType_, socketNr_)
                              : std::nullopt;
        if (view) {
            from.network = view->network;
            // Set before the node, which subtracts it from the sender's port: port 18880 and
            // socket 8880 give offset 10000.
            from.socket = view->socket;
            // The node is where the packet really came from: address and port offset.
            from.node = ipxNode(sender.sin_addr.s_addr, static_cast<std::uint16_t>(ntohs(sender.sin_port) - from.socket));
            // Data beyond the capacity is dropped, and the returned length counts only what was
            // copied.
            const std::size_t copied = std::min(view->dataLength, capacity);
            std::memcpy(buffer, packet + view->dataOffset, copied);
            return copied;
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    }
}

IpxAddress IpxSocket::localAddress() const {
    IpxAddress self;
    self.network = settings_.localNetwork;
    self.node = ipxNode(0, settings_.portOffset);
    self.socket = socketNr_;
    return self;
}

}  // namespace kavro::devicelink
