/*
 * Runs the request and reply exchange with a device over a null-modem serial line. Opening sends a
 * hello, may raise the baud rate and then calls Ident to finish the login; after that commands go
 * out through Send, and answers are read through Receive and GetByte. Block numbers tie a reply to
 * its request. answerState_ tracks that reply: -1 for arrived but not taken, 0 for none, and a
 * positive value for the one-based position of the next byte.
 */
#include "devicelink/NullModemLink.h"

#include "devicelink/Ident.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/WireBytes.h"

#include <cerrno>
#include <chrono>

namespace kavro::devicelink {

namespace {

constexpr std::uint8_t kHello = 0xFF;
constexpr std::uint8_t kBye = '~';
constexpr std::uint8_t kNext = 127;
constexpr int kReportOpen = 1809;
constexpr int kReportHello = 1812;

}  // namespace

std::uint8_t nullModemHeaderCheck(const std::uint8_t* header10) {
    std::uint16_t s = 0;
    for (int i = 0; i < 10; ++i) s = static_cast<std::uint16_t>(s + header10[i]);
    return static_cast<std::uint8_t>((s & 0xFF) + (s >> 8));
}

std::uint8_t nullModemDataCheck(const std::uint8_t* data, std::size_t len) {
    std::uint16_t s = 0;
    for (std::size_t i = 0; i < len; ++i) s = static_cast<std::uint16_t>(s + data[i]);
    // The two bytes of the sum are combined by XOR, not added as in the header check: FF FF 02
    // sums to 0x0200 and gives 0x02. The 16-bit sum may wrap, and the frame reader's sum wraps the
    // same way.
    return static_cast<std::uint8_t>((s >> 8) ^ (s & 0xFF));
}

std::vector<std::uint8_t> buildNullModemFrame(std::uint16_t checkWord, std::uint32_t blockNr, std::uint8_t cmd,
                                              const std::uint8_t* data, std::size_t len) {
    std::vector<std::uint8_t> f{kNullModemPreamble, kNullModemPreamble, kNullModemPreamble, kNullModemPreamble, kNullModemFrameStart};
    putLe16(f, checkWord);
    putLe32(f, blockNr);
    f.push_back(cmd);
    putLe16(f, static_cast<std::uint32_t>(len));
    // Skips the four preamble bytes: the check covers the ten bytes from E4 through the length.
    f.push_back(nullModemHeaderCheck(f.data() + 4));
    if (len > 0) {
        f.insert(f.end(), data, data + len);
        f.push_back(nullModemDataCheck(data, len));
    }
    return f;
}

TNullModemLink::TNullModemLink(int port, LinkView* view, int customerNr, const LinkSettings& settings,
                               const SerialSettings& serial)
    : TCoderLink(view, settings), serial_(serial), port_(serial) {
    Kind = LinkKind::NullModem;
    KdNr = static_cast<std::uint16_t>(customerNr < 0 ? -customerNr : customerNr);
    setResultOwner(this);
    MaxData = kNullModemMaxData;
    checkWord_ = static_cast<std::uint16_t>(KdNr ^ serial_.nullModemConstant);
    // 0xFFFF is a marker that makes receiveFrame take a frame whatever its block number.
    acceptWord_ = KdNr == 0xFFFF ? 0xFFFF : checkWord_;

    const int err = port_.open(serialDevicePath(serial_, port & 0x7F), kNullModemSlowRate, FlowControl::None);
    if (err != 0) {
        LinkCode = static_cast<std::uint16_t>(err == ENOENT ? NullModemCodes::ComNumber
                                              : (err == EACCES || err == EBUSY) ? NullModemCodes::ComNotAvailable
                                                                                : err);
        ReportLinkError(*this, kReportOpen, "", true);
        return;
    }

    // Hello: link letter N offers the faster rate, T stays slow.
    if ((port & kNullModemLetterT) != 0) {
        const std::uint8_t t[1] = {0x01};
        Send(kHello, t, 1);
    } else {
        const std::uint8_t n[2] = {0x02, 0x00};
        Send(kHello, n, 2);
    }
    if (target() == LinkCodes::UserBreak) {
        ReportLinkError(*this, kReportHello, "", true);
        return;
    }
    if (!takeAnswer()) {
        ReportLinkError(*this, kReportHello, view_->uiText(5861), true);
        return;
    }
    if (AnswerCmd == kHello && AnswerLen == 2) {
        // The device moves to the faster rate together with us.
        port_.setBaud(kNullModemFastRate);
        Kind = LinkKind::NullModemFast;
        fast_ = true;
    }
    // Drops the hello answer, so GetByte can't hand out its bytes as part of a later one.
    answerState_ = 0;
    view_->setAction(view_->uiText(5862));
    LoggedIn = Ident(*this);
    if (!LoggedIn) {
        // Disconnect returns at once when not logged in, so the flag is raised to get the bye sent
        // and the slow rate restored.
        LoggedIn = true;
        Disconnect();
    }
}

TNullModemLink::~TNullModemLink() {
    if (port_.isOpen()) {
        Disconnect();
        port_.close();
    }
}

void TNullModemLink::Disconnect() {
    if (!LoggedIn) return;
    port_.flushOutput();
    attempts_ = 0;
    sendFrame(kBye, nullptr, 0);  // sent once, never waited for
    // The pause comes before the rate change so that the bye can still go out at the rate the
    // device is using.
    Delay(*view_, serial_.nmByePause);
    LoggedIn = false;
    port_.setBaud(kNullModemSlowRate);
    fast_ = false;
    Kind = LinkKind::NullModem;
}

void TNullModemLink::Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) {
    std::size_t off = 0;
    // The body runs at least once, so a command without data still goes out as one frame. With
    // MaxData at 2048, 5000 bytes go as 2048, 2048 and 904.
    do {
        const std::size_t piece = std::min<std::size_t>(len - off, MaxData);
        sendFrame(cmd, data ? data + off : nullptr, piece);
        off += piece;
    } while (off < len && LinkCode == 0);
    if (AckMode && LinkCode == 0) {
        if (takeAnswer() && AnswerCmd != kNext) LinkCode = LinkCodes::WrongRequest;
    }
}

