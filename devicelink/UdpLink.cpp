/*
 * Talks to a device over UDP as a request and answer protocol in which a datagram starts with a
 * sequence byte and a command byte. The constructor opens the socket, resolves the address, says
 * hello, settles a device held by someone else and then identifies it. Sending goes through
 * putUdpParts, which repeats a request until RecvUdp sees a datagram with the same sequence
 * number. That datagram stays pending in RxBuf and RxLen until GetAnswer or the sender consumes
 * it, and GetByte then reads its data. Outcomes are left in LinkCode, so callers must check it
 * after a step and before the next send overwrites it.
 */
#include "devicelink/UdpLink.h"

#include "devicelink/DeviceText.h"
#include "devicelink/Ident.h"
#include "devicelink/Ipv4.h"
#include "devicelink/LinkCodes.h"

#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kavro::devicelink {

namespace {

// "Gerät wird gerufen (IP: " / "Calling device (IP: ", the address follows.
constexpr int kTextGeraetRufen = 8970;
// The take-over question when another user holds the device, and its line
// naming that user.
constexpr int kTextHeld = 5849;
constexpr int kTextCurrentUser = 5850;

constexpr std::uint8_t kCmdHello = 255;
constexpr std::uint8_t kCmdTakeOver = 254;
// Serves both directions: Receive sends it to request the next answer in AckMode, and Send expects
// it back as the acknowledgement of a chunk.
constexpr std::uint8_t kCmdNext = 127;
constexpr std::uint8_t kCmdBye = '~';
constexpr std::size_t kChunk = 1024;
constexpr std::size_t kBulkBlock = 32768;
// 24 parts of 1312 bytes make 31488, and the last part carries the remaining 1280 of the 32768.
constexpr int kBulkParts = 25;
constexpr std::size_t kBulkPartLen = 1312;
constexpr int kBulkMaxPass = 30;
constexpr int kMaxDroppedPerWait = 64;

// Decides whether the constructor sends the host name after the login.
bool isCoderTypeTold(std::uint8_t coderTyp) {
    return coderTyp == 7 || coderTyp == 11 || coderTyp == 12 || coderTyp == 14;
}

}  // namespace

// Reports a pending socket error and clears it, so that the same error is not reported again.
// Returns false without touching the link when there is none. LinkCode is set to the general
// SocketError, which is what the constructor tests for.
bool WinsockFehler(TCoderLink& link, int& socketError, int reportNr, const std::string& place) {
    if (socketError == 0) return false;
    link.LinkCode = static_cast<std::uint16_t>(socketError);
    const std::string text = WinsockFehlerText(socketError) + ": " + place;
    link.LinkCode = LinkCodes::SocketError;
    ReportLinkError(link, reportNr, text, true);
    socketError = 0;
    return true;
}

DeviceAddress parseDeviceAddress(const std::string& address, std::uint8_t portMode, std::uint16_t customerNr,
                                 const LinkSettings& settings) {
    DeviceAddress where;
    where.port = portMode == 0 ? settings.portMode0 : portMode == 1 ? settings.portMode1 : customerNr;
    where.host = address;
    if (const auto colon = where.host.find(':'); colon != std::string::npos) {
        const std::string portText = where.host.substr(colon + 1, 20);
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        // The whole text must be digits: without the end check "6000x" would pass as 6000.
        if (!portText.empty() && ec == std::errc() && end == portText.data() + portText.size() && value <= 0xFFFF) {
            where.port = static_cast<std::uint16_t>(value);
        }
        where.host.erase(colon);
    }
    return where;
}

