// Null-modem link: the device on a direct serial cable. Every message is one
// frame: a line break, the preamble 55 55 55 55, an 11-byte header
//   0 E4, 1-2 check word, 3-6 block number, 7 command, 8-9 length, 10 header check
// then the data with their check, and the trailer 55 55. The sender repeats a
// frame until the device's reply frame (a higher block number) arrives.
// The link starts at 19,200 bit/s and moves to 115,200 when the device agrees.
#pragma once

#include "devicelink/CoderLink.h"
#include "devicelink/NullModemFrame.h"
#include "devicelink/SerialPort.h"
#include "devicelink/SerialSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::devicelink {

namespace NullModemCodes {
constexpr int ComNumber = 2;
constexpr int ComNotAvailable = 5;
constexpr int CheckSumData = 34;
constexpr int TimeOutData = 38;
constexpr int FifoError = 128;
constexpr int TooMuchData = 131;
constexpr int NoFrameStart = 144;
constexpr int CheckSumHeader = 145;
constexpr int CheckSumFrameData = 147;
}  // namespace NullModemCodes

constexpr std::uint32_t kNullModemSlowRate = 19200;
constexpr std::uint32_t kNullModemFastRate = 115200;
// Port numbers of link letter T carry this bit.
constexpr int kNullModemLetterT = 0x80;

// Header check: the 16-bit sum of bytes 0..9, its low and high byte added.
std::uint8_t nullModemHeaderCheck(const std::uint8_t* header10);
// Data check: the 16-bit sum of the data, its high byte XOR its low byte.
std::uint8_t nullModemDataCheck(const std::uint8_t* data, std::size_t len);
// A whole frame as it goes on the line after the break and before the trailer.
std::vector<std::uint8_t> buildNullModemFrame(std::uint16_t checkWord, std::uint32_t blockNr, std::uint8_t cmd,
                                              const std::uint8_t* data, std::size_t len);

class TNullModemLink : public TCoderLink {
public:
    // Opens the port (number AND 0x7F; 0x80 added for link letter T), greets
    // the device, takes the faster rate when offered and logs in.
    TNullModemLink(int port, LinkView* view, int customerNr, const LinkSettings& settings = {},
                   const SerialSettings& serial = {});
    ~TNullModemLink() override;

    void Disconnect() override;
    void Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) override;
    using TCoderLink::Send;
    bool Receive() override;
    std::uint8_t GetByte() override;
    std::string ErrorText() const override;

    const SerialPort& port() const { return port_; }
    bool fast() const { return fast_; }
    std::uint16_t checkWord() const { return checkWord_; }
    std::uint32_t lastReceived() const { return lastRx_; }
    std::uint32_t lastSent() const { return lastTx_; }

private:
    void sendFrame(std::uint8_t cmd, const std::uint8_t* data, std::size_t len);
    void writeFrame();
    bool receiveFrame(int wait);
    bool takeAnswer();

    SerialSettings serial_;
    SerialPort port_;
    NullModemFrameReader frame_;
    std::vector<std::uint8_t> txFrame_;
    std::uint32_t lastRx_ = 0;
    std::uint32_t lastTx_ = 0;
    std::uint16_t checkWord_ = 0;
    std::uint16_t acceptWord_ = 0;
    int answerState_ = 0;  // -1 an answer waits, from 1 the read position, 0 nothing to read
    std::uint8_t attempts_ = 6;
    bool fast_ = false;
};

}  // namespace kavro::devicelink
