// ISDN link to a play-out device over CAPI 2.0: dials the device, opens a
// transparent B-channel connection and carries every protocol message in one
// data block: 0x01, 0x00, command byte, up to 126 data bytes.
#pragma once

#include "devicelink/CapiLibrary.h"
#include "devicelink/CoderLink.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavro::devicelink {

struct IsdnSettings {
    std::string capiLibrary = "libcapi20.so.3";
    // One tick of the CAPI waits; dialling waits 400 ticks, receiving 210,
    // sending 200 and the hang-up 60 per message.
    std::chrono::milliseconds tick{55};
};

// Status values of the ISDN link (its LinkCode).
namespace IsdnStatus {
constexpr std::uint16_t Ok = 0;
constexpr std::uint16_t CapiError = 64;
constexpr std::uint16_t Waiting = 65;  // also "no CAPI found" while loading
constexpr std::uint16_t NoAppNr = 66;
constexpr std::uint16_t NoInit = 67;
constexpr std::uint16_t TooMuchData = 128;
constexpr std::uint16_t NotConnected = 129;
constexpr std::uint16_t DataArrived = 130;
constexpr std::uint16_t UserBreak = 255;
}  // namespace IsdnStatus

constexpr std::uint16_t kIsdnMaxData = 126;
constexpr std::size_t kIsdnAnswerSize = 128;

// The device's answer in a received block (two bytes, the command, then the
// data; `blockLen` bytes at `block`): never more than a block holds, whatever
// length the message claims. A block too short for a command gives command 0.
void takeIsdnBlock(const std::uint8_t* block, std::size_t blockLen, std::uint8_t& cmd,
                   std::array<std::uint8_t, kIsdnAnswerSize>& answer, std::uint16_t& len);

// Text of a status; `info` is the CAPI info or reason value behind status 64.
std::string isdnStatusText(std::uint16_t status, std::uint16_t info);

// The CAPI application and the call.
class TCapiVerbindung {
public:
    TCapiVerbindung(CapiLibrary& lib, LinkView& view, const IsdnSettings& settings, std::uint16_t& status,
                    const std::string& ownNumber);
    bool Register();
    void Release();
    void Dial(const std::string& number);
    void PutData(std::uint8_t cmd, const std::uint8_t* data, std::size_t n);
    // A data block into `answer`; its command and data length.
    bool GetData(std::uint8_t& cmd, std::array<std::uint8_t, kIsdnAnswerSize>& answer, std::uint16_t& len);
    void HangUp();

    int CallState = 0;
    std::uint16_t AppId = 0;
    std::uint32_t Controller = 1;
    std::string OwnNumber;
    std::uint32_t Plci = 0;
    std::uint32_t Ncci = 0;
    std::uint16_t Info = 0;
    std::uint16_t MsgNr = 0;
    std::uint16_t DataHandle = 0;
    bool DataOutstanding = false;
    std::string LastCalled;  // digits of the last CONNECT_REQ

private:
    std::uint16_t nextNumber();
    void put(const std::vector<std::uint8_t>& msg);
    // Waits up to `ticks` for a message; a pointer into the library's buffer.
    const std::uint8_t* await(int ticks);
    void fail(std::uint16_t info);
    void awaitOutstanding();
    void respond(std::uint8_t cmd, std::uint16_t number, std::uint32_t id);

    CapiLibrary& lib_;
    LinkView& view_;
    IsdnSettings settings_;
    std::uint16_t& status_;
};

class TIsdnLink : public TCoderLink {
public:
    TIsdnLink(LinkView* view, const std::string& ownNumber, int customerNr, const std::string& numberToDial,
              const LinkSettings& settings = {}, const IsdnSettings& isdn = {});
    ~TIsdnLink() override;

    void Disconnect() override;
    void Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) override;
    using TCoderLink::Send;
    bool Receive() override;
    std::uint8_t GetByte() override;
    std::string ErrorText() const override;

    TCapiVerbindung* capi() { return capi_.get(); }
    std::uint16_t ReadPos = 0;

private:
    IsdnSettings isdn_;
    CapiLibrary lib_;
    std::unique_ptr<TCapiVerbindung> capi_;
    std::array<std::uint8_t, kIsdnAnswerSize> answer_{};
};

}  // namespace kavro::devicelink
