#include "apps/KavroSync/MasterAbgleich.h"

#include "apps/KavroSync/AbgleichenLauf.h"
#include "apps/KavroSync/SchreibFehler.h"
#include "common/DataSets.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Geraeteliste.h"
#include "common/Inhaltsformate.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderLink.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace kavro::kavrosync {

namespace fs = std::filesystem;
using texts::GetTextSprache;

namespace {

// "nicht getaggt - Tag wäre:": a check or count names the code an untagged
// clip would get without writing it.
constexpr int kTextNichtGetaggt = 8931;

std::string zahl(std::int64_t n) { return std::to_string(n); }

bool beginntMitArchiv(const std::string& schluessel) {
  static const std::string kArchiv = "archiv";
  if (schluessel.size() < kArchiv.size()) return false;
  for (std::size_t i = 0; i < kArchiv.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(schluessel[i])) != kArchiv[i]) return false;
  }
  return true;
}

// The archive folder's date as "yyyymmdd hhnnss" (local time).
std::string OrdnerDatum(const fs::path& ordner) {
  std::error_code ec;
  const auto zeit = fs::last_write_time(ordner, ec);
  if (ec) return {};
  const auto sys = std::chrono::file_clock::to_sys(zeit);
  const std::time_t t = std::chrono::system_clock::to_time_t(sys);
  std::tm lokal{};
  localtime_r(&t, &lokal);
  char puffer[32];
  std::strftime(puffer, sizeof puffer, "%Y%m%d %H%M%S", &lokal);
  return puffer;
}

// The device's file list takes the archive's element (in place of the one
// with its number, or appended).
void LogoEintragen(const common::DatenArray& element) {
  common::PDatenArray& liste = common::Zustand().GeraeteDateien;
  auto gleich = std::find_if(liste.begin(), liste.end(),
                             [&](const common::DatenArray& d) { return d.BildNr == element.BildNr; });
  if (gleich != liste.end()) {
    *gleich = element;
  } else {
    liste.push_back(element);
  }
}

void ListeLaden(const fs::path& datei, common::PDatenArray& ziel) {
  ziel.clear();
  common::GeraetespeicherDateiInArray(datei, ziel);
}

}  // namespace

std::optional<std::string> ArchivSchluessel(const std::vector<std::pair<std::string, std::string>>& eintraege,
                                            const std::string& s) {
  std::int32_t hoechste = 0;
  for (const auto& [schluessel, wert] : eintraege) {
    if (!beginntMitArchiv(schluessel)) continue;
    if (wert == s) return std::nullopt;
    std::int32_t nr = 0;
    if (!GanzeZahl(std::string_view(schluessel).substr(6), nr)) nr = 0;
    hoechste = std::max(hoechste, nr);
  }
  return "Archiv" + zahl(hoechste + 1);
}

MasterAbgleich::MasterAbgleich(MasterDienste dienste) : dienste_(std::move(dienste)) {}

MasterAbgleich::~MasterAbgleich() {
  if (form_ && common::DatenForm() == form_.get()) common::DatenFormSetzen(nullptr);
}

void MasterAbgleich::Verdrahten(AbgleichPhasen& phasen) {
  phasen.MasterAbgleichen = [this](AbgleichenLauf& lauf, TMasterAbgleichWas was, std::int32_t& code) {
    return MasterAbgleichen(lauf, was, code);
  };
  phasen.MasterAbgleichPruefen = [this](AbgleichenLauf& lauf) { return MasterAbgleichPruefen(lauf); };
  phasen.btnMasterabgleichClick = [this](AbgleichenLauf& lauf) { btnMasterabgleichClick(lauf); };
}

