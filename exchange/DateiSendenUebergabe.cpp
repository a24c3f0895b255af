// Step 12 of a content send for the newer devices: the clip goes to the
// device through KavroSync's clip-send mode. The session's own connection is
// closed for it, KavroSync connects by itself, sends, and leaves an answer
// file; the per-device INI, which KavroSync's connect exchanges with the
// device, is put back as it was, and the session connects again. The
// transfer window's cancel ends KavroSync (the child this send started, no
// other); there is no time-out, as a large clip may take long.
#include "exchange/DateiSendenUebergabe.h"

#include "common/FirmwareGrenzen.h"
#include "common/Log.h"
#include "common/ProcessRunner.h"
#include "common/Records.h"
#include "common/ZahlenTexte.h"
#include "devicelink/CoderLink.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/LinkCodes.h"
#include "exchange/ClipName.h"
#include "exchange/DateiSendenLauf.h"
#include "exchange/PlanZustand.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"

#include <unistd.h>

#include <atomic>
#include <ctime>
#include <thread>

namespace fs = std::filesystem;

namespace kavro::exchange {

using E = TDateiUebertragenError;

bool UebergabeNutzen(std::int32_t devCode, const fs::path& app) {
  return common::IstNeuesGeraet(devCode) && platform::findProgram("KavroSync", app).has_value();
}

std::vector<std::string> UebergabeArgumente(const UebergabeAuftrag& a) {
  std::vector<std::string> argumente = {"SendClip=1",
                                        "Schliessen=1",
                                        "TimeStamp=" + a.antwortDatei.string(),
                                        "IndexIni=" + std::to_string(a.indexIni),
                                        "Pfad=" + a.datei,
                                        "ClipNr=" + std::to_string(a.clipNr),
                                        "SubNr=" + std::to_string(a.dateiNr),
                                        "Name=" + a.name};
  if (a.elternFenster != 0) argumente.push_back("Eltern=" + std::to_string(a.elternFenster));
  return argumente;
}

UebergabeAntwort UebergabeAntwortAuswerten(const std::optional<std::string>& inhalt) {
  UebergabeAntwort a;
  if (!inhalt) {
    a.text = kUebergabeOhneErgebnis;
    return a;
  }
  std::string text = *inhalt;
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  // The line's date, customer number and KavroSync's version tell the
  // operator nothing: the reason starts after the version.
  if (const auto version = text.find(" Version: "); version != std::string::npos) {
    const auto nachVersion = text.find(' ', version + 10);
    if (nachVersion != std::string::npos) text.erase(0, nachVersion + 1);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  a.text = text;
  if (text.find("ClipSend:OK") != std::string::npos) {
    a.code = E::Gesendet;
    a.groesse = static_cast<std::int64_t>(std::max(0.0, common::ZahlNachText(text, "Size=")));
    a.frames = static_cast<std::int32_t>(std::max(0.0, common::ZahlNachText(text, "Frames=")));
    return a;
  }
  if (text.find("ErrorCode=") == std::string::npos) {
    a.text = kUebergabeOhneErgebnis;
    return a;
  }
  const double zahl = common::ZahlNachText(text, "ErrorCode=");
  std::int32_t code = zahl < 0 ? -1 : static_cast<std::int32_t>(zahl);
  // A send the operator broke off in KavroSync ends with link error 1092
  // and device code 0.
  if (code == 0 && common::ZahlNachText(text, "Error: ") == 1092) code = 255;
  a.geraeteCode = code;
  switch (code) {
    case 255: a.code = E::Abgebrochen; break;
    case 15: a.code = E::Geraetecode15; break;
    case 0:
    case 19:
    case 143:
    case 254: a.code = E::Zeitueberschreitung; break;
    default: a.code = E::Fehler; break;
  }
  return a;
}

fs::path UebergabeAntwortDatei() {
  static std::atomic<unsigned> zaehler{0};
  const std::time_t jetzt = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&jetzt, &t);
  char stempel[32];
  std::strftime(stempel, sizeof stempel, "%Y_%m_%d %H%M%S", &t);
  return platform::privateWorkDir() /
         (std::string(stempel) + "_" + std::to_string(::getpid()) + "_" + std::to_string(++zaehler) + ".txt");
}

namespace {

constexpr std::chrono::milliseconds kAbfrage{200};

std::optional<std::string> AntwortHolen(const fs::path& datei) {
  std::error_code ec;
  if (!fs::is_regular_file(datei, ec)) return std::nullopt;
  auto inhalt = platform::readFile(datei);
  fs::remove(datei, ec);
  if (!inhalt) return std::nullopt;
  return inhalt.value();
}

// The session after the hand-off: after a device timeout a plain connect
// (the device may still be busy with the broken transfer), else the full one.
bool WiederVerbinden(SendeLauf& lauf, const std::optional<std::int32_t>& geraeteCode) {
  if (geraeteCode && *geraeteCode == devicelink::LinkCodes::TimeOut) {
    lauf.warten(std::chrono::milliseconds(1000));
    const common::KavroGeraet& k = common::Zustand().oKavro;
    VerbindungsHalter halter;
    std::uint8_t code = 0;
    SM_Connect(k.ipAdresse, k.TimeOut, k.KundenNr, halter, code, k.Port, &lauf.anzeige);
    return SM_Connected();
  }
  return VerbindenPublic(false, false, &lauf.anzeige) && SM_Connected();
}

}  // namespace

bool UebergabeSenden(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  common::KavroZustand& z = common::Zustand();
  SendeStatus& s = DateiSendenStatus();
  s.GeraetSendetGerade = true;

  TrennenPublic(&lauf.anzeige);
  lauf.warten(std::chrono::milliseconds(2000));

  // KavroSync's connect fetches the per-device INI from the device; this
  // program's own state of it is what counts afterwards.
  std::optional<std::string> iniText;
  if (z.iniGeraeteNr) {
    std::error_code ec;
    if (fs::is_regular_file(z.iniGeraeteNr->path(), ec))
      if (auto t = platform::readFile(z.iniGeraeteNr->path())) iniText = t.value();
  }

  UebergabeAuftrag auftrag;
  auftrag.antwortDatei = UebergabeAntwortDatei();
  auftrag.indexIni = z.oKavro.oGeraet.Sektion;
  auftrag.datei = d.strDatei;
  auftrag.clipNr = lauf.ziel;
  auftrag.dateiNr = lauf.dateiNr;
  auftrag.name = ClipName(d.sName);
  auftrag.elternFenster = Plan().HauptfensterKennung;
  const fs::path programm = platform::findProgram("KavroSync", z.pfad.App).value_or(fs::path("KavroSync"));
  const std::vector<std::string> argumente = UebergabeArgumente(auftrag);
  common::LogSchreiben("DateiSenden->" + common::BefehlszeileText(programm, argumente));

  int pid = 0;
  bool abgebrochen = false;
  if (common::ProzessStarten(programm, argumente, z.pfad.App, pid, true)) {
    s.UebergabeProzessId = pid;
    while (common::ProzessLaeuft(pid)) {
      if (s.DateiSendenAbbruch) {
        platform::endDetached(pid);
        abgebrochen = true;
        // The cancel was meant for this transfer, not for the reconnect.
        devicelink::UserBreak = false;
        break;
      }
      lauf.anzeige.pump();
      std::this_thread::sleep_for(kAbfrage);
    }
    s.UebergabeProzessId = 0;
  }
  lauf.warten(std::chrono::milliseconds(1000));

  if (iniText) {
    auto geschrieben = platform::writeFileAtomic(z.iniGeraeteNr->path(), *iniText);
    if (!geschrieben) {
      AntwortHolen(auftrag.antwortDatei);  // nothing is left behind
      s.GeraetSendetGerade = false;
      lauf.fehler(E::Fehler, "Exception in DateiSenden bei iniGeraeteNr.savefile");
      common::LogSchreiben(d.sError + ": " + geschrieben.error().text);
      return false;
    }
    common::LogSchreiben("DateiSenden->" + z.iniGeraeteNr->path().string() + " restored after the clip send");
  }

  UebergabeAntwort antwort = UebergabeAntwortAuswerten(AntwortHolen(auftrag.antwortDatei));
  if (abgebrochen) {
    antwort = {};
    antwort.code = E::Abgebrochen;
    antwort.text = SendeText(955);
    d.bAbgebrochen = true;
  }
  lauf.anzeige.setMessage(SendeText(1562));
  const std::string dateiText = " \"" + d.strDatei + "\" ";
  if (antwort.code == E::Gesendet) {
    common::LogSchreiben("DateiSenden->KavroSync.exe->successful->Nr. f. Ersetzen: " + std::to_string(lauf.ziel) +
                         " Nr.: " + std::to_string(d.iNummer) + dateiText + antwort.text);
  } else {
    common::LogSchreiben("Error while DateiSenden->KavroSync.exe->" + std::to_string(lauf.ziel) + dateiText +
                         antwort.text);
  }
  if (antwort.geraeteCode == 255) d.bAbgebrochen = true;

  d.ErrorCode = antwort.code;
  if (!WiederVerbinden(lauf, antwort.geraeteCode)) {
    d.ErrorCode = E::KeineVerbindung;
    antwort.text = SendeText(903) + " " + antwort.text;
  }
  s.GeraetSendetGerade = false;
  s.DateiSendenAbbruch = false;

  // A transfer the device broke off may have left part of the format.
  if (antwort.geraeteCode == devicelink::LinkCodes::TimeOut && d.ErrorCode != E::KeineVerbindung)
    GesendetesLoeschen(lauf);
  if (d.ErrorCode != E::KeineVerbindung && SM_Connected() && SM().Verbindung())
    d.iFreierPlatz = devicelink::GetSpace(*SM().Verbindung());
  if (d.ErrorCode != E::Gesendet) {
    d.sError = antwort.text;
    return false;
  }
  d.iGroesse = antwort.groesse;
  d.iFrames = antwort.frames;
  return true;
}

}  // namespace kavro::exchange