// Failures do not throw. The object then exists with LoggedIn false and the cause in LinkCode, and
// the destructor still closes the socket.
TUdpLink::TUdpLink(const std::string& address, std::uint8_t portMode, LinkView* view, int customerNr, int timeOut,
                   const LinkSettings& settings)
    : TCoderLink(view, settings) {
    KdNr = static_cast<std::uint16_t>(std::abs(customerNr));
    CurUserIP = 0;
    CurUserName.clear();
    if (!UdpOeffnen(0)) return;

    const DeviceAddress where = parseDeviceAddress(address, portMode, KdNr, settings_);
    const std::string& host = where.host;
    const std::uint16_t port = where.port;
    if (!resolveAddress(host)) return;
    DeviceAddr.sin_port = htons(port);

    // Must be set before the hello, since putUdpParts refuses to send while it is false.
    Sendebereit = true;
    // The sign of timeOut is not part of the duration: a negative value makes handleHeldDevice
    // refuse a held device without asking. Zero selects 18 units.
    TimeUnit = static_cast<std::uint16_t>(timeOut == 0 ? 18 : std::abs(timeOut));
    // The caller's window shows the call in its language; a host without
    // texts shows the line as the device's own tools write it.
    const std::string rufen = view_->uiText(kTextGeraetRufen);
    view_->setAction((rufen.empty() ? std::string("Calling Device  (IP:") : rufen) + dottedIpv4(DeviceAddr.sin_addr) +
                     ")");
    SeqNr = 0;

    const std::uint8_t hello[2] = {0, 0};
    PutUdp(kCmdHello, hello, 2, 2 * TimeUnit);
    if (LinkCode == LinkCodes::SocketError) return;
    if (LinkCode == LinkCodes::TimeOut) {
        ReportLinkError(*this, Reports::HelloNotFound, "Not found !", true);
        return;
    }
    if (LinkCode != 0) {
        ReportLinkError(*this, Reports::HelloFailed, "", true);
        return;
    }

    // PutUdp has normally received the answer already, so Receive picks up the pending datagram;
    // in AckMode it sends a request first.
    if (Receive() && AnswerCmd == 'M') {
        handleHeldDevice(customerNr, timeOut);
        if (LinkCode != 0) return;
    }

    view_->setAction("Connected");
    LoggedIn = Ident(*this);
    if (LoggedIn && isCoderTypeTold(CoderTyp)) tellHostName();
    ReadPos = 0;
}

TUdpLink::~TUdpLink() {
    // The farewell needs the open socket, so it goes out before the close. Its result is
    // discarded, leaving LinkCode to tell only whether the close failed.
    Disconnect();
    LinkCode = 0;
    if (Socket >= 0 && ::close(Socket) != 0) LinkCode = LinkCodes::UdpCloseFailed;
    Socket = -1;
    Sendebereit = false;
}

// Resets the link state and opens a non-blocking socket. After a failed option or bind the socket
// stays open in Socket, to be closed by the destructor.
bool TUdpLink::UdpOeffnen(std::uint16_t localPort) {
    Kind = LinkKind::Udp;
    setResultOwner(this);
    RetryCount = 0;
    MaxData = kMaxData;
    Socket = -1;
    Sendebereit = false;
    LoggedIn = false;
    DeviceAddr = makeIpv4(in_addr{}, settings_.searchPort);

    Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (Socket < 0) {
        SocketError = socketErrorNumber(errno);
        WinsockFehler(*this, SocketError, Reports::CreateSocketUdp, "CreateSocketUDP");
        return false;
    }
    // Without this option the system refuses to send to a broadcast address.
    const int on = 1;
    if (::setsockopt(Socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        SocketError = socketErrorNumber(errno);
        WinsockFehler(*this, SocketError, Reports::SocketOptUdp, "SocketOpt");
        return false;
    }
    in_addr any{};
    any.s_addr = htonl(INADDR_ANY);
    // A local port of 0, as the constructor passes, lets the system pick a free one; localPort
    // tells which.
    const sockaddr_in local = makeIpv4(any, localPort);
    if (::bind(Socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        SocketError = socketErrorNumber(errno);
        WinsockFehler(*this, SocketError, Reports::BindUdp, "BindUDP");
        return false;
    }
    return true;
}

// Fills in only the IP address; the constructor sets the port afterwards. A dotted address skips
// the name lookup, which can block for a while.
bool TUdpLink::resolveAddress(const std::string& host) {
    if (const auto addr = parseDottedIpv4(host)) {
        DeviceAddr.sin_addr = *addr;
        return true;
    }
    view_->setAction("Suche Host: " + host);
    view_->pump();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0) {
        ReportLinkError(*this, Reports::HostLookup, "Host not found", true);
        return false;
    }
    bool ok = false;
    // The socket is IPv4, so the first IPv4 result is used and others are passed over. A name with
    // no such address is reported as "IP-ADR", unlike a failed lookup.
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in)) {
            DeviceAddr.sin_addr = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr;
            ok = true;
            break;
        }
    }
    ::freeaddrinfo(found);
    if (!ok) ReportLinkError(*this, Reports::HostLookup, "IP-ADR", true);
    return ok;
}

