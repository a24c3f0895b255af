/*
 * Converts the 'C' format header and the 531-byte rename and renumber body between structs and
 * wire bytes. The writers start from a zero-filled buffer and set just the known fields, so the
 * gaps go out as 0. The readers check the total length first and return nullopt on a mismatch,
 * which keeps the fixed offsets after it in range. formatHeaderLength gives the length for a
 * format type and device, and FormatHeader::length then decides which fields are written.
 */
#include "devicelink/FormatHeader.h"

#include "devicelink/WireBytes.h"

#include <algorithm>

namespace kavro::devicelink {

namespace {
constexpr std::size_t kNameAt = 19;
constexpr std::size_t kNameArea = 255;
constexpr std::size_t kSecondNameAt = 275;
}  // namespace

std::vector<std::uint8_t> writeFormatHeader(const FormatHeader& h) {
    std::vector<std::uint8_t> out(h.length, 0);
    setLe16(out, 0, h.numberLow);
    if (out.size() > 2) out[2] = h.type;
    if (h.length >= 9) {
        setLe16(out, 3, h.numberHigh);
        setLe32(out, 5, h.sizeUnits);
    }
    if (h.length >= 531) {
        setLe16(out, 9, h.numberLow);
        setLe16(out, 11, h.audioWord);
        // The copy stops at 255 bytes, offsets 19 to 273, so byte 274 stays 0 and ends even a
        // completely full name area.
        const std::size_t n = std::min(h.nameArea.size(), kNameArea);
        std::copy_n(h.nameArea.begin(), n, out.begin() + kNameAt);
    }
    return out;
}

std::optional<FormatHeader> readFormatHeader(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() != 3 && bytes.size() != 9 && bytes.size() != 531) return std::nullopt;
    FormatHeader h;
    h.length = bytes.size();
    h.numberLow = le16At(bytes, 0);
    h.type = bytes[2];
    if (h.length >= 9) {
        h.numberHigh = le16At(bytes, 3);
        h.sizeUnits = le32At(bytes, 5);
    }
    if (h.length >= 531) {
        h.audioWord = le16At(bytes, 11);
        // Takes all 255 bytes with their zero padding, so a 10-byte name area comes back as 255
        // bytes.
        h.nameArea.assign(bytes.begin() + kNameAt, bytes.begin() + kNameAt + kNameArea);
    }
    return h;
}

// Without the user letter '@', type 12 gives 9 on coder type 6 and 531 on coder type 7.
std::size_t formatHeaderLength(std::uint8_t type, std::uint8_t userKennung, std::uint8_t coderTyp) {
    if (type != 4 && (type < 12 || type > 15)) return 3;
    if (userKennung == 64 || coderTyp == 7 || coderTyp == 11 || coderTyp == 12 || coderTyp == 13) return 531;
    return 9;
}

std::vector<std::uint8_t> writeNameBody(const NameBody& b) {
    std::vector<std::uint8_t> out(kNameBodySize, 0);
    setLe16(out, 0, b.numberLow);
    out[2] = b.type;
    setLe16(out, 3, b.numberHigh);
    setLe16(out, 9, b.word9);
    setLe16(out, 11, b.word11);
    setLe16(out, 13, b.word13);
    setLe16(out, 15, b.word15);
    // Each name field has 256 bytes: 275 - 19 for the first, 531 - 275 for the second.
    putZeroText(out, kNameAt, kSecondNameAt - kNameAt, b.name19);
    putZeroText(out, kSecondNameAt, kNameBodySize - kSecondNameAt, b.name275);
    return out;
}

std::optional<NameBody> readNameBody(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() != kNameBodySize) return std::nullopt;
    NameBody b;
    b.numberLow = le16At(bytes, 0);
    b.type = bytes[2];
    b.numberHigh = le16At(bytes, 3);
    b.word9 = le16At(bytes, 9);
    b.word11 = le16At(bytes, 11);
    b.word13 = le16At(bytes, 13);
    b.word15 = le16At(bytes, 15);
    b.name19 = zeroTextAt(bytes, kNameAt, kSecondNameAt - kNameAt);
    b.name275 = zeroTextAt(bytes, kSecondNameAt, kNameBodySize - kSecondNameAt);
    return b;
}

}  // namespace kavro::devicelink
