#include "planner/settings/GeraetLeeren.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "common/FirmwareGrenzen.h"
#include "common/GeraeteChecks.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Geraeteliste.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/PlayStatus.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/LeereEPGDatei.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Standardbild.h"
#include "exchange/Uhr.h"
#include "exchange/Verbinden.h"
#include "exchange/VerbindungsMarke.h"
#include "exchange/smTrans.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/GeraeteAktionen.h"
#include "planner/settings/GeraeteTab.h"
#include "planner/settings/Wartung.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace kavro::planner::settings {

namespace {

namespace fs = std::filesystem;
using common::Zustand;
using exchange::Rufen;
using texts::GetTextSprache;

std::function<void(std::chrono::milliseconds)>& pause() {
  static std::function<void(std::chrono::milliseconds)> p;
  return p;
}

void warten(std::chrono::milliseconds ms) {
  if (pause()) {
    pause()(ms);
  } else {
    std::this_thread::sleep_for(ms);
  }
}

// Page count the status reply gives when the device has no teletext.
constexpr std::uint16_t kKeinVideotext = 65535;

// Names of the device files the clearing removes besides content.
bool IstNebendatei(const std::string& zeile) {
  for (const char* teil : {".ini", ".ELG", ".txt", "BG"})
    if (zeile.find(teil) != std::string::npos) return true;
  return false;
}

bool EndetMit(const std::string& name, const std::string& endung) {
  if (name.size() < endung.size()) return false;
  return std::equal(endung.begin(), endung.end(), name.end() - static_cast<std::ptrdiff_t>(endung.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

exchange::SitzungsZugang* Verbunden() {
  exchange::SitzungsZugang* s = exchange::Sitzung();
  return s && s->SM_Connected() ? s : nullptr;
}

bool Loeschen(const std::string& name) {
  exchange::SitzungsZugang* s = Verbunden();
  return s && s->Verbindung() && devicelink::EraseFile(*s->Verbindung(), name);
}

std::int32_t AktuellerIndex(const GeraeteTab& tab) {
  return tab.Auswahl() >= 0 ? tab.Auswahl() : Zustand().oKavro.GeraeteIndex;
}

// The device's INI in the installation's data folder.
fs::path GeraeteIniImDatenOrdner() {
  const common::KavroZustand& z = Zustand();
  return fs::path(z.pfad.Data) / (std::to_string(z.oKavro.KundenNr) + ".ini");
}

// The INI object belongs to the current device (its file is named with the
// device number).
bool EigeneIni(const platform::IniFile& ini) {
  return ini.path().filename() == std::to_string(Zustand().oKavro.KundenNr) + ".ini";
}

// The connection marker the session puts on the device while it is
// connected: the session's own, erased when it disconnects.
bool IstVerbindungsMarke(const std::string& name) {
  return platform::foldCaseUtf8(name) == platform::foldCaseUtf8(exchange::kVerbindungsMarke);
}

// One run of the clearing; the closing steps run however it ends.
class Leeren {
 public:
  Leeren(GeraeteTab& tab, bool verbindungDa, bool xmlSpeichern, const LeerenAnzeige& anzeige)
      : tab_(tab), verbindungDa_(verbindungDa), xmlSpeichern_(xmlSpeichern), anzeige_(anzeige) {}

  std::string Ausfuehren() {
    common::KavroZustand& z = Zustand();
    if (!verbindungDa_) {
      Rufen(Hauptfenster().StatusMessage, "StatusMessage", GetTextSprache(601));
      if (!Rufen(Hauptfenster().Verbinden, "Verbinden", false)) return GetTextSprache(602);
    }
    if (common::GeraetVirtuell()) {
      if (!verbindungDa_) Rufen(Hauptfenster().Trennen, "Trennen");
      return GetTextSprache(603);
    }
    // A connection of its own does not set the device up: its players (each
    // gets a standard picture, a stop script and its key in the new INI)
    // come from its play status, never from a plan closed before.
    if (!verbindungDa_) {
      z.Player.clear();
      exchange::SpielerLesen();
    }
    exchange::PlanZustand& plan = exchange::Plan();
    spielerVorher_ = plan.PlayerNummern;
    spielerAngabenVorher_ = plan.PlayerEinstellungen;
    plan.PlayerNummern.clear();
    plan.PlayerEinstellungen.clear();
    for (const common::RPlayer& p : z.Player) {
      exchange::PlanZustand::PlayerAngaben a;
      a.Nr = p.Nr;
      a.Typ = p.Typ;
      plan.PlayerNummern.push_back(p.Nr);
      plan.PlayerEinstellungen.push_back(a);
    }
    // The standard pictures go through KavroSync, which needs the link for
    // itself: the session connects again afterwards, to the device this
    // connection set up.
    erstverbindungVorher_ = z.oKavro.ErstverbindungHergestellt;
    z.oKavro.ErstverbindungHergestellt = true;
    externVorher_ = plan.ExternerZugriff;
    archivVorher_ = z.pfad.Duplikat;
    plan.bPlanOffen = true;
    plan.bGeraetWirdGeleert = true;
    offen_ = true;
    if (anzeige_.Oeffnen) anzeige_.Oeffnen(GetTextSprache(2189), GetTextSprache(557));
    z.pfad.Duplikat.clear();
    if (const std::int32_t i = AktuellerIndex(tab_); i >= 0) tab_.GeraeteInfoUebernehmen(i);
    std::error_code ec;
    if (!z.pfad.Data_User.empty()) fs::create_directories(z.pfad.Data_User, ec);
    // The device INI in the data folder takes the clip numbers given out
    // meanwhile; it is made anew at the end. Only this device's own INI:
    // one of another device still open would be overwritten and sent here.
    if ((!z.iniGeraeteNr || !EigeneIni(*z.iniGeraeteNr)) && !z.pfad.Data.empty())
      z.iniGeraeteNr = std::make_shared<platform::IniFile>(GeraeteIniImDatenOrdner());

    try {
      Schritte();
    } catch (const std::exception& e) {
      fehler_ = "Error while clear device: " + std::string(e.what());
      common::LogSchreiben(fehler_);
    }
    Abschliessen();
    // The INI the device keeps, as the session's end left it there.
    if (!neueIniDatei_.empty()) {
      if (auto inhalt = platform::readFile(neueIniDatei_); inhalt && !inhalt.value().empty())
        neueIni_ = std::move(inhalt.value());
    }
    return fehler_;
  }

  bool InhaltAngefasst() const { return inhaltAngefasst_; }
  const std::string& NeueIni() const { return neueIni_; }
  std::string NeueIniName() const { return neueIniDatei_.filename().string(); }

 private:
  void Text(int nr) {
    if (anzeige_.Text) anzeige_.Text(GetTextSprache(nr));
  }
  void Fehler(const std::string& text) {
    if (!fehler_.empty()) fehler_ += "\r\n";
    fehler_ += text;
  }

  void Schritte() {
    common::KavroZustand& z = Zustand();
    Text(2190);
    exchange::GeraetespeicherHolen();

    Text(2191);
    const std::optional<std::int32_t> frei = common::FreieClipNrSuchen();
    if (!frei) {
      // Every clip number is taken: there is nowhere to put the standard picture.
      Fehler(GetTextSprache(161) + " 7999" + GetTextSprache(163));
      return;
    }
    z.oKavro.Standardbild = *frei;
    const fs::path bild = fs::path(z.pfad.App) / "Standard.jpg";
    std::error_code ec;
    if (!fs::exists(bild, ec)) {
      Fehler(GetTextSprache(2466) + bild.string() + "\"");
      return;
    }
    StandardbilderSenden(bild);
    Anhalten();
    InhalteLoeschen();
    NebendateienLoeschen();
    Epg();
    Videotext();
    GeraeteIniNeu();
  }

  void StandardbilderSenden(const fs::path& bild) {
    common::KavroZustand& z = Zustand();
    for (common::RPlayer& p : z.Player) {
      const std::optional<std::int32_t> nr = common::FreieClipNrSuchen();
      const std::int32_t gesendet = nr ? exchange::SpielerStandardbildSenden(p.Nr, bild.string(), *nr) : 0;
      p.Standardbild = gesendet;
      if (gesendet == 0) {
        Fehler(GetTextSprache(633) + " " + std::to_string(p.Nr) + " " + GetTextSprache(634));
        continue;
      }
      // The next search must not offer this number again.
      common::GEraetNrIniWriteInteger("KavroDeck", "ClipNrLetzte", gesendet);
      if (std::none_of(z.Geraetespeicher.begin(), z.Geraetespeicher.end(),
                       [&](const common::DatenArray& d) { return d.Nr == gesendet; })) {
        common::DatenArray eintrag;
        eintrag.Nr = gesendet;
        eintrag.BildNr = gesendet;
        eintrag.Name = exchange::StandardbildName(p.Nr);
        z.Geraetespeicher.push_back(eintrag);
      }
    }
  }

  void Anhalten() {
    Text(2192);
    exchange::PlanZustand& plan = exchange::Plan();
    std::string instant = "#INSTANT /N";
    if (common::FirmwareAb(common::FirmwareVersion().FwAudio)) instant += " /U0";
    if (common::FirmwareAb(common::FirmwareVersion().FwLogo) && Zustand().iniGeraeteNr &&
        !Zustand().iniGeraeteNr->readString("Encoder", "PlayerLogo").empty())
      plan.LogosVerfuegbar = false;
    plan.ExternerZugriff = false;
    if (!Rufen(Hauptfenster().SendeListeErstellen, "SendeListeErstellen", false, instant)) Fehler(GetTextSprache(635));
    warten(std::chrono::milliseconds(1000));
  }

  void InhalteLoeschen() {
    Text(2193);
    inhaltAngefasst_ = true;
    const common::PDatenArray liste = Zustand().Geraetespeicher;
    exchange::PlanDienste& dienste = exchange::Dienste();
    for (const common::DatenArray& d : liste) {
      if (common::IstStandardbild(d.Nr)) continue;
      bool abgebrochen = false;
      if (Rufen(dienste.DateiLoeschenAusGeraetespeicher, "DateiLoeschenAusGeraetespeicher", false, d.Nr, abgebrochen)) {
        bool imPlan = false;
        std::vector<std::int32_t> bloecke;
        Rufen(dienste.DateiAusKatalogLoeschen, "DateiAusKatalogLoeschen", false, d.Nr, imPlan, bloecke);
      } else {
        Fehler(d.Name + GetTextSprache(1512));
      }
      if (abgebrochen) break;
    }
    // The catalogue saves its tables with each deletion; the flag only
    // matters to callers that hold several operations together.
    (void)xmlSpeichern_;
  }

  void NebendateienLoeschen() {
    Text(2196);
    exchange::SitzungsZugang* s = Verbunden();
    if (!s) return;
    // The list as the device holds it now: a kept one may be another
    // device's (a plan closed before) or name files erased since.
    s->SM_GetFileList(255);
    const std::vector<std::string> zeilen = s->Verzeichnis() ? *s->Verzeichnis() : std::vector<std::string>{};
    for (const std::string& zeile : zeilen) {
      if (!IstNebendatei(zeile)) continue;
      const std::string name = exchange::SM_FileNameFromListLine(zeile);
      if (name.empty() || IstVerbindungsMarke(name) || !s->SM_FileExists(name)) continue;
      if (!Loeschen(name)) Fehler(GetTextSprache(672) + " " + name);
    }
  }

  void Epg() {
    common::KavroZustand& z = Zustand();
    exchange::SitzungsZugang* s = Verbunden();
    if (z.oKavro.ControlerArt == 14) {
      Text(2197);
      const fs::path datei = fs::path(z.pfad.Data_User) / exchange::kLeereEPGName;
      const auto geschrieben =
          exchange::LeereEPGSchreiben(datei, z.oKavro.KundenNr, static_cast<std::int32_t>(z.Player.size()),
                                      exchange::UhrJetzt(), GetTextSprache(890));
      if (geschrieben && s && s->SM_SendFile(datei, exchange::kLeereEPGName, nullptr, false)) {
        if (!(s->Verbindung() && devicelink::ReloadEpg(*s->Verbindung()))) Fehler(GetTextSprache(673));
      } else {
        Fehler(GetTextSprache(674) + " " + datei.string());
      }
    } else if (z.oKavro.ControlerArt == 12 && s) {
      if (s->SM_FileExists("@epg_data.csv") && !Loeschen("@epg_Data.csv")) Fehler(GetTextSprache(676));
      if (s->SM_FileExists("@epg.act") && !Loeschen("@epg.act")) Fehler(GetTextSprache(677));
    }
  }

  void Videotext() {
    common::KavroZustand& z = Zustand();
    exchange::SitzungsZugang* s = Verbunden();
    std::vector<std::uint8_t> antwort;
    if (!s || !s->SM_Status(antwort)) return;
    const std::optional<devicelink::RPlayStatus> status = devicelink::readPlayStatus(antwort, 1);
    if (!status) return;
    if (status->SeitenAnzahl == kKeinVideotext) return;
    Text(2198);
    const fs::path seiten = z.pfad.KavroPage;
    const std::optional<fs::path> vorlage = platform::findNoCase(z.pfad.App, "LEERZTW.ZT");
    if (!vorlage) {
      Fehler(GetTextSprache(674) + " LEERZTW.ZT");
      return;
    }
    const std::string nr = std::to_string(z.oKavro.KundenNr);
    std::string name = nr;
    for (int n = 1; platform::findNoCase(seiten, name + ".ztw"); ++n) name = nr + "_" + std::to_string(n);
    const fs::path seite = seiten / (name + ".ZTW");
    std::error_code ec;
    fs::create_directories(seiten, ec);
    fs::copy_file(*vorlage, seite, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      Fehler(GetTextSprache(674) + " " + seite.string());
      return;
    }
    const fs::path iniDatei = fs::path(z.pfad.DataGeraet) / (nr + ".ini");
    const bool iniVorher = fs::exists(iniDatei, ec);
    fs::create_directories(iniDatei.parent_path(), ec);
    const auto alt = z.iniGeraeteNrKavroPage;
    z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(iniDatei);
    common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "\"" + name + "\"");
    std::string fehler;
    if (!Rufen(exchange::Dienste().VideoTExtERstellen, "VideoTExtERstellen", false, fehler))
      Fehler(fehler.empty() ? GetTextSprache(674) + " " + name : fehler);
    common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "");
    z.iniGeraeteNrKavroPage = alt;
    if (!iniVorher) fs::remove(iniDatei, ec);
    fs::remove(seite, ec);
  }

  void GeraeteIniNeu() {
    common::KavroZustand& z = Zustand();
    const fs::path datei = z.iniGeraeteNr ? z.iniGeraeteNr->path() : GeraeteIniImDatenOrdner();
    std::error_code ec;
    fs::remove(datei, ec);
    // Created empty first: the upload needs the file even when no key is
    // written to it.
    fs::create_directories(datei.parent_path(), ec);
    std::ofstream(datei, std::ios::binary | std::ios::trunc).flush();
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(datei);
    for (common::RPlayer& p : z.Player) {
      common::GEraetNrIniWriteInteger("KavroDeck", "Standardbild" + common::PlayerSuffix(p.Nr), p.Standardbild);
      // The players take what the new INI stands for (its bit rate and
      // default block start are the missing keys' defaults): the end of the
      // session then writes nothing else into it.
      common::PlayerEinstellungenLesen(*z.iniGeraeteNr, p);
    }
    // A device left without its INI is not initialised: the operator is told.
    if (!common::GeraeteNrIniSenden(true))
      Fehler(GetTextSprache(674) + " " + datei.filename().string());
    else
      neueIniDatei_ = datei;
  }

  void Abschliessen() {
    if (!offen_) return;
    common::KavroZustand& z = Zustand();
    exchange::PlanZustand& plan = exchange::Plan();
    if (!verbindungDa_) Rufen(Hauptfenster().Trennen, "Trennen");
    z.pfad.Duplikat = archivVorher_;
    z.oKavro.ErstverbindungHergestellt = erstverbindungVorher_;
    plan.bPlanOffen = false;
    plan.ExternerZugriff = externVorher_;
    plan.PlayerNummern = spielerVorher_;
    plan.PlayerEinstellungen = spielerAngabenVorher_;
    Rufen(Hauptfenster().DatenHolenFreigeben, "DatenHolenFreigeben");
    if (anzeige_.Schliessen) anzeige_.Schliessen();
  }

  GeraeteTab& tab_;
  bool verbindungDa_;
  bool xmlSpeichern_;
  const LeerenAnzeige& anzeige_;
  std::string fehler_;
  bool offen_ = false;
  bool inhaltAngefasst_ = false;
  bool externVorher_ = false;
  bool erstverbindungVorher_ = false;
  std::string archivVorher_;
  std::filesystem::path neueIniDatei_;
  std::string neueIni_;
  std::vector<std::int32_t> spielerVorher_;
  std::vector<exchange::PlanZustand::PlayerAngaben> spielerAngabenVorher_;
};

}  // namespace

void LeerenPauseSetzen(std::function<void(std::chrono::milliseconds)> p) { pause() = std::move(p); }

LeerenErgebnis GeraetLeerenLauf(GeraeteTab& tab, bool bVerbindungDa, bool bXMLSpeichern,
                                const LeerenAnzeige& anzeige) {
  Leeren lauf(tab, bVerbindungDa, bXMLSpeichern, anzeige);
  LeerenErgebnis e;
  e.Fehler = lauf.Ausfuehren();
  e.InhaltAngefasst = lauf.InhaltAngefasst();
  e.NeueIni = lauf.NeueIni();
  e.NeueIniName = lauf.NeueIniName();
  return e;
}

std::string GeraetLeeren(GeraeteTab& tab, bool bVerbindungDa, bool bXMLSpeichern, const LeerenAnzeige& anzeige) {
  return GeraetLeerenLauf(tab, bVerbindungDa, bXMLSpeichern, anzeige).Fehler;
}

std::int32_t SteuerDatenLoeschen(GeraeteTab& tab, bool bXML, bool bZTW) {
  exchange::PlanZustand& plan = exchange::Plan();
  const bool planOffen = plan.bPlanOffen;
  if (AuswahlVirtuell(tab)) return 0;
  if (tab.Auswahl() >= 0) Rufen(Hauptfenster().GeraeteAuswahlSetzen, "GeraeteAuswahlSetzen", tab.Auswahl());
  Rufen(Hauptfenster().StatusMessage, "StatusMessage", GetTextSprache(678));
  std::int32_t anzahl = 0;
  // With a plan open, its own session connects again, as the device tab's
  // actions do.
  if (!AktionVerbinden(planOffen)) {
    plan.bPlanOffen = planOffen;
    return 0;
  }
  if (exchange::SitzungsZugang* s = Verbunden()) {
    s->SM_GetFileList(255);
    const std::vector<std::string> zeilen = s->Verzeichnis() ? *s->Verzeichnis() : std::vector<std::string>{};
    for (const auto& [an, endung] : {std::pair{bXML, std::string(".xml")}, std::pair{bZTW, std::string(".ztw")}}) {
      if (!an) continue;
      for (const std::string& zeile : zeilen) {
        if (!Verbunden() || !EndetMit(zeile, endung)) continue;
        if (Loeschen(exchange::SM_FileNameFromListLine(zeile))) ++anzahl;
      }
    }
    if (Verbunden()) Verbunden()->SM_GetFileList(255);
  }
  Rufen(Hauptfenster().Trennen, "Trennen");
  if (!planOffen) Rufen(Hauptfenster().oKavroZuruecksetzen, "oKavroZuruecksetzen");
  plan.bPlanOffen = planOffen;
  return anzahl;
}

void AlteVerbindungWiederherstellen(std::int32_t i) {
  Rufen(Hauptfenster().GeraeteAuswahlSetzen, "GeraeteAuswahlSetzen", i);
  Rufen(Hauptfenster().StatusMessage, "StatusMessage", GetTextSprache(551));
  const bool verbunden = Rufen(Hauptfenster().Verbinden, "Verbinden", false);
  if (verbunden) exchange::Plan().bPlanOffen = true;
  Rufen(Hauptfenster().MenuesFreigeben, "MenuesFreigeben", exchange::Plan().bPlanOffen);
}

}  // namespace kavro::planner::settings