// Leaves LinkCode at CoderBusy when the device stays with its holder, and at 0 when the take-over
// was sent, which is how the constructor knows whether to go on. A customer number of 0 or less
// takes over without a question.
void TUdpLink::handleHeldDevice(int customerNr, int timeOut) {
    // Answer 'M' to the hello: another user holds the device.
    std::vector<std::uint8_t> data(AnswerLen);
    // The answer is copied out first because the take-over exchange below reuses RxBuf.
    for (auto& b : data) b = GetByte();
    if (customerNr > 0) {
        // The question in the language of the program's window (a view
        // without texts gets the device's own English).
        std::string question = view_->uiText(kTextHeld);
        if (question.empty())
            question = "Coder connected already !  Abord connection and Retry ?\n"
                       "( This will CANCEL the other User connection !! )";
        std::string userLabel = view_->uiText(kTextCurrentUser);
        if (userLabel.empty()) userLabel = "( Current User: ";
        if (data.size() >= 11) {
            CurUserIP = static_cast<std::uint32_t>(data[5]) | static_cast<std::uint32_t>(data[6]) << 8 |
                        static_cast<std::uint32_t>(data[7]) << 16 | static_cast<std::uint32_t>(data[8]) << 24;
            // The name length comes from the device, so it is limited to 40 and to the bytes that
            // arrived: a stated 60 in 30 bytes of data becomes 40, then 30 - 12 = 18.
            std::size_t nameLen = data.size() > 11 ? data[11] : 0;
            if (nameLen > 40) nameLen = 40;
            if (12 + nameLen > data.size()) nameLen = data.size() > 12 ? data.size() - 12 : 0;
            CurUserName = fromDevice(*this, std::string_view(reinterpret_cast<const char*>(data.data()) + 12, nameLen));
            question += "\n" + userLabel + "\"" + CurUserName + "\" [ " + dottedIpv4(CurUserIP) + " ])";
        }
        // With a negative timeOut the text is only displayed and nobody is asked, so the call
        // cannot hang on a prompt.
        if (timeOut < 0) {
            view_->setMessage(question);
            LinkCode = LinkCodes::CoderBusy;
            return;
        }
        if (view_->ask(question, PromptButtons::YesCancel, false) != PromptAnswer::Yes) {
            // Declined: the device stays with its holder, which the caller must see.
            LinkCode = LinkCodes::CoderBusy;
            return;
        }
    }
    const std::uint16_t mixed = mix(static_cast<std::uint16_t>(customerNr & 0xFFFF));
    const std::uint8_t takeOver[2] = {static_cast<std::uint8_t>(mixed & 0xFF), static_cast<std::uint8_t>(mixed >> 8)};
    PutUdp(kCmdTakeOver, takeOver, 2, 2 * TimeUnit);
    Receive();
    // The outcome of the take-over is not judged here; the Ident call in the constructor decides
    // whether the login succeeded.
    LinkCode = 0;
}

// A courtesy after the login: the answer is fetched so that it does not stay pending, and LinkCode
// is cleared so that a failure here does not spoil the connection.
void TUdpLink::tellHostName() {
    auto name = platform::encodeFromUtf8(platform::hostName(), settings_.codePage);
    if (!name) return;  // a name the device cannot show is not worth a failure
    // The length is sent as a single byte, which the limit of 250 respects.
    const std::size_t n = std::min<std::size_t>(name.value().size(), 250);
    std::vector<std::uint8_t> data;
    data.push_back(11);
    data.push_back(static_cast<std::uint8_t>(n));
    data.insert(data.end(), name.value().begin(), name.value().begin() + static_cast<std::ptrdiff_t>(n));
    Send('q', data.data(), data.size());
    Receive();
    LinkCode = 0;
}

