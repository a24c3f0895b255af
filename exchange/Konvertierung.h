#pragma once
// Turning pictures and clips into what a device plays, and the catalogue's
// thumbnails:
//   - `BildToMPEG2`: a still picture becomes an MPEG-2 still clip (KavroConv,
//     MPEG-2 players) or an H.264/H.265 transport stream (KavroMux);
//   - `SnapshotErstellen`: a picture of a clip, taken at 0, 25, 50 ... s until
//     one shows more than a uniform colour;
//   - `ThumbNailErstellen`: the check and thumbnail step of every file the
//     transfer run sends;
//   - the two worker threads that keep long conversions off the window's
//     thread: `TThreadKonvertieren` (clip -> transport stream) and
//     `TThreadBildKonvertieren` (still picture through `BildToMPEG2`).
// Errors come back as texts (and codes where the interface has them) and as
// "Log.txt" lines; nothing here throws to its caller. The temporary files
// ("Bild.jpg", "Thumb.jpg", the "<host>_<user>.mpg|.ts" target) and the
// converter logs live in the private work folder.
#include "common/Records.h"
#include "exchange/KonvertierBefehle.h"
#include "exchange/KonvertierLauf.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

namespace kavro::exchange {

// The second at which the last thumbnail snapshot was taken; the large
// snapshot of a send starts there and sets it back to 0.
extern std::atomic<std::int32_t> SnapshotSekunde;

// A pixel differs from the reference when one channel differs by more.
inline constexpr int kSnapshotToleranz = 10;
inline constexpr std::int32_t kSnapshotSchritt = 25;
inline constexpr std::int32_t kSnapshotLetzteSekunde = 250;

// The content send's result codes used here (the one-byte
// `TDateiUebertragenError`): 2 check failed, 5 sent/fine, 8 conversion failed.
inline constexpr int kCodePruefungFehler = 2;
inline constexpr int kCodeGesendet = 5;
inline constexpr int kCodeKonvertierFehler = 8;

// Converts the still picture. `ziel` gets the target file, `frames` and
// `fps` the frame count and rate of an H.264/H.265 result. The error text,
// empty on success. A source whose path holds characters the converters do
// not take is converted from a copy in the work folder, which is removed
// afterwards.
std::string BildToMPEG2(const std::filesystem::path& quelle, std::filesystem::path& ziel, TBlockGrafik woher,
                        std::int32_t farbe, std::int32_t& frames, double& fps, const BildEinstellungen& e,
                        const KonvertierWarten& warten = {});

// Takes a picture of the clip into `bild` (".jpg" a JPEG, else a bitmap),
// `hoehe` pixels high, from `sekunde` on; a picture of one colour is tried
// again 25 s later, up to second 250, whose picture is kept. With `einVersuch`
// the first picture is taken whatever it shows. `sekunde` returns the second
// used; `fehler` the converter's error output of a failed run (cleared when a
// picture with content was found). Nothing happens when the clip does not
// exist. When no picture results, the KavroConv log goes into "Log.txt".
void SnapshotErstellen(const std::filesystem::path& clip, const std::filesystem::path& bild, std::int32_t hoehe,
                       std::string& fehler, std::int32_t& sekunde, bool einVersuch,
                       const std::filesystem::path& app, const KonvertierWarten& warten = {});

// The check and thumbnail step of a file before it is sent: a picture is
// converted for the player (`strDatei` becomes the converted clip, `bGrafik`
// is set); a clip is checked by KavroConv unless the code is 2 or the check
// is skipped; then the thumbnail "Thumb.jpg" is taken when the device keeps
// thumbnails (`bImage`). False with `sError` and `code` (8, or 2 for a
// failed check) on failure, and when the caller's cancel flag is set. `fps`
// and `frames` are the start values of the picture conversion.
bool ThumbNailErstellen(std::string& strDatei, bool& bGrafik, bool& bImage, std::string& sError, int& code,
                        TBlockGrafik woher, double fps, std::int32_t frames, std::int32_t farbe,
                        bool tagCheckUeberspringen, const KonvertierWarten& warten,
                        const BildEinstellungen& e = BildEinstellungenAktuell());

// Waits for a worker's done flag: pump, then 200 ms sleep, until it is set.
void AufFertigWarten(const std::atomic<bool>& fertig, const KonvertierWarten& warten);

// A clip (H.264/H.265, a PMT player's stream, audio) to a transport stream
// through KavroMux. Create, set the fields, `Starten`, poll `Fertig`; read the
// results after `Fertig`. Destroying the object waits for the thread, so
// end the run first (cancel flag or `ProzessBeenden(ProzessID)`).
class TThreadKonvertieren {
 public:
  explicit TThreadKonvertieren(const BildEinstellungen& e = BildEinstellungenAktuell());
  ~TThreadKonvertieren();
  TThreadKonvertieren(const TThreadKonvertieren&) = delete;
  TThreadKonvertieren& operator=(const TThreadKonvertieren&) = delete;

  std::filesystem::path Quelle;
  std::filesystem::path Ziel;  // deleted first when it exists
  common::TPlayerTyp PlayerTyp = common::TPlayerTyp::P_None;
  std::int32_t ClipNr = 0;  // names the log in the archive folder
  KonvertierWarten warten;  // its cancel flag ends KavroMux (its pump is not called: worker thread)

  std::string Ausgabe;
  std::string FehlerAusgabe;
  int ExitCode = 0;
  std::atomic<int> ProzessID{-1};  // KavroMux's process id while it runs
  std::atomic<bool> Fertig{false};

  void Starten();

 private:
  void Execute();
  BildEinstellungen einstellungen_;
  std::thread thread_;
};

// A still picture through `BildToMPEG2` on a worker thread; same pattern.
class TThreadBildKonvertieren {
 public:
  explicit TThreadBildKonvertieren(const BildEinstellungen& e = BildEinstellungenAktuell());
  ~TThreadBildKonvertieren();
  TThreadBildKonvertieren(const TThreadBildKonvertieren&) = delete;
  TThreadBildKonvertieren& operator=(const TThreadBildKonvertieren&) = delete;

  std::filesystem::path Quelle;
  std::filesystem::path Ziel;  // set by the conversion
  TBlockGrafik Woher = kGewoehnlichesBild;
  double FPS = 25.0;
  std::int32_t Frames = 0;
  std::int32_t Farbe = -1;  // channel pictures: -1 = the device's setting
  KonvertierWarten warten;
  std::string Fehler;
  std::atomic<bool> Fertig{false};

  void Starten();

 private:
  void Execute();
  BildEinstellungen einstellungen_;
  std::thread thread_;
};

// The picture thread while `ThumbNailErstellen` waits for it; else none.
extern std::atomic<TThreadBildKonvertieren*> ThreadBildKonvertieren;

}  // namespace kavro::exchange
