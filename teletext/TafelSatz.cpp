/*
 * Converts the packed page record to and from TafelSatz and brings a record into a usable state.
 * ReadTafelSatz and WriteTafelSatz walk one shared offset table field by field, so a moved field
 * has to change in both. Reading corrects nothing; TafelGelesen does that afterwards, in memory,
 * through DecodeTafel. LeereTafel takes the place of reading when a page starts out empty.
 */
#include "teletext/TafelSatz.h"

#include <algorithm>

#include "teletext/LeBytes.h"

namespace kavro::teletext {

namespace {
// Field offsets of the record.
constexpr std::size_t oVersion = 0, oFlags = 2, oRes3 = 3, oTafelNr = 4, oUnterNr = 6, oDatumVon = 7,
                      oDatumBis = 9, oText = 11, oTitel = 931, oFlofTlg = 956, oFlofFolge = 957,
                      oFlofZeile = 958, oFlofLink = 998, oSprache = 1016, oRand = 1017, oMovieDelay = 1018,
                      oMovieZeilen = 1019, oReserviert = 1022;
}  // namespace

std::string TitelText(const TitelBytes& titel) {
  // The length byte may claim more than the 24 characters behind it; without the clamp a value of
  // 200 would read past the array.
  const std::size_t len = std::min<std::size_t>(titel[0], 24);
  return std::string(reinterpret_cast<const char*>(titel.data() + 1), len);
}

TitelBytes MakeTitel(std::string_view text) {
  TitelBytes t{};
  const std::size_t len = std::min<std::size_t>(text.size(), 24);
  t[0] = static_cast<std::uint8_t>(len);
  for (std::size_t i = 0; i < len; ++i) t[1 + i] = static_cast<std::uint8_t>(text[i]);
  return t;
}

TafelSatz ReadTafelSatz(std::span<const std::uint8_t, kTafelSatzGroesse> b) {
  TafelSatz s;
  s.Version = le::get16(b, oVersion);
  s.Flags = b[oFlags];
  s.Reserviert3 = b[oRes3];
  s.TafelNr = le::get16(b, oTafelNr);
  s.UnterNr = b[oUnterNr];
  s.DatumVon = le::get16(b, oDatumVon);
  s.DatumBis = le::get16(b, oDatumBis);
  le::getBytes(b, oText, s.Text);
  le::getBytes(b, oTitel, s.Titel);
  s.FlofTlg = b[oFlofTlg];
  s.FlofFolge = b[oFlofFolge];
  le::getBytes(b, oFlofZeile, s.FlofZeile);
  for (std::size_t i = 0; i < s.FlofLink.size(); ++i) {
    // Slots are packed three bytes apart: slot 5 starts at 998 + 15 = 1013 and its sub-page at
    // 1015 ends right before the language byte.
    s.FlofLink[i].TafelNr = le::get16(b, oFlofLink + 3 * i);
    s.FlofLink[i].UnterNr = b[oFlofLink + 3 * i + 2];
  }
  s.Sprache = b[oSprache];
  s.Rand = b[oRand];
  s.MovieDelay = b[oMovieDelay];
  s.MovieZeilen = le::get24(b, oMovieZeilen);
  le::getBytes(b, oReserviert, s.Reserviert);
  return s;
}

TafelSatzBytes WriteTafelSatz(const TafelSatz& s) {
  TafelSatzBytes bytes{};
  std::span<std::uint8_t> b(bytes);
  le::put16(b, oVersion, s.Version);
  b[oFlags] = s.Flags;
  b[oRes3] = s.Reserviert3;
  le::put16(b, oTafelNr, s.TafelNr);
  b[oUnterNr] = s.UnterNr;
  le::put16(b, oDatumVon, s.DatumVon);
  le::put16(b, oDatumBis, s.DatumBis);
  le::putBytes(b, oText, s.Text);
  le::putBytes(b, oTitel, s.Titel);
  b[oFlofTlg] = s.FlofTlg;
  b[oFlofFolge] = s.FlofFolge;
  le::putBytes(b, oFlofZeile, s.FlofZeile);
  for (std::size_t i = 0; i < s.FlofLink.size(); ++i) {
    le::put16(b, oFlofLink + 3 * i, s.FlofLink[i].TafelNr);
    b[oFlofLink + 3 * i + 2] = s.FlofLink[i].UnterNr;
  }
  b[oSprache] = s.Sprache;
  b[oRand] = s.Rand;
  b[oMovieDelay] = s.MovieDelay;
  // The field has 32 bits in memory but three bytes in the record, so bits 24 and up are dropped.
  le::put24(b, oMovieZeilen, s.MovieZeilen & 0xFFFFFF);
  le::putBytes(b, oReserviert, s.Reserviert);
  return bytes;
}

void DecodeTafel(TafelSatz& satz, TafelZellen& zellen) {
  zellen = DecodeText(satz.Text);
  // This changes the record itself, so writing it back stores 0 at offset 956.
  if (satz.FlofZeile[3] == 0) satz.FlofTlg = 0;
}

void TafelGelesen(TafelSatz& satz, TafelZellen& zellen) {
  DecodeTafel(satz, zellen);
  if (satz.Rand > kMaxRand) satz.Rand = 0;
}

void LeereTafel(TafelSatz& satz, TafelZellen& zellen) {
  satz = TafelSatz{};
  zellen.fill(LeerZelle);
  const ZtSettings& z = ztSettings();
  satz.FlofTlg = z.FlofTlgStandard;
  satz.FlofFolge = std::min<std::uint8_t>(z.FlofFolgeStandard, 1);
  // Must follow the two assignments above, as the row is chosen from the layout and the already
  // limited order.
  satz.FlofZeile = FlofVorlage(satz.FlofTlg, satz.FlofFolge);
}

}  // namespace kavro::teletext
