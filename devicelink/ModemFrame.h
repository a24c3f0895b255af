// The receiving side of a modem block, byte by byte: ACK, header start, the
// command and the length (2 bytes, low first), header end and the header
// check; then, after the PC asked for them, data start, the data, data end
// and the data check. The reader tells when the PC must answer (repeat,
// want data, acknowledge); the link sends those bytes. Kept apart from the
// port so the block logic can be driven with any bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kavro::devicelink {

namespace ModemBytes {
constexpr std::uint8_t Ack = 0xC4;
constexpr std::uint8_t WantData = 0xC6;
constexpr std::uint8_t Repeat = 0xD5;
constexpr std::uint8_t HeaderStart = 0xC1;
constexpr std::uint8_t HeaderEnd = 0xC5;
constexpr std::uint8_t DataStart = 0xC2;
constexpr std::uint8_t DataEnd = 0xC3;
}  // namespace ModemBytes

constexpr std::size_t kModemRxBuffer = 2061;

// Header check of a block: command, both length bytes and 0x86 added.
std::uint8_t modemHeaderCheck(std::uint8_t cmd, std::size_t len);

class ModemFrameReader {
public:
    enum class Step {
        More,      // nothing to answer yet
        Repeat,    // a bad header or block: the PC asks for it again (the wait starts over)
        WantData,  // a good header with data: the PC asks for the data
        Frame,     // a whole block: the PC acknowledges it
    };
    Step feed(std::uint8_t c);
    void restart() { state_ = State::Idle; }

    std::uint8_t command() const { return header_[0]; }
    std::uint16_t length() const { return static_cast<std::uint16_t>(len_); }
    // The block's data from index 1 (index 0 is never written).
    const std::array<std::uint8_t, kModemRxBuffer>& buffer() const { return rx_; }

private:
    enum class State { Idle, SawAck, Header, WantEnd, WantCheck, WantData, Data, WantDataEnd, WantDataCheck };
    Step repeat() {
        state_ = State::Idle;
        return Step::Repeat;
    }

    State state_ = State::Idle;
    std::uint8_t header_[3] = {};
    int at_ = 0;
    std::size_t len_ = 0;
    std::size_t got_ = 0;
    std::uint8_t sum_ = 0;
    std::array<std::uint8_t, kModemRxBuffer> rx_{};
};

}  // namespace kavro::devicelink