// Asks the system for the bound port, in host byte order; 0 means there is no socket or the query
// failed.
std::uint16_t TUdpLink::localPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (Socket < 0 || ::getsockname(Socket, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

void TUdpLink::PutUdp(std::uint8_t cmd, const std::uint8_t* data, std::size_t len, int wait) {
    putUdpParts(cmd, nullptr, 0, data, len, wait);
}

// Sends one request and waits for its answer, which is left in RxBuf with its length in RxLen. A
// positive wait gives 3 tries of wait * 4 receives; a negative one gives -wait receives but many
// more tries, 18 * 55 / 10 = 99 for a TimeUnit of 18. Zero returns right after the send.
void TUdpLink::putUdpParts(std::uint8_t cmd, const std::uint8_t* head, std::size_t headLen, const std::uint8_t* data,
                           std::size_t len, int wait) {
    if (Socket < 0) {
        LinkCode = LinkCodes::NoSocket;
        return;
    }
    if (!Sendebereit) {
        LinkCode = LinkCodes::NotConnected;
        return;
    }
    if (headLen + len > kMaxData) {
        LinkCode = LinkCodes::TooMuchData;
        return;
    }
    // Counted once per request and not per try, so a late answer to an earlier try still matches.
    // The byte wraps from 255 to 0.
    ++SeqNr;
    // Sequence byte and command, then the parts where they lie: one datagram
    // without building it in a buffer first.
    std::uint8_t prefix[2] = {SeqNr, cmd};
    iovec parts[3] = {{prefix, 2}, {const_cast<std::uint8_t*>(head), head ? headLen : 0},
                      {const_cast<std::uint8_t*>(data), data ? len : 0}};
    msghdr message{};
    message.msg_name = &DeviceAddr;
    message.msg_namelen = sizeof DeviceAddr;
    message.msg_iov = parts;
    message.msg_iovlen = 3;
    const std::size_t total = 2 + parts[1].iov_len + parts[2].iov_len;

    int tries = wait >= 0 ? 3 : TimeUnit * 55 / 10;
    for (;;) {
        const ssize_t sent = ::sendmsg(Socket, &message, 0);
        // A failed or partial send uses up a try and is repeated at once, without waiting for an
        // answer.
        if (sent != static_cast<ssize_t>(total)) {
            if (sent < 0) SocketError = socketErrorNumber(errno);
            if (--tries <= 0) {
                view_->pump();
                LinkCode = LinkCodes::NoSocket;
                // Replaces NoSocket with SocketError if the system gave an error number; after a
                // merely partial send NoSocket remains.
                WinsockFehler(*this, SocketError, Reports::PutUdp, "PutUDP");
                return;
            }
            continue;
        }
        // Clears the TimeOut left by the previous try, so a later success does not look like a
        // failure.
        LinkCode = 0;
        if (wait == 0) return;
        const int calls = wait > 0 ? wait * 4 : -wait;
        for (int i = 0; i < calls; ++i) {
            if (RecvUdp(true)) return;
            // Before the login a break ends the wait at once: nothing on the
            // device waits for the rest of the exchange. Once logged in, a
            // command waits its try out, so the steps that end a broken
            // transfer still get their answers.
            if (UserBreak && !LoggedIn) break;
        }
        ++RetryCount;
        if (wait > 0) view_->setMessage("Retry: " + std::to_string(RetryCount));
        LinkCode = LinkCodes::TimeOut;
        if (--tries <= 0) return;
        // The bulk parts go on even after a break, so the block can end cleanly.
        if (UserBreak && cmd != 'I' && cmd != 'J') return;
    }
}

// Returns true with one datagram from the device in RxBuf, or false with RxLen at 0. With
// checkSequence set, answers to earlier requests are dropped.
bool TUdpLink::RecvUdp(bool checkSequence) {
    if (Socket < 0) return false;
    // Datagrams that are not the answer start the wait again, but a flood of
    // them must not hold the caller for ever.
    // A datagram that is already there is taken without a wait: during a bulk
    // block the device's answers to the parts queue up, and draining them
    // with one call each (not a poll and a receive) keeps the block short.
    for (int dropped = 0; dropped < kMaxDroppedPerWait; ++dropped) {
        socklen_t fromLen = sizeof FromAddr;
        // MSG_TRUNC makes the call return the real length of the datagram even if the buffer is
        // shorter, which is what lets the check below recognise one that was cut.
        ssize_t n = ::recvfrom(Socket, RxBuf.data(), RxBuf.size(), MSG_TRUNC | MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&FromAddr), &fromLen);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pfd{Socket, POLLIN, 0};
            const int ready = ::poll(&pfd, 1, static_cast<int>(settings_.socketWait.count()));
            if (ready <= 0 || !(pfd.revents & POLLIN)) {
                view_->pump();
                RxLen = 0;
                return false;
            }
            // The failed or earlier call may have changed the length, and it must state the full
            // address size again.
            fromLen = sizeof FromAddr;
            n = ::recvfrom(Socket, RxBuf.data(), RxBuf.size(), MSG_TRUNC | MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&FromAddr), &fromLen);
        }
        // Only the device may answer; a datagram longer than any message, or
        // too short to hold one, is no answer either.
        if (n < 2 || n > static_cast<ssize_t>(RxBuf.size()) || !sameSender(FromAddr, DeviceAddr)) continue;
        RxLen = static_cast<int>(n);
        if (!checkSequence || RxBuf[0] == SeqNr) {
            view_->pump();
            return true;
        }
        // Late answers to bulk parts are normal, because those parts are sent without waiting, so
        // they cause no message.
        if (RxBuf[1] != 'I' && RxBuf[1] != 'J') {
            view_->setMessage("UDP Rx/Tx-SeqNr: " + std::to_string(RxBuf[0]) + "/" + std::to_string(SeqNr));
        }
        RxLen = 0;
    }
    view_->pump();
    RxLen = 0;
    return false;
}

