#include "exchange/Konvertierung.h"

#include "common/AudioKopf.h"
#include "common/KonverterAbfrage.h"
#include "common/Log.h"
#include "common/PfadTexte.h"
#include "common/ProcessRunner.h"
#include "common/ZahlenTexte.h"
#include "common/texts/Sprache.h"
#include "exchange/BildPixel.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kavro::exchange {

std::atomic<std::int32_t> SnapshotSekunde{0};
std::atomic<TThreadBildKonvertieren*> ThreadBildKonvertieren{nullptr};

namespace {

using common::TPlayerTyp;

constexpr int kExitLaeuftNoch = 259;
constexpr std::chrono::milliseconds kWarteSchritt{200};

std::string Text(int nr) { return texts::GetTextSprache(nr); }

void Loeschen(const fs::path& datei) {
  std::error_code ec;
  fs::remove(datei, ec);
}

bool Vorhanden(const fs::path& datei) {
  std::error_code ec;
  return fs::exists(datei, ec);
}

std::string DateiText(const fs::path& datei) {
  auto text = platform::readFile(datei);
  return text ? text.value() : std::string();
}

bool ExitOk(int code) { return code == 0 || code == kExitLaeuftNoch; }

std::string OhneZeilenendeHinten(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A converter's error output as one line for a status cell: line breaks
// become blanks, and none is left at either end.
std::string FehlerEinzeilig(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  const auto anfang = text.find_first_not_of(" \t");
  if (anfang == std::string::npos) return {};
  const auto ende = text.find_last_not_of(" \t");
  return text.substr(anfang, ende - anfang + 1);
}

std::string KleinEndung(const fs::path& datei) {
  std::string e = datei.extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e;
}

std::string InAnfuehrung(const std::string& text) { return "\"" + text + "\""; }

// A source whose path the converters cannot take is worked on as a copy of
// its own in the work folder, which goes again whatever happens.
class QuellKopie {
 public:
  explicit QuellKopie(const fs::path& quelle) : pfad_(quelle) {
    if (common::PfadZeichenGueltig(quelle.string())) return;
    std::string endung = quelle.extension().string();
    if (!common::PfadZeichenGueltig(endung)) endung.clear();
    std::string name = (platform::privateWorkDir() / ("Quelle-XXXXXX" + endung)).string();
    const int fd = ::mkstemps(name.data(), static_cast<int>(endung.size()));
    if (fd < 0) return;
    ::close(fd);
    kopie_ = name;
    std::error_code ec;
    if (fs::copy_file(quelle, kopie_, fs::copy_options::overwrite_existing, ec)) pfad_ = kopie_;
  }
  ~QuellKopie() {
    if (!kopie_.empty()) Loeschen(kopie_);
  }
  QuellKopie(const QuellKopie&) = delete;
  QuellKopie& operator=(const QuellKopie&) = delete;

  const fs::path& pfad() const { return pfad_; }

 private:
  fs::path pfad_;
  fs::path kopie_;
};

// The worker threads never call the window's pump; they keep the cancel flag.
KonvertierWarten OhnePump(const KonvertierWarten& warten) {
  return KonvertierWarten{nullptr, warten.abbruch, warten.ende};
}

// True when a pixel of the picture differs from its top-left pixel by more
// than the tolerance in one channel; scanned column by column.
bool HatInhalt(const QImage& bild) {
  const QRgb referenz = bild.pixel(0, 0);
  for (int x = 0; x < bild.width(); ++x) {
    for (int y = 0; y < bild.height(); ++y) {
      const QRgb p = bild.pixel(x, y);
      if (std::abs(qRed(p) - qRed(referenz)) > kSnapshotToleranz ||
          std::abs(qGreen(p) - qGreen(referenz)) > kSnapshotToleranz ||
          std::abs(qBlue(p) - qBlue(referenz)) > kSnapshotToleranz)
        return true;
    }
  }
  return false;
}

std::string BildToMPEG2Lauf(const fs::path& quelle, fs::path& ziel, TBlockGrafik woher, std::int32_t farbe,
                            std::int32_t& frames, double& fps, const BildEinstellungen& e,
                            const KonvertierWarten& warten) {
  const fs::path arbeit = platform::privateWorkDir();
  for (const char* rest : {"Bild.bmp", "Bild.mpg", "Bild.jpg", "Bild.ppm"}) Loeschen(arbeit / rest);
  ziel = BildZielDatei(e.PlayerTyp);
  Loeschen(ziel);

  const std::string endung = KleinEndung(quelle);
  if (endung == ".mpg" || endung == ".mp2" || endung == ".mpv")
    return "\"*" + quelle.extension().string() + "\" " + Text(957);

  // Given up before it is read: neither the read nor a converter is a step
  // to start after the wait was cancelled.
  if (warten.abgebrochen()) return Text(955);
  const QuellKopie kopie(quelle);
  const fs::path& q = kopie.pfad();
  QImage bild;
  bool geladen = false;
  if (q.has_extension()) {
    std::string ladeFehler;
    try {
      // A very large picture's read takes seconds; the cancel ends it.
      if (!BildLadenGDIPlus(q, bild, ladeFehler, [&warten] { return warten.abgebrochen(); })) {
        if (warten.abgebrochen()) return Text(955);
        return ladeFehler.empty() ? Text(1636) : Text(1637) + " " + ladeFehler;
      }
    } catch (const std::exception& ausnahme) {
      return Text(1638) + " " + ausnahme.what();
    }
    geladen = true;
  }
  // Cancelled while the picture was read: no converter starts.
  if (warten.abgebrochen()) return Text(955);

  const std::vector<std::string> optionen = BildOptionen(e, woher, farbe);
  WerkzeugErgebnis lauf;
  fs::path log;
  switch (e.PlayerTyp) {
    case TPlayerTyp::P_MPEG2:
      log = common::KonverterLogDatei();
      lauf = WerkzeugAusfuehren(e.app, "KavroConv", StillArgumente(q, log, optionen, ziel), warten);
      // KavroConv may fail on a file that Qt read: it gets Qt's JPEG copy.
      if (!ExitOk(lauf.exitCode) && geladen && !warten.abgebrochen()) {
        const fs::path jpg = arbeit / "Bild.jpg";
        if (bild.save(QString::fromStdString(jpg.string()), "JPG", 90))
          lauf = WerkzeugAusfuehren(e.app, "KavroConv", StillArgumente(jpg, log, optionen, ziel), warten);
      }
      break;
    case TPlayerTyp::P_H264_MPEG1:
    case TPlayerTyp::P_H264_AC3:
    case TPlayerTyp::P_H265:
      log = MuxLogDatei();
      lauf = WerkzeugAusfuehren(e.app, "KavroMux", MuxBildArgumente(q, log, optionen, ziel), warten);
      break;
    default:
      break;
  }

  // A converter ended because the wait was cancelled (a request to end):
  // the picture is given up, which is no fault of the picture or the tool.
  if (!ExitOk(lauf.exitCode) && warten.abgebrochen()) return Text(955);

  std::string fehler;
  if (!ExitOk(lauf.exitCode)) {
    // A failing converter is an error even when it said nothing and a
    // target (perhaps half written) is there.
    fehler = OhneZeilenendeHinten(lauf.fehler);
    if (fehler.empty()) fehler = Text(959) + " (ExitCode " + std::to_string(lauf.exitCode) + ")";
  } else if (!Vorhanden(ziel)) {
    fehler = Text(959);
  }
  if (!fehler.empty()) {
    if (e.PlayerTyp == TPlayerTyp::P_MPEG2) {
      common::LogSchreiben("Error while mpeg-creating from graphic:\r\n" + fehler + "\r\n" + DateiText(log));
    } else {
      const bool mitLog = e.PlayerTyp == TPlayerTyp::P_H264_MPEG1 || e.PlayerTyp == TPlayerTyp::P_H264_AC3;
      common::LogSchreiben("Error while ts-creating from graphic:\r\n" + fehler + "\r\n" +
                           (mitLog ? DateiText(log) : std::string()));
    }
    return fehler;
  }
  if (e.PlayerTyp != TPlayerTyp::P_MPEG2) {
    if (const double rate = common::ZahlNachText(lauf.ausgabe, "fps="); rate >= 0) fps = rate;
    if (const double anzahl = common::ZahlNachText(lauf.ausgabe, "frames="); anzahl >= 0)
      frames = static_cast<std::int32_t>(std::trunc(anzahl));
  }
  return {};
}

}  // namespace

std::string BildToMPEG2(const fs::path& quelle, fs::path& ziel, TBlockGrafik woher, std::int32_t farbe,
                        std::int32_t& frames, double& fps, const BildEinstellungen& e,
                        const KonvertierWarten& warten) {
  try {
    return BildToMPEG2Lauf(quelle, ziel, woher, farbe, frames, fps, e, warten);
  } catch (const std::exception& ausnahme) {
    common::LogSchreiben(std::string("Error in BildToMPEG2: ") + ausnahme.what());
    return ausnahme.what();
  }
}

void SnapshotErstellen(const fs::path& clip, const fs::path& bild, std::int32_t hoehe, std::string& fehler,
                       std::int32_t& sekunde, bool einVersuch, const fs::path& app, const KonvertierWarten& warten) {
  fehler.clear();
  Loeschen(bild);
  if (!Vorhanden(clip)) return;
  const fs::path log = common::KonverterLogDatei();
  // The uniform picture of the try before: a later second that gives no
  // picture (a short clip ends before it) falls back to it instead of
  // losing the thumbnail.
  const fs::path vorher = bild.string() + ".vorher";
  Loeschen(vorher);
  bool hatVorher = false;
  for (;;) {
    Loeschen(bild);
    const WerkzeugErgebnis lauf =
        WerkzeugAusfuehren(app, "KavroConv", SnapshotArgumente(clip, log, sekunde, bild, hoehe), warten);
    fehler = FehlerEinzeilig(lauf.fehler);
    if (!ExitOk(lauf.exitCode) || !Vorhanden(bild)) break;
    bool inhalt = einVersuch;
    if (!inhalt) {
      QImage gelesen;
      std::string ladeFehler;
      if (!BildLadenGDIPlus(bild, gelesen, ladeFehler)) {
        fehler = Text(1637) + " " + ladeFehler;
        Loeschen(bild);
        break;
      }
      inhalt = HatInhalt(gelesen);
    }
    if (inhalt) fehler.clear();
    if (inhalt || sekunde >= kSnapshotLetzteSekunde || warten.abgebrochen()) break;
    std::error_code ec;
    fs::rename(bild, vorher, ec);
    hatVorher = !ec;
    sekunde += kSnapshotSchritt;
  }
  if (!Vorhanden(bild) && hatVorher && !warten.abgebrochen()) {
    std::error_code ec;
    fs::rename(vorher, bild, ec);
    if (!ec) {
      sekunde -= kSnapshotSchritt;
      fehler.clear();
    }
  }
  Loeschen(vorher);
  // A thumbnail given up on a cancel is no failure: the converter's log of
  // the ended run stays out of the program's log.
  if (!Vorhanden(bild) && !warten.abgebrochen()) common::LogSchreiben(DateiText(log));
}

void AufFertigWarten(const std::atomic<bool>& fertig, const KonvertierWarten& warten) {
  while (!fertig.load()) {
    if (warten.pump) warten.pump();
    if (fertig.load()) break;
    std::this_thread::sleep_for(kWarteSchritt);
  }
}

bool ThumbNailErstellen(std::string& strDatei, bool& bGrafik, bool& bImage, std::string& sError, int& code,
                        TBlockGrafik woher, double fps, std::int32_t frames, std::int32_t farbe,
                        bool tagCheckUeberspringen, const KonvertierWarten& warten, const BildEinstellungen& e) {
  bImage = false;
  std::string pruefFehler;
  try {
    const fs::path datei = strDatei;
    const std::string endung = KleinEndung(datei);
    const auto audioPruefung = common::IstAudioDatei(datei);
    const bool audio = audioPruefung.ok() && audioPruefung.value();

    const bool ffmpegDa = platform::findProgram("ffmpeg", e.app).has_value();
    const bool konverterDa = platform::findProgram("KavroConv", e.app).has_value();
    if (!ffmpegDa || !konverterDa) {
      sError = Text(!ffmpegDa && !konverterDa ? 1722 : !ffmpegDa ? 1723 : 1724);
      code = kCodeKonvertierFehler;
      common::LogSchreiben("Error in ThumbNailErstellen->" + InAnfuehrung(strDatei) + " Error: " +
                           InAnfuehrung(sError));
      return false;
    }

    if (common::IstGrafikEndung(endung)) {
      bGrafik = true;
      std::string fehler;
      fs::path ziel;
      {
        TThreadBildKonvertieren thread(e);
        thread.Quelle = datei;
        thread.Woher = woher;
        thread.FPS = fps;
        thread.Frames = frames;
        thread.Farbe = farbe;
        thread.warten = warten;
        ThreadBildKonvertieren = &thread;
        thread.Starten();
        AufFertigWarten(thread.Fertig, warten);
        ThreadBildKonvertieren = nullptr;
        ziel = thread.Ziel;
        fehler = thread.Fehler;
      }
      if (warten.abgebrochen()) return false;
      if (!fehler.empty()) {
        sError = fehler;
        code = kCodeKonvertierFehler;
        common::LogSchreiben("Error in ThumbNailErstellen->BildToMpeg2->" + InAnfuehrung(strDatei) + " Error: " +
                             InAnfuehrung(sError));
        return false;
      }
      bImage = e.ThumbnailSpeichern;
      strDatei = ziel.string();
    } else if (!audio) {
      if (code == kCodePruefungFehler || tagCheckUeberspringen) {
        code = kCodeGesendet;
      } else {
        common::LogSchreiben("start...TagCheck->Video->" + InAnfuehrung(strDatei));
        std::string ausgabe;
        std::string fehler;
        common::KonverterAbfragen(e.app, datei, common::KonverterCheck2, ausgabe, fehler);
        if (!fehler.empty()) {
          sError = fehler;
          pruefFehler = fehler;
          code = kCodePruefungFehler;
          common::LogSchreiben("Error in ThumbNailErstellen->TagCheck->Video->" + InAnfuehrung(strDatei) + sError +
                               DateiText(common::KonverterLogDatei()));
        }
      }
      // A failed check is reported by its code; without a thumbnail the
      // step still counts as done, as the transfer run expects.
      bImage = e.ThumbnailSpeichern;
      if (bImage) bGrafik = false;
    } else {
      bImage = e.ThumbnailSpeichern;
    }

    if (!bImage) return true;

    std::int32_t sekunde = 0;
    std::string fehler;
    SnapshotErstellen(strDatei, ThumbJpgDatei(), e.ThumbnailHoehe, fehler, sekunde, bGrafik, e.app, warten);
    // A thumbnail made after a refused check keeps the check's reason: it is
    // what the transfer list shows for the job.
    sError = fehler.empty() ? pruefFehler : fehler;
    if (warten.abgebrochen()) return false;
    SnapshotSekunde = sekunde;
    if (!fehler.empty() && !audio) {
      code = kCodeKonvertierFehler;
      common::LogSchreiben("Error in ThumbNailErstellen->BildAusMPEG->" + InAnfuehrung(strDatei) + sError +
                           DateiText(common::KonverterLogDatei()));
      return false;
    }
    return true;
  } catch (const std::exception& ausnahme) {
    if (sError.empty()) sError = Text(958);
    code = kCodeKonvertierFehler;
    common::LogSchreiben("Error in ThumbNailErstellen->BildToMpeg2(Exception)->" + InAnfuehrung(strDatei) +
                         " Error: " + InAnfuehrung(std::string(ausnahme.what())));
    return false;
  }
}

// ---- worker threads -------------------------------------------------------

TThreadKonvertieren::TThreadKonvertieren(const BildEinstellungen& e) : einstellungen_(e) {}

TThreadKonvertieren::~TThreadKonvertieren() {
  if (thread_.joinable()) thread_.join();
}

void TThreadKonvertieren::Starten() {
  if (thread_.joinable()) return;
  Fertig = false;
  thread_ = std::thread([this] { Execute(); });
}

void TThreadKonvertieren::Execute() {
  try {
    Loeschen(Ziel);
    common::KonvertierProzessId = -1;
    ProzessID = -1;
    const fs::path log = ClipLogDatei(einstellungen_.archivOrdner, ClipNr);
    const WerkzeugErgebnis lauf = WerkzeugAusfuehren(
        einstellungen_.app, "KavroMux", ClipArgumente(Quelle, PlayerTyp, log, Ziel), OhnePump(warten), &ProzessID);
    ExitCode = lauf.exitCode;
    FehlerAusgabe = lauf.fehler;
    Ausgabe = lauf.ausgabe;
  } catch (...) {
    // The caller reads the fields; an exception leaves them as they were.
  }
  Fertig = true;
}

TThreadBildKonvertieren::TThreadBildKonvertieren(const BildEinstellungen& e) : einstellungen_(e) {}

TThreadBildKonvertieren::~TThreadBildKonvertieren() {
  if (thread_.joinable()) thread_.join();
}

void TThreadBildKonvertieren::Starten() {
  if (thread_.joinable()) return;
  Fertig = false;
  thread_ = std::thread([this] { Execute(); });
}

void TThreadBildKonvertieren::Execute() {
  try {
    Fehler = BildToMPEG2(Quelle, Ziel, Woher, Farbe, Frames, FPS, einstellungen_, OhnePump(warten));
  } catch (...) {
    // BildToMPEG2 reports its own failures; nothing else may end the thread.
  }
  Fertig = true;
}

}  // namespace kavro::exchange
