// Modem link: the device behind an analogue modem on a serial port. The
// modem is prepared with AT commands and dials; then every message travels
// as a checksummed block with handshake bytes:
//   header  C4 C4 C1 cmd len-lo len-hi C5 check(cmd+lo+hi+0x86)
//   data    C2 bytes.. C3 check(0xC3+sum)          (only when len > 0)
// The receiver answers C4 (taken), C6 (send the data part) or D5 (repeat).
#pragma once

#include "devicelink/CoderLink.h"
#include "devicelink/ModemFrame.h"
#include "devicelink/SerialPort.h"
#include "devicelink/SerialSettings.h"

#include <array>
#include <cstdint>
#include <string>

namespace kavro::devicelink {

namespace ModemCodes {
constexpr int NoCarrier = 3;
constexpr int CmdError = 4;
constexpr int NoDialTone = 6;
constexpr int Busy = 7;
constexpr int NoAnswer = 8;
constexpr int ComNumber = 16;
constexpr int ComNotAvailable = 17;
constexpr int NoEcho = 18;
constexpr int NoCts = 19;
constexpr int NoDcd = 20;
constexpr int LostDcd = 21;
constexpr int PortClosed = 22;
constexpr int DialTimeOut = 32;
constexpr int CheckSumHeader = 33;
constexpr int CheckSumData = 34;
constexpr int TimeOutHeader = 35;
constexpr int TimeOutData = 36;
constexpr int Dial = 38;
constexpr int DataReceived = 128;
constexpr int DataReady = 130;
constexpr int TooMuchData = 131;
constexpr int TimeOut = 132;
}  // namespace ModemCodes


struct ModemProfile {
    std::string init;  // parts separated by blanks, each sent with "AT" in front
    std::uint32_t baud = 0;
};

// Profile 0 is the operator's own init string and rate; numbers from 13 count as 0.
ModemProfile modemProfile(int number, const std::string& ownInit, std::uint32_t ownBaud);


class TModemLink : public TCoderLink {
public:
    // Opens the port, prepares the modem with the profile, dials and logs in.
    // Profile 0 takes ownInit/ownBaud ([Transmit] ModemInit and ModemBaud).
    TModemLink(int port, LinkView* view, int customerNr, const std::string& phone, int profile,
               const LinkSettings& settings = {}, const SerialSettings& serial = {},
               const std::string& ownInit = "ATZ", std::uint32_t ownBaud = 19200);
    ~TModemLink() override;

    void Disconnect() override;
    void Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) override;
    using TCoderLink::Send;
    bool Receive() override;
    std::uint8_t GetByte() override;
    std::string ErrorText() const override;

    const SerialPort& port() const { return port_; }
    std::string dialAnswer() const { return dialAnswer_; }

private:
    bool prepare(int portNr, const ModemProfile& profile);
    bool dial(const std::string& phone);
    void dtrCycle();
    std::optional<std::uint8_t> readTries(int tries);
    bool waitOk();
    void drain(int tries);
    void command(const std::string& text);
    // Waits for one of two handshake bytes; nothing on time-out or break.
    std::optional<std::uint8_t> awaitHandshake(std::uint8_t a, std::uint8_t b);

    SerialSettings serial_;
    SerialPort port_;
    std::string dialAnswer_;
    ModemFrameReader frame_;
    int readPos_ = 1;
};

}  // namespace kavro::devicelink
