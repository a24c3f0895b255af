/*
 * Turns numeric results of the device link into texts an operator can read. Link codes go through
 * one switch, which leaves codes it lacks to the caller. A failed system call takes two steps: its
 * errno is first mapped to a Winsock number, and that number then picks the text. The functions
 * keep no state and read only constant tables.
 */
#include "devicelink/LinkCodes.h"

#include <cerrno>
#include <utility>

namespace kavro::devicelink {

// Codes without a text here, such as Ok or SocketError, give nullopt, not an empty string, so a
// caller can tell them apart. Code 170 has two names, NotConnected and InternalClip, and so could
// have only one case.
std::optional<std::string> udpLinkCodeText(int code) {
    switch (code) {
    case LinkCodes::TooMuchData: return "To much Data";
    case LinkCodes::NoIpFragments: return "No IP Fragments supported!";
    case LinkCodes::WrongRequest: return "Wrong Request Rx";
    case LinkCodes::TimeOut: return "TimeOut";
    case LinkCodes::CoderBusy: return "Coder Busy";
    case LinkCodes::UserBreak: return "User break";
    case LinkCodes::DiskFull: return "Disk full";
    case LinkCodes::DirFull: return "Dir full";
    case LinkCodes::FileInUse: return "File In Use";
    case LinkCodes::InvalidClipNo: return "Invalid ClipNo";
    case LinkCodes::ErrClipFormat: return "Err ClipFormat";
    default: return std::nullopt;
    }
}

namespace {

// Each number on the right also has its text in kSocketErrorTexts; a pair added here without one
// would show as "?(n)?".
constexpr std::pair<int, int> kErrnoToSocketError[] = {
    {EFAULT, 10014},          {EINVAL, 10022},         {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},
    {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},    {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},     {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},  {ENETDOWN, 10050},     {ENETUNREACH, 10051},
    {ENETRESET, 10052},       {EISCONN, 10056},        {ENOTCONN, 10057},     {ESHUTDOWN, 10058},
    {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},   {EHOSTUNREACH, 10065},
};

constexpr std::pair<int, const char*> kSocketErrorTexts[] = {
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Protocol not available"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10065, "Host is unreachable"},
    {10092, "WinSock DLL cannot support this application"},
    {10093, "WinSock not initialized"},
    {11004, "No Data"},
};

}  // namespace

int socketErrorNumber(int sysErrno) {
    for (const auto& [e, n] : kErrnoToSocketError) {
        if (e == sysErrno) return n;
    }
    // An errno outside the table passes unchanged: EPIPE, 32 on Linux, stays 32, and
    // WinsockFehlerText then gives "?(32)?".
    return sysErrno;
}

std::string WinsockFehlerText(int socketError) {
    for (const auto& [n, text] : kSocketErrorTexts) {
        if (n == socketError) return text;
    }
    return "?(" + std::to_string(socketError) + ")?";
}

}  // namespace kavro::devicelink
