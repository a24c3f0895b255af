// Settings of the serial links (modem and null modem): the device path, the
// waits of the line and the hooks through which tests on pseudo-terminals
// stand in for the modem control lines. Every wait defaults to what the
// devices and modems in the field expect; tests put in short ones.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace kavro::devicelink {

struct SerialSettings {
    // Device of each port number that the settings name (a USB adapter, a
    // name under /dev/serial/by-id/ ...); other ports use the pattern below.
    std::map<int, std::string> ports;
    // Device path of the port; "%d" is replaced by the port number
    // ("/dev/ttyS%d": port 1 is /dev/ttyS0).
    std::string devicePath = "/dev/ttyS%d";

    // Present carrier (DCD); empty: asked from the line. Pseudo-terminals
    // have no modem lines, so tests give the fake modem's carrier here.
    std::function<bool()> carrier;
    // Called when DTR changes (a modem hangs up when DTR drops).
    std::function<void(bool)> dtrChanged;

    // Null-modem link: 16-bit value shared with the devices, mixed with the
    // customer number into the check word of every frame header.
    std::uint16_t nullModemConstant = 0x4E4D;
    std::chrono::milliseconds nmByteWait{2};      // one read of one byte
    std::chrono::milliseconds nmBreak{40};        // line break before a frame
    std::chrono::milliseconds nmUnit{55};         // one time-out unit of a reply wait
    std::chrono::milliseconds nmReplyExtra{1500}; // added to every reply wait but the quick look
    std::chrono::milliseconds nmByePause{200};    // after the good-bye command

    // Modem link.
    std::chrono::milliseconds modemByteWait{55};  // one read of one byte
    std::chrono::milliseconds dtrPause{400};      // each half of the DTR drop
    std::chrono::milliseconds dtrSettle{100};     // after DTR is back on
    std::chrono::milliseconds echoPause{400};     // after "ATE1"
    std::chrono::milliseconds resetPause{700};    // after "ATZ"
    std::chrono::milliseconds partPause{2};       // between the parts of an init string
    std::chrono::milliseconds hangUpPause{200};   // after "ATS0=0"
    std::chrono::milliseconds writeLimit{8000};   // a write that cannot go out within this fails
};

// The device path of a port number: the one the settings name, else the pattern's.
std::string serialDevicePath(const SerialSettings& settings, int port);

}  // namespace kavro::devicelink
