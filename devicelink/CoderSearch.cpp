/*
 * Finds a device by its customer number: one UDP broadcast carries the number, and the first
 * matching answer gives the address. The number travels XORed with the link constant, and the same
 * operation recovers it from the answer. Between short polls the view is pumped, so the operator
 * can cancel. A socket failure, a time-out and a cancel all end in the same message and an empty
 * result.
 */
#include "devicelink/CoderSearch.h"

#include "devicelink/CoderLink.h"
#include "devicelink/Ipv4.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>

namespace kavro::devicelink {

namespace {

// Closes the socket on every return path of the search.
struct SocketGuard {
    int fd = -1;
    ~SocketGuard() {
        if (fd >= 0) ::close(fd);
    }
};

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::optional<in_addr> SucheCoder(LinkView* viewArg, int customerNr, int timeOutTenths, const LinkSettings& settings) {
    LinkView& view = viewArg ? *viewArg : nullView();
    // A break left over from an earlier action would end the wait loop before its first poll.
    UserBreak = false;
    // Multiples of 1000 are refused, 0 among them, before a socket is opened.
    if (customerNr % 1000 == 0 || static_cast<std::uint32_t>(customerNr) == settings.resetGuard) {
        view.setMessage("KdNr (" + std::to_string(customerNr) + ") not valid");
        return std::nullopt;
    }
    const auto notFound = [&view]() -> std::optional<in_addr> {
        view.setMessage("Coder not found!");
        return std::nullopt;
    };
    SocketGuard sock;
    sock.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (sock.fd < 0) return notFound();
    // Without SO_BROADCAST the system refuses to send to a broadcast address.
    const int on = 1;
    ::setsockopt(sock.fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    in_addr any{};
    any.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the system choose a free local port.
    const sockaddr_in local = makeIpv4(any, 0);
    if (::bind(sock.fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return notFound();
    const auto bcast = parseDottedIpv4(settings.broadcastAddress);
    if (!bcast) return notFound();
    const sockaddr_in target = makeIpv4(*bcast, settings.searchPort);

    // With a link constant of 0x1234, the number 1001 (0x03E9) would go out as 0x11DD, low byte
    // first: DD 11.
    const std::uint32_t mixed = static_cast<std::uint16_t>(customerNr) ^ settings.linkConstant;
    const std::uint8_t query[12] = {0x03, 0x00, 0x00, 0x80,
                                    static_cast<std::uint8_t>(mixed & 0xFF), static_cast<std::uint8_t>(mixed >> 8), 0, 0,
                                    0xFF, 0xFF, 0xFF, 0xFF};
    ::sendto(sock.fd, query, sizeof query, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);

    // The limit is in tenths of a second: 30 gives 3,000 ms. With 0 or less the query is still
    // sent, but no answer is awaited.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100) * timeOutTenths;
    std::array<std::uint8_t, 1442> buf{};
    while (std::chrono::steady_clock::now() < end && !UserBreak) {
        pollfd pfd{sock.fd, POLLIN, 0};
        // A datagram that fails the checks below is dropped and the wait goes on, so other traffic
        // cannot end the search.
        if (::poll(&pfd, 1, static_cast<int>(settings.socketWait.count())) > 0 && (pfd.revents & POLLIN)) {
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t n =
                ::recvfrom(sock.fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            // Only a device answers from the search port.
            if (n >= 28 && ntohs(from.sin_port) == settings.searchPort && (buf[0] | buf[1] << 8) == 3 &&
                (le32(buf.data() + 4) ^ settings.linkConstant) == static_cast<std::uint32_t>(customerNr)) {
                view.setMessage("** OK**");
                return from.sin_addr;
            }
        }
        view.pump();
    }
    return notFound();
}

}  // namespace kavro::devicelink
