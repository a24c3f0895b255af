/*
 * Runs one data call to a device through a CAPI library and offers it as a link. TCapiVerbindung
 * drives the call by CallState: 0 not registered, 1 registered, 2 connected, 3 data channel open.
 * Its methods send requests and take messages one by one from await, answering the indications
 * they handle. Outcomes go to status_, which is bound to the LinkCode of TIsdnLink, so both
 * classes see a failure at once. The order is load, Register, Dial, Ident, transfers, HangUp,
 * Release, unload.
 */
#include "devicelink/IsdnLink.h"

#include "devicelink/DialString.h"
#include "devicelink/CapiMessage.h"
#include "devicelink/Ident.h"
#include "devicelink/LinkCodes.h"

#include <cstdio>
#include <cstring>
#include <thread>

namespace kavro::devicelink {

namespace {

using namespace capi;

// Limits in units of settings_.tick. Each call of await starts its limit anew, so a step that
// takes several messages can last longer than its figure.
constexpr int kDialTicks = 400;
constexpr int kReceiveTicks = 210;
constexpr int kSendTicks = 200;
constexpr int kHangUpTicks = 60;
// A wait that ran out; the status table has a text for it.
constexpr std::uint16_t kTimeOut = 135;
// Largest message the library hands out (its message buffer size).
constexpr std::size_t kMessageBuffer = 2048;

constexpr int kReportLoad = 1080;
constexpr int kReportRegister = 1083;
constexpr int kReportDial = 1081;

// Keeps the digits and drops the rest: "030/12-34" becomes "0301234".
std::string digitsOf(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    return digits;
}

}  // namespace

std::string isdnStatusText(std::uint16_t status, std::uint16_t info) {
    switch (status) {
    case 0: return "No Error";
    case 64:
        switch (info) {
        case 0x34B9: return "CAPI-Err: besetzt";
        case 0x34BB: return "CAPI-Err: antwortet nicht";
        case 0x330A: return "CAPI-Err: kein Amt";
        // Other CAPI reasons are shown in hex, so 0x3301 gives "CAPI-Err: 3301".
        default: {
            char text[24];
            std::snprintf(text, sizeof text, "CAPI-Err: %X", static_cast<unsigned>(info));
            return text;
        }
        }
    case 65: return "no CAPI found";
    case 66: return "No AppNr";
    case 67: return "CAPI: no Init";
    case 128: return "To much Data";
    case 129: return "Not connected";
    case 130: return "DataRdy";
    case 135: return "TimeOut";
    case 255: return "User break";
    // Empty means the code is not in this table; TIsdnLink::ErrorText then asks the base class.
    default: return {};
    }
}

TCapiVerbindung::TCapiVerbindung(CapiLibrary& lib, LinkView& view, const IsdnSettings& settings,
                                 std::uint16_t& status, const std::string& ownNumber)
    : OwnNumber(ownNumber.substr(0, ownNumber.find('?')).substr(0, 20)),
      lib_(lib),
      view_(view),
      settings_(settings),
      status_(status) {}

std::uint16_t TCapiVerbindung::nextNumber() {
    // Message numbers of an application keep the top bit clear, since CAPI uses the upper half for
    // messages it starts itself.
    MsgNr = static_cast<std::uint16_t>((MsgNr + 1) & 0x7FFF);
    return MsgNr;
}

// Being called is what counts as the failure: a reason of 0, as a plain disconnect may give, still
// sets CapiError.
void TCapiVerbindung::fail(std::uint16_t info) {
    Info = info;
    status_ = IsdnStatus::CapiError;
}

void TCapiVerbindung::put(const std::vector<std::uint8_t>& msg) {
    std::vector<std::uint8_t> copy = msg;  // the library takes a non-const buffer
    const unsigned rc = lib_.putMessage(AppId, copy.data());
    // A refused message is recorded in status_, so callers test that after put instead of a return
    // value.
    if (rc != 0) fail(static_cast<std::uint16_t>(rc));
}

// Returns the next message, or null with the cause already in status_. The message belongs to the
// library and may be overwritten by the next fetch, so callers must read what they need before
// they call this again.
const std::uint8_t* TCapiVerbindung::await(int ticks) {
    const auto end = std::chrono::steady_clock::now() + ticks * settings_.tick;
    for (;;) {
        unsigned char* msg = nullptr;
        const unsigned rc = lib_.getMessage(AppId, &msg);
        // The queue is looked at before break and time limit, so a message already waiting is
        // delivered even when the time is up.
        if (rc == 0 && msg) return msg;
        if (rc != kCapiQueueEmpty) {
            fail(static_cast<std::uint16_t>(rc));
            return nullptr;
        }
        view_.pump();
        if (UserBreak) {
            status_ = IsdnStatus::UserBreak;
            return nullptr;
        }
        if (std::chrono::steady_clock::now() >= end) {
            status_ = kTimeOut;
            return nullptr;
        }
        // A short sleep keeps the polling from taking a whole processor.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Serves the indications whose response holds nothing but the connection id. It must repeat the
// indication's message number; data and incoming channel messages need further fields and are
// built where they occur.
void TCapiVerbindung::respond(std::uint8_t cmd, std::uint16_t number, std::uint32_t id) {
    put(MessageBuilder(AppId, cmd, Resp, number).dword(id).done());
}

bool TCapiVerbindung::Register() {
    unsigned app = 0;
    const unsigned rc = lib_.registerApp(1, 4, 1026, &app);
    if (rc != 0 || app == 0) {
        status_ = IsdnStatus::NoAppNr;
        return false;
    }
    AppId = static_cast<std::uint16_t>(app);
    CallState = 1;
    return true;
}

void TCapiVerbindung::Release() {
    if (CallState == 0) return;
    // If the library refuses, CallState stays as it was and the application still counts as
    // registered.
    if (lib_.release(AppId) == 0) CallState = 0;
}

void TCapiVerbindung::Dial(const std::string& number) {
    if (CallState == 0) return;
    // Block handles start again with each call.
    DataHandle = 0;
    LastCalled = digitsOf(number);
    const std::string own = digitsOf(OwnNumber);
    std::vector<std::uint8_t> called;
    called.reserve(1 + LastCalled.size());
    called.push_back(0x80);  // type of number: unknown, ISDN plan
    for (const char c : LastCalled) called.push_back(static_cast<std::uint8_t>(c));
    std::vector<std::uint8_t> calling;
    calling.reserve(2 + own.size());
    // The clear top bit says that a further description byte follows before the digits. In the
    // called number that bit is set, so the digits come straight after one byte.
    calling.push_back(0x00);
    calling.push_back(0x80);  // presentation allowed
    for (const char c : own) calling.push_back(static_cast<std::uint8_t>(c));
    const std::vector<std::uint8_t> bProtocol = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    put(MessageBuilder(AppId, Connect, Req, nextNumber())
            .dword(Controller)
            .word(2)
            .structure(called)
            .structure(calling)
            .empty()
            .empty()
            .structure(bProtocol)
            .empty()
            .empty()
            .empty()
            .empty()
            .done());
    // The normal course is: the connect confirmation gives Plci, the active indication leads to
    // the request for a data channel, its confirmation gives Ncci, and the channel's active
    // indication ends the loop in state 3. Any status other than 0 ends it early.
    while (status_ == 0) {
        const std::uint8_t* raw = await(kDialTicks);
        if (!raw) return;
        MessageReader m(raw, kMessageBuffer);
        if (!m.valid()) continue;
        const std::uint32_t id = m.dword().value_or(0);
        // Command and subcommand are joined into one number so that a single switch tells a
        // confirmation from an indication of the same command.
        const auto key = static_cast<std::uint16_t>(m.command() << 8 | m.sub());
        switch (key) {
        case Connect << 8 | Conf:
            Plci = id;
            // A confirmation too short to hold its info word reads as 0xFFFF and so counts as a
            // failure.
            if (const std::uint16_t info = m.word().value_or(0xFFFF); info != 0) fail(info);
            break;
        case ConnectActive << 8 | Ind:
            respond(ConnectActive, m.number(), id);
            CallState = 2;
            put(MessageBuilder(AppId, ConnectB3, Req, nextNumber()).dword(Plci).empty().done());
            // The call itself is already up here, so a refused channel request must take it down
            // again. HangUp restores status_, and the loop then ends on the failure.
            if (status_ != 0) HangUp();
            break;
        case ConnectB3 << 8 | Conf:
            Ncci = id;
            if (const std::uint16_t info = m.word().value_or(0xFFFF); info != 0) fail(info);
            break;
        case ConnectB3Active << 8 | Ind:
            respond(ConnectB3Active, m.number(), id);
            CallState = 3;
            return;
        case DisconnectB3 << 8 | Ind: {
            const std::uint16_t reason = m.word().value_or(0);
            respond(DisconnectB3, m.number(), id);
            CallState = 2;
            // The call outlives its data channel and is taken down first. fail comes last because
            // HangUp may write Info itself, and the reason for the loss is what must stay.
            HangUp();
            fail(reason);
            return;
        }
        // The call has ended or never came about, so there is nothing to hang up. With reason
        // 0x34B9 the text becomes "CAPI-Err: besetzt".
        case Disconnect << 8 | Ind: {
            const std::uint16_t reason = m.word().value_or(0);
            respond(Disconnect, m.number(), id);
            CallState = 1;
            fail(reason);
            return;
        }
        default: break;
        }
    }
}

// Waits until the block sent last is confirmed, so that at most one is under way. It runs only
// while status_ is 0, and callers must see to that.
void TCapiVerbindung::awaitOutstanding() {
    while (DataOutstanding && status_ == 0) {
        const std::uint8_t* raw = await(kSendTicks);
        if (!raw) break;
        MessageReader m(raw, kMessageBuffer);
        if (!m.valid()) continue;
        const std::uint32_t id = m.dword().value_or(0);
        const auto key = static_cast<std::uint16_t>(m.command() << 8 | m.sub());
        if (key == (DataB3 << 8 | Conf)) {
            m.word();  // data handle
            const std::uint16_t info = m.word().value_or(0xFFFF);
            if (info != 0) fail(info);
            DataOutstanding = false;
        } else if (key == (DataB3 << 8 | Ind)) {
            // The 32-bit data field and the length are stepped over to reach the handle, which the
            // response must name.
            m.dword();
            m.word();
            const std::uint16_t handle = m.word().value_or(0);
            put(MessageBuilder(AppId, DataB3, Resp, m.number()).dword(id).word(handle).done());
            // The block is acknowledged but its content is not taken. DataArrived ends the wait
            // and keeps PutData from sending.
            status_ = IsdnStatus::DataArrived;
        } else if (key == (DisconnectB3 << 8 | Ind)) {
            // Same effect as fail: the reason goes to Info and the status becomes CapiError.
            Info = m.word().value_or(0);
            respond(DisconnectB3, m.number(), id);
            CallState = 2;
            status_ = IsdnStatus::CapiError;
        } else if (key == (Disconnect << 8 | Ind)) {
            Info = m.word().value_or(0);
            respond(Disconnect, m.number(), id);
            CallState = 1;
            status_ = IsdnStatus::CapiError;
        }
    }
    // After a failure the confirmation may never come; clearing the flag spares a later PutData or
    // HangUp the full wait.
    if (status_ != 0) DataOutstanding = false;
}

void TCapiVerbindung::PutData(std::uint8_t cmd, const std::uint8_t* data, std::size_t n) {
    if (CallState != 3) {
        status_ = IsdnStatus::NotConnected;
        return;
    }
    if (n > kIsdnMaxData) {
        status_ = IsdnStatus::TooMuchData;
        return;
    }
    // The wait is for the previous block, not for the one about to go. A return with status 0
    // therefore means handed to the library, not confirmed.
    awaitOutstanding();
    if (status_ != 0 || CallState != 3) {
        DataOutstanding = false;
        return;
    }
    std::uint8_t block[3 + kIsdnMaxData];
    // Two fixed bytes precede the command; takeIsdnBlock skips the same two on the way in.
    block[0] = 0x01;
    block[1] = 0x00;
    block[2] = cmd;
    if (n) std::memcpy(block + 3, data, n);
    // The block's address goes in the 64-bit data field; the 32-bit one is 0.
    put(MessageBuilder(AppId, DataB3, Req, nextNumber())
            .dword(Ncci)
            .dword(0)
            .word(static_cast<std::uint16_t>(n + 3))
            .word(DataHandle)
            .word(0)
            .qword(reinterpret_cast<std::uintptr_t>(block))
            .done());
    ++DataHandle;
    // A refused block gets no confirmation, so there is nothing to wait for.
    DataOutstanding = status_ == 0;
}

void takeIsdnBlock(const std::uint8_t* block, std::size_t blockLen, std::uint8_t& cmd,
                   std::array<std::uint8_t, kIsdnAnswerSize>& answer, std::uint16_t& len) {
    static_assert(kIsdnAnswerSize >= kIsdnMaxData, "a full block fits the answer");
    // A block of 10 bytes gives the command from byte 2 and 7 data bytes; a longer one than the
    // link allows is cut. A missing block or one under 3 bytes gives command 0 and length 0,
    // leaving the answer's old bytes in place.
    const std::size_t n = std::min<std::size_t>(blockLen, 3 + kIsdnMaxData);
    if (block && n >= 3) {
        cmd = block[2];
        len = static_cast<std::uint16_t>(n - 3);
        std::memcpy(answer.data(), block + 3, len);
    } else {
        cmd = 0;
        len = 0;
    }
}

bool TCapiVerbindung::GetData(std::uint8_t& cmd, std::array<std::uint8_t, kIsdnAnswerSize>& answer,
                              std::uint16_t& len) {
    // Waiting marks the receive as open and replaces any earlier status. Data turns it into 0, and
    // every failure into its own code, so one test ends the loop in both cases.
    status_ = IsdnStatus::Waiting;
    while (status_ == IsdnStatus::Waiting) {
        const std::uint8_t* raw = await(kReceiveTicks);
        if (!raw) return false;
        MessageReader m(raw, kMessageBuffer);
        if (!m.valid()) continue;
        const std::uint32_t id = m.dword().value_or(0);
        const auto key = static_cast<std::uint16_t>(m.command() << 8 | m.sub());
        switch (key) {
        case DataB3 << 8 | Ind: {
            // The 32-bit data field is passed over; the block's address is read from the 64-bit
            // field further on.
            m.dword();
            const std::uint16_t blockLen = m.word().value_or(0);
            const std::uint16_t handle = m.word().value_or(0);
            m.word();  // flags
            const std::uint64_t where = m.qword().value_or(0);
            const auto* block = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(where));
            // Copied before the response goes out, because the response gives the block's memory
            // back to the library.
            takeIsdnBlock(block, blockLen, cmd, answer, len);
            put(MessageBuilder(AppId, DataB3, Resp, m.number()).dword(id).word(handle).done());
            // If the response was refused, put has already replaced Waiting; that failure must
            // stay, and the call then returns false.
            if (status_ == IsdnStatus::Waiting) status_ = 0;
            return status_ == 0;
        }
        case DataB3 << 8 | Conf:
            m.word();
            if (const std::uint16_t info = m.word().value_or(0xFFFF); info != 0) fail(info);
            // The confirmation of an earlier PutData often turns up here, and noting it saves the
            // next PutData its wait.
            DataOutstanding = false;
            break;
        case ConnectB3 << 8 | Ind:
            Ncci = id;
            // The far side is opening the data channel; the 0 accepts it, and Ncci now names the
            // new channel.
            put(MessageBuilder(AppId, ConnectB3, Resp, m.number()).dword(id).word(0).empty().done());
            break;
        case ConnectB3Active << 8 | Ind:
            CallState = 3;
            respond(ConnectB3Active, m.number(), id);
            break;
        case DisconnectB3 << 8 | Ind: {
            const std::uint16_t reason = m.word().value_or(0);
            respond(DisconnectB3, m.number(), id);
            CallState = 2;
            // The call remains up without its channel, so its release is requested at once. fail
            // ends the loop, and CallState stays 2 until the final indication is taken.
            put(MessageBuilder(AppId, Disconnect, Req, nextNumber()).dword(Plci).empty().done());
            fail(reason);
            break;
        }
        case Disconnect << 8 | Conf:
            if (const std::uint16_t info = m.word().value_or(0xFFFF); info != 0) fail(info);
            break;
        case Disconnect << 8 | Ind: {
            const std::uint16_t reason = m.word().value_or(0);
            respond(Disconnect, m.number(), id);
            CallState = 1;
            fail(reason);
            break;
        }
        default: break;
        }
    }
    return false;
}

void TCapiVerbindung::HangUp() {
    if (CallState == 2) {
        put(MessageBuilder(AppId, Disconnect, Req, nextNumber()).dword(Plci).empty().done());
    } else if (CallState == 3) {
        const std::uint16_t before = status_;
        // awaitOutstanding does nothing while status_ holds a failure, so the old value is set
        // aside and put back afterwards.
        status_ = 0;
        awaitOutstanding();
        status_ = before;
        put(MessageBuilder(AppId, DisconnectB3, Req, nextNumber()).dword(Ncci).empty().done());
    }
    const std::uint16_t kept = status_;
    status_ = 0;
    // From state 3 the channel's indication leads to 2 and a release request, and the call's own
    // indication leads to 1. In states 0 and 1 nothing happens, so hanging up twice does no harm.
    while (CallState > 1 && status_ == 0) {
        const std::uint8_t* raw = await(kHangUpTicks);
        if (!raw) break;
        MessageReader m(raw, kMessageBuffer);
        if (!m.valid()) continue;
        const std::uint32_t id = m.dword().value_or(0);
        const auto key = static_cast<std::uint16_t>(m.command() << 8 | m.sub());
        if (key == (DisconnectB3 << 8 | Conf) || key == (Disconnect << 8 | Conf)) {
            if (const std::uint16_t info = m.word().value_or(0xFFFF); info != 0) fail(info);
        } else if (key == (DisconnectB3 << 8 | Ind)) {
            respond(DisconnectB3, m.number(), id);
            CallState = 2;
            put(MessageBuilder(AppId, Disconnect, Req, nextNumber()).dword(Plci).empty().done());
        } else if (key == (DataB3 << 8 | Ind)) {
            m.dword();
            m.word();
            const std::uint16_t handle = m.word().value_or(0);
            // Data still coming in is answered and dropped.
            put(MessageBuilder(AppId, DataB3, Resp, m.number()).dword(id).word(handle).done());
        } else if (key == (Disconnect << 8 | Ind)) {
            respond(Disconnect, m.number(), id);
            CallState = 1;
        }
    }
    // The hang-up itself ends clean; a failure that led to it stays visible.
    status_ = kept;
}

TIsdnLink::TIsdnLink(LinkView* view, const std::string& ownNumber, int customerNr, const std::string& numberToDial,
                     const LinkSettings& settings, const IsdnSettings& isdn)
    : TCoderLink(view, settings), isdn_(isdn) {
    Kind = LinkKind::Isdn;
    KdNr = static_cast<std::uint16_t>(customerNr);
    MaxData = kIsdnMaxData;
    setResultOwner(this);
    if (numberToDial.empty()) {
        ReportLinkError(*this, kReportTelefonNr, "Keine Telefon-Nr. !", true);
        return;
    }
    // Only the digits are dialled: a number with other characters, or
    // without any digit, is not the number the operator meant.
    if (!isDialString(numberToDial)) {
        ReportLinkError(*this, kReportTelefonNr, "Falsche Telefon-Nr.!", true);
        return;
    }
    // Any value other than 0 will do as a start: if the library does not load, it remains and the
    // check below reports the failure.
    LinkCode = IsdnStatus::Waiting;
    if (lib_.load(isdn_.capiLibrary)) {
        if (lib_.isInstalled() == 0) {
            LinkCode = 0;
        } else {
            lib_.unload();
            LinkCode = IsdnStatus::NoInit;
        }
    }
    if (LinkCode != 0) {
        ReportLinkError(*this, kReportLoad, "", true);
        return;
    }
    // LinkCode is handed over by reference and must be 0 here, since Dial runs only while the
    // status is 0.
    capi_ = std::make_unique<TCapiVerbindung>(lib_, *view_, isdn_, LinkCode, ownNumber);
    if (!capi_->Register()) {
        ReportLinkError(*this, kReportRegister, "", true);
        return;
    }
    view_->setAction("W\u00e4hle: " + numberToDial + "  (using CAPI 2.0)");
    view_->setMessage("");
    capi_->Dial(numberToDial);
    // Being without an error is not enough; only state 3 can carry data. A quiet end short of it
    // is turned into NotConnected so that LinkCode shows the failure.
    if (LinkCode != 0 || capi_->CallState != 3) {
        if (LinkCode == 0) LinkCode = IsdnStatus::NotConnected;
        ReportLinkError(*this, kReportDial, "", true);
        return;
    }
    view_->setAction(" Verbunden !");
    // The login already uses Send and Receive, so it has to wait for the open data channel.
    LoggedIn = Ident(*this);
}

TIsdnLink::~TIsdnLink() {
    if (capi_) {
        // Hanging up and releasing both call into the library, so it is unloaded only after them.
        Disconnect();
        capi_->Release();
        capi_.reset();
    }
    lib_.unload();
}

void TIsdnLink::Disconnect() {
    // The device is told by the hang-up itself; there is no good-bye message.
    if (capi_) capi_->HangUp();
    LoggedIn = false;
}

void TIsdnLink::Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) {
    if (!capi_) {
        LinkCode = IsdnStatus::NotConnected;
        return;
    }
    LinkCode = 0;
    std::size_t off = 0;
    // Runs once even for length 0, so a command without data still goes out.
    do {
        const std::size_t piece = std::min<std::size_t>(kIsdnMaxData, len - off);
        capi_->PutData(cmd, data ? data + off : nullptr, piece);
        // In acknowledge mode the device answers every piece with 127, as
        // over the other links; the answer must be taken before the next
        // piece, or it would arrive while that piece is being sent.
        if (LinkCode == 0 && AckMode) {
            std::uint16_t ackLen = 0;
            std::uint8_t ackCmd = 0;
            // A success has set LinkCode to 0, and the answer's first byte may replace it: 127
            // with data byte 5 ends the transfer with code 5, while 0 lets it go on. A failure
            // leaves its own code in LinkCode.
            if (capi_->GetData(ackCmd, answer_, ackLen)) {
                if (ackCmd != 127) LinkCode = LinkCodes::WrongRequest;
                else if (ackLen > 0) LinkCode = answer_[0];  // the device's own error code
            }
        }
        off += piece;
    } while (off < len && LinkCode == 0);
}

bool TIsdnLink::Receive() {
    AnswerLen = 0;
    ReadPos = 0;
    if (!capi_) {
        LinkCode = IsdnStatus::NotConnected;
        return false;
    }
    capi_->GetData(AnswerCmd, answer_, AnswerLen);
    // A lost call ends the login, and a later Receive cannot restore it.
    LoggedIn = LoggedIn && capi_->CallState > 1;
    return capi_->CallState > 1 && LinkCode == 0;
}

std::uint8_t TIsdnLink::GetByte() {
    // answer_ holds data only, as takeIsdnBlock has removed the head. Past the end the result is 0
    // and ReadPos stays at AnswerLen.
    const std::uint8_t b = ReadPos < AnswerLen ? answer_[ReadPos] : 0;
    if (ReadPos < AnswerLen) ++ReadPos;
    return b;
}

std::string TIsdnLink::ErrorText() const {
    std::string text = isdnStatusText(LinkCode, capi_ ? capi_->Info : 0);
    return text.empty() ? TCoderLink::ErrorText() : text;
}

}  // namespace kavro::devicelink