bool MasterAbgleich::GeraetSetzen(AbgleichenLauf& lauf, int fehlerText, std::string& meldung) {
  common::KavroZustand& z = common::Zustand();
  const LaufEinstellungen& e = lauf.Einstellungen();
  // The run's archive stands, whatever the device list names as the device's.
  const std::string duplikat = z.pfad.Duplikat;
  const std::string duplikatData = z.pfad.Duplikat_Data;
  z.oKavro.Abgleichmodus = true;
  const bool ok = common::oKavroSetzenPublic(e.iMaster, e.IndexMaster, &meldung, false, duplikat);
  z.pfad.Duplikat = duplikat;
  z.pfad.Duplikat_Data = duplikatData;
  if (!ok) {
    z.oKavro.Abgleichmodus = false;
    lauf.Zeilen().TextSchreibenCaption(GetTextSprache(fehlerText) + meldung);
    return false;
  }
  if (z.oKavro.GeraeteIndex >= 0 && static_cast<std::size_t>(z.oKavro.GeraeteIndex) < z.oGeraete.size()) {
    common::GeraetEinstellungenLaden(z.oGeraete[static_cast<std::size_t>(z.oKavro.GeraeteIndex)].Sektion);
  }
  z.oKavro.Abgleichmodus = true;
  return true;
}

bool MasterAbgleich::DatenLaden(AbgleichenLauf& /*lauf*/) {
  common::TDataSets* form = common::DatenForm();
  if (!form) {
    form_ = std::make_unique<common::TDataSets>(common::Zustand().pfad.Data_User);
    common::DatenFormSetzen(form_.get());
    form = form_.get();
  }
  form->DataSetDateinamenSetzen(common::Zustand().pfad.Data_User);
  return form->DataSetLaden(true);
}

std::int64_t MasterAbgleich::TagSicherstellen(const fs::path& datei, std::int64_t erwartet) {
  std::int64_t tag = dienste_.TagLesen ? dienste_.TagLesen(datei) : 0;
  if (tag == 0 && dienste_.TagSchreiben && dienste_.TagSchreiben(datei, erwartet)) tag = dienste_.TagLesen(datei);
  return tag;
}

bool MasterAbgleich::ArchivRegistrieren(AbgleichenLauf& lauf) {
  common::KavroZustand& z = common::Zustand();
  if (!z.iniGeraeteNr) return true;
  const platform::IniFile archiv(fs::path(z.pfad.Duplikat_Data) / "Archiv.ini");
  std::string s = archiv.readString("Archiv", "ArchivErstellt", "");
  if (s.empty()) s = OrdnerDatum(z.pfad.Duplikat);
  std::vector<std::pair<std::string, std::string>> eintraege;
  for (const std::string& schluessel : z.iniGeraeteNr->readSection("Archiv")) {
    eintraege.emplace_back(schluessel, z.iniGeraeteNr->readString("Archiv", schluessel, ""));
  }
  const auto neu = ArchivSchluessel(eintraege, s);
  if (neu) common::GEraetNrIniWritestring("Archiv", *neu, s);
  const std::string letztesArchiv = z.iniGeraeteNr->readString("Archiv", "LastArchiv", "");
  const bool hatteLetztes = z.iniGeraeteNr->valueExists("Archiv", "LastArchiv");
  common::GEraetNrIniWritestring("Archiv", "LastArchiv", s);
  // The registration the archive could not take leaves the device's INI:
  // a later send of it would register an archive that does not hold it.
  auto zuruecknehmen = [&] {
    if (neu) (void)z.iniGeraeteNr->deleteKey("Archiv", *neu);
    if (hatteLetztes) {
      common::GEraetNrIniWritestring("Archiv", "LastArchiv", letztesArchiv);
    } else {
      (void)z.iniGeraeteNr->deleteKey("Archiv", "LastArchiv");
    }
  };
  // Only an INI that took the registration goes to the device and into the
  // archive: one the disk refused would replace theirs with less.
  const fs::path ini = z.iniGeraeteNr->path();
  const auto inhalt = platform::readFile(ini);
  const platform::IniDocument doc = platform::IniDocument::parse(inhalt.valueOr(std::string()));
  const std::string* steht = doc.find("Archiv", "LastArchiv");
  if (!steht || *steht != s) {
    lauf.SchreibFehlerMelden(ini, OrdnerNichtBeschreibbar(ini.parent_path())
                                      .value_or(inhalt ? std::string("[Archiv] LastArchiv missing")
                                                       : inhalt.error().text));
    return false;
  }
  // The archive's copy is the device's INI for a slave reconcile: it is
  // written first, and an INI the archive could not take does not go to the
  // device either, so the two registrations agree.
  std::error_code ec;
  if (!z.pfad.Duplikat.empty() && fs::is_directory(z.pfad.Duplikat_Data, ec) && !z.oKavro.ArchivGesperrt &&
      !z.oKavro.Offline) {
    const fs::path kopie = fs::path(z.pfad.Duplikat_Data) / ini.filename();
    const auto gesendetesInhalt = platform::readFile(ini);
    if (gesendetesInhalt && platform::readFile(kopie).valueOr(std::string()) != *gesendetesInhalt) {
      if (auto kopiert = platform::writeFileAtomic(kopie, *gesendetesInhalt); !kopiert) {
        lauf.SchreibFehlerMelden(kopie, kopiert.error().text);
        zuruecknehmen();
        return false;
      }
    }
  }
  return common::GeraeteNrIniSenden(false);
}

