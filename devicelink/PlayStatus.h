// Play status of the answer to "STAT": one block of 240 bytes per player,
// the first player first (player p starts at byte (p - 1) x 240). Words are
// little-endian; bytes not listed are the device's own:
//   4 PlanByte, 16 Status, 18 DatenID, 20-22 Laufzeit (BCD seconds, minutes,
//   hours), 86 ScriptID, 88 StandardBild (0 = number 1), 90 ClusterBits (the
//   memory exponent), 92 Wiederholung, 94 SeitenAnzahl,
//   96-143 SlotWoerter (twelve 32-bit words), 144 StatusFlags (bit 0: the
//   first flag of the state word), 145 EncoderByte, 146 Betriebsart (the
//   device's operating mode; 0 and 3 carry no EPG).
// Player 1's block carries the device-wide values: byte 4 is also the number
// of players the device runs, and the twelve slot-mode words of the device.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavro::devicelink {

constexpr std::size_t kPlayStatusBlock = 240;

struct RPlayStatus {
    std::uint8_t PlanByte = 0;
    std::uint16_t Status = 0;
    std::uint16_t DatenID = 0;
    std::uint8_t Laufzeit[3] = {0, 0, 0};  // seconds, minutes, hours, each BCD
    std::uint16_t ScriptID = 0;
    std::uint16_t StandardBild = 0;  // the standard picture's number; 0 means number 1
    std::uint16_t ClusterBits = 0;
    std::uint16_t Wiederholung = 0;
    std::uint16_t SeitenAnzahl = 0;
    std::array<std::uint32_t, 12> SlotWoerter{};
    std::uint8_t StatusFlags = 0;
    std::uint8_t EncoderByte = 0;
    std::uint8_t Betriebsart = 0;

    // Player 1's block: the number of players sits in the same byte as PlanByte.
    std::uint8_t PlayerAnzahl() const { return PlanByte; }
};

constexpr std::size_t kSlotWoerterOffset = 96;

// The block of player p (1..4) in a reply; nothing when the reply is too short.
std::optional<RPlayStatus> readPlayStatus(const std::vector<std::uint8_t>& reply, int player);
// Writes one 240-byte block.
std::vector<std::uint8_t> writePlayStatus(const RPlayStatus& status);

}  // namespace kavro::devicelink
