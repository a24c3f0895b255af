// The optional job of a format send: prefix data that goes out before the
// file's own data, the clip title under which the device stores a clip, the
// audio description of an audio format, and the result of the send.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavro::devicelink {

struct FormatJob {
    // Bytes sent as data before the file's data (PreLen; empty = none).
    std::vector<std::uint8_t> prefix;
    // Types 12 to 15: the name under which the device stores the clip (at most 49 characters).
    std::string VideoTitle;
    // Audio form: word for header offset 11 and the title for the name area.
    std::uint16_t audioWord = 0;
    std::vector<std::uint8_t> audioTitle;  // up to 255 bytes, zero-terminated in the header
    // Result: clip length in frames (types 12 and 14), 188-byte packets (type 15); -1 before the send.
    std::int32_t Ergebnis = -1;
    // KiB sent of a clip.
    std::int32_t KBytes = 0;
    // Option byte: 16 sends a prepared transport stream packet by packet.
    std::uint8_t option = 0;

    std::int32_t PreLen() const { return static_cast<std::int32_t>(prefix.size()); }
};

}  // namespace kavro::devicelink
