/*
 * Checks and collects one incoming modem block as a state machine fed one byte at a time. A good
 * header leads either straight to a finished frame or, when it announces data, to a request for
 * them; a bad end byte or check drops back to Idle and asks for a repeat.
 */
#include "devicelink/ModemFrame.h"

namespace kavro::devicelink {

using namespace ModemBytes;

std::uint8_t modemHeaderCheck(std::uint8_t cmd, std::size_t len) {
    return static_cast<std::uint8_t>(cmd + (len & 0xFF) + ((len >> 8) & 0xFF) + 0x86);
}

ModemFrameReader::Step ModemFrameReader::feed(std::uint8_t c) {
    switch (state_) {
    case State::Idle:
        if (c == Ack) state_ = State::SawAck;
        return Step::More;
    case State::SawAck:
        // Further ACKs keep the state, so the usual pair before a header is accepted.
        if (c == HeaderStart) {
            state_ = State::Header;
            at_ = 0;
        } else if (c != Ack) {
            state_ = State::Idle;
        }
        return Step::More;
    case State::Header:
        header_[at_++] = c;
        if (at_ == 3) state_ = State::WantEnd;
        return Step::More;
    case State::WantEnd:
        if (c != HeaderEnd) return repeat();
        state_ = State::WantCheck;
        return Step::More;
    case State::WantCheck:
        len_ = static_cast<std::size_t>(header_[1] | header_[2] << 8);
        // A block longer than the buffer holds is refused like a bad one.
        if (c != modemHeaderCheck(header_[0], len_) || len_ >= kModemRxBuffer) return repeat();
        if (len_ == 0) {
            state_ = State::Idle;
            return Step::Frame;
        }
        state_ = State::WantData;
        return Step::WantData;
    case State::WantData:
        if (c == DataStart) {
            got_ = 0;
            // The data check includes the end byte, so the sum starts with it: data 1 and 2 give
            // 0xC3 + 3 = 0xC6.
            sum_ = DataEnd;
            state_ = State::Data;
        } else if (c == Ack) {
            state_ = State::SawAck;  // the device missed our request and sends the header again
        }
        return Step::More;
    case State::Data:
        // The header check kept len_ below kModemRxBuffer, so the highest index written is 2060,
        // the last one.
        rx_[1 + got_++] = c;
        sum_ = static_cast<std::uint8_t>(sum_ + c);
        if (got_ == len_) state_ = State::WantDataEnd;
        return Step::More;
    case State::WantDataEnd:
        if (c != DataEnd) return repeat();
        state_ = State::WantDataCheck;
        return Step::More;
    case State::WantDataCheck:
        if (c != sum_) return repeat();
        state_ = State::Idle;
        return Step::Frame;
    }
    return Step::More;
}

}  // namespace kavro::devicelink
