// Settings of the device link: ports, addresses, the link constant and the
// waiting rules. Every value defaults to what the devices in the field expect;
// tests put in ephemeral loopback ports and short waits.
#pragma once

#include "platform/TextCodec.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <string>

namespace kavro::devicelink {

struct LinkSettings {
    // 16-bit value shared by all programs and devices; customer numbers are
    // mixed with it (exclusive or) and it marks the records of the
    // device-internal clip stream. Must be the same everywhere.
    std::uint16_t linkConstant = 0x4B56;
    // A customer number the search refuses and that guards the reset command.
    std::uint32_t resetGuard = 54321;

    std::uint16_t searchPort = 8337;      // device search: broadcast target and answer port
    std::uint16_t portMode0 = 8339;       // device port in port mode 0
    std::uint16_t portMode1 = 8338;       // device port in port mode 1
    std::string broadcastAddress = "255.255.255.255";
    // Code page of names and texts on the wire (1250/1251 for the Eastern and
    // Cyrillic character sets).
    platform::CodePage codePage = platform::CodePage::Cp1252;

    // Folder of the trace files of transport-stream clip sends ("TSF.ts",
    // "TSF.ts.txt"); empty: the private work folder.
    std::filesystem::path traceDir;

    // One time-out unit is four socket waits of this length.
    std::chrono::milliseconds socketWait{10};
    // How long the TCP bulk link waits for an answer after data and otherwise.
    std::chrono::milliseconds tcpDataAnswerLimit{1500};
    std::chrono::milliseconds tcpOtherAnswerLimit{600};
    std::chrono::milliseconds tcpConnectLimit{3000};
    // Pause after the TCP length information.
    std::chrono::milliseconds tcpLengthPause{200};
    // A device confirms the length information only once it has filed what
    // came: a clip of a hundred megabytes keeps a slow one busy for a minute
    // and more. The wait for that answer allows filing at this many bytes a
    // second (0: no allowance), on TCP and UDP alike; an early answer ends
    // the wait.
    std::uint32_t filingBytesPerSecond = 1u << 20;
    // The TCP bulk link keeps its connection while the device files, so on
    // top of that it waits this many answers to data more before it gives
    // the length answer up. On UDP each of the tries of the length
    // information already waits the whole filing time.
    int filingAnswerWaits = 30;
    // How long a database update on the device may take.
    std::chrono::milliseconds updateLimit{180000};
    // Pause before a reset is sent.
    std::chrono::milliseconds resetPause{400};
};

// The time a device may take to file `bytes` before it confirms their
// length; nothing sent needs none.
inline std::chrono::milliseconds filingAllowance(const LinkSettings& s, std::uint64_t bytes) {
    if (s.filingBytesPerSecond == 0 || bytes == 0) return std::chrono::milliseconds(0);
    const std::uint64_t rate = s.filingBytesPerSecond;
    const std::uint64_t ms = bytes / rate * 1000 + ((bytes % rate) * 1000 + rate - 1) / rate;
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::min<std::uint64_t>(ms, std::uint64_t{1} << 40)));
}

// How long the TCP bulk link waits for the answer to the length information
// after `bytes` went: an answer to data, the pause after the length, the
// filing allowance and, for anything sent, the extra answer waits.
inline std::chrono::milliseconds tcpLengthAnswerLimit(const LinkSettings& s, std::uint64_t bytes) {
    const auto extra = bytes == 0 ? std::chrono::milliseconds(0) : std::max(0, s.filingAnswerWaits) * s.tcpDataAnswerLimit;
    return s.tcpDataAnswerLimit + s.tcpLengthPause + filingAllowance(s, bytes) + extra;
}

}  // namespace kavro::devicelink
