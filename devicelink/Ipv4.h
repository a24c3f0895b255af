// IPv4 socket addresses of the device link: parsing a dotted address,
// printing one, and comparing senders.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kavro::devicelink {

// A dotted IPv4 address ("192.168.1.20", missing trailing numbers read as 0);
// nothing for anything else.
std::optional<in_addr> parseDottedIpv4(const std::string& text);
std::string dottedIpv4(in_addr addr);
std::string dottedIpv4(std::uint32_t networkOrder);
sockaddr_in makeIpv4(in_addr addr, std::uint16_t port);
bool sameSender(const sockaddr_in& a, const sockaddr_in& b);

}  // namespace kavro::devicelink
