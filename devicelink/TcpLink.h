// TCP bulk link beside a logged-in UDP link, for one format send of a
// transport-stream clip. It carries only the bytes of the format header
// ('C'), the data blocks ('F') and the length information ('A'), without
// command bytes; the device tells them apart by their order.
// Hello (PC to device, 12 bytes): 0-1 zero, 2 0xF0, 3-4 check word (customer
// number mixed with the link constant, high byte first), 5-11 zero.
// Hello answer (12 bytes): 5 device-type byte, 7 capability flags.
// Answers to the header and to each block are 2 bytes (result word, low byte
// first), to the length information 4 bytes (the device's byte count).
#pragma once

#include "devicelink/UdpLink.h"

#include <netinet/in.h>

#include <array>
#include <cstdint>

namespace kavro::devicelink {

class TTcpLink : public TCoderLink {
public:
    // Connects to the UDP link's device address and port and greets the device;
    // failures show up on the UDP link. LoggedIn tells whether the link is usable.
    explicit TTcpLink(TUdpLink& udp);
    ~TTcpLink() override;

    void Disconnect() override;
    void Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) override;
    using TCoderLink::Send;
    bool Receive() override;
    std::uint8_t GetByte() override;
    std::string ErrorText() const override;

    void TcpVerbinden();

    int TcpSocket = -1;
    sockaddr_in TcpAddr{};
    std::array<std::uint8_t, kDatagramSize> TcpRxBuf{};
    int TcpRxLen = 0;
    std::uint16_t TcpReadPos = 0;
    bool TcpVerbunden = false;
    std::uint8_t LastCmd = 0;
    int SocketError = 0;
    // The device said nothing to the length information within the wait, on
    // a connection it kept open: it may still be filing what came whole.
    bool LengthUnanswered = false;

private:
    bool sendAll(const std::uint8_t* data, std::size_t len);
    std::size_t expectedAnswer() const;
    TUdpLink& udp_;
};

// The check word of the TCP messages: customer number ^ link constant ^ value.
std::uint16_t tcpCheckWord(std::uint16_t customerNr, std::uint16_t linkConstant, std::uint16_t value);

}  // namespace kavro::devicelink