// Turns the pending datagram into the current answer, or waits once for one. Clearing RxLen means
// it is taken only once, while its bytes stay readable through GetByte until the next receive. A
// datagram of 7 bytes gives an AnswerLen of 5.
bool TUdpLink::GetAnswer() {
    if (RxLen <= 0 && !RecvUdp(true)) return false;
    AnswerCmd = RxBuf[1];
    AnswerLen = static_cast<std::uint16_t>(RxLen - 2);
    ReadPos = 2;
    answerEnd_ = RxLen;
    RxLen = 0;
    return true;
}

bool TUdpLink::Receive() {
    // In AckMode the device has to be asked for its next answer; the wait inside PutUdp usually
    // brings it in, and GetAnswer then finds it pending.
    if (AckMode) PutUdp(kCmdNext, nullptr, 0, TimeUnit);
    view_->pump();
    return GetAnswer();
}

std::uint8_t TUdpLink::GetByte() {
    // Never past the answer that arrived: stale bytes of a longer earlier
    // datagram must not pass for data.
    const std::uint8_t b = ReadPos < answerEnd_ ? RxBuf[ReadPos] : 0;
    // Reading past the end returns 0 and still counts up, but stops at 0xFFFF.
    if (ReadPos < 0xFFFF) ++ReadPos;
    return b;
}

std::string TUdpLink::ErrorText() const {
    if (auto text = udpLinkCodeText(LinkCode)) return *text;
    return TCoderLink::ErrorText();
}

// Sends a command in chunks of up to 1024 bytes, stopping at the first error; 2500 bytes go out as
// 1024, 1024 and 452. Outside AckMode the last answer stays pending for Receive.
void TUdpLink::Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) {
    LinkCode = 0;
    int wait = CmdTimeOut(cmd, TimeUnit);
    if (cmd == 'A' && wait > 0) {
        // Each try of the length information waits as long as the device
        // may take to file what it got (a unit is four socket waits).
        const auto unit = std::max<std::int64_t>(1, 4 * settings_.socketWait.count());
        // Converts milliseconds into wait units: with a socket wait of 50 ms a unit is 200 ms, so
        // an allowance of 10000 ms adds 50. The upper limit keeps the later multiplication by 4
        // within an int.
        wait += static_cast<int>(std::min<std::int64_t>(filingAllowance(settings_, sentBytes()).count() / unit, 1 << 20));
    }
    if (cmd == 'F' && (IdentFlags & IdentFlagBits::BulkUdp) && len == kBulkBlock) {
        sendBulkBlock(data, wait);
    } else {
        std::size_t off = 0;
        // The body runs at least once, so a command without data is still sent.
        do {
            const std::size_t chunk = std::min(kChunk, len - off);
            PutUdp(cmd, data ? data + off : nullptr, chunk, wait);
            if (LinkCode == 0 && AckMode && RxLen > 0) {
                // The device acknowledges each chunk with 127; data in it is its error code.
                if (RxBuf[1] != kCmdNext) {
                    LinkCode = LinkCodes::WrongRequest;
                } else if (RxLen > 2) {
                    LinkCode = RxBuf[2];
                }
                RxLen = 0;
            }
            off += chunk;
        } while (off < len && LinkCode == 0);
    }
    // Comes last so that a break by the user takes precedence over whatever code the transfer
    // left.
    if (UserBreak) LinkCode = LinkCodes::UserBreak;
}

