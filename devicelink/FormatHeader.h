// Format header, the payload of 'C' that announces a format send; words low
// byte first, bytes not listed are 0:
//   0 number low word, 2 format type, 3 number high word          (3 bytes)
//   5 file size in 1,024-byte units + 1                            (9 bytes)
//   9 number low word again, 11 audio word, 19 name area of 255
//   bytes (zero-terminated), 274..530 zero                          (531 bytes)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavro::devicelink {

struct FormatHeader {
    std::size_t length = 3;  // 3, 9 or 531
    std::uint16_t numberLow = 0;
    std::uint8_t type = 0;
    std::uint16_t numberHigh = 0;  // over TCP: the check word
    std::uint32_t sizeUnits = 0;
    std::uint16_t audioWord = 0;
    std::vector<std::uint8_t> nameArea;  // up to 255 bytes, the device's name bytes
};

std::vector<std::uint8_t> writeFormatHeader(const FormatHeader& h);
std::optional<FormatHeader> readFormatHeader(const std::vector<std::uint8_t>& bytes);

// Header length for a format type on a device: 3 for every type but 4 and
// 12 to 15, which get 531 bytes when the user letter is '@' (64) or the coder
// type is 7, 11, 12 or 13, and 9 bytes otherwise.
std::size_t formatHeaderLength(std::uint8_t type, std::uint8_t userKennung, std::uint8_t coderTyp);

// Body of rename ('v') and renumber ('w'), 531 bytes:
//   0-1 number low word, 2 type, 3-4 number high word, 9-10, 11-12, 13-14,
//   15-16 words, 19 a zero-terminated name, 275 a second zero-terminated name.
struct NameBody {
    std::uint16_t numberLow = 0;
    std::uint8_t type = 0;
    std::uint16_t numberHigh = 0;
    std::uint16_t word9 = 0;
    std::uint16_t word11 = 0;
    std::uint16_t word13 = 0;
    std::uint16_t word15 = 0;
    std::string name19;
    std::string name275;
};

constexpr std::size_t kNameBodySize = 531;
std::vector<std::uint8_t> writeNameBody(const NameBody& b);
std::optional<NameBody> readNameBody(const std::vector<std::uint8_t>& bytes);

}  // namespace kavro::devicelink
