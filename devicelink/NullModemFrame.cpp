/*
 * Recognises one frame at a time in a stream of single bytes, using a state machine that must be
 * fed in line order. The header sum and the data sum share one accumulator, reset between the two
 * parts. After a whole or refused frame it waits for a zero byte again, while the stored header
 * and data stay readable until later bytes overwrite them.
 */
#include "devicelink/NullModemFrame.h"

#include "devicelink/NullModemLink.h"

namespace kavro::devicelink {

NullModemFrameReader::Step NullModemFrameReader::fail(int code) {
    error_ = code;
    state_ = State::Break;
    return Step::Error;
}

NullModemFrameReader::Step NullModemFrameReader::feed(std::uint8_t c) {
    switch (state_) {
    case State::Break:
        if (c == 0x00) state_ = State::Preamble;
        return Step::More;
    case State::Preamble:
        if (c == kNullModemPreamble) state_ = State::Start;
        return Step::More;
    case State::Start:
        if (c == kNullModemFrameStart) {
            header_[0] = c;
            sum_ = c;
            at_ = 1;
            state_ = State::Header;
            return Step::More;
        }
        // The preamble has no fixed length, so further 55 bytes are skipped here.
        return c == kNullModemPreamble ? Step::More : fail(NullModemCodes::NoFrameStart);
    case State::Header:
        if (at_ < 10) {
            header_[at_++] = c;
            sum_ = static_cast<std::uint16_t>(sum_ + c);
            return Step::More;
        }
        // The high byte of the sum is folded onto the low one: 0x0312 gives 0x12 + 0x03 = 0x15.
        // This must match nullModemHeaderCheck on the sending side.
        if (c != static_cast<std::uint8_t>((sum_ + (sum_ >> 8)) & 0xFF)) return fail(NullModemCodes::CheckSumHeader);
        header_[10] = c;
        len_ = static_cast<std::size_t>(header_[8] | header_[9] << 8);
        // More than the buffer holds: refused, nothing is copied.
        if (len_ > data_.size()) return fail(NullModemCodes::TooMuchData);
        at_ = 0;
        sum_ = 0;
        if (len_ > 0) {
            state_ = State::Data;
            return Step::More;
        }
        state_ = State::Break;
        return Step::Frame;
    case State::Data:
        data_[at_++] = c;
        sum_ = static_cast<std::uint16_t>(sum_ + c);
        if (at_ == len_) state_ = State::DataCheck;
        return Step::More;
    case State::DataCheck:
        if (c != static_cast<std::uint8_t>((sum_ >> 8) ^ (sum_ & 0xFF))) return fail(NullModemCodes::CheckSumFrameData);
        state_ = State::Break;
        return Step::Frame;
    }
    return Step::More;
}

std::uint32_t NullModemFrameReader::blockNr() const {
    return static_cast<std::uint32_t>(header_[3] | header_[4] << 8 | header_[5] << 16) |
           static_cast<std::uint32_t>(header_[6]) << 24;
}

std::uint16_t NullModemFrameReader::length() const {
    const auto len = static_cast<std::uint16_t>(header_[8] | header_[9] << 8);
    // A header refused for its length is already stored by then, so its length reads as 0.
    return len <= kNullModemMaxData ? len : 0;
}

}  // namespace kavro::devicelink