std::int32_t MasterAbgleich::Hochladen(AbgleichenLauf& lauf, std::int32_t code, bool virtuell) {
  common::KavroZustand& z = common::Zustand();
  const SyncZeilen& zeilen = lauf.Zeilen();
  exchange::SitzungsAnzeige& anzeige = lauf.Senke().Anzeige();
  bool alles = true;
  if (!lauf.StopGefragt() && dienste_.RedaktionsDatenSenden && !dienste_.RedaktionsDatenSenden(true, true)) {
    common::LogSchreiben("Editorial data could not be saved or sent completely");
    zeilen.TextSchreibenCaption(GetTextSprache(2276) + zahl(z.oKavro.KundenNr));
    alles = false;
  }
  if (!lauf.StopGefragt() && !ArchivRegistrieren(lauf)) {
    zeilen.TextSchreibenCaption(zahl(z.oKavro.KundenNr) + ".ini " + GetTextSprache(2110));
    alles = false;
  }
  if (!lauf.StopGefragt() && !virtuell) {
    const fs::path dateien = fs::path(z.pfad.Data_User) / common::GeraeteDateienDatei;
    if (!exchange::SM_SendFile(dateien, std::string(common::GeraeteDateienDatei), &anzeige, false)) {
      zeilen.TextSchreibenCaption(dateien.string() + " " + GetTextSprache(2110));
      alles = false;
    }
  }
  // The master device's own list goes beside the archive's, as the planning
  // program puts it there after its sends: the sizes in it are in the
  // device's form, by which a slave reconcile judges its copies.
  if (!lauf.StopGefragt() && exchange::SM_Connected() && !lauf.Einstellungen().bGeraetespeicherAusArchiv) {
    const fs::path liste = fs::path(z.pfad.Duplikat_Data) / common::GeraetespeicherDatei;
    if (auto geschrieben = common::GeraetespeicherDateiSchreiben(liste, z.Geraetespeicher); !geschrieben) {
      lauf.SchreibFehlerMelden(liste, geschrieben.error().text);
      alles = false;
    }
  }
  // A stop during the uploads is the run's outcome; a device that stopped
  // answering is a lost link; an upload it refused is one more failed
  // action. Either way the device does not hold what the run reports.
  if (lauf.StopGefragt()) return texts::kFehlerBenutzerAbbruch;
  if (alles) return code;
  // Whether the device still answers: a device gone silent leaves the
  // session open until its next question.
  std::vector<std::uint8_t> antwort;
  if (!virtuell && !(exchange::SM_Connected() && exchange::SM_Status(antwort))) {
    zeilen.TextSchreibenCaption(texts::GetError(texts::kFehlerVerbindungUnterbrochen));
    return texts::kFehlerVerbindungUnterbrochen;
  }
  return code == texts::kMasterGeaendertPlan || code == texts::kMasterGeaendertPlanFehler
             ? texts::kMasterGeaendertPlanFehler
             : texts::kMasterGeaendertFehler;
}

