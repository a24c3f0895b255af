#pragma once
// Older page-record formats and the version-5 export format (".zty").
//
// All little-endian; a cell is a 16-bit word: low byte the character, high
// byte the attribute bits 8-15 (bit 11: the cell's row is a movie row).
//   up to 3.01   1,888 bytes: 0 page | 2 channel-picture byte | 5 920 cells
//                | 1845 version | 1847 title (25)
//   3.02-3.99    1,873: 0 version | 2 flags | 3 page | 5 sub | 6 valid to
//                | 8 cells | 1848 title
//   4.00-4.12    1,875: ... 6 valid from | 8 valid to | 10 cells | 1850 title
//   4.13-4.49    1,886: as 4.00, 11 bytes more
//   4.50+ (v5)   1,935: as 4.00 | 1875 FLOF row (40) | 1915 six link slots
//                | 1933 language (0 English, 0x80 German) | 1934 movie delay
// The version of a file is the word at offset 0 of its first record, or the
// word at 1845 when that is below 210 (then it is a page number).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "teletext/TafelSatz.h"

namespace kavro::teletext {

struct AltZelle {
  std::uint8_t zeichen = 0;
  std::uint8_t attrHoch = 0;  // attribute bits 8-15
};

struct AltSatz {
  std::uint16_t version = 0;
  std::uint8_t flags = 0;
  std::uint16_t tafelNr = 0;
  std::uint8_t unterNr = 0;
  std::uint16_t datumVon = 0;
  std::uint16_t datumBis = 0;
  std::array<AltZelle, kTextBytes> zellen{};
  TitelBytes titel{};
  FlofZeilenBytes flofZeile{};
  FlofLinks flofLink{};
  std::uint8_t sprache = 0;
  std::uint8_t movieDelay = 0;
};

inline constexpr std::uint16_t kVersionZty = 500;
inline constexpr std::size_t kZtyGroesse = 1935;

// Record size of a version (0 for versions this system does not know).
std::size_t AltSatzGroesse(std::uint16_t version);
// The version of an old file from its first bytes; empty when too short.
std::optional<std::uint16_t> AltVersion(std::span<const std::uint8_t> anfang);
// One record of the given version; `bytes` holds exactly AltSatzGroesse.
AltSatz ReadAltSatz(std::span<const std::uint8_t> bytes, std::uint16_t version);
// A version-5 (".zty") record.
std::array<std::uint8_t, kZtyGroesse> WriteZtySatz(const AltSatz& satz);

}  // namespace kavro::teletext
