/*
 * Reads page records of the older formats into AltSatz and writes the version-5 form. AltVersion
 * finds the number that AltSatzGroesse and ReadAltSatz both need, and their version limits have to
 * stay in step. Cells are carried over as raw byte pairs, without decoding.
 */
#include "teletext/ZtAltFormat.h"

#include "teletext/LeBytes.h"

namespace kavro::teletext {

namespace {

void readCells(std::span<const std::uint8_t> b, std::size_t at, std::array<AltZelle, kTextBytes>& z) {
  for (std::size_t i = 0; i < z.size(); ++i) z[i] = AltZelle{b[at + 2 * i], b[at + 2 * i + 1]};
}

}  // namespace

std::size_t AltSatzGroesse(std::uint16_t v) {
  // The limits ascend and the first match decides: 399 gives 1,873 and 400 gives 1,875.
  if (v <= 301) return 1888;
  if (v <= 399) return 1873;
  if (v <= 412) return 1875;
  if (v <= 449) return 1886;
  return kZtyGroesse;
}

std::optional<std::uint16_t> AltVersion(std::span<const std::uint8_t> b) {
  if (b.size() < 2) return std::nullopt;
  const std::uint16_t v = le::get16(b, 0);
  if (v >= 210) return v;
  // The word at 1845 ends at byte 1846, hence at least 1,847 bytes.
  if (b.size() < 1847) return std::nullopt;
  return le::get16(b, 1845);
}

AltSatz ReadAltSatz(std::span<const std::uint8_t> b, std::uint16_t v) {
  AltSatz s;
  s.version = v;
  if (v <= 301) {
    s.tafelNr = le::get16(b, 0);
    s.flags = b[2] != 0 ? 1 : 0;
    readCells(b, 5, s.zellen);
    le::getBytes(b, 1847, s.titel);
    // This layout holds no dates; DosDateToStr shows both values as a blank date.
    s.datumVon = 0;
    s.datumBis = 0xFFFF;
    return s;
  }
  // The record's own version word is kept, while the branches below go by the version passed in.
  s.version = le::get16(b, 0);
  s.flags = b[2];
  s.tafelNr = le::get16(b, 3);
  s.unterNr = b[5];
  if (v <= 399) {
    s.datumBis = le::get16(b, 6);
    readCells(b, 8, s.zellen);
    le::getBytes(b, 1848, s.titel);
    return s;
  }
  s.datumVon = le::get16(b, 6);
  s.datumBis = le::get16(b, 8);
  readCells(b, 10, s.zellen);
  le::getBytes(b, 1850, s.titel);
  // Versions 4.13 to 4.49 end here too: their 11 extra bytes are not read, and the FLOF fields
  // keep their zero defaults.
  if (v > 449) {
    le::getBytes(b, 1875, s.flofZeile);
    for (std::size_t i = 0; i < 6; ++i) {
      s.flofLink[i] = FlofLinkSlot{le::get16(b, 1915 + 3 * i), b[1915 + 3 * i + 2]};
    }
    s.sprache = b[1933];
    s.movieDelay = b[1934];
  }
  return s;
}

std::array<std::uint8_t, kZtyGroesse> WriteZtySatz(const AltSatz& s) {
  std::array<std::uint8_t, kZtyGroesse> bytes{};
  std::span<std::uint8_t> b(bytes);
  le::put16(b, 0, s.version);
  b[2] = s.flags;
  le::put16(b, 3, s.tafelNr);
  b[5] = s.unterNr;
  le::put16(b, 6, s.datumVon);
  le::put16(b, 8, s.datumBis);
  for (std::size_t i = 0; i < s.zellen.size(); ++i) {
    b[10 + 2 * i] = s.zellen[i].zeichen;
    b[10 + 2 * i + 1] = s.zellen[i].attrHoch;
  }
  le::putBytes(b, 1850, s.titel);
  le::putBytes(b, 1875, s.flofZeile);
  for (std::size_t i = 0; i < 6; ++i) {
    le::put16(b, 1915 + 3 * i, s.flofLink[i].TafelNr);
    b[1915 + 3 * i + 2] = s.flofLink[i].UnterNr;
  }
  b[1933] = s.sprache;
  b[1934] = s.movieDelay;
  return bytes;
}

}  // namespace kavro::teletext
