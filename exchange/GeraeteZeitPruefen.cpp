/*
 * Compares the device clock with the PC clock and sets the device when its clock cannot be read
 * or, with ZeitAuto, is more than five seconds off. The time read and its offset are stored before
 * that decision, so they are kept even if nothing is set. PlanEintragImZeitraum can hold the
 * setting back. Without a connection the PC time stands in for the device time, the offset is 0
 * and nothing is set.
 */
#include "exchange/GeraeteZeitPruefen.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "common/DatenFilter.h"
#include "common/Log.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/DatenHolenWarten.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCR.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Uhr.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace {

using namespace std::chrono;

// Monday = 1 .. Sunday = 7.
std::int32_t Wochentag(common::DatumZeit zeit) {
  const weekday w{floor<days>(zeit)};
  return static_cast<std::int32_t>(w.iso_encoding());
}

void ZeitAnzeigen(common::DatumZeit zeit) {
  Rufen(Dienste().GeraeteZeitAnzeigen, "GeraeteZeitAnzeigen", common::FormatDateTime("hh:nn:ss", zeit));
}

// [Geraet<n>] ZeitVariable of the device list: seconds added to the PC's now
// when the clock is set; 0 when missing or not a number.
std::int32_t ZeitVariable() {
  const common::KavroZustand& z = common::Zustand();
  if (!z.iniKavroDeck) return 0;
  const std::string text =
      z.iniKavroDeck->readString("Geraet" + std::to_string(z.oKavro.oGeraet.Sektion), "ZeitVariable");
  int wert = 0;
  return platform::parseIniInteger(text, wert) ? wert : 0;
}

}  // namespace

// The clocks may come in either order and both ends count. With 12:00:00 and 12:00:10, a plan time
// of 1080125 frames is 43205 s, or 12:00:05, and gives true. Entries are taken for the weekday of
// jetzt.
bool PlanEintragImZeitraum(common::DatumZeit jetzt, common::DatumZeit geraeteZeit) {
  const common::DatumZeit von = std::min(jetzt, geraeteZeit);
  const common::DatumZeit bis = std::max(jetzt, geraeteZeit);
  const local_days heute = floor<days>(jetzt);
  common::cBlockZeiten zeiten;
  if (!zeiten.DataSet) return false;
  zeiten.SetFilter(common::Filter::gleich("Tag", Wochentag(jetzt)));
  zeiten.AlleLaden();
  for (const auto& e : zeiten.BlockZeiten) {
    // Plan times are frames at 25 per second from midnight.
    const common::DatumZeit beginn = heute + seconds{e->Zeit / 25};
    if (beginn >= von && beginn <= bis) return true;
  }
  return false;
}

bool GeraeteZeitPruefen() {
  common::KavroZustand& z = common::Zustand();
  const common::DatumZeit jetzt = UhrJetzt();
  SitzungsZugang* s = Sitzung();
  devicelink::TCoderLink* link = s && s->SM_Connected() ? s->Verbindung() : nullptr;

  std::optional<common::DatumZeit> zeit = jetzt;
  std::string text;
  if (link) {
    // An answer that cannot be read as a time is treated like a failed query: zeit stays empty and
    // the text goes to the log.
    zeit = devicelink::GetDateTime(*link, text) ? GeraeteZeitLesen(text) : std::nullopt;
    if (!zeit) common::LogSchreiben("The device clock could not be read: \"" + text + "\"");
  }

  // An unreadable clock is set whatever ZeitAuto says, and without the plan check, which needs
  // both times.
  bool stellen = !zeit;
  if (zeit) {
    z.GeraeteZeit = *zeit;
    ZeitAnzeigen(*zeit);
    // Positive when the device is ahead of the PC.
    const seconds versatz = *zeit - jetzt;
    Plan().GeraeteZeitVersatz = versatz.count();
    // An offset of exactly 5 s either way is still tolerated.
    if (z.oKavro.oGeraet.ZeitAuto && (versatz > seconds{5} || versatz < seconds{-5})) {
      // A start between the two clocks would be played twice or skipped.
      stellen = !(z.oKavro.SendeplanBearbeiten && PlanEintragImZeitraum(jetzt, *zeit));
      if (!stellen)
        common::LogSchreiben("The device clock is " + std::to_string(versatz.count()) +
                             " s off; not set: a plan entry of today starts in between");
    }
  }
  if (!stellen) return false;

  Rufen(Dienste().StatusTextSetzen, "StatusTextSetzen", texts::GetTextSprache(1004));
  // Reached only when the clock is to be set; the seconds from ZeitVariable go along as the
  // correction for this device.
  PlaySCRInstant(true, ZeitVariable());
  ZeitAnzeigen(z.GeraeteZeit);
  DatenHolenWarten(seconds{1});
  return true;
}

}  // namespace kavro::exchange
