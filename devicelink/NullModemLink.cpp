#include "devicelink/NullModemLink.h"

#include "devicelink/Ident.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/WireBytes.h"

#include <cerrno>
#include <chrono>

namespace kavro::devicelink {

namespace {

constexpr std::uint8_t kFrameStart = 0xE4;
constexpr std::uint8_t kPreamble = 0x55;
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
    return static_cast<std::uint8_t>((s >> 8) ^ (s & 0xFF));
}

std::vector<std::uint8_t> buildNullModemFrame(std::uint16_t checkWord, std::uint32_t blockNr, std::uint8_t cmd,
                                              const std::uint8_t* data, std::size_t len) {
    std::vector<std::uint8_t> f{kPreamble, kPreamble, kPreamble, kPreamble, kFrameStart};
    putLe16(f, checkWord);
    putLe32(f, blockNr);
    f.push_back(cmd);
    putLe16(f, static_cast<std::uint32_t>(len));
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
    answerState_ = 0;
    view_->setAction(view_->uiText(5862));
    LoggedIn = Ident(*this);
    if (!LoggedIn) {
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
    Delay(*view_, serial_.nmByePause);
    LoggedIn = false;
    port_.setBaud(kNullModemSlowRate);
    fast_ = false;
    Kind = LinkKind::NullModem;
}

void TNullModemLink::Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) {
    std::size_t off = 0;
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
    port_.flushInput();
    const std::uint8_t trailer[2] = {kPreamble, kPreamble};
    port_.write(trailer, 2);
}

void TNullModemLink::sendFrame(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) {
    if (len > kNullModemMaxData) {
        LinkCode = NullModemCodes::TooMuchData;
        return;
    }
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
        --a;
        view_->setMessage("Retry: " + std::to_string(a));
        if (a <= 0) break;
        writeFrame();
    }
    LinkCode = NullModemCodes::TimeOutData;
}

bool TNullModemLink::receiveFrame(int wait) {
    using Clock = std::chrono::steady_clock;
    auto limit = serial_.nmUnit * (wait + 2);
    if (wait != 0) limit += serial_.nmReplyExtra;
    const auto end = Clock::now() + limit;
    int state = 1;
    std::uint16_t sum = 0;
    std::size_t at = 0;
    std::size_t len = 0;
    while (Clock::now() < end) {
        view_->pump();
        if (UserBreak) {
            LinkCode = LinkCodes::UserBreak;
            return false;
        }
        const auto b = port_.readByte(serial_.nmByteWait);
        if (!b) continue;
        const std::uint8_t c = *b;
        switch (state) {
        case 1:
            // A break reads as a zero byte.
            if (c == 0x00) state = 2;
            break;
        case 2:
            if (c == kPreamble) state = 3;
            break;
        case 3:
            if (c == kFrameStart) {
                rxHeader_[0] = c;
                sum = c;
                at = 1;
                state = 5;
            } else if (c != kPreamble) {
                LinkCode = NullModemCodes::NoFrameStart;
                return false;
            }
            break;
        case 5:
            if (at < 10) {
                rxHeader_[at++] = c;
                sum = static_cast<std::uint16_t>(sum + c);
                break;
            }
            if (c != static_cast<std::uint8_t>((sum + (sum >> 8)) & 0xFF)) {
                LinkCode = NullModemCodes::CheckSumHeader;
                return false;
            }
            rxHeader_[10] = c;
            len = le16At({rxHeader_.begin(), rxHeader_.end()}, 8);
            if (len > rxData_.size()) {
                // More than the buffer holds: refused, nothing is copied.
                LinkCode = NullModemCodes::TooMuchData;
                return false;
            }
            at = 0;
            sum = 0;
            if (len > 0) {
                state = 6;
                break;
            }
            state = 0;
            break;
        case 6:
            rxData_[at++] = c;
            sum = static_cast<std::uint16_t>(sum + c);
            if (at == len) state = 7;
            break;
        case 7:
            if (c != static_cast<std::uint8_t>((sum >> 8) ^ (sum & 0xFF))) {
                LinkCode = NullModemCodes::CheckSumFrameData;
                return false;
            }
            state = 0;
            break;
        default: break;
        }
        if (state != 0) continue;
        // A complete frame.
        const std::vector<std::uint8_t> hdr(rxHeader_.begin(), rxHeader_.end());
        const std::uint32_t blockNr = le32At(hdr, 3);
        if (blockNr > lastTx_ || acceptWord_ == 0xFFFF) {
            answerState_ = -1;
            lastRx_ = blockNr;
            return true;
        }
        view_->setMessage("BLNr Rx/Tx: " + std::to_string(blockNr) + "/" + std::to_string(lastTx_));
        state = 1;
    }
    return false;
}

bool TNullModemLink::takeAnswer() {
    if (answerState_ != -1) {
        receiveFrame(0);
        if (LinkCode == LinkCodes::UserBreak) return false;
    }
    if (answerState_ == -1) {
        const std::vector<std::uint8_t> hdr(rxHeader_.begin(), rxHeader_.end());
        AnswerCmd = hdr[7];
        AnswerLen = le16At(hdr, 8);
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
    const std::uint8_t b = rxData_[static_cast<std::size_t>(answerState_ - 1)];
    answerState_ = answerState_ >= static_cast<int>(rxData_.size()) ? 0 : answerState_ + 1;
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
