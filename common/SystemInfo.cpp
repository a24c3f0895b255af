/*
 * Asks the system for the host name, login name, IPv4 addresses and kernel release and hands them
 * out as strings. The host name from PCNameHolen also feeds the address lookup and the PcUser key.
 */
#include "common/SystemInfo.h"

#include "platform/Files.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <set>
#include <sys/utsname.h>

namespace kavro::common {

std::string PCNameHolen()
{
    return platform::hostName();
}

std::string ComputerNameHolen()
{
    std::string name = platform::hostName();
    // Without a dot, find gives npos and the whole name stays; "schnitt.lan" becomes "schnitt".
    name = name.substr(0, name.find('.'));
    return name.substr(0, 15);
}

std::string UserNameHolen()
{
    return platform::userName();
}

std::string IPAdressenHolen()
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* liste = nullptr;
    if (::getaddrinfo(PCNameHolen().c_str(), nullptr, &hints, &liste) != 0)
        return {};
    std::string text;
    std::set<std::string> gesehen;  // one entry per address, not per socket type
    for (addrinfo* a = liste; a; a = a->ai_next) {
        char punkt[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (!::inet_ntop(AF_INET, &in->sin_addr, punkt, sizeof punkt))
            continue;
        // The set only spots repeats; the text keeps the order in which the resolver lists the
        // addresses.
        if (!gesehen.insert(punkt).second)
            continue;
        if (!text.empty())
            text += ';';
        text += punkt;
    }
    ::freeaddrinfo(liste);
    return text;
}

std::string WindowsVersion()
{
    utsname u {};
    if (::uname(&u) != 0)
        return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

std::string PcUser()
{
    return PCNameHolen() + "_" + UserNameHolen();
}

}  // namespace kavro::common
