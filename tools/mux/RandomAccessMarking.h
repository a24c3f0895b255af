#pragma once
// Random-access marking of video packets. A video PES start that begins an
// I picture gets random_access_indicator and elementary_stream_priority_indicator
// (flags 0x60): in place when the packet has an adaptation field with a flags
// byte, otherwise by shifting the payload to make room for a one-byte field.
// The bytes pushed out of the packet's end are carried into the following
// packets of the same PES, so the elementary stream stays byte for byte whole.
#include <cstdint>
#include <string>

#include "tools/mux/MuxSettings.h"
#include "tools/mux/TsAnalysis.h"

namespace kavro::mux {

// Payload bytes still owed to the video stream; lives for the run.
struct MarkingCarry {
    std::string carry;
};

// A copy of the packet with the 13 PID bits replaced.
std::string SetPid(const std::string& packet, uint16_t pid);
// Appends the packet to the group's packets with its PID set to pid.
void PushWithPid(PacketList& packets, std::string_view packet, uint16_t pid);

// Before a video PES start while bytes are carried: a stuffing packet that
// holds them goes into the group first.
void FlushCarry(const std::string& packet, PacketGroup& group, const MuxSettings& settings, MarkingCarry& state);

// Marks the I-picture start packet; `afSize` is 0 without adaptation field,
// else adaptation_field_length + 1.
void MarkRandomAccess(std::string& packet, int afSize, MuxSettings& settings, MarkingCarry& state);

// Takes carried bytes into a following packet of the same PES: into room its
// adaptation field gives up, or by shifting its payload on.
void TakeCarry(std::string& packet, int afSize, MarkingCarry& state);

}  // namespace kavro::mux
