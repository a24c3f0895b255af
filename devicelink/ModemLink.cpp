/*
 * Drives a serial modem to reach a device by phone and exchanges checked blocks with it. The
 * constructor does the whole setup in order: check the number, prepare the modem, dial, then
 * identify the device; the first step that fails ends it. After that Send delivers a command
 * block, Receive collects the answer through frame_, and GetByte hands out its data. The waiting
 * loops read through readTries, which keeps the view running and notices a user break, so callers
 * test UserBreak after an empty result.
 */
#include "devicelink/ModemLink.h"

#include "devicelink/DialString.h"
#include "devicelink/Ident.h"
#include "devicelink/LinkCodes.h"

#include <cctype>
#include <cerrno>
#include <sstream>

namespace kavro::devicelink {

namespace {

using namespace ModemBytes;
constexpr std::size_t kMaxBlockData = 2050;
// The read limits count tries of one byte wait each, not milliseconds; a try that brings a byte
// uses one up as well.
constexpr int kHandshakeReads = 360;
constexpr int kDataReads = 10000;
constexpr int kDialReads = 1080;
constexpr int kReportSetUp = 1080;
constexpr int kReportDial = 1081;


bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

ModemProfile modemProfile(int number, const std::string& ownInit, std::uint32_t ownBaud) {
    static const ModemProfile table[] = {
        {"", 0},
        {"M1L1PX3S0=0 &C1&D2 \\N2\\J0\\Q3\\C0 %C1", 9600},
        {"M1L1PX3S0=0 &C1&D2&K3 \\N2\\J0\\C0 %C1", 9600},
        {"M1L1 X3S0=0 &F3 E0V0P &C1&D2&K3 \\J0\\C0 %C1", 9600},
        {"M1L2 X3S0=0 &F0 E0V0P &C1&D2&K3 W2", 38400},
        {"M1L1PX3S0=0 &C1&D2 B6\\N5\\J0\\Q3\\C0 %C1", 38400},
        {"M1L1PX3S0=0 &C1&D2 \\N5\\J0\\Q3\\C0 %C1", 38400},
        {"M1L1PX3S0=0 &N3&C1&D2 W1%C1", 9600},
        {"M1L1PX3S0=0 &N8&C1&D2 W1%C1", 38400},
        {"M1L1PX3S0=0 &N14&C1&D2 W1%C1", 56000},
        {"M1L1PX3S0=0", 38400},
        {"&F M1L1PX3S0=0", 38400},
        {"X3S0=0", 38400},
    };
    // Numbers 1 to 12 pick a table row directly, which is why row 0 is a filler. Other numbers
    // take the operator's own string, cut to 40 characters, and its baud rate.
    if (number <= 0 || number >= 13) return {ownInit.substr(0, 40), ownBaud};
    return table[number];
}

TModemLink::TModemLink(int port, LinkView* view, int customerNr, const std::string& phone, int profile,
                       const LinkSettings& settings, const SerialSettings& serial, const std::string& ownInit,
                       std::uint32_t ownBaud)
    : TCoderLink(view, settings), serial_(serial), port_(serial) {
    Kind = LinkKind::Modem;
    KdNr = static_cast<std::uint16_t>(customerNr < 0 ? -customerNr : customerNr);
    setResultOwner(this);
    MaxData = 2048;
    if (phone.empty()) {
        ReportLinkError(*this, kReportTelefonNr, "Keine Telefon-Nr.!", false);
        return;
    }
    // The number goes into the dial command: a CR or a letter would let it
    // carry modem commands of its own, and blanks alone dial nobody.
    if (!isDialString(phone)) {
        ReportLinkError(*this, kReportTelefonNr, "Falsche Telefon-Nr.!", false);
        return;
    }
    if (!prepare(port, modemProfile(profile, ownInit, ownBaud))) {
        ReportLinkError(*this, kReportSetUp, "", true);
        return;
    }
    view_->setAction(view_->uiText(5863) + phone);
    if (!dial(phone)) {
        ReportLinkError(*this, kReportDial, "", true);
        return;
    }
    view_->setAction(view_->uiText(5862));
    // Bytes still coming in after the connection are thrown away so that Ident does not take them
    // for part of an answer.
    drain(5);
    LoggedIn = Ident(*this);
}

TModemLink::~TModemLink() {
    if (port_.isOpen()) {
        // Hanging up needs the open port, so it comes before the close.
        if (LoggedIn) Disconnect();
        port_.close();
    }
}

// Drops DTR and raises it again with pauses around both changes. A modem set to &D2 hangs up when
// DTR falls.
void TModemLink::dtrCycle() {
    Delay(*view_, serial_.dtrPause);
    port_.setDtr(false);
    Delay(*view_, serial_.dtrPause);
    port_.setDtr(true);
    Delay(*view_, serial_.dtrSettle);
}

std::optional<std::uint8_t> TModemLink::readTries(int tries) {
    for (int i = 0; i < tries; ++i) {
        const auto b = port_.readByte(serial_.modemByteWait);
        view_->pump();
        // The break is tested before the byte is returned, so a byte read in the same try is
        // dropped.
        if (UserBreak) {
            LinkCode = LinkCodes::UserBreak;
            return std::nullopt;
        }
        if (b) return b;
    }
    return std::nullopt;
}

// Reads until the line has been silent for the given number of tries in a row; each byte starts
// the count again.
void TModemLink::drain(int tries) {
    while (readTries(tries)) {
    }
}

void TModemLink::command(const std::string& text) { port_.write(text + "\r"); }

bool TModemLink::waitOk() {
    std::string text;
    // The 40 empty tries are a total for the whole wait: a byte neither uses one up nor resets the
    // count.
    int empty = 40;
    while (empty > 0) {
        const auto b = readTries(1);
        if (UserBreak) return false;
        if (!b) {
            --empty;
            continue;
        }
        text.push_back(static_cast<char>(*b));
        // Only the end of the text is compared, so the last 15 characters are enough, however much
        // the modem sends.
        if (text.size() > 15) text.erase(0, text.size() - 15);
        if (endsWith(text, "OK")) {
            // Takes the line end behind "OK", which would otherwise stay in front of the next
            // answer.
            drain(1);
            return true;
        }
    }
    LinkCode = ModemCodes::TimeOutHeader;
    return false;
}

bool TModemLink::prepare(int portNr, const ModemProfile& profile) {
    const int err = port_.open(serialDevicePath(serial_, portNr), profile.baud, FlowControl::CtsOutput);
    if (err != 0) {
        // A missing port and one that is denied or busy get codes of their own; other system error
        // numbers pass through unchanged.
        LinkCode = static_cast<std::uint16_t>(err == ENOENT ? ModemCodes::ComNumber
                                              : (err == EACCES || err == EBUSY) ? ModemCodes::ComNotAvailable
                                                                                : err);
        return false;
    }
    dtrCycle();
    port_.flushInput();
    // The answer to ATE1 is drained unread; the first "OK" that counts is the one after the ATZ
    // reset.
    command("ATE1");
    Delay(*view_, serial_.echoPause);
    drain(1);
    command("ATZ");
    Delay(*view_, serial_.resetPause);
    if (!waitOk()) return false;
    for (const char* step : {"ATE0", "ATX3"}) {
        command(step);
        if (!waitOk()) return false;
    }
    command("AT");
    if (!waitOk()) {
        // waitOk has reported a header timeout; here a missing answer means the modem does not
        // react to a plain AT, so the code is replaced, but a user break is kept.
        if (LinkCode != LinkCodes::UserBreak) LinkCode = ModemCodes::NoEcho;
        return false;
    }
    std::istringstream parts(profile.init);
    std::string part;
    // Each blank-separated part becomes a command with its own "OK": "X3S0=0 &C1" is sent as
    // ATX3S0=0 and then AT&C1.
    while (parts >> part) {
        // The operator's own string may carry the "AT" already.
        if (part.size() >= 2 && std::toupper(static_cast<unsigned char>(part[0])) == 'A' &&
            std::toupper(static_cast<unsigned char>(part[1])) == 'T') {
            part.erase(0, 2);
        }
        command("AT" + part);
        if (!waitOk()) return false;
        Delay(*view_, serial_.partPause);
    }
    return true;
}

bool TModemLink::dial(const std::string& phone) {
    command("ATD" + phone);
    // Stands for "not connected yet" while dialling. If it is still set after the loop, ErrorText
    // shows it together with the modem's answer.
    LinkCode = ModemCodes::Dial;
    std::string text;
    for (int i = 0; i < kDialReads; ++i) {
        const auto b = readTries(1);
        if (UserBreak) return false;
        if (b) text.push_back(*b == '\r' ? ' ' : static_cast<char>(*b));
        if (endsWith(text, "CONNECT")) LinkCode = 0;
        // "CONNECT" alone does not end the loop; it goes on reading until the carrier is up too.
        if (LinkCode == 0 && port_.carrier()) break;
        if (endsWith(text, "ERROR") || endsWith(text, "BUSY")) break;
    }
    if (LinkCode != 0) {
        dialAnswer_ = text.substr(0, 20);
        return false;
    }
    // Reads away the rest of the connect line, such as a speed, until a try stays empty while the
    // carrier is up, for at most 39 tries.
    for (int i = 0; i < 39; ++i) {
        const auto b = readTries(1);
        if (UserBreak) return false;
        if (!b && port_.carrier()) break;
    }
    if (!port_.carrier()) {
        LinkCode = ModemCodes::NoDcd;
        return false;
    }
    // An empty block with a wrong check: the device answers with the repeat
    // byte, which tells us the line is clean.
    const std::uint8_t probe[8] = {Ack, Ack, HeaderStart, 0, 0, 0, HeaderEnd, 0};
    // By modemHeaderCheck, command 0 with length 0 needs the check 0x86, so the 0 sent as the last
    // byte is wrong.
    port_.write(probe, sizeof probe);
    if (readTries(40)) drain(1);
    LinkCode = 0;
    return true;
}

// Hangs up by cycling DTR and then sets S0 to 0, which turns automatic answering off. The port
// stays open; the destructor closes it.
void TModemLink::Disconnect() {
    LoggedIn = false;
    if (!port_.isOpen()) {
        LinkCode = ModemCodes::PortClosed;
        return;
    }
    dtrCycle();
    command("ATS0=0");
    Delay(*view_, serial_.hangUpPause);
}

std::optional<std::uint8_t> TModemLink::awaitHandshake(std::uint8_t a, std::uint8_t b) {
    for (int i = 0; i < kHandshakeReads; ++i) {
        const auto c = readTries(1);
        if (UserBreak) return std::nullopt;
        // Other bytes are skipped, so noise or leftovers do not end the wait; they still use up
        // tries.
        if (c && (*c == a || *c == b)) return c;
    }
    return std::nullopt;
}

void TModemLink::Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) {
    LinkCode = 0;
    if (UserBreak) {
        LinkCode = LinkCodes::UserBreak;
        return;
    }
    if (cmd != 0 && len > kMaxBlockData) {
        LinkCode = ModemCodes::TooMuchData;
        return;
    }
    if (!port_.isOpen()) {
        LinkCode = ModemCodes::PortClosed;
        return;
    }
    // Command 5 with length 0x0102 goes out as C4 C4 C1 05 02 01 C5 and the check 05 + 02 + 01 +
    // 86 = 8E, in hexadecimal.
    const std::uint8_t header[8] = {Ack, Ack, HeaderStart, cmd, static_cast<std::uint8_t>(len & 0xFF),
                                    static_cast<std::uint8_t>((len >> 8) & 0xFF), HeaderEnd, modemHeaderCheck(cmd, len)};
    std::vector<std::uint8_t> body;
    if (len > 0) {
        body.push_back(DataStart);
        // Starts with the end byte, just as the reader's own sum does.
        std::uint8_t sum = DataEnd;
        for (std::size_t i = 0; i < len; ++i) {
            body.push_back(data[i]);
            sum = static_cast<std::uint8_t>(sum + data[i]);
        }
        body.push_back(DataEnd);
        body.push_back(sum);
    }
    // Up to four attempts, each starting again with the header, even when it was the data that
    // went unacknowledged.
    for (int attempt = 0; attempt < 4; ++attempt) {
        port_.write(header, sizeof header);
        // With data to send, the device must ask for them, so an ACK is skipped here; without data
        // the ACK already completes the block.
        auto r = awaitHandshake(Repeat, len > 0 ? WantData : Ack);
        if (UserBreak) {
            LinkCode = LinkCodes::UserBreak;
            return;
        }
        if (r == Ack) {
            LinkCode = 0;
            return;
        }
        LinkCode = ModemCodes::TimeOutData;
        // A repeat request and silence are treated alike: the header is sent again.
        if (r != WantData) continue;
        port_.write(body.data(), body.size());
        r = awaitHandshake(Repeat, Ack);
        if (UserBreak) {
            LinkCode = LinkCodes::UserBreak;
            return;
        }
        if (r == Ack) {
            LinkCode = 0;
            return;
        }
        LinkCode = ModemCodes::Dial;
    }
}

bool TModemLink::Receive() {
    AnswerLen = 0;
    frame_.restart();
    int reads = kHandshakeReads;
    for (int i = 0; i < reads; ++i) {
        // Tested before each read, so a lost line ends the wait at once instead of using up the
        // remaining tries.
        if (!port_.carrier()) {
            LinkCode = ModemCodes::TimeOut;
            return false;
        }
        const auto b = readTries(1);
        if (UserBreak) return false;
        if (!b) continue;
        switch (frame_.feed(*b)) {
        case ModemFrameReader::Step::More: break;
        case ModemFrameReader::Step::Repeat: {
            const std::uint8_t r = Repeat;
            port_.write(&r, 1);
            break;
        }
        case ModemFrameReader::Step::WantData: {
            const std::uint8_t want = WantData;
            port_.write(&want, 1);
            // Data take at least one try per byte, more than the header's 360 tries could cover
            // for a long block, so the limit grows by 10000 with each request for data.
            reads += kDataReads;
            break;
        }
        case ModemFrameReader::Step::Frame: {
            const std::uint8_t ack = Ack;
            port_.write(&ack, 1);
            AnswerCmd = frame_.command();
            AnswerLen = frame_.length();
            // The data begin at index 1 of the frame buffer. They stay there rather than being
            // copied, so they must be fetched before the next Receive writes over them.
            readPos_ = 1;
            LinkCode = 0;
            return true;
        }
        }
    }
    LinkCode = ModemCodes::TimeOut;
    return false;
}

std::uint8_t TModemLink::GetByte() {
    // Position 0 means there is nothing to read: index 0 holds no data, and the position returns
    // to 0 after index 2060. The block length is not compared here, so callers must stop after
    // AnswerLen bytes.
    if (readPos_ == 0) {
        view_->setMessage("FIFO-Count Error !!");
        return 0;
    }
    const std::uint8_t b = frame_.buffer()[static_cast<std::size_t>(readPos_)];
    readPos_ = readPos_ >= static_cast<int>(kModemRxBuffer) - 1 ? 0 : readPos_ + 1;
    return b;
}

std::string TModemLink::ErrorText() const {
    switch (LinkCode) {
    case 0: return "No Error";
    case ModemCodes::NoCarrier: return "NO CARRIER";
    case ModemCodes::CmdError: return "CMD-Error";
    case ModemCodes::NoDialTone: return "NO DIALTONE";
    case ModemCodes::Busy: return "BUSY";
    case ModemCodes::NoAnswer: return "NO ANSWER";
    case ModemCodes::ComNumber: return "COM-Number";
    case ModemCodes::ComNotAvailable: return "COM not available";
    case ModemCodes::NoEcho: return "No or wrong Echo";
    case ModemCodes::NoCts: return "TimeOut (No CTS)";
    case ModemCodes::NoDcd: return "No DCD";
    case ModemCodes::LostDcd: return "lost DCD";
    case ModemCodes::DialTimeOut: return "TimeOut Dialing";
    case ModemCodes::CheckSumHeader: return "CheckSum Header";
    case ModemCodes::CheckSumData: return "CheckSum Data";
    case ModemCodes::TimeOutHeader: return "TimeOut Header";
    case ModemCodes::TimeOutData: return "TimeOut Data";
    case ModemCodes::Dial: {
        std::string shown;
        for (const char c : dialAnswer_) {
            // Control characters, such as the line feeds of the modem's answer, are left out so
            // that the text stays on one line.
            if (static_cast<unsigned char>(c) >= 0x20) shown.push_back(c);
        }
        return "Dial: " + shown;
    }
    case ModemCodes::DataReceived: return "Data received";
    case ModemCodes::DataReady: return "Data Rdy";
    case ModemCodes::TooMuchData: return "To much Data";
    case ModemCodes::TimeOut: return "TimeOut";
    case LinkCodes::UserBreak: return "User break";
    default: return TCoderLink::ErrorText();
    }
}

}  // namespace kavro::devicelink
