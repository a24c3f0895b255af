#include "exchange/DateiSenden.h"

#include "common/FirmwareGrenzen.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/DateiSendenLauf.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace kavro::exchange {

using E = TDateiUebertragenError;

namespace {

DateiSendenUmgebung& Umgebung() {
  static DateiSendenUmgebung umgebung;
  return umgebung;
}

std::atomic<bool> laeuft{false};

// Frees the re-entry guard and leaves the shared status idle on every way out.
class LaufGuard {
 public:
  LaufGuard() = default;
  ~LaufGuard() {
    SendeStatus& s = DateiSendenStatus();
    s.GeraetSendetGerade = false;
    s.ThreadKonvertieren = nullptr;
    s.oprefix = nullptr;
    // A failed send leaves no number for the next row to show.
    s.SendeNrAnzeige = 0;
    laeuft = false;
  }
  LaufGuard(const LaufGuard&) = delete;
  LaufGuard& operator=(const LaufGuard&) = delete;
};

std::int32_t Ablauf(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  SendeStatus& s = DateiSendenStatus();
  if (!SendenPruefen(lauf)) return 0;
  if (lauf.archivModus) {
    // The batch send and redundancy runs work on a device through its
    // archive: the file is recorded under the number asked for, in the
    // format the caller knows, without any device step.
    ArchivModusFestlegen(lauf);
  } else if (d.bArchivDatei) {
    // The archive copy is already in the device's form under its own number.
    ArchivModusFestlegen(lauf);
    if (!DirektSenden(lauf)) return 0;
  } else {
    if (!FormatFestlegen(lauf)) return 0;
    if (!Konvertieren(lauf)) return 0;
    DateiNrFestlegen(lauf);
    if (lauf.geraetOnline && !d.bErsetzen && d.zielGewaehlt) d.zielGewaehlt(lauf.ziel);
    if (!(lauf.uebergabe ? UebergabeSenden(lauf) : DirektSenden(lauf))) return 0;
    if (!StandardbildGroessePruefen(lauf)) return 0;
    ErsetzenAbschliessen(lauf);
  }
  OfflineWerte(lauf);
  ArchivKopieSchreiben(lauf);
  const std::int32_t datenID = EintragSchreiben(lauf);

  s.SendeNrAnzeige = d.iNummer;
  lauf.warten(std::chrono::milliseconds(500));
  lauf.anzeige.setMessage(SendeText(1983));
  d.iFrameRateCode = lauf.audio ? common::RateAudioFrames : lauf.rateCode;
  if (!ListenSchreiben(lauf)) return 0;
  s.SendeFortschritt = 100;
  s.SendeNrAnzeige = 0;
  d.ErrorCode = E::Gesendet;
  return datenID;
}

}  // namespace

std::string SendeText(int nr) { return texts::GetTextSprache(nr); }

void SendeLauf::warten(std::chrono::milliseconds dauer) const {
  if (umgebung.warten) {
    umgebung.warten(dauer);
    return;
  }
  const auto ende = std::chrono::steady_clock::now() + dauer;
  for (;;) {
    anzeige.pump();
    const auto jetzt = std::chrono::steady_clock::now();
    if (jetzt >= ende) return;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(ende - jetzt, std::chrono::milliseconds(50)));
  }
}

void SendeLauf::fehler(TDateiUebertragenError code, std::string text) {
  d.ErrorCode = code;
  d.sError = std::move(text);
}

void SendeLauf::fehlerLoggen(const std::string& text) const {
  common::LogSchreiben("Error while DateiSenden->" + std::to_string(d.iNummer) + " \"" + d.strDatei + "\" " + text);
}

void DateiSendenUmgebungSetzen(DateiSendenUmgebung umgebung) { Umgebung() = std::move(umgebung); }

std::int32_t DateiSendenPublic(DateiSendenDaten& d) {
  if (laeuft.exchange(true)) {
    d.ErrorCode = E::Fehler;
    d.sError = "DateiSenden: a send is already running";
    common::LogSchreiben("Error while DateiSenden->" + std::to_string(d.iNummer) + " \"" + d.strDatei + "\" " + d.sError);
    return 0;
  }
  LaufGuard guard;
  SitzungsAnzeige eigene;
  SendeLauf lauf(d, d.oMessage ? *d.oMessage : eigene, Umgebung());
  try {
    return Ablauf(lauf);
  } catch (const std::exception& e) {
    lauf.fehler(E::Fehler, "Fehler bei DateiSenden von " + d.strDatei + " " + e.what());
  } catch (...) {
    lauf.fehler(E::Fehler, "Fehler bei DateiSenden von " + d.strDatei);
  }
  common::LogSchreiben(d.sError);
  return 0;
}

}  // namespace kavro::exchange
