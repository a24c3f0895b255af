// The connection object: one conversation with a play-out device (a coder)
// behind the operations every transport provides, in this fixed order:
//   0 destruction (Done), 1 Disconnect, 2 Send, 3 Receive, 4 GetByte,
//   5 ErrorText, 6 GetPage, 7 PutPage, 8 Reserved.
// It also carries the state the coder protocol reads and writes: identity of
// the logged-in device, the current answer, transfer counters, acknowledge
// mode and the link result code.
#pragma once

#include "devicelink/LinkSettings.h"
#include "devicelink/LinkView.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kavro::devicelink {

// Set by the hosting program when the operator cancels; every connection
// object clears it when it is created, and every wait watches it.
extern std::atomic<bool> UserBreak;

enum class LinkKind : std::uint8_t {
    None = 0,
    Ipx = 1,
    Udp = 2,
    Isdn = 3,
    Modem = 4,
    NullModem = 5,
    NullModemFast = 6,
    PageFile = 7,
    Tcp = 8,
};

constexpr std::size_t kAnswerSize = 2048;
constexpr std::uint16_t kMaxData = 1440;

class TCoderLink {
public:
    TCoderLink(LinkView* view, const LinkSettings& settings);
    TCoderLink(const TCoderLink&) = delete;
    TCoderLink& operator=(const TCoderLink&) = delete;
    virtual ~TCoderLink();  // Done: transports disconnect first

    virtual void Disconnect() {}
    // Sends one command with its data; sets LinkCode.
    virtual void Send(std::uint8_t /*cmd*/, const std::uint8_t* /*data*/, std::size_t /*len*/) {}
    // Waits for the next answer; true when one arrived (AnswerCmd, AnswerLen set).
    virtual bool Receive() { return false; }
    // Next data byte of the current answer, 0 past its end.
    virtual std::uint8_t GetByte() { return 0; }
    virtual std::string ErrorText() const;
    // Teletext page fetch and send: the answer buffer holds the page.
    virtual bool GetPage(bool byNumber, std::uint32_t request);
    virtual bool PutPage(const std::uint8_t* page960);
    virtual int Reserved() { return 0; }

    // Result target: the low byte of LinkCode of this link, or of the link
    // whose failures this one reports (the TCP bulk link reports on UDP).
    bool hasTarget() const { return resultOwner_ != nullptr; }
    std::uint8_t target() const { return resultOwner_ ? static_cast<std::uint8_t>(resultOwner_->LinkCode & 0xFF) : 0; }
    void setTarget(std::uint8_t value);
    void setResultOwner(TCoderLink* owner) { resultOwner_ = owner; }

    // Convenience: send with a byte string.
    void Send(std::uint8_t cmd, const std::string& bytes) {
        Send(cmd, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    // Reads and discards what is left of the current answer.
    void skipAnswer(std::size_t alreadyRead);

    LinkView& view() const { return *view_; }
    const LinkSettings& settings() const { return settings_; }
    std::uint16_t mix(std::uint16_t value) const { return value ^ settings_.linkConstant; }

    LinkKind Kind = LinkKind::None;
    std::uint8_t CoderTyp = 0;
    std::uint8_t IdentTyp = 0;
    std::uint8_t IdentFlags = 0;
    std::uint16_t IdentWord = 0;
    std::uint16_t FirmwareNr = 0;
    std::uint16_t KdNr = 0;
    std::uint8_t UserKennung = 0;
    std::array<std::uint8_t, kAnswerSize> Answer{};
    std::uint16_t AnswerLen = 0;
    std::uint8_t AnswerCmd = 0;
    std::uint64_t TransferCount = 0;
    std::uint64_t ByteCount = 0;
    // Bytes of the running transfer so far (files count them in ByteCount,
    // clips in TransferCount, which a broken clip sets to all ones).
    std::uint64_t sentBytes() const {
        const std::uint64_t clip = TransferCount == ~std::uint64_t{0} ? 0 : TransferCount;
        return ByteCount > clip ? ByteCount : clip;
    }
    bool AckMode = false;
    bool LoggedIn = false;
    std::uint16_t MaxData = 0;
    std::uint16_t TimeUnit = 18;
    bool HddCoder = false;
    std::uint16_t LinkCode = 0;
    std::uint32_t CurUserIP = 0;  // network byte order
    std::string CurUserName;

protected:
    LinkView* view_;
    LinkSettings settings_;
    TCoderLink* resultOwner_ = nullptr;
};

// Reports a failure into the message line; the one way protocol routines
// report. Returns false when there is nothing to report.
bool ReportLinkError(TCoderLink& link, int reportNr, const std::string& text, bool disconnect);

// Wait of a command in time-out units.
int CmdTimeOut(std::uint8_t cmd, int linkDefault);

// Waits the given time while keeping the view alive; ends early on UserBreak.
void Delay(LinkView& view, std::chrono::milliseconds ms);

// The turn a transfer gives its view before each data block. A device that
// answers every block at once leaves the link no wait in which the window
// could take a cancel or a termination request, so the view is pumped here.
// True when a break is asked for: the link's result is then the user break
// and the caller sends no further block (the device drops what it got of a
// transfer whose length exchange never comes or does not match).
bool BreakBeforeBlock(TCoderLink& link);

// Bit 0: bulk UDP blocks, bit 1: grouped index answers, bit 2: bulk TCP link.
namespace IdentFlagBits {
constexpr std::uint8_t BulkUdp = 0x01;
constexpr std::uint8_t GroupedIndex = 0x02;
constexpr std::uint8_t BulkTcp = 0x04;
}  // namespace IdentFlagBits

}  // namespace kavro::devicelink
