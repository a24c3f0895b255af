/*
 * Talks to a device in command packets over two datagram sockets, one to send and one to receive.
 * The constructor does the whole set-up: it opens both sockets, drains old packets, broadcasts a
 * hello, takes the device's node from the answer and logs in through Ident. Afterwards Send cuts
 * data into pieces, and Receive leaves one answer in rxBuf_ for GetByte to read. LinkCode carries
 * the outcome from step to step. Acknowledgements land in the same rxBuf_, so an answer must be
 * read out before the next Send in acknowledge mode.
 */
#include "devicelink/IpxLink.h"

#include "devicelink/Ident.h"
#include "devicelink/LinkCodes.h"

#include <cstdio>
#include <cstring>

namespace kavro::devicelink {

namespace {

constexpr std::uint8_t kPacketType = 16;
constexpr std::uint8_t kCmdHello = 0xFF;
constexpr std::uint8_t kCmdNext = 127;
constexpr std::uint8_t kCmdBye = '~';
constexpr std::size_t kMaxPacketData = 512;

constexpr std::uint16_t kNoIpx = 1;
constexpr std::uint16_t kWrongSocket = 2;

// Report numbers of the IPX set-up.
constexpr int kReportTxSocket = 2002;
constexpr int kReportRxSocket = 2003;
constexpr int kReportBroadcast = 2004;
constexpr int kReportTxBind = 2005;
constexpr int kReportRxBind = 2006;
constexpr int kReportTxPacket = 2007;
constexpr int kReportRxPacket = 2008;
constexpr int kReportHello = 1071;

}  // namespace

std::string ipxCodeText(int code) {
    switch (code) {
    case 0: return "No Error";
    case 1: return "No IPX loaded";
    case 2: return "Wrong Socket";
    case 3: return "Put: In Use";
    case 4: return "Get: In Use";
    case 128: return "To much Data";
    case 143: return "TimeOut";
    case 255: return "User break";
    default: {
        // Codes without a text appear as bare hex digits: 144 gives "90".
        char text[16];
        std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(code));
        return text;
    }
    }
}

TIpxLink::TIpxLink(LinkView* view, int ipxNumber, int customerNr, std::uint32_t networkNumber,
                   const LinkSettings& settings, const IpxSettings& ipx)
    : TCoderLink(view, settings), ipx_(ipx), tx_(ipx), rx_(ipx) {
    KdNr = static_cast<std::uint16_t>(customerNr);
    Kind = LinkKind::Ipx;
    setResultOwner(this);
    // Smaller than the 512 bytes putPacket accepts, so no piece cut by Send is refused for its
    // length.
    MaxData = kIpxMaxData;

    // Only the low four bits count: number 17 acts as 1 and gives sockets 8881 and 8801.
    IpxOeffnen(ipxNumber & 15, networkNumber);
    if (LinkCode != 0) return;

    view_->setAction(view_->uiText(460));
    // Packets left from an earlier conversation must not pass for the answer.
    for (;;) {
        // The pause comes before each read so that packets still under way can arrive. The first
        // read that finds nothing ends the loop.
        Delay(*view_, ipx_.drainPause);
        IpxAddress ignored;
        if (!rx_.receive(rxBuf_.data(), rxBuf_.size(), ignored, std::chrono::milliseconds(0))) break;
    }

    // The device's node is not known yet, so the hello goes to every node. On the wire it is FF 02
    // 00 00 00: command, length 2, two zero bytes.
    Destination.node = kIpxBroadcastNode;
    const std::uint8_t hello[2] = {0, 0};
    putPacket(kCmdHello, hello, 2);
    if (!Receive()) {
        if (LinkCode == LinkCodes::TimeOut) {
            ReportLinkError(*this, kReportHello, view_->uiText(461), true);
        } else if (LinkCode != 0) {
            ReportLinkError(*this, kReportHello, ErrorText(), true);
        }
        return;
    }
    view_->setAction(view_->uiText(462));
    // On the local network the device answers directly from then on; a device
    // behind a router keeps being reached by broadcast.
    const IpxNetwork zero{};
    if (Destination.network == LocalNetwork || Destination.network == zero) Destination.node = from_.node;
    LoggedIn = Ident(*this);
    ReadPos = 0;
}

TIpxLink::~TIpxLink() {
    // The good-bye needs the send socket, so it must go out before the sockets are closed.
    Disconnect();
    tx_.close();
    rx_.close();
}

bool TIpxLink::openStep(int err, int reportNr, const std::string& place, std::uint16_t code) {
    if (err == 0) return true;
    // The socket error number sits in LinkCode only while the text is built. The caller's coarser
    // code replaces it before the report, so ErrorText speaks of the IPX code.
    LinkCode = static_cast<std::uint16_t>(socketErrorNumber(err));
    const std::string text = WinsockFehlerText(LinkCode) + ": " + place;
    LinkCode = code;
    ReportLinkError(*this, reportNr, text, true);
    return false;
}

