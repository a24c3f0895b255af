#include "tools/mux/RandomAccessMarking.h"

namespace kavro::mux {

std::string SetPid(const std::string& packet, uint16_t pid)
{
    std::string out = packet;
    out[1] = static_cast<char>((static_cast<uint8_t>(out[1]) & 0xE0) | ((pid >> 8) & 0x1F));
    out[2] = static_cast<char>(pid & 0xFF);
    return out;
}

void PushWithPid(PacketList& packets, std::string_view packet, uint16_t pid)
{
    packets.push_back(packet);
    const PacketView out = packets.back();
    out[1] = static_cast<char>((static_cast<uint8_t>(out[1]) & 0xE0) | ((pid >> 8) & 0x1F));
    out[2] = static_cast<char>(pid & 0xFF);
}

void FlushCarry(const std::string& packet, PacketGroup& group, const MuxSettings& s, MarkingCarry& state)
{
    const size_t c = state.carry.size();
    const size_t len = 183 - c;  // adaptation_field_length
    std::string stuffing = packet.substr(0, 4);
    stuffing += static_cast<char>(len);
    if (len > 0)
        stuffing += '\0';  // flags: none
    if (len > 1)
        stuffing.append(len - 1, '\xFF');
    stuffing += state.carry;
    stuffing[1] = static_cast<char>(static_cast<uint8_t>(stuffing[1]) & 0xBF);
    stuffing[3] = static_cast<char>(static_cast<uint8_t>(stuffing[3]) | 0x20);
    PushWithPid(group.packets, stuffing, s.video_pid);
    state.carry.clear();
}

void MarkRandomAccess(std::string& packet, int afSize, MuxSettings& s, MarkingCarry& state)
{
    if (afSize >= 2) {
        packet[5] = static_cast<char>(static_cast<uint8_t>(packet[5]) | 0x60);
    } else if (afSize == 0) {
        std::string marked = packet.substr(0, 4) + std::string("\x01\x60", 2) + packet.substr(4, 182);
        marked[3] = static_cast<char>(static_cast<uint8_t>(marked[3]) | 0x20);
        state.carry = packet.substr(186, 2);
        packet = std::move(marked);
    } else {
        // An empty adaptation field (length 0): grow it to hold the flags
        // byte; the one payload byte that no longer fits is carried.
        std::string marked = packet.substr(0, 4) + std::string("\x01\x60", 2) + packet.substr(5, 182);
        state.carry = packet.substr(187, 1);
        packet = std::move(marked);
    }
    s.marks_inserted = true;
}

void TakeCarry(std::string& packet, int afSize, MarkingCarry& state)
{
    const size_t c = state.carry.size();
    if (c == 0)
        return;
    if (afSize >= 1 && static_cast<size_t>(afSize - 1) >= c) {
        // The field gives up its last c bytes (stuffing), which take the
        // carried bytes right in front of the payload.
        const size_t newLength = static_cast<size_t>(afSize - 1) - c;
        packet[4] = static_cast<char>(newLength);
        packet.replace(5 + newLength, c, state.carry);
        state.carry.clear();
        return;
    }
    // Too little room: the adaptation field goes (if any) and the payload
    // moves on; what no longer fits is carried further.
    const std::string payload = state.carry + packet.substr(4 + static_cast<size_t>(afSize));
    std::string out = packet.substr(0, 4);
    out[3] = static_cast<char>(static_cast<uint8_t>(out[3]) & 0xDF);
    out += payload.substr(0, 184);
    state.carry = payload.size() > 184 ? payload.substr(184) : std::string();
    packet = std::move(out);
}

}  // namespace kavro::mux
