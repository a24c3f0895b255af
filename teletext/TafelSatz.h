#pragma once
// TafelSatz: one teletext page record of a page file (".ZTW").
//
// A page file is a run of fixed 1,042-byte records with no header; record n
// lies at byte n * 1,042. Layout (little-endian):
//   0 version word (2) | 2 flags | 3 reserved | 4 page number (2) | 6 sub-page
//   7 valid from (DOS date, 2) | 9 valid to (2) | 11 text: rows 1..23 x 40
//   931 title (length byte + 24 code-page characters) | 956 FLOF layout
//   957 FLOF order | 958 FLOF row 24 (40) | 998 six link slots (page 2, sub 1)
//   1016 language | 1017 margin | 1018 movie delay | 1019 movie row mask (3)
//   1022 reserved (20)
// Reserved bytes are kept as read so that a record round-trips unchanged.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "teletext/TafelZelle.h"
#include "teletext/ZtDef.h"

namespace kavro::teletext {

inline constexpr std::size_t kTafelSatzGroesse = 1042;

// Version words a build writes into the records it opens or saves.
inline constexpr std::uint16_t kVersionEditor = 713;  // KavroPage
inline constexpr std::uint16_t kVersionAndere = 708;  // KavroPlan, KavroLink

// Page numbers.
inline constexpr std::uint16_t kTafelGeloescht = 32000;   // deleted record
inline constexpr std::uint16_t kTafelMaxGueltig = 29999;  // above: counts as deleted
inline constexpr std::uint16_t kTafelErweiterung = 0x1000;  // OR: extension record

// Bits of the flags byte.
namespace flag {
inline constexpr std::uint8_t Kanalbild = 0x01;   // may be a channel picture
inline constexpr std::uint8_t Geloescht = 0x02;   // deleted record
inline constexpr std::uint8_t Html = 0x04;        // exported as an HTML page
inline constexpr std::uint8_t FlashMovie = 0x08;  // flash movie
inline constexpr std::uint8_t Untertitel = 0x10;  // faded in as a subtitle
inline constexpr std::uint8_t MovieSeite = 0x20;  // generated movie page
inline constexpr std::uint8_t Markiert = 0x80;    // index entries only: marked in the list
}  // namespace flag

// Sub-page bit of a movie group.
inline constexpr std::uint8_t kUnterMovie = 0x80;

// A Pascal short string of at most 24 code-page characters: length byte + 24.
using TitelBytes = std::array<std::uint8_t, 25>;
// The title's characters (bytes of the code page), the length clamped to 24.
std::string TitelText(const TitelBytes& titel);
// A title of the first 24 bytes of `text`; the bytes behind it are zero.
TitelBytes MakeTitel(std::string_view text);

struct TafelSatz {
  std::uint16_t Version = 0;
  std::uint8_t Flags = 0;
  std::uint8_t Reserviert3 = 0;
  std::uint16_t TafelNr = 0;
  std::uint8_t UnterNr = 0;
  std::uint16_t DatumVon = 0;
  std::uint16_t DatumBis = 0;
  TafelText Text{};
  TitelBytes Titel{};
  std::uint8_t FlofTlg = 0;
  std::uint8_t FlofFolge = 0;
  FlofZeilenBytes FlofZeile{};
  FlofLinks FlofLink{};
  std::uint8_t Sprache = 0;
  std::uint8_t Rand = 0;
  std::uint8_t MovieDelay = 0;
  std::uint32_t MovieZeilen = 0;  // 24 bits: bit r = row r (1..23), bit 0 = row 24
  std::array<std::uint8_t, 20> Reserviert{};

  PageKey key() const { return MakePageKey(TafelNr, UnterNr); }
  friend bool operator==(const TafelSatz&, const TafelSatz&) = default;
};

using TafelSatzBytes = std::array<std::uint8_t, kTafelSatzGroesse>;

TafelSatz ReadTafelSatz(std::span<const std::uint8_t, kTafelSatzGroesse> bytes);
TafelSatzBytes WriteTafelSatz(const TafelSatz& satz);

// The number of records of a page file of `dateiGroesse` bytes: whole records
// only, a partial record at the end does not count. Every reader counts so.
constexpr std::uintmax_t SatzAnzahlAusGroesse(std::uintmax_t dateiGroesse) { return dateiGroesse / kTafelSatzGroesse; }

// Margins above this are taken as 0 when a record is read.
inline constexpr std::uint8_t kMaxRand = 16;

// Decodes the text into cells; a record whose FLOF row is empty (its fourth
// byte 0) has no FLOF layout.
void DecodeTafel(TafelSatz& satz, TafelZellen& zellen);
// What a page-file object does to a record it has just read: decodes it and
// takes a margin above 16 as 0. Only the copy in memory changes.
void TafelGelesen(TafelSatz& satz, TafelZellen& zellen);
// An empty page: zeroed record, default cells, FLOF layout and order of the
// settings (an order above 1 counts as 1) with their FLOF row, no links.
void LeereTafel(TafelSatz& satz, TafelZellen& zellen);

}  // namespace kavro::teletext
