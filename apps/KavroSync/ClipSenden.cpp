#include "apps/KavroSync/ClipSenden.h"

#include "common/GeraetelisteStempel.h"
#include "common/DateiFunktionen.h"
#include "common/Geraeteliste.h"
#include "common/Log.h"
#include "common/PfadTexte.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderLink.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/FormatJob.h"
#include "devicelink/LinkCodes.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"
#include "platform/IniFile.h"
#include "teletext/ZtDef.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace kavro::kavrosync {

namespace fs = std::filesystem;

namespace {

// The result file's lines are German whatever the session speaks: the
// planning program reads them. The window speaks the operator's language.
std::string text(int nr) { return texts::GetTextSprache(nr, texts::kOffsetDeutsch); }
std::string fensterText(int nr) { return texts::GetTextSprache(nr); }

// Sends the link's messages and pumping to the caller's labels for the time of the send.
class Umleitung {
 public:
  explicit Umleitung(devicelink::LinkView* anzeige) { exchange::SM().AnzeigeUmleiten(anzeige); }
  ~Umleitung() { exchange::SM().AnzeigeUmleiten(nullptr); }
  Umleitung(const Umleitung&) = delete;
  Umleitung& operator=(const Umleitung&) = delete;
};

}  // namespace

std::string SendeFehlerText(const std::string& pfad, const std::string& meldung, std::uint8_t code) {
  return "Fehler beim Senden von \"" + pfad + "\" " + meldung + " ErrorCode=" + std::to_string(code) + " (0x" +
         teletext::ByteToHex(code) + ")";
}

ClipSenden::ClipSenden(ClipSendeParameter parameter, AbgleichenSenke& senke, const SyncZeilen& zeilen, fs::path daten,
                       std::function<bool()> beendet)
    : c_(std::move(parameter)), senke_(senke), zeilen_(zeilen), daten_(std::move(daten)), beendet_(std::move(beendet)) {}

void ClipSenden::Ergebnis(const std::string& zeile) const { zeilen_.ZeileInDateiSchreiben(zeile, c_.TimeStamp); }

bool ClipSenden::funcClipSenden() {
  exchange::SitzungsAnzeige& anzeige = senke_.Anzeige();
  // 2. and 3.: without a result file or data folder nothing is written.
  if (c_.TimeStamp.empty()) {
    anzeige.setMessage(fensterText(2445));
    return false;
  }
  std::error_code ec;
  if (!fs::is_directory(daten_, ec)) {
    common::LogSchreiben("Clip send: no data folder " + daten_.string());
    return false;
  }
  // 4. to 7.
  if (c_.IndexIni < 0) {
    anzeige.setMessage(fensterText(2446));
    Ergebnis(text(2446));
    return false;
  }
  if (!fs::is_regular_file(c_.Pfad, ec)) {
    Ergebnis(text(2447) + " \"" + c_.Pfad + "\" " + text(2448));
    return false;
  }
  const std::string name = c_.Name.empty() ? common::LetzterPfadTeil(c_.Pfad) : c_.Name;
  if (c_.ClipNr < 0) {
    Ergebnis(text(2449));
    return false;
  }

  // 8. to 11.: the device of the device list's section IndexIni becomes current.
  common::KavroZustand& z = common::Zustand();
  z.iniKavroDeck = common::GeraetelisteOeffnen(daten_ / "KavroDeck.ini");
  z.iniBenutzer = std::make_shared<platform::IniFile>(daten_ / (common::PcUser() + ".ini"));
  const std::int32_t kundenNr = z.iniKavroDeck->readInteger("Geraet" + std::to_string(c_.IndexIni), "Nr", 0);
  if (kundenNr == 0) {
    Ergebnis(text(2450));
    return false;
  }
  common::GeraeteLaden();
  common::GeraetEinstellungenLaden(c_.IndexIni);
  std::string meldung;
  if (!common::oKavroSetzenPublic(kundenNr, c_.IndexIni, &meldung, false, "")) {
    anzeige.setMessage(meldung);
    Ergebnis(text(2451) + std::to_string(kundenNr));
    return false;
  }

  // 12. and 13.: connect without questions; a device held by another PC is left alone.
  common::KavroGeraet& k = z.oKavro;
  k.Offline = false;
  k.GeraetOeffnen = true;
  anzeige.setMessage(fensterText(2278));
  if (!exchange::VerbindenPublic(true, false, &anzeige, false, false, true) || k.Offline) {
    Ergebnis(text(2452));
    return false;
  }
  // The full session took the device-in-use lock; ending it gives the lock back.
  k.SperreGesetzt = true;
  return Senden(name);
}

bool ClipSenden::Senden(const std::string& name) {
  exchange::SitzungsAnzeige& anzeige = senke_.Anzeige();
  common::KavroGeraet& k = common::Zustand().oKavro;

  // 14. to 16.
  const std::uint64_t groesse = common::GEtFileSizeex(c_.Pfad);
  char mib[32];
  std::snprintf(mib, sizeof mib, "%.2f", static_cast<double>(groesse) / 1024.0 / 1024.0);
  anzeige.setAction(fensterText(852) + name + fensterText(853) + std::to_string(c_.ClipNr) + fensterText(1924) +
                    std::to_string(c_.SubNr) + fensterText(1925) + mib + fensterText(1927));
  devicelink::FormatJob job;
  job.VideoTitle = ClipName(name);
  // The clip by its name: the file the planning program hands over is a
  // work file of its own, whose name tells the operator nothing.
  senke_.PanelCaption(name + fensterText(2453));
  senke_.AbbrechenAktiv(true);

  // 17. The send, with Cancel setting the link's break.
  bool gesendet = false;
  std::string fehler;
  try {
    devicelink::TCoderLink* link = exchange::SM().Verbindung();
    if (!link) throw std::runtime_error("no connection");
    Umleitung umleitung(&anzeige);
    if (beendet_ && beendet_()) {
      // A run told to end while it connected sends nothing: the bulk link the
      // send opens would clear the break, and the clip would go out whole.
      const int code = devicelink::LinkCodes::UserBreak;
      fehler = SendeFehlerText(c_.Pfad, devicelink::udpLinkCodeText(code).value_or(""), code);
      anzeige.setMessage(fehler);
    } else {
      gesendet = devicelink::SendFrmtBig(*link, c_.Pfad, static_cast<std::uint32_t>(c_.ClipNr), &job, c_.SubNr,
                                         static_cast<std::uint8_t>(k.ControlerArt));
      if (!gesendet) {
        fehler = SendeFehlerText(c_.Pfad, anzeige.message(), link->target());
        anzeige.setMessage(fehler);
      }
    }
  } catch (const std::exception& e) {
    gesendet = false;
    fehler = "Fehler beim Senden von \"" + c_.Pfad + "\" " + e.what();
    anzeige.setMessage(fehler);
  }

  // 18. to 20.
  senke_.AbbrechenAktiv(false);
  exchange::TrennenPublic(&anzeige);
  if (gesendet) {
    anzeige.setMessage(fensterText(2454));
    Ergebnis("ClipSend:OK\r\nSize=" + std::to_string(static_cast<std::uint32_t>(job.KBytes)) +
             "\r\nFrames=" + std::to_string(static_cast<std::uint32_t>(job.Ergebnis)));
  } else {
    anzeige.setMessage(fehler);
    Ergebnis(fehler);
  }
  senke_.PanelCaption("");
  anzeige.setAction("");
  return true;
}

}  // namespace kavro::kavrosync