void TIpxLink::IpxOeffnen(int k, std::uint32_t networkNumber) {
    LinkCode = 0;
    int err = tx_.create();
    if (err != 0) err = tx_.create();  // one more try, as the stack may refuse the first
    if (!openStep(err, kReportTxSocket, "TxSocket", kNoIpx)) return;
    if (!openStep(rx_.create(), kReportRxSocket, "RxSocket", kNoIpx)) return;
    if (!openStep(tx_.allowBroadcast(), kReportBroadcast, "TxBroadcast", kNoIpx)) return;
    if (!openStep(rx_.allowBroadcast(), kReportBroadcast, "RxBroadcast", kWrongSocket)) return;

    // The number is given in host order; the network number on the wire is big-endian.
    Destination.network = {static_cast<std::uint8_t>(networkNumber >> 24), static_cast<std::uint8_t>(networkNumber >> 16),
                           static_cast<std::uint8_t>(networkNumber >> 8), static_cast<std::uint8_t>(networkNumber)};
    Destination.node = {};
    // One number serves both as our own bound send socket and as the device's socket we send to.
    Destination.socket = static_cast<std::uint16_t>(kIpxSendSocketBase + k);
    if (!openStep(tx_.bind(Destination.socket), kReportTxBind, "TxBind", kWrongSocket)) return;
    ReceiveAddr = Destination;
    ReceiveAddr.network = {};
    ReceiveAddr.socket = static_cast<std::uint16_t>(kIpxReceiveSocketBase + k);
    if (!openStep(rx_.bind(ReceiveAddr.socket), kReportRxBind, "RxBind", kWrongSocket)) return;

    LocalNetwork = tx_.localAddress().network;
    // Network number 0 means the local network. The constructor's later comparison then matches,
    // and the device is addressed directly after the hello.
    if (networkNumber == 0) Destination.network = LocalNetwork;
    if (!openStep(tx_.setPacketType(kPacketType), kReportTxPacket, "TxPacket", kWrongSocket)) return;
    // On the send socket the type goes into the packet header; on this one it is the filter, and
    // receive passes over packets of any other type.
    openStep(rx_.setPacketType(kPacketType), kReportRxPacket, "RxBind", kWrongSocket);
}

void TIpxLink::putPacket(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) {
    if (len > kMaxPacketData) {
        LinkCode = LinkCodes::TooMuchData;
        return;
    }
    std::uint8_t packet[3 + kMaxPacketData];
    packet[0] = cmd;
    // Low byte first, unlike the big-endian IPX header around it: 450 bytes give C2 01.
    packet[1] = static_cast<std::uint8_t>(len & 0xFF);
    packet[2] = static_cast<std::uint8_t>(len >> 8);
    if (len) std::memcpy(packet + 3, data, len);
    tx_.sendTo(Destination, packet, 3 + len);
    LinkCode = 0;
}

bool TIpxLink::waitPacket() {
    const auto got = rx_.receive(rxBuf_.data(), rxBuf_.size(), from_, ipx_.packetWait);
    // The view gets its turn after every wait, with or without a packet, so the callers can look
    // at UserBreak between waits. On a timeout rxLen_ and from_ keep their old values.
    view_->pump();
    if (!got) return false;
    rxLen_ = *got;
    return true;
}

void TIpxLink::Disconnect() {
    // Clearing LoggedIn makes a second call do nothing, which matters because the destructor calls
    // this again.
    if (LoggedIn) putPacket(kCmdBye, nullptr, 0);
    LoggedIn = false;
}

void TIpxLink::Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) {
    std::size_t off = 0;
    LinkCode = 0;
    // The body runs once even for length 0, so a bare command still goes out. With MaxData at 450,
    // 1000 bytes travel as 450, 450 and 100.
    do {
        const std::size_t piece = std::min<std::size_t>(MaxData, len - off);
        putPacket(cmd, data ? data + off : nullptr, piece);
        if (LinkCode == 0 && AckMode) {
            bool answered = false;
            // Counting from 1 to below answerWaits gives 59 waits with the default of 60, about
            // 3.2 seconds at 55 ms each.
            for (int i = 1; i < ipx_.answerWaits && !UserBreak; ++i) {
                if (waitPacket()) {
                    answered = true;
                    break;
                }
            }
            // A break outranks an answer that came in the same wait. Otherwise silence gives
            // BulkIncomplete, and a packet that is too short or is not command 127 gives
            // WrongRequest; each of these ends the outer loop.
            if (UserBreak) LinkCode = LinkCodes::UserBreak;
            else if (!answered) LinkCode = LinkCodes::BulkIncomplete;
            else if (rxLen_ < 3 || rxBuf_[0] != kCmdNext) LinkCode = LinkCodes::WrongRequest;
        }
        off += piece;
    } while (off < len && LinkCode == 0);
}

bool TIpxLink::Receive() {
    // In acknowledge mode a 127 goes out before the wait, the same command Send expects back after
    // each piece.
    if (AckMode) putPacket(kCmdNext, nullptr, 0);
    ReadPos = 0;
    AnswerLen = 0;
    for (int i = 1; i <= ipx_.answerWaits; ++i) {
        if (UserBreak) {
            LinkCode = LinkCodes::UserBreak;
            return false;
        }
        // A packet without the full three-byte head is passed over, but it uses up one of the
        // waits.
        if (waitPacket() && rxLen_ >= 3) {
            AnswerCmd = rxBuf_[0];
            // The length a peer claims is capped at the data that came.
            const std::size_t claimed = static_cast<std::size_t>(rxBuf_[1] | rxBuf_[2] << 8);
            // If a peer claims 10 bytes in a packet of 8, AnswerLen becomes 5.
            AnswerLen = static_cast<std::uint16_t>(std::min(claimed, rxLen_ - 3));
            LinkCode = 0;
            return true;
        }
        if (i == ipx_.answerWaits - 1) LinkCode = LinkCodes::TimeOut;
    }
    LinkCode = LinkCodes::TimeOut;
    return false;
}

std::uint8_t TIpxLink::GetByte() {
    // The data starts behind the three head bytes; reading past the answer yields 0.
    const std::uint8_t b = ReadPos < AnswerLen ? rxBuf_[3 + ReadPos] : 0;
    // ReadPos counts on past the end but stops at 0xFFFF. Wrapping to 0 would hand out the answer
    // a second time.
    if (ReadPos < 0xFFFF) ++ReadPos;
    return b;
}

std::string TIpxLink::ErrorText() const { return ipxCodeText(LinkCode); }

}  // namespace kavro::devicelink
