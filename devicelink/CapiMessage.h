// CAPI 2.0 messages: an 8-byte header (total length, application id,
// command, subcommand, message number; all little-endian) and then the
// parameters. Structures are a length byte followed by their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavro::devicelink::capi {

enum Command : std::uint8_t {
    Connect = 0x02,
    ConnectActive = 0x03,
    Disconnect = 0x04,
    ConnectB3 = 0x82,
    ConnectB3Active = 0x83,
    DisconnectB3 = 0x84,
    DataB3 = 0x86,
};
enum Sub : std::uint8_t { Req = 0x80, Conf = 0x81, Ind = 0x82, Resp = 0x83 };

constexpr std::size_t kHeaderSize = 8;

class MessageBuilder {
public:
    MessageBuilder(std::uint16_t appId, std::uint8_t cmd, std::uint8_t sub, std::uint16_t number);
    MessageBuilder& word(std::uint16_t v);
    MessageBuilder& dword(std::uint32_t v);
    MessageBuilder& qword(std::uint64_t v);
    MessageBuilder& structure(const std::vector<std::uint8_t>& bytes);
    MessageBuilder& empty() { return structure({}); }
    // The message with its total length filled in.
    std::vector<std::uint8_t> done();

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads a received message field by field; every read is checked against
// the message's own length, so a short message yields nothing, not garbage.
class MessageReader {
public:
    // `msg` points at a message of the CAPI library; its length field is
    // trusted only up to `limit` bytes.
    MessageReader(const std::uint8_t* msg, std::size_t limit);
    bool valid() const { return valid_; }
    std::uint8_t command() const { return cmd_; }
    std::uint8_t sub() const { return sub_; }
    std::uint16_t number() const { return number_; }
    std::optional<std::uint16_t> word();
    std::optional<std::uint32_t> dword();
    std::optional<std::uint64_t> qword();

private:
    const std::uint8_t* msg_;
    std::size_t len_ = 0;
    std::size_t pos_ = kHeaderSize;
    bool valid_ = false;
    std::uint8_t cmd_ = 0;
    std::uint8_t sub_ = 0;
    std::uint16_t number_ = 0;
};

}  // namespace kavro::devicelink::capi
