// Step 10 of a content send: H.264/H.265 clips, a PMT player's streams and
// audio files become a transport stream through KavroMux, on a worker thread
// that this routine polls every 200 ms. The transfer window's cancel takes
// the thread away (`ThreadKonvertieren` set to none); the converter and its
// children are ended and the half-written output removed.
#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/ZahlenTexte.h"
#include "exchange/DateiSendenLauf.h"
#include "exchange/Konvertierung.h"
#include "exchange/Verbinden.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace kavro::exchange {

using E = TDateiUebertragenError;

namespace {

constexpr std::chrono::milliseconds kAbfrage{200};
constexpr int kLoeschRunden = 21;

fs::path KonvertierZiel(std::int32_t nummer) {
  const std::string& archiv = common::Zustand().pfad.Duplikat;
  std::error_code ec;
  if (!archiv.empty() && fs::is_directory(archiv, ec)) {
    char name[24];
    std::snprintf(name, sizeof name, "%.4d.ts", static_cast<int>(nummer));
    return fs::path(archiv) / name;
  }
  return EigeneArbeitsDatei("Clip_" + common::PcUser(), ".ts");
}

void Warten(SendeLauf& lauf) {
  lauf.anzeige.pump();
  std::this_thread::sleep_for(kAbfrage);
}

// Removes the output and waits until it is gone (at most 21 rounds).
void AusgabeEntfernen(SendeLauf& lauf, const fs::path& ziel) {
  for (int runde = 0; runde < kLoeschRunden; ++runde) {
    std::error_code ec;
    fs::remove(ziel, ec);
    if (!fs::exists(ziel, ec)) return;
    Warten(lauf);
  }
  common::LogSchreiben(ziel.string() + " could not be deleted");
}

}  // namespace

bool Konvertieren(SendeLauf& lauf) {
  if (!lauf.konvertieren) return true;
  DateiSendenDaten& d = lauf.d;
  const common::KavroZustand& z = common::Zustand();
  SendeStatus& s = DateiSendenStatus();

  if (!platform::findProgram("KavroMux", z.pfad.App)) {
    lauf.fehler(E::KonverterFehlt, (fs::path(z.pfad.App) / "KavroMux").string() + " nicht vorhanden");
    return false;
  }
  TrennenPublic(&lauf.anzeige);
  lauf.anzeige.setMessage(SendeText(2488));

  const fs::path ziel = KonvertierZiel(lauf.ziel);
  const BildEinstellungen einstellungen = BildEinstellungenAktuell();
  std::atomic<bool> beenden{false};
  auto thread = std::make_unique<TThreadKonvertieren>(einstellungen);
  thread->Quelle = d.strDatei;
  thread->Ziel = ziel;
  thread->PlayerTyp = z.oKavro.PlayerTyp;
  thread->ClipNr = lauf.ziel;
  thread->warten.abbruch = &beenden;
  s.ThreadKonvertieren = thread.get();
  thread->Starten();
  while (s.ThreadKonvertieren.load() == thread.get() && !thread->Fertig) Warten(lauf);

  if (s.ThreadKonvertieren.load() != thread.get()) {
    // Cancelled: the converter goes with its children (the window may have
    // ended it already), then the thread, then its output.
    beenden = true;
    thread.reset();
    lauf.fehler(E::Abgebrochen, SendeText(720));
    AusgabeEntfernen(lauf, ziel);
    return false;
  }
  s.ThreadKonvertieren = nullptr;
  const int exitCode = thread->ExitCode;
  const std::string ausgabe = thread->Ausgabe;
  const std::string fehlerAusgabe = thread->FehlerAusgabe;
  thread.reset();

  lauf.warten(std::chrono::milliseconds(1000));
  std::error_code ec;
  if (exitCode != 0 || !fs::exists(ziel, ec)) {
    if (d.ErrorCode != E::Abgebrochen) d.ErrorCode = E::Fehler;
    d.sError = fehlerAusgabe;
    const fs::path log = ClipLogDatei(einstellungen.archivOrdner, lauf.ziel);
    common::LogSchreiben("Error while DateiSenden->H264-converting->" + std::to_string(d.iNummer) + " \"" +
                         d.strDatei + "\" " + d.sError + "\r\n" + common::DateiLesen(log));
    // What a failed converter left must not pass for the archive copy.
    AusgabeEntfernen(lauf, ziel);
    return false;
  }

  d.strDatei = ziel.string();
  lauf.konvertiert = true;
  if (lauf.audio) {
    std::string dauer = ausgabe;
    while (!dauer.empty() && (dauer.back() == '\r' || dauer.back() == '\n' || dauer.back() == ' ')) dauer.pop_back();
    if (const std::size_t zeile = dauer.find_last_of("\r\n"); zeile != std::string::npos) dauer.erase(0, zeile + 1);
    d.iFrames = static_cast<std::int32_t>(common::DauerInAudioFrames(dauer).value_or(0));
    lauf.fps = 41.67;
  } else {
    const double frames = common::ZahlNachText(ausgabe, "frames=");
    d.iFrames = frames > 0 ? static_cast<std::int32_t>(frames) : 0;
    const double fps = common::ZahlNachText(ausgabe, "fps=");
    if (fps > 0) lauf.fps = fps;
  }
  return true;
}

}  // namespace kavro::exchange
