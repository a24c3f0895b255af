#include "devicelink/TcpLink.h"

#include "devicelink/LinkCodes.h"

#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace kavro::devicelink {

namespace {
constexpr std::size_t kHelloSize = 12;
constexpr std::uint8_t kHelloMark = 0xF0;
}  // namespace

std::uint16_t tcpCheckWord(std::uint16_t customerNr, std::uint16_t linkConstant, std::uint16_t value) {
    return static_cast<std::uint16_t>(customerNr ^ linkConstant ^ value);
}

TTcpLink::TTcpLink(TUdpLink& udp) : TCoderLink(&udp.view(), udp.settings()), udp_(udp) {
    Kind = LinkKind::Tcp;
    KdNr = udp.KdNr;
    CoderTyp = udp.CoderTyp;
    IdentFlags = udp.IdentFlags;
    IdentTyp = udp.IdentTyp;
    HddCoder = udp.HddCoder;
    setResultOwner(&udp);
    MaxData = kMaxData;
    TcpSocket = -1;
    LoggedIn = false;
    TcpRxLen = 0;
    TcpAddr = udp.UdpAdresseHolen();
    TcpVerbinden();
}

TTcpLink::~TTcpLink() { Disconnect(); }

std::string TTcpLink::ErrorText() const { return udp_.ErrorText(); }

void TTcpLink::TcpVerbinden() {
    TcpSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (TcpSocket < 0) {
        SocketError = socketErrorNumber(errno);
        WinsockFehler(*this, SocketError, Reports::CreateSocketTcp, "CreateSocketTCP");
        return;
    }
    const int on = 1;
    if (::setsockopt(TcpSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
        SocketError = socketErrorNumber(errno);
        WinsockFehler(*this, SocketError, Reports::SocketOptTcp, "SocketOpt");
        return;
    }
    view_->setMessage("Connect TCP");
    // A non-blocking connect, waited for within the limit.
    int rc = ::connect(TcpSocket, reinterpret_cast<const sockaddr*>(&TcpAddr), sizeof TcpAddr);
    if (rc != 0 && errno == EINPROGRESS) {
        const auto end = std::chrono::steady_clock::now() + settings_.tcpConnectLimit;
        rc = -1;
        errno = ETIMEDOUT;
        while (std::chrono::steady_clock::now() < end && !UserBreak) {
            pollfd pfd{TcpSocket, POLLOUT, 0};
            if (::poll(&pfd, 1, static_cast<int>(settings_.socketWait.count())) > 0) {
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(TcpSocket, SOL_SOCKET, SO_ERROR, &err, &len);
                rc = err == 0 ? 0 : -1;
                errno = err;
                break;
            }
            view_->pump();
        }
    }
    TcpVerbunden = rc == 0;
    LinkCode = LinkCodes::TimeOut;
    if (!TcpVerbunden) {
        SocketError = socketErrorNumber(errno ? errno : ETIMEDOUT);
        WinsockFehler(*this, SocketError, Reports::ConnectTcp, "No ConnectTCP");
        return;
    }
    TcpReadPos = 0;
    std::uint8_t hello[kHelloSize] = {0, 0, kHelloMark};
    const std::uint16_t check = tcpCheckWord(KdNr, settings_.linkConstant, 0);
    hello[3] = static_cast<std::uint8_t>(check >> 8);
    hello[4] = static_cast<std::uint8_t>(check & 0xFF);
    if (!sendAll(hello, kHelloSize)) {
        WinsockFehler(*this, SocketError, Reports::SendTcp, "No SendTCP");
        return;
    }
    LastCmd = 0;
    if (!Receive()) {
        ReportLinkError(*this, Reports::TcpParmRx, "No TCP ParmRx", false);
        return;
    }
    CoderTyp = 7;
    IdentTyp = TcpRxLen > 5 ? TcpRxBuf[5] : 0;
    HddCoder = (IdentTyp & 1) != 0;
    IdentFlags = TcpRxLen > 7 ? TcpRxBuf[7] : 0;
    TcpRxLen = 0;
    LoggedIn = true;
}

bool TTcpLink::sendAll(const std::uint8_t* data, std::size_t len) {
    std::size_t off = 0;
    const auto end = std::chrono::steady_clock::now() + settings_.tcpDataAnswerLimit;
    while (off < len && std::chrono::steady_clock::now() < end) {
        const ssize_t n = ::send(TcpSocket, data + off, len - off, MSG_NOSIGNAL);
        if (n > 0) {
            off += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            SocketError = socketErrorNumber(errno);
            return false;
        }
        pollfd pfd{TcpSocket, POLLOUT, 0};
        ::poll(&pfd, 1, static_cast<int>(settings_.socketWait.count()));
        view_->pump();
    }
    if (off < len && SocketError == 0) SocketError = socketErrorNumber(ETIMEDOUT);
    return off == len;
}

std::size_t TTcpLink::expectedAnswer() const {
    switch (LastCmd) {
    case 0: return kHelloSize;
    case 'A': return 4;
    default: return 2;  // 'C' and 'F': a result word
    }
}

void TTcpLink::Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) {
    // Only the format header is changed on the way (its check word); data
    // blocks go from the caller's buffer as they are.
    std::vector<std::uint8_t> header;
    if (cmd == 'C') {
        header.assign(data, data + len);
        LastCmd = 0;
        const std::uint16_t number = header.size() > 10 ? static_cast<std::uint16_t>(header[9] | header[10] << 8) : 0;
        const std::uint16_t check = tcpCheckWord(KdNr, settings_.linkConstant, number);
        if (header.size() > 4) {
            header[3] = static_cast<std::uint8_t>(check >> 8);
            header[4] = static_cast<std::uint8_t>(check & 0xFF);
        }
        data = header.data();
    }
    LinkCode = 0;
    if (LastCmd == 'F') {
        // The device answers every block before the next one goes. A device
        // that stopped answering (hung, or the cable pulled) may still leave
        // room in the socket's buffers: without its answer within the limit
        // the transfer ends here, or it would creep on one block a limit.
        TcpRxLen = 0;
        TcpReadPos = 0;
        if (!Receive()) {
            if (UserBreak) {
                setTarget(LinkCodes::UserBreak);
                return;
            }
            if (SocketError == 0) SocketError = socketErrorNumber(ETIMEDOUT);
            WinsockFehler(*this, SocketError, Reports::SendTcp, "No AnswerTCP");
            return;
        }
        TcpRxLen = 0;
        TcpReadPos = 0;
    }
    if (cmd == 'A' || cmd == 'C' || cmd == 'F') {
        LastCmd = cmd;
        TcpRxLen = 0;
        TcpReadPos = 0;
        if (!sendAll(data, len)) {
            WinsockFehler(*this, SocketError, Reports::SendTcp, "No SendTCP");
            return;
        }
    } else {
        LinkCode = LinkCodes::WrongRequest;
        setTarget(LinkCodes::WrongRequest);
    }
    if (UserBreak) setTarget(LinkCodes::UserBreak);
}

