// UDP link to a play-out device. Every protocol message is one datagram:
//   byte 0 sequence byte, byte 1 command byte, then 0..1,440 data bytes.
// The device answers with the sequence byte of the request it answers.
// A 32 KiB data block goes, where the device allows it, as a bulk block of
// 25 parts ('I') with a selective acknowledgement query ('J').
#pragma once

#include "devicelink/CoderLink.h"

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <string>

namespace kavro::devicelink {

constexpr std::size_t kDatagramSize = 2 + kMaxData;  // 1,442

class TUdpLink : public TCoderLink {
public:
    // Finds the device at the address ("host", "a.b.c.d" or either with
    // ":port"), greets it, handles a device held by another user and logs in.
    // The outcome is in LinkCode and LoggedIn. A negative customer number
    // takes a held device over without asking; a negative time-out never
    // asks and leaves 159 with the holder in CurUserName and CurUserIP.
    TUdpLink(const std::string& address, std::uint8_t portMode, LinkView* view, int customerNr, int timeOut,
             const LinkSettings& settings = {});
    ~TUdpLink() override;

    void Disconnect() override;
    void Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) override;
    using TCoderLink::Send;
    bool Receive() override;
    std::uint8_t GetByte() override;
    std::string ErrorText() const override;

    // One datagram; unless wait is 0 it waits for its answer (positive: time-out
    // units, negative: single socket waits) and retries with the same sequence byte.
    void PutUdp(std::uint8_t cmd, const std::uint8_t* data, std::size_t len, int wait);
    // One socket wait for a datagram from the device, repeated while datagrams
    // arrive that do not match.
    bool RecvUdp(bool checkSequence);
    bool GetAnswer();
    // The device address (also used by the TCP bulk link).
    sockaddr_in UdpAdresseHolen() const { return DeviceAddr; }
    std::uint16_t localPort() const;

    int Socket = -1;
    sockaddr_in FromAddr{};
    sockaddr_in DeviceAddr{};
    bool Sendebereit = false;
    std::uint8_t SeqNr = 0;
    std::array<std::uint8_t, kDatagramSize> RxBuf{};
    int RxLen = 0;
    std::uint16_t ReadPos = 0;
    std::uint16_t RetryCount = 0;
    std::uint16_t BulkBlockNr = 0;
    int SocketError = 0;  // last socket error number, 0 when none

private:
    bool UdpOeffnen(std::uint16_t localPort);
    void sendBulkBlock(const std::uint8_t* block, int wait);
    // PutUdp of a message whose data is `head` followed by `data`: both go
    // from where they are into one datagram, without a copy.
    void putUdpParts(std::uint8_t cmd, const std::uint8_t* head, std::size_t headLen, const std::uint8_t* data,
                     std::size_t len, int wait);
    bool resolveAddress(const std::string& host);
    void handleHeldDevice(int customerNr, int timeOut);
    void tellHostName();

    int answerEnd_ = 0;  // end of the current answer in RxBuf
};

// Host and port of a device address text: "host", "a.b.c.d" or either with
// ":port"; without a readable port the port mode decides (0 and 1 the
// configured ports, any other the customer number).
struct DeviceAddress {
    std::string host;
    std::uint16_t port = 0;
};
DeviceAddress parseDeviceAddress(const std::string& address, std::uint8_t portMode, std::uint16_t customerNr,
                                 const LinkSettings& settings);

// Socket failure: stores the error, builds "<text>: <place>", sets LinkCode 172
// and reports with disconnect. False when no socket error is pending.
bool WinsockFehler(TCoderLink& link, int& socketError, int reportNr, const std::string& place);

}  // namespace kavro::devicelink
