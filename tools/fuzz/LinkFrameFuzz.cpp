// Transport frames as the links read them off the line: null-modem frames
// and modem blocks byte by byte through the readers the serial links use
// (answering as the link answers), IPX datagrams through the packet check of
// the IPX socket, ISDN blocks as the CAPI receive takes them (the CAPI
// message read field by field, the block capped as the receive caps it).
// UDP and TCP answers are read by length with nothing to parse; their
// contents go through the device-answer target. The input's first byte
// chooses the transport; the rest is what arrived.
#include "FuzzSeeds.h"
#include "devicelink/CapiMessage.h"
#include "devicelink/IpxSocket.h"
#include "devicelink/IsdnLink.h"
#include "devicelink/ModemFrame.h"
#include "devicelink/NullModemFrame.h"
#include "devicelink/NullModemLink.h"

#include <cstdlib>

namespace {

using namespace kavro::devicelink;

constexpr std::uint8_t kIpxType = 4;
constexpr std::uint16_t kIpxSocketNr = 0x8060;

void nullModem(const std::uint8_t* data, std::size_t size) {
    NullModemFrameReader reader;
    for (std::size_t i = 0; i < size; ++i) {
        if (reader.feed(data[i]) != NullModemFrameReader::Step::Frame) continue;
        // What the link then hands out: the command and as many bytes as the frame held.
        if (reader.length() > reader.data().size()) std::abort();
        volatile std::uint8_t sum = reader.command();
        for (std::size_t k = 0; k < reader.length(); ++k) sum = static_cast<std::uint8_t>(sum + reader.data()[k]);
        (void)reader.blockNr();
    }
}

void modem(const std::uint8_t* data, std::size_t size) {
    ModemFrameReader reader;
    for (std::size_t i = 0; i < size; ++i) {
        if (reader.feed(data[i]) != ModemFrameReader::Step::Frame) continue;
        if (reader.length() >= reader.buffer().size()) std::abort();
        volatile std::uint8_t sum = reader.command();
        for (std::size_t k = 1; k <= reader.length(); ++k) sum = static_cast<std::uint8_t>(sum + reader.buffer()[k]);
    }
}

void ipx(const std::uint8_t* data, std::size_t size) {
    const auto view = parseIpxPacket(data, size, kIpxType, kIpxSocketNr);
    if (!view) return;
    if (view->dataOffset + view->dataLength != size) std::abort();
    // The link's answer: command, claimed length capped at the data that came.
    if (view->dataLength >= 3) {
        const std::uint8_t* answer = data + view->dataOffset;
        const std::size_t claimed = static_cast<std::size_t>(answer[1] | answer[2] << 8);
        volatile std::uint8_t last = answer[2 + std::min(claimed, view->dataLength - 3)];
        (void)last;
    }
}

void isdn(const std::uint8_t* data, std::size_t size) {
    // First a CAPI message (its own length field is trusted only up to what
    // arrived), then the block the library hands over with it.
    const std::size_t msgLen = size >= 2 ? std::min<std::size_t>(size, data[0] | data[1] << 8) : size;
    capi::MessageReader m(data, msgLen);
    if (m.valid()) {
        for (int i = 0; i < 16; ++i) {
            if (!(i % 3 == 0 ? m.word().has_value() : i % 3 == 1 ? m.dword().has_value() : m.qword().has_value())) break;
        }
    }
    const std::uint8_t* block = data + msgLen;
    std::array<std::uint8_t, kIsdnAnswerSize> answer{};
    std::uint8_t cmd = 0;
    std::uint16_t len = 0;
    takeIsdnBlock(size > msgLen ? block : nullptr, size - msgLen, cmd, answer, len);
    if (len > kIsdnMaxData) std::abort();
}

std::string withKind(char kind, const std::vector<std::uint8_t>& bytes) {
    return std::string(1, kind) + std::string(bytes.begin(), bytes.end());
}

}  // namespace

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    using namespace kavro::devicelink;
    const std::uint8_t payload[5] = {'S', 'T', 'A', 'T', 0};
    std::vector<std::uint8_t> nm{0x00};
    const auto frame = buildNullModemFrame(0x4E4D, 7, 'C', payload, sizeof payload);
    nm.insert(nm.end(), frame.begin(), frame.end());
    const auto empty = buildNullModemFrame(0x4E4D, 8, 127, nullptr, 0);
    nm.push_back(0x00);
    nm.insert(nm.end(), empty.begin(), empty.end());

    using namespace ModemBytes;
    std::vector<std::uint8_t> mo{Ack, Ack, HeaderStart, 'q', 4, 0, HeaderEnd, modemHeaderCheck('q', 4), DataStart};
    std::uint8_t sum = DataEnd;
    for (const std::uint8_t b : {1, 2, 3, 4}) {
        mo.push_back(b);
        sum = static_cast<std::uint8_t>(sum + b);
    }
    mo.insert(mo.end(), {DataEnd, sum, Ack, Ack, HeaderStart, 127, 0, 0, HeaderEnd, modemHeaderCheck(127, 0)});

    std::vector<std::uint8_t> ip(kIpxHeaderSize, 0);
    const std::vector<std::uint8_t> answer{'M', 3, 0, 1, 2, 3};
    ip.insert(ip.end(), answer.begin(), answer.end());
    ip[2] = static_cast<std::uint8_t>(ip.size() >> 8);
    ip[3] = static_cast<std::uint8_t>(ip.size() & 0xFF);
    ip[5] = kIpxType;
    ip[16] = kIpxSocketNr >> 8;
    ip[17] = kIpxSocketNr & 0xFF;

    auto msg = capi::MessageBuilder(1, capi::DataB3, capi::Ind, 5).dword(0x10101).dword(0).word(8).word(1).word(0)
                   .qword(0).done();
    const std::vector<std::uint8_t> block{0, 0, 'G', 'd', 'a', 't', 'a', 0};
    msg.insert(msg.end(), block.begin(), block.end());
    return {withKind(0, nm), withKind(1, mo), withKind(2, ip), withKind(3, msg)};
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    switch (data[0] % 4) {
    case 0: nullModem(data + 1, size - 1); break;
    case 1: modem(data + 1, size - 1); break;
    case 2: ipx(data + 1, size - 1); break;
    case 3: isdn(data + 1, size - 1); break;
    }
    return 0;
}
