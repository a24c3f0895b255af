#pragma once
// TafelIndexSatz: one entry of a page index file (".IDW").
//
// The index file holds one 35-byte entry per record of its page file, in the
// order of the page list (entry 1 first). Layout (little-endian):
//   0 page number (2) | 2 sub-page | 3 record number (2, 0-based)
//   5 flags (bits 0-6 of the record, bit 7 = marked) | 6 title (25)
//   31 valid from (2) | 33 valid to (2)
// The index is valid only when its entry count equals the page file's record
// count and its modification time equals the page file's; otherwise it is
// rebuilt from the records and sorted by PageSortKey.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "teletext/TafelSatz.h"

namespace kavro::teletext {

inline constexpr std::size_t kTafelIndexGroesse = 35;
// Size of the in-memory index: entries 1..3,010 (entry 0 holds no page).
inline constexpr int kIndexPlaetze = 3011;

struct TafelIndexSatz {
  std::uint16_t TafelNr = 0;
  std::uint8_t UnterNr = 0;
  std::uint16_t SatzNr = 0;
  std::uint8_t Flags = 0;
  TitelBytes Titel{};
  std::uint16_t DatumVon = 0;
  std::uint16_t DatumBis = 0;

  PageKey key() const { return MakePageKey(TafelNr, UnterNr); }
  friend bool operator==(const TafelIndexSatz&, const TafelIndexSatz&) = default;
};

using TafelIndexBytes = std::array<std::uint8_t, kTafelIndexGroesse>;

TafelIndexSatz ReadTafelIndexSatz(std::span<const std::uint8_t, kTafelIndexGroesse> bytes);
TafelIndexBytes WriteTafelIndexSatz(const TafelIndexSatz& entry);

// The entries of an index file's bytes; empty when the size is not a whole
// number of entries.
std::optional<std::vector<TafelIndexSatz>> ReadTafelIndexBytes(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteTafelIndexBytes(std::span<const TafelIndexSatz> entries);

// The entry of record `satzNr` (page number, sub-page, flags, title, dates).
TafelIndexSatz IndexEntryFromRecord(const TafelSatz& satz, std::uint16_t satzNr);

// Sorts by PageSortKey with a selection sort: for each position the smallest
// key of the rest is exchanged into it, the first found among equal keys.
// Returns the new position of the element that stood at `follow` (or -1).
int SortIndexEntries(std::span<TafelIndexSatz> entries, int follow = -1);

}  // namespace kavro::teletext
