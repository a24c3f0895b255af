// The receiving side of a null-modem frame, byte by byte as the line hands
// them over: a break (read as a zero byte), the preamble 55 ..., the frame
// start E4, nine more header bytes, the header check, then as many data
// bytes as the header's length with their check. Kept apart from the port so
// the frame logic can be driven with any bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kavro::devicelink {

constexpr std::size_t kNullModemHeader = 11;
constexpr std::uint16_t kNullModemMaxData = 2048;
constexpr std::uint8_t kNullModemPreamble = 0x55;
constexpr std::uint8_t kNullModemFrameStart = 0xE4;

class NullModemFrameReader {
public:
    enum class Step { More, Frame, Error };

    // Takes the next byte. `Frame`: a whole frame with both checks right
    // arrived; `Error`: the frame is refused (see error()). Either way the
    // next byte starts the wait for a break again.
    Step feed(std::uint8_t c);
    // Forgets a frame begun: the next frame starts with a break.
    void restart() { state_ = State::Break; }

    int error() const { return error_; }  // a NullModemCodes value
    const std::array<std::uint8_t, kNullModemHeader>& header() const { return header_; }
    const std::array<std::uint8_t, kNullModemMaxData>& data() const { return data_; }
    std::uint32_t blockNr() const;
    std::uint8_t command() const { return header_[7]; }
    std::uint16_t length() const;  // never more than the data buffer holds

private:
    enum class State { Break, Preamble, Start, Header, Data, DataCheck };
    Step fail(int code);

    State state_ = State::Break;
    std::array<std::uint8_t, kNullModemHeader> header_{};
    std::array<std::uint8_t, kNullModemMaxData> data_{};
    std::uint16_t sum_ = 0;
    std::size_t at_ = 0;
    std::size_t len_ = 0;
    int error_ = 0;
};

}  // namespace kavro::devicelink