void MasterAbgleich::Beenden(AbgleichenLauf& lauf) {
  common::KavroGeraet& k = common::Zustand().oKavro;
  k.Abgleichmodus = false;
  k.Schreibschutz = false;
  exchange::Plan().SlaveAbgleichAusArchiv = false;
  exchange::SitzungsAnzeige& anzeige = lauf.Senke().Anzeige();
  anzeige.setAction("");
  anzeige.setMessage("");
  anzeige.setGaugePos(0);
  lauf.Senke().AbgleichAbbrechenAktiv(false);
}

bool MasterAbgleich::MasterAbgleichen(AbgleichenLauf& lauf, TMasterAbgleichWas iWas, std::int32_t& iExitCode) {
  iExitCode = -1;
  common::KavroZustand& z = common::Zustand();
  common::KavroGeraet& k = z.oKavro;
  const LaufEinstellungen& e = lauf.Einstellungen();
  const SyncZeilen& zeilen = lauf.Zeilen();
  AbgleichenSenke& senke = lauf.Senke();
  exchange::SitzungsAnzeige& anzeige = senke.Anzeige();
  const bool ausfuehren = iWas == TMasterAbgleichWas::mawAbgleichen;
  const bool anzahl = iWas == TMasterAbgleichWas::mawAnzahl;

  // 1.
  lauf.bAbbrechen = false;
  devicelink::UserBreak = false;
  std::int32_t code = 0;
  lauf.ExitCodeSetzen(0);
  const auto ende = [&](std::int32_t c) {
    lauf.ExitCodeSetzen(c);
    iExitCode = c;
  };
  // A stop before the clip loop ends the pass at once: nothing more is
  // fetched from or sent to the device.
  const auto gestoppt = [&] {
    if (!lauf.StopGefragt()) return false;
    exchange::TrennenPublic(&anzeige);
    ende(texts::kFehlerBenutzerAbbruch);
    Beenden(lauf);
    return true;
  };

  // 2. The pass works in a folder of the master's own.
  if (dataUserBasis_.empty()) dataUserBasis_ = z.pfad.Data_User;
  z.pfad.Data_User = (fs::path(dataUserBasis_) / zahl(e.iMaster)).string();
  std::error_code ec;
  fs::create_directories(z.pfad.Data_User, ec);
  common::LogSchreiben(z.pfad.Data_User + " created");

  // 3.
  std::string meldung;
  if (!GeraetSetzen(lauf, 2038, meldung)) {
    ende(texts::kFehlerBeimSenden);
    Beenden(lauf);
    return false;
  }
  if (gestoppt()) return true;

  // 4. Check and count only read: the session's write protection keeps the
  // device INI, the device-in-use lock and the marker untouched.
  k.Schreibschutz = !ausfuehren;
  k.GeraetOeffnen = true;
  anzeige.setMessage(GetTextSprache(1466));
  // A device that cannot be reached leaves the session offline; only a
  // device configured to work without one may go on offline.
  const bool virtuell = k.oGeraet.OfflineArbeiten;
  // VerbindungErzwingen=1 takes the master over when another session holds it.
  k.VerbindungErzwungen = e.bVerbindungErzwingen;
  const bool verbunden = exchange::VerbindenPublic(true, false, &anzeige, false, true, true);
  if (gestoppt()) return true;  // a connect the stop broke off is the stop's outcome
  if (!verbunden || (!exchange::SM_Connected() && !virtuell)) {
    const std::string grund = anzeige.message();
    exchange::TrennenPublic(&anzeige);
    ende(texts::kFehlerKeineVerbindung);
    zeilen.TextSchreibenCaption(GetTextSprache(2039) + grund);
    Beenden(lauf);
    return false;
  }
  if (ausfuehren) k.SperreGesetzt = true;  // ending the session gives the lock back
  // The content send connects anew after a device time-out only to a device
  // the run has reached once.
  if (exchange::SM_Connected()) k.ErstverbindungHergestellt = true;

  // 5. Both memory lists.
  exchange::Plan().SlaveAbgleichAusArchiv = e.bGeraetespeicherAusArchiv;
  ListeLaden(fs::path(z.pfad.Duplikat_Data) / common::GeraetespeicherArchivDatei, z.ArchivSpeicher);
  const bool listeGeholt = exchange::GeraetespeicherHolen(&anzeige);
  // A list the stop broke off is no list the device broke off.
  if (gestoppt()) return true;
  if (!listeGeholt && exchange::SM_Connected()) {
    // The device broke off its list: judged against part of it, clips it
    // holds would count as missing and be sent again.
    zeilen.TextSchreibenCaption(GetTextSprache(641) + " " + anzeige.message());
    exchange::TrennenPublic(&anzeige);
    ende(texts::kFehlerVerbindungUnterbrochen);
    zeilen.TextSchreibenCaption(texts::GetError(texts::kFehlerVerbindungUnterbrochen));
    Beenden(lauf);
    return false;
  }
  zeilen.TextSchreibenProtokoll(GetTextSprache(2040) + zahl(static_cast<std::int64_t>(z.ArchivSpeicher.size())));
  zeilen.TextSchreibenProtokoll(GetTextSprache(2280) + " " + zahl(static_cast<std::int64_t>(z.Geraetespeicher.size())));

  // 6. The editorial data of the archive.
  if (!DatenLaden(lauf)) {
    // A run folder that could not take a table: its name and the reason,
    // so a full disk is not taken for an archive without tables.
    if (auto fehlt = ArchivKopieFehlt(z.pfad.Duplikat_Data, z.pfad.Data_User)) {
      lauf.SchreibFehlerMelden(fehlt->datei, fehlt->grund);
    }
    ende(texts::kFehlerRedaktionsdatenLaden);
    zeilen.TextSchreibenCaption(texts::GetError(texts::kFehlerRedaktionsdatenLaden));
    exchange::TrennenPublic(&anzeige);
    Beenden(lauf);
    return false;
  }
  zeilen.TextSchreibenProtokoll(GetTextSprache(2041) + " " + z.pfad.Data_User);
  if (gestoppt()) return true;

  // 7.
  if (ausfuehren) senke.AbgleichAbbrechenAktiv(true);
  std::stable_sort(z.Geraetespeicher.begin(), z.Geraetespeicher.end(),
                   [](const common::DatenArray& a, const common::DatenArray& b) { return a.BildNr < b.BildNr; });

  AbgleichAktionen aktionen(senke, zeilen, grid_, dienste_, e.iMaster);
  std::int32_t aenderungen = 0;
  std::int32_t fehler = 0;
  bool aktualisieren = false;
  const fs::path duplikat = z.pfad.Duplikat;
  const auto abgebrochen = [&] {
    anzeige.pump();
    if (!lauf.StopGefragt()) return false;
    ++fehler;
    return true;
  };

  // 8. Clips and pictures.
  const common::PDatenArray archivListe = z.ArchivSpeicher;
  for (const common::DatenArray& element : archivListe) {
    if (abgebrochen()) break;
    const std::int32_t n = element.BildNr;
    const fs::path datei = ArchivClipDatei(duplikat, n, common::IstNichtMPEG2Format(element.GrafikFormat));
    const std::int32_t vergleich = common::BildNrMitArchivVergleichen(n);
    if ((vergleich != 1 && vergleich != 2) || !fs::exists(datei, ec)) continue;

    const std::int64_t erwartet = common::BildNrKodieren(element.GrafikFormat, element.SubNr, element.FrameRateCode);
    std::string notiz;
    std::int64_t tag = dienste_.TagLesen ? dienste_.TagLesen(datei) : 0;
    if (tag == 0) {
      // Check and count write nothing: an untagged clip is judged by the code
      // it would get, and the line says it is untagged, not that it was tagged.
      if (ausfuehren) {
        tag = TagSicherstellen(datei, erwartet);
        notiz = GetTextSprache(1468) + zahl(tag);
      } else {
        tag = erwartet;
        notiz = GetTextSprache(kTextNichtGetaggt) + zahl(tag);
      }
    }
    bool qualifiziert = tag == erwartet;
    if (qualifiziert) {
      common::cDaten daten;
      if (daten.LadenDatenID(n) && daten.NichtAbgleichen) {
        qualifiziert = false;
        // A tag written just now stays in the line beside the reason.
        notiz += (notiz.empty() ? "" : " ") + GetTextSprache(2281);
      }
    }
    zeilen.TextSchreibenCaption(datei.string() + GetTextSprache(1467) + " (" + zahl(tag) + ") " + notiz);
    if (!qualifiziert) continue;

    const std::string kopf = zahl(n) + " \"" + element.Name + "\" ";
    if (anzahl) {
      zeilen.TextSchreibenCaption(kopf + GetTextSprache(2050) + " " + zahl(e.iMaster) + " " + GetTextSprache(2051));
      ++aenderungen;
      continue;
    }
    zeilen.TextSchreibenCaption(kopf + GetTextSprache(common::BildNrImGeraetespeicher(n) ? 2049 : 2585));
    bool imPlan = false;
    if (aktionen.AktionDurchfuehren(n, ausfuehren, element.Name, datei, GetTextSprache(2181),
                                    TAktion::akFalscheVersion, TAuswahl::auUebernehmen, element.Grafik, imPlan,
                                    fehler)) {
      ++aenderungen;
    } else {
      ++fehler;
    }
    if (imPlan) aktualisieren = true;
  }

  // 9. Logos.
  if (!lauf.StopGefragt()) {
    ListeLaden(fs::path(z.pfad.Duplikat_Data) / common::ArchivDateienDatei, z.ArchivDateien);
    const fs::path geraeteDateien = fs::path(z.pfad.Data_User) / common::GeraeteDateienDatei;
    bool da = false;
    z.GeraeteDateien.clear();
    if (exchange::SM_Connected() &&
        exchange::SM_ReceiveFile(std::string(common::GeraeteDateienDatei), geraeteDateien, da, &anzeige, false,
                                 false)) {
      ListeLaden(geraeteDateien, z.GeraeteDateien);
    }
    const common::PDatenArray logos = z.ArchivDateien;
    for (const common::DatenArray& element : logos) {
      if (abgebrochen()) break;
      if (anzahl || common::DateiMitArchivVergleichen(element.BildNr) < 1) continue;
      if (element.BildNr < common::ErsteLogoNr || element.BildNr > common::LetzteLogoNr) {
        // Only logo numbers name a logo file.
        common::LogSchreiben("Archive file list entry " + zahl(element.BildNr) + " is no logo number: skipped");
        continue;
      }
      const std::int32_t nr = element.BildNr - common::ErsteLogoNr;
      zeilen.TextSchreibenCaption(GetTextSprache(2053) + zahl(nr) + GetTextSprache(2054));
      bool imPlan = false;
      const std::int32_t fehlerVorher = fehler;
      if (aktionen.AktionDurchfuehren(nr, ausfuehren, element.Name, LogoDateiName(nr), GetTextSprache(2184),
                                      TAktion::akLogoSenden, TAuswahl::auUebernehmen, false, imPlan, fehler)) {
        // Only a logo that arrived goes into the device's file list.
        if (ausfuehren && fehler == fehlerVorher) LogoEintragen(element);
        ++aenderungen;
      } else {
        ++fehler;
      }
    }
  }

  // 10. and 11.
  if (lauf.StopGefragt()) {
    aktualisieren = false;
    code = texts::kFehlerBenutzerAbbruch;
  } else if (!exchange::SM_Connected() && !virtuell) {
    aktualisieren = false;
    code = texts::kFehlerVerbindungUnterbrochen;
    zeilen.TextSchreibenCaption(texts::GetError(code));
  }

  // 12.
  if (aenderungen == 0) {
    zeilen.TextSchreibenCaption(GetTextSprache(ausfuehren ? 2055 : 2056));
  } else if (code == 0) {
    const std::string zusatz =
        fehler > 0 ? " + " + zahl(fehler) + " Aktion(en) konnte(n) NICHT durchgeführt werden" : std::string();
    const bool mitFehlern = fehler > 0;
    if (aktualisieren && ausfuehren) {
      zeilen.TextSchreibenCaption(zahl(aenderungen) + GetTextSprache(2057) + zusatz);
      code = mitFehlern ? texts::kMasterGeaendertPlanFehler : texts::kMasterGeaendertPlan;
    } else if (aktualisieren) {
      zeilen.TextSchreibenCaption(zahl(aenderungen) + GetTextSprache(2058));
      code = mitFehlern ? texts::kPruefenAenderungenPlanFehler : texts::kPruefenAenderungenPlan;
    } else if (anzahl) {
      zeilen.TextSchreibenCaption(GetTextSprache(2059) + zahl(aenderungen));
      code = mitFehlern ? texts::kPruefenAenderungenFehler : texts::kPruefenAenderungen;
    } else if (ausfuehren) {
      zeilen.TextSchreibenCaption(zahl(aenderungen) + GetTextSprache(2060) + zusatz);
      code = mitFehlern ? texts::kMasterGeaendertFehler : texts::kMasterGeaendert;
    } else {
      zeilen.TextSchreibenCaption(zahl(aenderungen) + GetTextSprache(2061));
      code = mitFehlern ? texts::kPruefenAenderungenFehler : texts::kPruefenAenderungen;
    }
  }

  // 13. to 15. Only a carry-out writes: editorial data, the archive's
  // registration in the device INI and the device's file list; a stopped
  // run and a lost link send none of them.
  iExitCode = code;
  exchange::Plan().SlaveAbgleichAusArchiv = false;
  if (ausfuehren && code != texts::kFehlerBenutzerAbbruch && code != texts::kFehlerVerbindungUnterbrochen) {
    code = Hochladen(lauf, code, virtuell);
  }
  exchange::TrennenPublic(&anzeige);

  // 16. A count that equals a program code reads as that code; the caller
  // knows the mode it asked for.
  if (anzahl) code = aenderungen;
  ende(code);

  // 17.
  Beenden(lauf);
  return true;
}

