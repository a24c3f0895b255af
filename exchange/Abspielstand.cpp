/*
 * Works out what the player runs, how many frames remain and which item follows, from the device's
 * status answer, its queue and the catalogue records. Both readers work through the caller's
 * session and report a failed read as 0 or an empty optional.
 */
#include "exchange/Abspielstand.h"

#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/SitzungsZugang.h"

#include <exception>
#include <vector>

namespace kavro::exchange {

namespace {
// The player's state word while it stands by.
constexpr std::uint16_t kStandby = 4;
}  // namespace

// At 25 frames a second, the BCD bytes 30, 02, 01 give 750 + 3,000 + 90,000 = 93,750 frames.
std::int64_t GespielteFrames(const devicelink::RPlayStatus& s) {
  return common::BCDInInt(s.Laufzeit[0]) * 25LL + common::BCDInInt(s.Laufzeit[1]) * 1500LL +
         common::BCDInInt(s.Laufzeit[2]) * 90000LL;
}

std::int32_t NaechstesItem(SitzungsZugang& sitzung) {
  devicelink::TCoderLink* link = sitzung.Verbindung();
  if (!link) return 0;
  const auto typ = static_cast<std::uint8_t>(common::Zustand().oKavro.ControlerArt + 128);
  std::vector<devicelink::IdxEintrag> eintraege;
  try {
    if (devicelink::GetIdxFast(*link, eintraege, typ, 0) < 0) return 0;
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("Play queue could not be read: ") + e.what());
    return 0;
  }
  for (const auto& e : eintraege)
    if ((e.Nr & 0xFFFF) != 0) return static_cast<std::int32_t>(e.Nr & 0xFFFF);
  // Reached only when no entry has its number word set, so a later entry's Nr beats an earlier
  // entry's Extra.
  for (const auto& e : eintraege)
    if ((e.Extra & 0xFFFF) != 0) return static_cast<std::int32_t>(e.Extra & 0xFFFF);
  return 0;
}

std::optional<Abspielstand> AbspielstandLesen(SitzungsZugang& sitzung) {
  std::vector<std::uint8_t> antwort;
  if (!sitzung.SM_Status(antwort)) return std::nullopt;
  const auto status = devicelink::readPlayStatus(antwort, 1);
  if (!status) return std::nullopt;
  Abspielstand a;
  a.laufend = status->Status == kStandby ? 0 : status->DatenID;
  std::int64_t laenge = 0;
  common::cDaten laufend;
  if (a.laufend != 0 && laufend.LadenDatenID(a.laufend))
    laenge = laufend.Grafik ? common::FramesAusBildNR(a.laufend) : laufend.Zeit;
  // A count of 0 leaves the length as it is. With 750 frames, count 2 and 250 frames played, 1,250
  // remain. Without a catalogue record the length stays 0, so the result is just the played time
  // negated.
  if (status->Wiederholung != 0) laenge *= status->Wiederholung;
  a.restFrames = laenge - GespielteFrames(*status);
  return a;
}

}  // namespace kavro::exchange