bool TTcpLink::Receive() {
    if (!TcpVerbunden) return false;
    AnswerCmd = LastCmd;
    if (TcpReadPos < TcpRxLen) return true;
    const bool dataCmd = LastCmd == 'A' || LastCmd == 'C' || LastCmd == 'F';
    // The pause after the length information, and the time the device needs
    // to file what it got, give it that much more time to confirm a whole
    // file; it is spent waiting for the answer, so an early answer ends it.
    const auto end = std::chrono::steady_clock::now() +
                     (LastCmd == 'A' ? tcpLengthAnswerLimit(settings_, sentBytes())
                      : dataCmd      ? settings_.tcpDataAnswerLimit
                                     : settings_.tcpOtherAnswerLimit);
    // No message boundaries: read the answer to its known length.
    const std::size_t want = expectedAnswer();
    std::size_t got = 0;
    while (got < want && std::chrono::steady_clock::now() < end) {
        // The wait for a length answer may last minutes while the device
        // files a large clip; a stop does not sit it out: what was sent is
        // the device's to file, and the next opening takes it up.
        if (UserBreak && LastCmd == 'A') break;
        pollfd pfd{TcpSocket, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(settings_.socketWait.count())) > 0) {
            const ssize_t n = ::recv(TcpSocket, TcpRxBuf.data() + got, want - got, 0);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                // The device closed the connection.
                SocketError = socketErrorNumber(n == 0 ? ENOTCONN : errno);
                break;
            }
        }
        view_->pump();
    }
    if (got == 0) {
        if (LastCmd == 'A' && SocketError == 0) {
            // No answer to the length: four zero bytes, which the length check rejects.
            LengthUnanswered = true;
            TcpRxBuf.fill(0);
            got = 4;
        } else {
            LinkCode = LinkCodes::TimeOut;
            return false;
        }
    }
    AnswerCmd = LastCmd;
    AnswerLen = static_cast<std::uint16_t>(got);
    TcpRxLen = static_cast<int>(got);
    TcpReadPos = 0;
    if (UserBreak) setTarget(LinkCodes::UserBreak);
    return true;
}

std::uint8_t TTcpLink::GetByte() {
    const std::uint8_t b = TcpReadPos < TcpRxLen ? TcpRxBuf[TcpReadPos] : 0;
    if (TcpReadPos < 0xFFFF) ++TcpReadPos;
    return b;
}

void TTcpLink::Disconnect() {
    if (TcpVerbunden) {
        setTarget(0);
        if (::close(TcpSocket) != 0) setTarget(LinkCodes::TcpCloseFailed);
        TcpSocket = -1;
    } else if (TcpSocket >= 0) {
        ::close(TcpSocket);
        TcpSocket = -1;
    }
    LoggedIn = false;
    TcpVerbunden = false;
}

}  // namespace kavro::devicelink
