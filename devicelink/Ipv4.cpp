/*
 * Converts between dotted text, address structures and socket addresses; addresses stay in network
 * byte order on every path, and only the port given to makeIpv4 is in host order.
 */
#include "devicelink/Ipv4.h"

#include "teletext/ZtDef.h"

#include <arpa/inet.h>

#include <array>
#include <cstring>

namespace kavro::devicelink {

std::optional<in_addr> parseDottedIpv4(const std::string& text) {
    const auto ip = teletext::StrToIP(text);
    if (!ip) return std::nullopt;
    in_addr addr{};
    std::memcpy(&addr.s_addr, ip->data(), 4);  // first number first: network order
    return addr;
}

std::string dottedIpv4(in_addr addr) {
    std::array<std::uint8_t, 4> ip{};
    std::memcpy(ip.data(), &addr.s_addr, 4);
    return teletext::IPToStr(ip);
}

std::string dottedIpv4(std::uint32_t networkOrder) {
    in_addr addr{};
    addr.s_addr = networkOrder;
    return dottedIpv4(addr);
}

sockaddr_in makeIpv4(in_addr addr, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr = addr;
    return sa;
}

bool sameSender(const sockaddr_in& a, const sockaddr_in& b) {
    // The port counts as well, so two programs on one host are different senders. Comparing field
    // by field leaves the padding bytes out.
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

}  // namespace kavro::devicelink