std::int32_t MasterAbgleich::MasterAbgleichPruefen(AbgleichenLauf& lauf) {
  AbgleichenSenke& senke = lauf.Senke();
  senke.Anzeige().setAction(GetTextSprache(1571));
  senke.MasterabgleichAktiv(false);
  grid_.Leeren();
  senke.MasterGridZeigen(grid_);
  std::int32_t code = -1;
  if (lauf.Einstellungen().bMasterAbgleichAnzahlAnzeigen) {
    MasterAbgleichen(lauf, TMasterAbgleichWas::mawAnzahl, code);
  } else {
    MasterAbgleichen(lauf, TMasterAbgleichWas::mawPruefen, code);
    if (grid_.Anzahl() > 0) {
      senke.MasterabgleichAktiv(true);
      lauf.bOffenLassen = true;
    }
  }
  return code;
}

void MasterAbgleich::btnMasterabgleichClick(AbgleichenLauf& lauf) {
  common::KavroZustand& z = common::Zustand();
  AbgleichenSenke& senke = lauf.Senke();
  exchange::SitzungsAnzeige& anzeige = senke.Anzeige();
  const SyncZeilen& zeilen = lauf.Zeilen();
  senke.MasterabgleichAktiv(false);
  lauf.StopVergessen();

  // 1. and 2.
  std::string meldung;
  if (!GeraetSetzen(lauf, 2176, meldung)) return;
  z.oKavro.Schreibschutz = false;
  z.oKavro.GeraetOeffnen = true;
  anzeige.setMessage(GetTextSprache(2280));
  z.oKavro.VerbindungErzwungen = lauf.Einstellungen().bVerbindungErzwingen;
  if (!exchange::VerbindenPublic(true, false, &anzeige, false, true, true) ||
      (!exchange::SM_Connected() && !z.oKavro.oGeraet.OfflineArbeiten)) {
    const std::string grund = anzeige.message();
    exchange::TrennenPublic(&anzeige);
    zeilen.TextSchreibenCaption(GetTextSprache(2177) + ": " + grund);
    Beenden(lauf);
    return;
  }
  if (exchange::SM_Connected()) z.oKavro.ErstverbindungHergestellt = true;
  z.oKavro.SperreGesetzt = true;

  // 3. Each listed row; a clip is tagged before it is sent.
  senke.AbgleichAbbrechenAktiv(true);
  AbgleichAktionen aktionen(senke, zeilen, grid_, dienste_, lauf.Einstellungen().iMaster);
  std::int32_t fehler = 0;
  const std::vector<AbgleichGrid::Zeile> zeilenKopie = grid_.Zeilen();
  for (const AbgleichGrid::Zeile& zeile : zeilenKopie) {
    const PMPEG& p = zeile.eintrag;
    const common::DatenArray element = common::DatenAusBildNrInArray(p.Nr, z.ArchivSpeicher);
    const fs::path datei = ArchivClipDatei(z.pfad.Duplikat, p.Nr, common::IstNichtMPEG2Format(element.GrafikFormat));
    const bool clip = p.Aktion == TAktion::akFalscheVersion || p.Aktion == TAktion::akNichtImGeraet;
    std::error_code ec;
    if (clip && p.Auswahl == TAuswahl::auUebernehmen && fs::exists(datei, ec)) {
      TagSicherstellen(datei, common::BildNrKodieren(element.GrafikFormat, element.SubNr, element.FrameRateCode));
    }
    bool imPlan = false;
    const std::int32_t fehlerVorher = fehler;
    aktionen.AktionDurchfuehren(p.Nr, true, p.Name, datei, GetTextSprache(AktionTextNr(p.Aktion)), p.Aktion,
                                p.Auswahl, p.Grafik, imPlan, fehler);
    if (p.Aktion == TAktion::akLogoSenden && p.Auswahl == TAuswahl::auUebernehmen && fehler == fehlerVorher) {
      // The file list sent below names the logo now, so the next check finds it.
      const common::DatenArray logo =
          common::DatenAusBildNrInArray(common::ErsteLogoNr + p.Nr, z.ArchivDateien);
      if (logo.BildNr == common::ErsteLogoNr + p.Nr) LogoEintragen(logo);
    }
    if (lauf.StopGefragt()) break;
  }

  // 4.
  grid_.Leeren();
  senke.MasterGridZeigen(grid_);
  if (dienste_.RedaktionsDatenSenden && !dienste_.RedaktionsDatenSenden(true, true)) {
    common::LogSchreiben("Editorial data could not be saved or sent completely");
  }
  exchange::TrennenPublic(&anzeige);
  Beenden(lauf);
  lauf.bOffenLassen = false;
  MasterAbgleichPruefen(lauf);
}

}  // namespace kavro::kavrosync