// Sends a 32768-byte block as 25 parts and repeats only those the device lacks. Part 0 is sent
// first and must be answered; the others then follow without waiting, and a 'J' query fetches the
// mask of parts received. A mask of 0xFFFFFFDF, for example, lacks bit 5, so only the part at
// offset 5 * 1312 = 6560 goes out again.
void TUdpLink::sendBulkBlock(const std::uint8_t* block, int wait) {
    ++BulkBlockNr;
    std::uint32_t mask = 0;
    int pass = 0;
    long part0Ms = 0;
    for (;;) {
        for (int i = 0; i < kBulkParts; ++i) {
            if (mask & (1u << i)) continue;
            const std::size_t partLen = i == kBulkParts - 1 ? kBulkBlock - 24 * kBulkPartLen : kBulkPartLen;
            const std::size_t offset = static_cast<std::size_t>(i) * kBulkPartLen;
            // Part bits, part length, offset and block number, low byte first.
            const std::uint32_t bits = i == 0 ? (1u | 0xFE000000u) : (1u << i);
            const auto byte = [](std::uint32_t v, int shift) { return static_cast<std::uint8_t>(v >> shift); };
            const std::uint8_t head[10] = {byte(bits, 0),    byte(bits, 8),      byte(bits, 16),
                                           byte(bits, 24),   byte(partLen, 0),   byte(partLen, 8),
                                           byte(offset, 0),  byte(offset, 8),    byte(BulkBlockNr, 0),
                                           byte(BulkBlockNr, 8)};
            const auto start = std::chrono::steady_clock::now();
            putUdpParts('I', head, sizeof head, block + offset, partLen, wait);
            // A send error of a later part is ignored here: the part shows up as missing in the
            // mask and is repeated.
            if (i != 0) continue;
            // The time part 0 took, answer included, measures how fast the connection is and sets
            // the wait for the query below.
            part0Ms = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
            if (LinkCode != 0) return;
            const bool answered = RxLen > 0;
            const std::uint8_t answerCmd = answered ? RxBuf[1] : 0;
            if (answered && answerCmd == 'I') {
                mask = 1;
                wait = 0;
            } else if (answered && answerCmd == kCmdNext && RxLen > 2) {
                LinkCode = RxBuf[2];
            } else {
                LinkCode = LinkCodes::WrongRequest;
            }
            RxLen = 0;
            if (LinkCode != 0) return;
        }

        int queryWait;
        // Short time units poll with a single receive per try and repeat the query often.
        // Otherwise the wait grows with the measured time: with a TimeUnit of 30, k is 10, so 12
        // ms gives -13, or 13 receives per try, while 120 ms gives 70, or 3 tries of 280 receives.
        if (TimeUnit <= 20) {
            queryWait = -1;
        } else {
            const int k = TimeUnit - 20;
            const long t = part0Ms;
            queryWait = t < 10 ? -(k + 1) : t < 15 ? -(k + 3) : t < 20 ? -(k + 50) : t < 50 ? -(k + 150)
                      : t < 100 ? k + 40 : t < 150 ? k + 60 : t < 300 ? k + 80 : k + 120;
        }
        PutUdp('J', nullptr, 0, queryWait);
        if (LinkCode == 0) {
            if (RxLen <= 0 || RxBuf[1] != 'J') {
                LinkCode = LinkCodes::WrongRequest;
            } else if (RxLen - 2 < 4) {
                LinkCode = LinkCodes::ShortSelectiveAck;
            } else {
                // The device's mask replaces the local one, low byte first, so the next pass
                // follows what actually arrived.
                mask = static_cast<std::uint32_t>(RxBuf[2]) | static_cast<std::uint32_t>(RxBuf[3]) << 8 |
                       static_cast<std::uint32_t>(RxBuf[4]) << 16 | static_cast<std::uint32_t>(RxBuf[5]) << 24;
            }
            RxLen = 0;
        }
        if (mask == 0xFFFFFFFFu) break;
        // Only incomplete passes are counted, so the loop gives up after the 31st.
        ++pass;
        if (LinkCode != 0 || pass > kBulkMaxPass) break;
    }
    if (UserBreak) {
        LinkCode = LinkCodes::UserBreak;
    } else if (pass > kBulkMaxPass) {
        LinkCode = LinkCodes::BulkIncomplete;
    }
}

void TUdpLink::Disconnect() {
    // The farewell is not waited for. Clearing LoggedIn afterwards makes a second call, such as
    // the one from the destructor, send nothing.
    if (LoggedIn) PutUdp(kCmdBye, nullptr, 0, 0);
    LoggedIn = false;
}

}  // namespace kavro::devicelink
