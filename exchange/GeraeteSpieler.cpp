/*
 * Turns the raw state and slot words of a device into players, encoders, a cluster size and the
 * teletext flag. The functions keep no state and talk to no device, so each result depends on the
 * arguments alone. PlayerAufstellen decodes type and slot value of each player, and
 * VideotextInBenutzung takes such a player list together with the slot words. The last two
 * functions write number lists as comma text and read them back.
 */
#include "exchange/GeraeteSpieler.h"

#include <charconv>

namespace kavro::exchange {

using common::RPlayer;
using common::TPlayerTyp;

namespace {
// Takes bits 16 to 18: 0x0002001F gives 2.
constexpr std::uint32_t slotWert(std::uint32_t wort) { return (wort >> 16) & 0x7; }
constexpr std::int32_t kErsterEncoder = 65280;
}  // namespace

TPlayerTyp PlayerTypAusSlotwort(std::uint32_t wort, TPlayerTyp bisher) {
  // PMT first: its low 7 bits are those of MPEG-2.
  if ((wort & 0xFF) == 0x9F) return TPlayerTyp::P_PMT;
  // Bit 7 is ignored here, so 0xAF is read like 0x2F.
  switch (wort & 0x7F) {
    case 0x1F:
      return TPlayerTyp::P_MPEG2;
    case 0x2F:
      return TPlayerTyp::P_H264_MPEG1;
    case 0x3F:
      return TPlayerTyp::P_H264_AC3;
    case 0x5F:
      return TPlayerTyp::P_H265;
    default:
      break;
  }
  return bisher;
}

std::vector<RPlayer> PlayerAufstellen(bool mehrerePlayer, const std::vector<std::uint16_t>& zustaende,
                                      const SlotWortListe& slot, std::int32_t controlerArt, TPlayerTyp playerTyp,
                                      bool videotextBearbeiten) {
  std::vector<RPlayer> player;
  if (mehrerePlayer) {
    // Slot words 4..7 belong to the players 1..4.
    for (std::size_t i = 0; i < zustaende.size() && 4 + i < slot.size(); ++i) {
      // Skipped players leave a gap in the numbers: states 1, 6, 1 give players 1 and 3. Nr is
      // therefore not an index into the result.
      if (zustaende[i] == kPlayerAus) continue;
      RPlayer p;
      p.Nr = static_cast<std::int32_t>(i + 1);
      p.Typ = PlayerTypAusSlotwort(slot[4 + i], TPlayerTyp::P_None);
      p.Slot = static_cast<std::uint8_t>(slotWert(slot[4 + i]));
      player.push_back(p);
    }
    return player;
  }
  // An empty state list does not count as "off": the single player is still set up.
  if (!zustaende.empty() && zustaende.front() == kPlayerAus) return player;
  RPlayer p;
  p.Nr = 1;
  p.Typ = controlerArt == 12 ? TPlayerTyp::P_MPEG2 : playerTyp;
  p.Slot = videotextBearbeiten ? 2 : 0;
  player.push_back(p);
  return player;
}

std::vector<RPlayer> PlayerOhneVerbindung(std::int32_t devCode, TPlayerTyp playerTyp) {
  const int anzahl = devCode == 209 ? 2 : devCode == 211 ? 4 : 1;
  std::vector<RPlayer> player(static_cast<std::size_t>(anzahl));
  for (int i = 0; i < anzahl; ++i) {
    player[static_cast<std::size_t>(i)].Nr = i + 1;
    player[static_cast<std::size_t>(i)].Typ = playerTyp;
  }
  return player;
}

std::int32_t ClustergroesseMiB(std::int32_t devCode, std::uint16_t clusterBits) {
  if (devCode >= 208 && devCode <= 211) return 16;
  // A value beyond any real cluster is no 1-MiB cluster either.
  if (clusterBits >= 40) return 16;
  // 20 bits are 1 MiB; 12 bits come to 0 whole MiB and count as 1; 22 bits are 4 MiB and become
  // 16. The check above also keeps the shift below the 64 bits of the type.
  const std::uint64_t mib = (std::uint64_t{1} << clusterBits) >> 20;
  return mib <= 1 ? 1 : 16;
}

bool VideotextInBenutzung(const std::vector<RPlayer>& player, const SlotWortListe& slot) {
  for (const RPlayer& p : player) {
    if (p.Slot > 1) return true;
  }
  // Words 4 to 7 count only through the Slot of the players passed in, so a player left out as not
  // running does not make teletext "in use".
  for (std::size_t i : {0u, 1u, 2u, 3u, 8u, 9u}) {
    if (slotWert(slot[i]) > 1) return true;
  }
  return false;
}

std::vector<common::REncoder> EncoderAufstellen(const SlotWortListe& slot, bool logoFirmware) {
  std::vector<common::REncoder> encoder;
  for (std::size_t i = 0; i < 4; ++i) {
    // All four encoders are listed, active or not. 0x0100 in the slot word gives the value 1 and
    // is active; 0x0300 gives 3 and is not.
    encoder.push_back({kErsterEncoder + static_cast<std::int32_t>(i), logoFirmware && ((slot[i] >> 8) & 0x3) == 1});
  }
  return encoder;
}

std::string ZahlenListe(const std::vector<std::uint32_t>& werte) {
  std::string text;
  for (std::size_t i = 0; i < werte.size(); ++i) {
    if (i > 0) text += ",";
    text += std::to_string(werte[i]);
  }
  return text;
}

// "3, x,7" gives 3, 0, 7. Empty text gives an empty list, while "5," gives 5 and 0, because the
// loop also runs for the empty part after a final comma.
std::vector<std::uint32_t> ZahlenListeLesen(std::string_view text) {
  std::vector<std::uint32_t> werte;
  std::size_t anfang = 0;
  while (anfang <= text.size() && !text.empty()) {
    std::size_t ende = text.find(',', anfang);
    if (ende == std::string_view::npos) ende = text.size();
    std::string_view teil = text.substr(anfang, ende - anfang);
    while (!teil.empty() && teil.front() == ' ') teil.remove_prefix(1);
    while (!teil.empty() && teil.back() == ' ') teil.remove_suffix(1);
    // from_chars leaves this 0 untouched when a part has no digits in front or is too large for 32
    // bits; "12ab" still counts as 12.
    std::uint32_t wert = 0;
    // A part that is no number counts as 0, so the places of the others stay.
    std::from_chars(teil.data(), teil.data() + teil.size(), wert);
    werte.push_back(wert);
    anfang = ende + 1;
  }
  return werte;
}

}  // namespace kavro::exchange
