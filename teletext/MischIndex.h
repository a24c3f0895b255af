#pragma once
// MischIndexSatz: one entry of a merged page index (".IDK").
//
// The transfer utility merges the page files of a mixing formula and writes
// one 48-byte entry per merged page that may be a channel picture; the
// planning program reads at most 3,011 of them. Layout (little-endian):
//   0 page number (2; 0 = unused) | 2 sub-page | 3 record in the merged file (2)
//   5 flags | 6 title (25) | 31 number of the page file in the formula (1-based)
//   32 record in that page file (4, 0-based) | 36 reserved (8)
//   44 valid from (2) | 46 valid to (2)
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "teletext/TafelSatz.h"

namespace kavro::teletext {

inline constexpr std::size_t kMischIndexGroesse = 48;
inline constexpr std::size_t kMischIndexMax = 3011;

struct MischIndexSatz {
  std::uint16_t TafelNr = 0;
  std::uint8_t UnterNr = 0;
  std::uint16_t SatzNr = 0;
  std::uint8_t Flags = 0;
  TitelBytes Titel{};
  std::uint8_t DateiNr = 0;
  std::uint32_t QuellSatzNr = 0;
  std::array<std::uint8_t, 8> Reserviert{};
  std::uint16_t DatumVon = 0;
  std::uint16_t DatumBis = 0;
  friend bool operator==(const MischIndexSatz&, const MischIndexSatz&) = default;
};

using MischIndexBytes = std::array<std::uint8_t, kMischIndexGroesse>;

MischIndexSatz ReadMischIndexSatz(std::span<const std::uint8_t, kMischIndexGroesse> bytes);
MischIndexBytes WriteMischIndexSatz(const MischIndexSatz& entry);

// The entries of a merged index file's bytes (at most 3,011 are read); empty
// when the size is not a whole number of entries.
std::optional<std::vector<MischIndexSatz>> ReadMischIndexBytes(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteMischIndexBytes(std::span<const MischIndexSatz> entries);

}  // namespace kavro::teletext
