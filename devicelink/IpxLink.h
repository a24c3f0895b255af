// IPX link to a play-out device (over the IPX datagram layer). Packet in both
// directions: command byte, 16-bit little-endian data length n, n data bytes
// (n at most 512). With the IPX number k (0..15) the PC sends from socket
// 8880 + k to socket 8880 + k of the device and receives on 8800 + k.
#pragma once

#include "devicelink/CoderLink.h"
#include "devicelink/IpxSocket.h"

#include <array>
#include <cstdint>
#include <string>

namespace kavro::devicelink {

constexpr std::size_t kIpxBufferSize = 515;
constexpr std::uint16_t kIpxMaxData = 450;
constexpr std::uint16_t kIpxSendSocketBase = 8880;
constexpr std::uint16_t kIpxReceiveSocketBase = 8800;

class TIpxLink : public TCoderLink {
public:
    // Opens the sockets, drops stale packets, greets the device by broadcast
    // and logs in. The outcome is in LinkCode and LoggedIn.
    TIpxLink(LinkView* view, int ipxNumber, int customerNr, std::uint32_t networkNumber,
             const LinkSettings& settings = {}, const IpxSettings& ipx = {});
    ~TIpxLink() override;

    void Disconnect() override;
    void Send(std::uint8_t cmd, const std::uint8_t* data, std::size_t len) override;
    using TCoderLink::Send;
    bool Receive() override;
    std::uint8_t GetByte() override;
    std::string ErrorText() const override;

    IpxAddress Destination{};
    IpxAddress ReceiveAddr{};
    IpxNetwork LocalNetwork{};
    std::uint16_t ReadPos = 0;

private:
    void IpxOeffnen(int k, std::uint32_t networkNumber);
    void putPacket(std::uint8_t cmd, const std::uint8_t* data, std::size_t len);
    // One wait for a packet; true when one arrived.
    bool waitPacket();
    bool openStep(int err, int reportNr, const std::string& place, std::uint16_t code);

    IpxSettings ipx_;
    IpxSocket tx_;
    IpxSocket rx_;
    std::array<std::uint8_t, kIpxBufferSize> rxBuf_{};
    std::size_t rxLen_ = 0;  // bytes of the last packet received
    IpxAddress from_{};
};

// Text of an IPX link code.
std::string ipxCodeText(int code);

}  // namespace kavro::devicelink
