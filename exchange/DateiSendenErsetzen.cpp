// Steps 8, 13 and 14 of a content send, the replacement of an item on a
// device that is online. From the renumbering firmware on, the new version
// goes out under a temporary number (8000 and up) and takes over the item's
// number right away when the item neither plays nor is about to; otherwise
// it stays temporary and the caller renumbers it later. And the size rule of
// a player's standard picture on firmware that keeps it small.
#include "common/DateiFunktionen.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteChecks.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Log.h"
#include "common/Records.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/Abspielstand.h"
#include "exchange/DateiNrUmbenennen.h"
#include "exchange/DateiSendenLauf.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/smTrans.h"

#include <algorithm>

namespace kavro::exchange {

using E = TDateiUebertragenError;

namespace {

// Below this many seconds left the item about to follow the running one is known.
constexpr std::int64_t kNaechstesBekanntSekunden = 10;
// With more seconds left than this the running item is far from its end.
constexpr std::int64_t kLangeRestSekunden = 250;
// A standard picture of this many KiB or more is too large for firmware
// that keeps standard pictures small.
constexpr std::int64_t kStandardbildGrenzeKiB = 131;

bool Umnummern() {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  return !k.Offline && !k.RedundanzVerbindung && common::FirmwareAb(common::FirmwareVersion().FwReNr);
}

}  // namespace

bool ErsatzNummerWaehlen(SendeLauf& lauf) {
  lauf.ziel = lauf.d.iNummer;
  if (!lauf.d.bErsetzen || !Umnummern()) return true;
  lauf.ziel = common::FreieBildNrSuchen();
  if (lauf.ziel >= EndeTemporaereNr) {
    lauf.fehler(E::ClipGrenze, SendeText(1439));
    lauf.fehlerLoggen(lauf.d.sError);
    return false;
  }
  return true;
}

bool StandardbildGroessePruefen(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  if (!d.bErsetzen || !common::IstStandardbild(d.iNummer)) return true;
  if (common::Zustand().oKavro.Firmware > common::FirmwareVersion().FwStandardbildGross) return true;
  // The device's size figure (KiB); offline the file's.
  const std::int64_t kib = lauf.geraetOnline ? d.iGroesse : static_cast<std::int64_t>(common::GEtFileSizeex(d.strDatei) / 1024);
  if (kib < kStandardbildGrenzeKiB) return true;
  lauf.fehler(E::Fehler, SendeText(162));
  common::LogSchreiben("DateiSenden->standard picture " + std::to_string(d.iNummer) + " too large: " +
                       std::to_string(kib) + " KB");
  if (lauf.geraetOnline) GesendetesLoeschen(lauf);
  return false;
}

void GesendetesLoeschen(SendeLauf& lauf) {
  GeraetespeicherHolen(&lauf.anzeige);
  if (!common::BildNrImGeraetespeicher(lauf.ziel)) return;
  if (devicelink::TCoderLink* link = SM().Verbindung()) {
    const bool weg = devicelink::DelFrmt(*link, static_cast<std::uint32_t>(lauf.ziel),
                                         static_cast<std::uint8_t>(common::Zustand().oKavro.ControlerArt));
    common::LogSchreiben("DateiSenden->" + std::to_string(lauf.ziel) + (weg ? " deleted on the device" : " could not be deleted on the device"));
  }
  GeraetespeicherHolen(&lauf.anzeige);
}

void ErsetzenAbschliessen(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  if (!lauf.geraetOnline || !d.bErsetzen) return;
  d.bZurueckgestellt = true;
  d.iSekunden = 0;
  // Below the renumbering firmware the file went out under its own number.
  if (!Umnummern()) return;

  const std::int32_t nummer = d.iNummer;
  std::int64_t restSekunden = 0;
  bool sicher = false;
  if (const std::optional<Abspielstand> stand = AbspielstandLesen(SM())) {
    restSekunden = stand->restFrames / 25;
    const std::int32_t naechstes = restSekunden < kNaechstesBekanntSekunden ? NaechstesItem(SM()) : 0;
    sicher = stand->laufend != nummer && (restSekunden > kLangeRestSekunden || naechstes != nummer);
  }
  if (sicher) {
    devicelink::TCoderLink* link = SM().Verbindung();
    if (link && devicelink::ReNrFrmt(*link, static_cast<std::uint32_t>(lauf.ziel),
                                     static_cast<std::uint8_t>(common::Zustand().oKavro.ControlerArt),
                                     static_cast<std::uint32_t>(nummer), lauf.dateiNr)) {
      common::LogSchreiben("DateiSenden->renumbered " + std::to_string(lauf.ziel) + " to " + std::to_string(nummer));
      lauf.ziel = nummer;
      d.bZurueckgestellt = false;
      return;
    }
  }
  // The item keeps playing its old version; the new one waits under its
  // temporary number, recorded with its final number.
  d.bErsetzen = false;
  common::Zustand().oKavro.TemporaereNummernOffen = true;
  d.iSekunden = static_cast<std::int32_t>(std::max<std::int64_t>(0, restSekunden));
  common::LogSchreiben("DateiSenden->" + std::to_string(nummer) + " deferred under " + std::to_string(lauf.ziel) +
                       " for " + std::to_string(d.iSekunden) + " s");
}

}  // namespace kavro::exchange
