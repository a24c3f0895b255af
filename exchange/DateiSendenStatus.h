#pragma once
// The state a content send shares with the transfer window: the result code
// type of a send, and the progress figures the window's timers read while the
// send runs on the window's thread (atomics: the conversion worker and the
// link write some of them). One object per process.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace kavro::devicelink {
struct FormatJob;
}

namespace kavro::exchange {

class TThreadKonvertieren;

// The one-byte result of a content send; the first failing step sets it.
enum class TDateiUebertragenError : std::uint8_t {
  OhneErgebnis = 0,      // the clip-send hand-off left no answer
  Abgebrochen = 1,       // cancelled by the user (or device code 255)
  Fehler = 2,            // refused or failed
  Zeitueberschreitung = 3,  // the device did not answer; the connection was restored
  KeineVerbindung = 4,
  Gesendet = 5,
  KeinPlatz = 6,         // device or archive disk full
  QuelleFehlt = 7,
  KonverterFehlt = 8,
  ClipGrenze = 9,
  Geraetecode15 = 10,
  Anfang = 11,           // nothing decided yet
};

class SendeStatus {
 public:
  // Percent for the window's bar: 20 at the start, 40 after the checks, 60
  // after the conversion, 80 after the device transfer, 100 at the end.
  std::atomic<int> SendeFortschritt{0};
  // The number the job's number cell shows while sending; 0 when done.
  std::atomic<std::int32_t> SendeNrAnzeige{0};
  std::atomic<bool> GeraetSendetGerade{false};
  std::atomic<bool> ClipSendeModus{false};
  // The KavroSync child of a running hand-off; 0 outside one.
  std::atomic<int> UebergabeProzessId{0};
  std::atomic<bool> ArchivKopieLaeuft{false};
  std::atomic<std::int64_t> ArchivKopieGroesse{0};
  // The running clip conversion; the window's cancel sets it to none.
  std::atomic<TThreadKonvertieren*> ThreadKonvertieren{nullptr};
  // Cancel request for the direct send; cleared after each failed direct send.
  std::atomic<bool> DateiSendenAbbruch{false};
  // The format job of the running direct send (its Ergebnis: the clip length
  // in frames once the device reported it); none outside a direct send.
  std::atomic<devicelink::FormatJob*> oprefix{nullptr};

  void ArchivKopieZielSetzen(std::string ziel);
  std::string ArchivKopieZiel() const;

  // The window's cancel: ends a running conversion (its converter and the
  // converter's children), takes the conversion away from the send and asks
  // the direct send to stop.
  void Abbrechen();

  // Forgets a cancel no send took in (the run ended or a new one starts).
  void AbbruchVergessen();

  // Back to the idle state (between sends and between tests).
  void Zuruecksetzen();

 private:
  mutable std::mutex mutex_;
  std::string archivKopieZiel_;
};

SendeStatus& DateiSendenStatus();

}  // namespace kavro::exchange