void TNullModemLink::writeFrame() {
    port_.sendBreak(serial_.nmBreak);
    port_.write(txFrame_.data(), txFrame_.size());
    // Throws away input that came in up to now, so the wait for a reply starts without old bytes.
    // The 55 55 that follow are outside the frame; NullModemFrameReader would skip them while
    // waiting for a break.
    port_.flushInput();
    const std::uint8_t trailer[2] = {kNullModemPreamble, kNullModemPreamble};
    port_.write(trailer, 2);
}

void TNullModemLink::sendFrame(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) {
    if (len > kNullModemMaxData) {
        LinkCode = NullModemCodes::TooMuchData;
        return;
    }
    // Retries resend the same txFrame_, so the block number stays the same. After a received block
    // 6 we send 7, and a reply counts only from 8 on.
    lastTx_ = lastRx_ + 1;
    txFrame_ = buildNullModemFrame(checkWord_, lastTx_, cmd, data, len);
    int a = attempts_;
    const int w = CmdTimeOut(cmd, 1);
    LinkCode = 0;
    writeFrame();
    if (a == 0 || w == 0) return;
    for (;;) {
        if (receiveFrame(w)) {
            // A receive error of an earlier attempt is over once a reply is taken.
            LinkCode = 0;
            return;
        }
        if (LinkCode == LinkCodes::UserBreak) return;
        // The first write counts as an attempt: 3 means at most three writes. When all fail, the
        // last receive error is replaced by a time-out.
        --a;
        view_->setMessage("Retry: " + std::to_string(a));
        if (a <= 0) break;
        writeFrame();
    }
    LinkCode = NullModemCodes::TimeOutData;
}

bool TNullModemLink::receiveFrame(int wait) {
    using Clock = std::chrono::steady_clock;
    // A wait of 0 still listens for two units; a wait of 3 gives five units plus nmReplyExtra.
    auto limit = serial_.nmUnit * (wait + 2);
    if (wait != 0) limit += serial_.nmReplyExtra;
    const auto end = Clock::now() + limit;
    frame_.restart();
    while (Clock::now() < end) {
        view_->pump();
        if (UserBreak) {
            LinkCode = LinkCodes::UserBreak;
            return false;
        }
        const auto b = port_.readByte(serial_.nmByteWait);
        if (!b) continue;
        const NullModemFrameReader::Step step = frame_.feed(*b);
        if (step == NullModemFrameReader::Step::Error) {
            LinkCode = frame_.error();
            return false;
        }
        if (step != NullModemFrameReader::Step::Frame) continue;
        const std::uint32_t blockNr = frame_.blockNr();
        // An echo of our own frame carries lastTx_ itself, so it is normally passed over like
        // older blocks, and listening goes on until the time limit.
        if (blockNr > lastTx_ || acceptWord_ == 0xFFFF) {
            answerState_ = -1;
            lastRx_ = blockNr;
            return true;
        }
        view_->setMessage("BLNr Rx/Tx: " + std::to_string(blockNr) + "/" + std::to_string(lastTx_));
    }
    return false;
}

bool TNullModemLink::takeAnswer() {
    // sendFrame may already have collected the reply; only otherwise is there a short listen here.
    if (answerState_ != -1) {
        receiveFrame(0);
        if (LinkCode == LinkCodes::UserBreak) return false;
    }
    if (answerState_ == -1) {
        AnswerCmd = frame_.command();
        AnswerLen = frame_.length();
        answerState_ = 1;
        LinkCode = 0;
        return true;
    }
    LinkCode = NullModemCodes::TimeOutData;
    return false;
}

bool TNullModemLink::Receive() {
    if (AckMode) sendFrame(kNext, nullptr, 0);
    view_->pump();
    return takeAnswer();
}

std::uint8_t TNullModemLink::GetByte() {
    if (answerState_ <= 0) {
        if (LinkCode == 0) view_->setMessage("FIFO-Count Error !!");
        LinkCode = NullModemCodes::FifoError;
        return 0;
    }
    const auto& data = frame_.data();
    const std::uint8_t b = data[static_cast<std::size_t>(answerState_ - 1)];
    // The position is limited by the buffer and not by AnswerLen, so the caller has to count.
    // After byte 2048 it falls to 0 and the next call reports FifoError.
    answerState_ = answerState_ >= static_cast<int>(data.size()) ? 0 : answerState_ + 1;
    return b;
}

std::string TNullModemLink::ErrorText() const {
    switch (LinkCode) {
    case 0: return "No Error";
    case NullModemCodes::ComNumber: return "COM-Number";
    case NullModemCodes::ComNotAvailable: return "COM not available";
    case NullModemCodes::CheckSumData: return "CheckSum Data";
    case NullModemCodes::TimeOutData: return "TimeOut Data";
    case NullModemCodes::FifoError: return "FIFO-Err";
    case NullModemCodes::TooMuchData: return "To much Data";
    case LinkCodes::UserBreak: return "User break";
    default: return TCoderLink::ErrorText();
    }
}

}  // namespace kavro::devicelink
