// Settings of the device link: ports, addresses, the link constant and the
// waiting rules. Every value defaults to what the devices in the field expect;
// tests put in ephemeral loopback ports and short waits.
#pragma once

#include "platform/TextCodec.h"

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
    // came: a clip of a hundred megabytes takes it seconds. The wait for that
    // answer grows by one millisecond per this many bytes sent (0: no growth),
    // on TCP and UDP alike; an early answer ends the wait.
    std::uint32_t filingBytesPerMs = 8192;
    // How long a database update on the device may take.
    std::chrono::milliseconds updateLimit{180000};
    // Pause before a reset is sent.
    std::chrono::milliseconds resetPause{400};
};

// The time a device may take to file `bytes` before it confirms their length.
inline std::chrono::milliseconds filingAllowance(const LinkSettings& s, std::uint64_t bytes) {
    if (s.filingBytesPerMs == 0) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(static_cast<std::int64_t>(bytes / s.filingBytesPerMs));
}

}  // namespace kavro::devicelink
