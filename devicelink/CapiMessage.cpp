/*
 * Packs and unpacks messages byte by byte, low byte first, whatever the byte order of the host.
 * The builder appends to one buffer and fills in the total length last. The reader checks the
 * header once in its constructor and then moves a single position forward, building each wider
 * read from two narrower ones.
 */
#include "devicelink/CapiMessage.h"

#include <cstring>

namespace kavro::devicelink::capi {

MessageBuilder::MessageBuilder(std::uint16_t appId, std::uint8_t cmd, std::uint8_t sub, std::uint16_t number) {
    bytes_.assign(kHeaderSize, 0);
    bytes_[2] = static_cast<std::uint8_t>(appId);
    bytes_[3] = static_cast<std::uint8_t>(appId >> 8);
    bytes_[4] = cmd;
    bytes_[5] = sub;
    bytes_[6] = static_cast<std::uint8_t>(number);
    bytes_[7] = static_cast<std::uint8_t>(number >> 8);
}

MessageBuilder& MessageBuilder::word(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
}

MessageBuilder& MessageBuilder::dword(std::uint32_t v) {
    word(static_cast<std::uint16_t>(v));
    return word(static_cast<std::uint16_t>(v >> 16));
}

MessageBuilder& MessageBuilder::qword(std::uint64_t v) {
    dword(static_cast<std::uint32_t>(v));
    return dword(static_cast<std::uint32_t>(v >> 32));
}

MessageBuilder& MessageBuilder::structure(const std::vector<std::uint8_t>& bytes) {
    bytes_.push_back(static_cast<std::uint8_t>(bytes.size()));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<std::uint8_t> MessageBuilder::done() {
    // The total includes the header: a message with one dword and one empty structure has 8 + 4 +
    // 1 = 13 bytes, stored as 0D 00.
    bytes_[0] = static_cast<std::uint8_t>(bytes_.size());
    bytes_[1] = static_cast<std::uint8_t>(bytes_.size() >> 8);
    return bytes_;
}

// The bytes are not copied, so the message must stay in place for as long as fields are read from
// it.
MessageReader::MessageReader(const std::uint8_t* msg, std::size_t limit) : msg_(msg) {
    if (!msg || limit < kHeaderSize) return;
    len_ = static_cast<std::size_t>(msg[0] | msg[1] << 8);
    // The reader stays invalid here, and from then on each read yields nothing.
    if (len_ < kHeaderSize || len_ > limit) return;
    cmd_ = msg[4];
    sub_ = msg[5];
    number_ = static_cast<std::uint16_t>(msg[6] | msg[7] << 8);
    valid_ = true;
}

std::optional<std::uint16_t> MessageReader::word() {
    // The position moves only on success. At position 12 of a 13-byte message a word is refused.
    if (!valid_ || pos_ + 2 > len_) return std::nullopt;
    const auto v = static_cast<std::uint16_t>(msg_[pos_] | msg_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
}

std::optional<std::uint32_t> MessageReader::dword() {
    const auto lo = word();
    if (!lo) return std::nullopt;
    const auto hi = word();
    // The low word stays consumed when the high one is absent.
    if (!hi) return std::nullopt;
    return static_cast<std::uint32_t>(*lo | static_cast<std::uint32_t>(*hi) << 16);
}

std::optional<std::uint64_t> MessageReader::qword() {
    const auto lo = dword();
    if (!lo) return std::nullopt;
    const auto hi = dword();
    if (!hi) return std::nullopt;
    return *lo | static_cast<std::uint64_t>(*hi) << 32;
}

}  // namespace kavro::devicelink::capi
