// The device load file ("<n>.dat"): the pages of a page file in the form the
// play-out device loads. Layout, integers little-endian:
//   file header (15): 0 zero (4) | 4 version word of the last page read (2)
//     | 6 check word (2) | 8 page count (2) | 10 0 | 11 0 | 12 flags word (2)
//     | 14 check byte
//   header text: length byte + characters (teletext positions)
//   parameter block (35): 34 | 0x0A | 0 (2) | 0 | sub-page time | 0
//     | FLOF order word (2) | character set | reload time (2) | status (20) | 1 | 0 (2)
//   page parts: page header (6) | link block (1 + 19 or 1 + 23)
//     | rows (each up to its row-end mark, 0x80 behind a short row)
//     | FLOF row (0 or 40) | 0x83
//   end byte 0x86
#pragma once

#include "apps/KavroLink/FlofAufloesung.h"
#include "apps/KavroLink/LinkEinstellungen.h"
#include "teletext/TafelSatz.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavro::kavrolink {

inline constexpr std::size_t kLadeKopfGroesse = 15;
inline constexpr std::uint8_t kLadeEnde = 0x86;
inline constexpr std::uint8_t kTafelEnde = 0x83;

// 150 -> 0x0150.
std::uint16_t Bcd(unsigned wert);

// Flags word of the file header: FLOF, the device options and the group of
// the device kind.
std::uint16_t LadeFlags(bool flofAn, std::uint8_t geraeteArt);

// The file header; its check word mixes in the customer number.
std::array<std::uint8_t, kLadeKopfGroesse> LadeKopf(std::uint16_t kundenNr, std::uint16_t version,
                                                     std::uint16_t anzahl, std::uint16_t flags);

// The 18 link bytes of a page. With FLOF a page without links gets the
// default FLOF row and links (in `satz`, not in the file), the placeholders
// are resolved against `ziele`, and slots outside 100..899 become zero; page
// numbers are written in BCD form. Without FLOF the record's slots as they are.
std::array<std::uint8_t, 18> LadeLinks(teletext::TafelSatz& satz, const LinkZiele& ziele, bool flofAn);

// The page part of a record, or nothing when the device refuses the page (a
// page of 900 and above that is not a channel picture).
std::optional<std::vector<std::uint8_t>> LadeTafel(const teletext::TafelSatz& satz,
                                                   const std::array<std::uint8_t, 18>& links,
                                                   const LinkEinstellungen& e);

struct LadeErgebnis {
    bool geschrieben = false;  // the load file exists
    std::string fehler;        // what the page file reported (empty: none)
};

// Writes the load file of a page file (its name with ".dat"). A page file
// that cannot be opened leaves no load file; a page that cannot be read ends
// the pages, and the file holds those before it.
LadeErgebnis LadedateiSchreiben(const std::filesystem::path& seitenDatei, const LinkEinstellungen& e,
                                std::uint16_t kundenNr);

}  // namespace kavro::kavrolink
