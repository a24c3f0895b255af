#include "apps/KavroSync/SlaveAbgleich.h"

#include "apps/KavroSync/AbgleichAktion.h"
#include "apps/KavroSync/AbgleichAktionen.h"
#include "apps/KavroSync/AbgleichenLauf.h"
#include "apps/KavroSync/SchreibFehler.h"
#include "common/AbgleichMarke.h"
#include "common/DataSets.h"
#include "common/DateiFunktionen.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/Geraeteliste.h"
#include "common/Inhaltsformate.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/DatenFilter.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderLink.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/PlanZustand.h"
#include "exchange/Senden.h"
#include "exchange/DateiSenden.h"
#include "exchange/PlaySCR.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace kavro::kavrosync {

namespace fs = std::filesystem;
using texts::GetTextSprache;

namespace {

constexpr int kVersuche = 3;
constexpr std::int32_t kDauerGeaendert = 3009;
constexpr std::chrono::milliseconds kNachLaden{1000};

std::string zahl(std::int64_t n) { return std::to_string(n); }
std::string T(int nr) { return GetTextSprache(nr); }

devicelink::TCoderLink* link() { return exchange::SM_Connected() ? exchange::SM().Verbindung() : nullptr; }

// A device command that may raise: false when it failed or raised.
template <typename F>
bool befehl(const char* name, F&& f) {
  try {
    devicelink::TCoderLink* l = link();
    return l && f(*l);
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string(name) + ": " + e.what());
    return false;
  }
}

// Writes every player's script from the master's plan and sends it to the
// slave; a script the run folder could not take is named with the reason.
bool SkripteSenden(exchange::SitzungsAnzeige& anzeige, AbgleichenLauf& lauf) {
  // The slave's players play the master's plan; no plan window names them here.
  exchange::PlanZustand& plan = exchange::Plan();
  plan.PlayerNummern.clear();
  plan.PlayerEinstellungen.clear();
  for (const common::RPlayer& p : common::Zustand().Player) {
    plan.PlayerNummern.push_back(p.Nr);
    exchange::PlanZustand::PlayerAngaben angaben;
    angaben.Nr = p.Nr;
    angaben.Typ = p.Typ;
    plan.PlayerEinstellungen.push_back(angaben);
  }
  try {
    exchange::PlaySCRAuftrag auftrag;
    auftrag.oGauge = &anzeige;
    auftrag.beiSchreibFehler = [&lauf](const fs::path& datei, const std::string& grund) {
      lauf.SchreibFehlerMelden(datei, grund);
    };
    return exchange::PlaySCRAlleErstellen(auftrag, -1);
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("PlaySCRAlleErstellen: ") + e.what());
    return false;
  }
}

std::string Kopf(const common::DatenArray& e) { return zahl(e.BildNr) + " \"" + e.Name + "\" "; }

const common::DatenArray* Suchen(const common::PDatenArray& liste, std::int32_t nr) {
  for (const common::DatenArray& e : liste) {
    if (e.BildNr == nr) return &e;
  }
  return nullptr;
}

std::int64_t Code(const common::DatenArray& e) { return common::BildNrKodieren(e.GrafikFormat, e.SubNr, e.FrameRateCode); }

// Log.txt names each copy that went to the slave again for its size.
void GroesseVermerken(const common::DatenArray& master, const common::DatenArray& slave) {
  common::LogSchreiben("Slave copy of " + zahl(slave.BildNr) + " held " + zahl(slave.Groesse) + " KiB, the master's " +
                       zahl(master.Groesse) + " KiB: sent again");
}

// Whether a send of master entry m replaces the slave's copy s for its size alone.
bool NurGroesseAnders(const common::DatenArray& m, const common::DatenArray* s) {
  return s && s->Name == m.Name && Code(*s) == Code(m) && s->Frames == m.Frames && GroesseAnders(m, *s);
}

// Whether the slave's entry s is the master's entry m as a send leaves it:
// name, content code, frame count, and a size within the roundings.
bool WieGesendet(const common::DatenArray& m, const common::DatenArray* s) {
  return s && s->Name == m.Name && Code(*s) == Code(m) && s->Frames == m.Frames && !GroesseAnders(m, *s);
}

// A send the slave did not confirm in time (it answered nothing after the
// clip's data, as while it files a large clip) has arrived whole all the same
// when the slave, answering again, lists the clip as sent: it is not sent
// once more. The run's slave list stays as it was.
std::optional<common::DatenArray> SpaetBestaetigt(const common::DatenArray& m, devicelink::LinkView& anzeige) {
  if (!exchange::SM_Connected()) return std::nullopt;
  common::KavroZustand& z = common::Zustand();
  const common::PDatenArray gemerkt = z.Geraetespeicher;
  std::optional<common::DatenArray> gefunden;
  if (exchange::GeraetespeicherHolen(&anzeige)) {
    const common::DatenArray* s = Suchen(z.Geraetespeicher, m.BildNr);
    if (WieGesendet(m, s)) gefunden = *s;
  }
  z.Geraetespeicher = gemerkt;
  return gefunden;
}

bool KatalogMarke(std::int32_t nr, bool common::cDaten::*marke) {
  common::cDaten d;
  return d.LadenDatenID(nr) && d.*marke;
}

// The keys and values of [Encoder] lines that can be written: a key the
// master names twice holds its last value.
std::map<std::string, std::string> EncoderWerte(const std::vector<std::string>& zeilen) {
  std::map<std::string, std::string> werte;
  for (const std::string& zeile : zeilen) {
    const std::size_t gleich = zeile.find('=');
    if (gleich == std::string::npos || gleich == 0 || zeile.find_first_of("[]\r\n") < gleich) continue;
    werte[zeile.substr(0, gleich)] = zeile.substr(gleich + 1);
  }
  return werte;
}

}  // namespace

std::string EpgZeileFuerSlave(std::string_view zeile, std::int32_t iSlave) {
  const std::size_t komma = zeile.find(',');
  if (komma == std::string_view::npos) return std::string(zeile);
  return zahl(iSlave) + std::string(zeile.substr(komma));
}

void MasterGroessen(common::PDatenArray& master, const fs::path& geraeteListe) {
  common::PDatenArray geraet;
  std::error_code ec;
  if (fs::exists(geraeteListe, ec)) common::GeraetespeicherDateiInArray(geraeteListe, geraet);
  for (common::DatenArray& m : master) {
    const common::DatenArray* g = Suchen(geraet, m.BildNr);
    m.Groesse = g && g->Name == m.Name && Code(*g) == Code(m) ? g->Groesse : 0;
  }
}

bool GroesseAnders(const common::DatenArray& master, const common::DatenArray& slave) {
  if (master.Groesse <= 0 || slave.Groesse <= 0) return false;
  const std::int64_t m = master.Groesse;
  const std::int64_t differenz = m > slave.Groesse ? m - slave.Groesse : slave.Groesse - m;
  return differenz > std::max<std::int64_t>(2, m / 50);
}

AufraeumAktion AufraeumenEntscheiden(const common::DatenArray& slave, const common::DatenArray* master) {
  if (!master) return AufraeumAktion::Loeschen;
  if (master->Name == slave.Name) {
    return master->Frames == slave.Frames && master->SubNr == slave.SubNr && !GroesseAnders(*master, slave)
               ? AufraeumAktion::Behalten
               : AufraeumAktion::Ersetzen;
  }
  return Code(*master) == Code(slave) ? AufraeumAktion::Umbenennen : AufraeumAktion::Ersetzen;
}

bool NochEinVersuch(exchange::TDateiUebertragenError art, int versuch, bool abbruch) {
  using E = exchange::TDateiUebertragenError;
  return !abbruch && versuch < kVersuche && art != E::Fehler && art != E::QuelleFehlt;
}

std::chrono::seconds ZeitVerschiebung(std::string_view zeitVariable) {
  std::int32_t s = 0;
  if (!GanzeZahl(zeitVariable, s) || s < -59 || s > 59) return std::chrono::seconds(0);
  return std::chrono::seconds(s);
}

struct SlaveAbgleich::Lauf {
  explicit Lauf(AbgleichenLauf& l, std::int32_t& fehler)
      : lauf(l), iFehler(fehler), e(l.Einstellungen()), zeilen(l.Zeilen()), anzeige(l.Senke().Anzeige()) {}

  AbgleichenLauf& lauf;
  std::int32_t& iFehler;
  const LaufEinstellungen& e;
  const SyncZeilen& zeilen;
  exchange::SitzungsAnzeige& anzeige;
  std::string duplikat;
  std::string duplikatData;
  std::int32_t slaveIndex = -1;
  common::PDatenArray master;          // the master's memory list from the archive
  std::set<std::int32_t> gesendet;     // numbers sent in this run: never deleted or replaced later
  std::set<std::int32_t> aufgegeben;   // refused by the slave in this run: not offered again in a later pass
  std::vector<std::string> encoder;    // the master's [Encoder] lines
  std::string logoUpdated;
  bool logosGeaendert = false;
  // The master's teletext settings.
  std::string senden, ztxhdr, ztx830, subPgTime;
  bool tafeldatum = false;

  void Zeile(const std::string& text) const { zeilen.TextSchreibenCaption(text); }
  void Protokoll(const std::string& text) const { zeilen.TextSchreibenProtokoll(text); }
  // A stop (the operator's cancel, closing the window, a termination
  // request) is asked before every transfer and pass: once it came, nothing
  // more goes to the slave. The first look that finds it says so in the run
  // lines.
  bool Abbruch() const {
    if (lauf.StopGefragt()) return true;
    if (!devicelink::UserBreak) return false;
    lauf.StopVermerken();
    return true;
  }
  // A failed step; a transfer the stop broke off is no failure of its own.
  void Fehlschlag() const {
    if (!Abbruch()) ++iFehler;
  }
};

// Whether the slave's INI holds what this step wrote into it: the master's
// encoder lines and, after changed logos, their stamp. The reason when it
// does not (a write the disk refused); nothing when it does.
std::optional<std::string> SlaveAbgleich::IniUnvollstaendig(const fs::path& ini, const Lauf& l) {
  auto inhalt = platform::readFile(ini);
  if (!inhalt) {
    if (l.encoder.empty() && !l.logosGeaendert) return std::nullopt;
    return inhalt.error().text;
  }
  if (inhalt->empty()) return std::string("empty file");
  const platform::IniDocument doc = platform::IniDocument::parse(*inhalt);
  for (const auto& [schluessel, wert] : EncoderWerte(l.encoder)) {
    const std::string* steht = doc.find("Encoder", schluessel);
    if (!steht || *steht != wert) return "[Encoder] " + schluessel + " missing";
  }
  if (l.logosGeaendert) {
    const std::string* wert = doc.find("Redundanzgeraete", "LogoUpdated");
    if (!wert || *wert != l.logoUpdated) return std::string("[Redundanzgeraete] LogoUpdated missing");
  }
  return std::nullopt;
}

SlaveAbgleich::SlaveAbgleich(MasterDienste dienste) : dienste_(std::move(dienste)) {}

SlaveAbgleich::~SlaveAbgleich() {
  if (form_ && common::DatenForm() == form_.get()) common::DatenFormSetzen(nullptr);
}

void SlaveAbgleich::Verdrahten(AbgleichPhasen& phasen) {
  phasen.SlaveAbgleichen = [this](AbgleichenLauf& lauf, std::int32_t& iFehler) {
    return SlaveAbgleichen(lauf, iFehler);
  };
}

bool SlaveAbgleich::SlaveAbgleichen(AbgleichenLauf& lauf, std::int32_t& iFehler) {
  iFehler = 0;
  Lauf l(lauf, iFehler);
  // The master's archive is this phase's source and stays as it is: the
  // sessions of master and slave copy no INI, play script or table into it,
  // also when the slave cannot be used or the phase fails.
  common::KavroGeraet& k = common::Zustand().oKavro;
  const bool archivGesperrt = k.ArchivGesperrt;
  k.ArchivGesperrt = true;
  try {
    Ablauf(l);
  } catch (const std::exception& e) {
    l.Zeile(T(2140) + e.what());
    common::GeraeteNrIniAktualisieren();
    exchange::TrennenPublic(&l.anzeige);
    iFehler = texts::kFehlerBeimSenden;
  }
  common::Zustand().oKavro.ArchivGesperrt = archivGesperrt;
  common::Zustand().oKavro.Abgleichmodus = false;
  exchange::Plan().SlaveAbgleichAusArchiv = false;
  lauf.Senke().AbgleichAbbrechenAktiv(false);
  if (iFehler != 0) lauf.ExitCodeSetzen(iFehler);
  return false;
}

void SlaveAbgleich::Ablauf(Lauf& l) {
  common::KavroZustand& z = common::Zustand();
  // 1.
  if (dataUserBasis_.empty()) dataUserBasis_ = z.pfad.Data_User;
  z.pfad.Data_User = (fs::path(dataUserBasis_) / zahl(l.e.iSlave)).string();
  std::error_code ec;
  fs::create_directories(z.pfad.Data_User, ec);
  l.duplikat = z.pfad.Duplikat;
  l.duplikatData = z.pfad.Duplikat_Data;

  // 2. to 7.
  if (!MasterLesen(l)) return;
  // 8. and 9. A run stopped before the slave is reached does not reach it.
  if (l.Abbruch()) {
    Gestoppt(l);
    l.Zeile(T(2139));
    return;
  }
  if (!SlaveVerbinden(l)) return;
  if (auto gehalten = common::AbgleichMarkeHalten(l.lauf.SlaveSperreApp()); !gehalten) {
    common::LogSchreiben(gehalten.error().text);
  }
  l.lauf.Senke().AbgleichAbbrechenAktiv(true);

  const bool verbunden = exchange::SM_Connected();
  if (!l.e.bAllesAbgleichen) {
    // 10.
    if (verbunden) l.Protokoll(T(2080) + " " + zahl(z.oKavro.KundenNr));
  } else if (verbunden) {
    // 11. to 17.
    l.Zeile(T(2081) + " " + zahl(z.oKavro.KundenNr));
    if (!l.Abbruch()) UhrStellen(l);
    if (!l.Abbruch() && SlaveListeHolen(l)) {
      l.Protokoll(T(2084) + " " + zahl(static_cast<std::int64_t>(z.Geraetespeicher.size())));
      (void)common::GeraetespeicherDateiSchreiben(fs::path(z.pfad.Data_User) / "Geraetespeicher Slave.txt",
                                                  z.Geraetespeicher);
      if (!l.Abbruch()) NopRegel(l);
      if (!l.Abbruch()) PlanDurchgang(l);
      if (!l.Abbruch()) AufraeumenDurchgang(l);
      if (!l.Abbruch()) FehlendeSenden(l);
      // 16.
      if (!l.Abbruch()) {
        const bool gesendet = SkripteSenden(l.anzeige, l.lauf);
        l.Zeile(T(gesendet ? 2435 : 2436));
        if (!gesendet) l.Fehlschlag();
      }
    }
    l.anzeige.setAction("");
    l.anzeige.setMessage("");
    Logos(l);
  }

  // 18. A link the stop broke off is no lost link.
  const bool nochVerbunden = exchange::SM_Connected();
  if (!nochVerbunden && !l.Abbruch()) {
    l.Zeile(T(2126));
    l.iFehler = texts::kFehlerVerbindungUnterbrochen;
  } else if (nochVerbunden) {
    // 19. to 21. After the operator's abort no further transfer starts.
    if (!l.e.bAllesAbgleichen && !l.Abbruch()) Spielplaene(l);
    PlaySCRDat1(l);
    if (l.e.bAllesAbgleichen && !l.Abbruch()) AllesUebertragen(l);
  }
  // 22.
  if (l.e.bAllesAbgleichen && !l.Abbruch()) {
    l.Zeile(T(RedaktionsDatenSenden(l) ? 2136 : 2276) + zahl(z.oKavro.KundenNr));
  }
  if (l.Abbruch()) Gestoppt(l);
  // 23.
  common::GeraeteNrIniAktualisieren();
  const std::int32_t kunde = z.oKavro.KundenNr;
  exchange::TrennenPublic(&l.anzeige);
  l.Zeile(T(2127) + " " + zahl(kunde) + T(2128));
  l.Zeile(T(2139));
}

// An aborted run is not a run without faults: with nothing else failed it
// ends with the code of the operator's abort.
void SlaveAbgleich::Gestoppt(Lauf& l) {
  l.lauf.StopVermerken();
  if (l.iFehler == 0) l.lauf.ExitCodeSetzen(texts::kFehlerBenutzerAbbruch);
}

bool SlaveAbgleich::MasterLesen(Lauf& l) {
  common::KavroZustand& z = common::Zustand();
  common::KavroGeraet& k = z.oKavro;
  // 2. The master from its archive, without contacting it.
  k.Abgleichmodus = true;
  std::string meldung;
  const bool gesetzt = common::oKavroSetzenPublic(l.e.iMaster, l.e.IndexMaster, &meldung, false, l.duplikat);
  z.pfad.Duplikat = l.duplikat;
  z.pfad.Duplikat_Data = l.duplikatData;
  if (!gesetzt) {
    k.Abgleichmodus = false;
    l.Zeile(T(2062) + zahl(l.e.iMaster) + T(2063) + meldung);
    l.iFehler = texts::kFehlerBeimSenden;
    return false;
  }
  k.Offline = true;
  k.GeraetOeffnen = true;
  l.anzeige.setMessage(T(1469));
  if (!exchange::VerbindenPublic(true, false, &l.anzeige, false, true, true)) {
    k.Abgleichmodus = false;
    l.Zeile(T(2064) + zahl(l.e.iMaster) + T(2065) + l.anzeige.message());
    l.iFehler = texts::kFehlerBeimSenden;
    return false;
  }
  // 3.
  common::FirmwareGrenzenSetzen();
  if (l.e.bAllesAbgleichen) {
    // 4. The master's INI copy becomes the device INI of this phase.
    const std::int32_t nummer = l.e.iMaster != 0 ? l.e.iMaster : l.e.iSlave;
    const fs::path kopie = fs::path(z.pfad.Data) / (zahl(k.KundenNr) + ".ini");
    std::error_code ec;
    const fs::path quelle = fs::path(l.duplikatData) / (zahl(nummer) + ".ini");
    if (fs::exists(quelle, ec)) {
      // The slave's encoder settings are built on this copy: without it
      // the run stops before it reaches the slave.
      if (auto grund = GanzKopieren(quelle, kopie)) {
        k.Abgleichmodus = false;
        l.lauf.SchreibFehlerMelden(kopie, *grund);
        exchange::TrennenPublic(&l.anzeige);
        exchange::Plan().SlaveAbgleichAusArchiv = false;
        l.iFehler = texts::kFehlerBeimSenden;
        return false;
      }
    }
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(kopie);
    if (!z.iniGeraeteNr->readString("Encoder", "PlayerLogo", "").empty()) {
      l.logoUpdated = z.iniGeraeteNr->readString("Redundanzgeraete", "LogoUpdated", "");
    }
    l.encoder = z.iniGeraeteNr->readSectionValues("Encoder");
    // 5. The master's teletext settings.
    z.pfad.DataGeraet = (fs::path(z.pfad.Data) / zahl(l.e.iMaster)).string();
    fs::create_directories(z.pfad.DataGeraet, ec);
    const fs::path ordner = fs::path(z.pfad.Pfad) / "Data" / zahl(l.e.iMaster);
    fs::create_directories(ordner, ec);
    const platform::IniFile tafeln(ordner / (zahl(l.e.iMaster) + ".ini"));
    l.senden = tafeln.readString("Transmit", "Senden", "");
    l.ztxhdr = tafeln.readString("Transmit", "ZTXHDR", "Kavro");
    l.ztx830 = tafeln.readString("Transmit", "ZTX830", "Kavro (R)");
    l.subPgTime = tafeln.readString("Transmit", "SubPgTime", "20");
    l.tafeldatum = tafeln.readBool("Transmit", "Tafeldatum", false);
    l.Zeile(T(2067) + l.senden + T(2068));
    // 6. The master's memory list and editorial data from the archive.
    exchange::Plan().SlaveAbgleichAusArchiv = true;
    exchange::GeraetespeicherHolen(&l.anzeige);
    l.Protokoll(T(2069) + " " + zahl(static_cast<std::int64_t>(z.Geraetespeicher.size())));
    common::TDataSets* form = common::DatenForm();
    if (!form) {
      form_ = std::make_unique<common::TDataSets>(z.pfad.Data_User);
      common::DatenFormSetzen(form_.get());
      form = form_.get();
    }
    form->DataSetDateinamenSetzen(z.pfad.Data_User);
    const bool geladen = form->DataSetLaden(true);
    // Tables and play scripts the run folder could not take: everything the
    // run would send to the slave is built on them, so it stops here, before
    // it reaches the slave, with the code of data not loaded.
    if (auto fehlt = ArchivKopieFehlt(l.duplikatData, z.pfad.Data_User)) {
      k.Abgleichmodus = false;
      l.lauf.SchreibFehlerMelden(fehlt->datei, fehlt->grund);
      l.Zeile(texts::GetError(texts::kFehlerRedaktionsdatenLaden));
      exchange::TrennenPublic(&l.anzeige);
      exchange::Plan().SlaveAbgleichAusArchiv = false;
      l.iFehler = texts::kFehlerRedaktionsdatenLaden;
      return false;
    }
    if (geladen) {
      l.Protokoll(T(2070));
    } else {
      l.lauf.ExitCodeSetzen(texts::kFehlerRedaktionsdatenLaden);
      l.Zeile(texts::GetError(texts::kFehlerRedaktionsdatenLaden));
    }
    l.master = z.Geraetespeicher;
    MasterGroessen(l.master, fs::path(l.duplikatData) / common::GeraetespeicherDatei);
  }
  // 7.
  exchange::TrennenPublic(&l.anzeige);
  exchange::Plan().SlaveAbgleichAusArchiv = false;
  (void)common::GeraetespeicherDateiSchreiben(fs::path(z.pfad.Data_User) / "Geraetespeicher Master.txt", l.master);
  return true;
}

bool SlaveAbgleich::SlaveVerbinden(Lauf& l) {
  common::KavroZustand& z = common::Zustand();
  // 8. The slave by its number and slave mark, else IndexSlave=.
  l.slaveIndex = l.e.IndexSlave;
  for (const common::RGeraet& g : z.oGeraeteAlle) {
    if (g.Nr == l.e.iSlave && g.Slave) {
      l.slaveIndex = g.Sektion;
      break;
    }
  }
  std::string meldung;
  const bool gesetzt = common::oKavroSetzenPublic(l.e.iSlave, l.slaveIndex, &meldung, false, "");
  z.pfad.Duplikat = l.duplikat;
  z.pfad.Duplikat_Data = l.duplikatData;
  if (!gesetzt) {
    z.oKavro.Abgleichmodus = false;
    l.Zeile(T(2076) + zahl(l.e.iSlave) + T(2077) + " " + meldung);
    l.iFehler = texts::kFehlerBeimSenden;
    return false;
  }
  z.oKavro.GeraetOeffnen = true;
  // VerbindungErzwingen=1 connects even while another PC holds the slave.
  z.oKavro.VerbindungErzwungen = l.e.bVerbindungErzwingen;
  if (!exchange::VerbindenPublic(true, false, &l.anzeige, false, true, true) || !exchange::SM_Connected()) {
    const std::string grund = l.anzeige.message();
    exchange::TrennenPublic(&l.anzeige);
    // A connect the stop broke off is the stop's outcome, not an unusable
    // slave: the run says it was stopped, not that the slave was not reached.
    if (l.Abbruch()) {
      Gestoppt(l);
      l.Zeile(T(2139));
      return false;
    }
    l.Zeile(T(2078) + zahl(l.e.iSlave) + T(2079) + " " + grund);
    l.iFehler = texts::kFehlerBeimSenden;
    return false;
  }
  // A stop that came while the link was made: the slave is left as it is,
  // and the run does not say it is connected after it said it was stopped.
  if (l.Abbruch()) {
    exchange::TrennenPublic(&l.anzeige);
    Gestoppt(l);
    l.Zeile(T(2139));
    return false;
  }
  // The content send connects anew after a device time-out only to a device
  // the run has reached once.
  z.oKavro.ErstverbindungHergestellt = true;
  return true;
}

void SlaveAbgleich::UhrStellen(Lauf& l) {
  const auto& deck = common::Zustand().iniKavroDeck;
  const std::string wert = deck ? deck->readString("Geraet" + zahl(l.slaveIndex), "ZeitVariable", "") : "";
  const common::DatumZeit zeit = common::PcZeitJetzt() + ZeitVerschiebung(wert);
  const auto tag = std::chrono::floor<std::chrono::days>(zeit);
  const std::chrono::year_month_day ymd{tag};
  const std::chrono::hh_mm_ss<std::chrono::seconds> hms{zeit - tag};
  devicelink::DeviceDateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(hms.hours().count());
  t.minute = static_cast<int>(hms.minutes().count());
  t.second = static_cast<int>(hms.seconds().count());
  bool geworfen = false;
  try {
    if (devicelink::TCoderLink* lk = link()) (void)devicelink::SetDateTime(*lk, t);
  } catch (const std::exception& e) {
    geworfen = true;
    common::LogSchreiben(std::string("SetDateTime: ") + e.what());
  }
  // Only a raised error counts as not set.
  l.Zeile(T(geworfen ? 2083 : 2082));
}

SlaveAbgleich::Sendung SlaveAbgleich::ArchivSenden(
    Lauf& l, const common::DatenArray& m, bool ersetzen,
    const std::function<void(int versuch, const std::string& fehler)>& fehlerZeile, int abbruchText) {
  using E = exchange::TDateiUebertragenError;
  const fs::path datei = ArchivClipDatei(l.duplikat, m.BildNr, common::IstNichtMPEG2Format(m.GrafikFormat));
  Sendung ergebnis;
  for (int versuch = 1;; ++versuch) {
    if (l.Abbruch()) return ergebnis;
    exchange::DateiSendenDaten d;
    d.strDatei = datei.string();
    d.sName = m.Name;
    d.bGrafik = m.Grafik;
    d.iNummer = m.BildNr;
    d.bErsetzen = ersetzen;
    d.iSubNr = m.SubNr;
    d.iFormat = m.GrafikFormat;
    d.iFrameRateCode = m.FrameRateCode;
    d.oMessage = &l.anzeige;
    d.oGauge = &l.anzeige;
    d.bArchivDatei = true;
    try {
      if (dienste_.DateiSenden) {
        (void)dienste_.DateiSenden(d);
      } else {
        d.ErrorCode = E::Fehler;
        d.sError = "no content send";
      }
    } catch (const std::exception& e) {
      d.ErrorCode = E::Fehler;
      d.sError = e.what();
    }
    // The operator's cancel during the transfer stops every following one.
    if (d.bAbgebrochen) l.lauf.bAbbrechen = true;
    if (d.ErrorCode == E::Gesendet) {
      l.gesendet.insert(m.BildNr);
      ergebnis.ok = true;
      ergebnis.versuch = versuch;
      ergebnis.frames = d.iFrames;
      return ergebnis;
    }
    if (d.ErrorCode == E::Zeitueberschreitung && !d.bAbgebrochen) {
      if (const auto s = SpaetBestaetigt(m, l.anzeige)) {
        common::LogSchreiben(Kopf(m) + "was confirmed late (" + d.sError + "): the slave holds it as sent");
        l.gesendet.insert(m.BildNr);
        ergebnis.ok = true;
        ergebnis.versuch = versuch;
        ergebnis.frames = s->Frames;
        return ergebnis;
      }
    }
    // A transfer the stop broke off is no failed attempt: the stop says it.
    if (!d.bAbgebrochen) fehlerZeile(versuch, d.sError);
    if (l.Abbruch()) {
      l.Zeile(T(abbruchText));
      return ergebnis;
    }
    if (!NochEinVersuch(d.ErrorCode, versuch, false)) {
      // What the device refused (no room, a format it does not take) is
      // refused again in the next block or pass: each offer costs a transfer.
      if (d.ErrorCode == E::Fehler) l.aufgegeben.insert(m.BildNr);
      l.Fehlschlag();
      return ergebnis;
    }
  }
}

// 13. The clips the coming plan needs, first: the items of block -1, then of
// the rest of today, tomorrow and the day after, each entry with its chain of
// blocks in their order.
void SlaveAbgleich::PlanDurchgang(Lauf& l) {
  using common::Filter;
  l.Protokoll(T(2111));
  const auto bloecke = [&](std::int32_t block, int durchgang) {
    common::cDatenBlock posten;
    posten.SetFilter(Filter::gleich("BlockID", block)
                         .und(Filter::bedingung("DatenID", Filter::Vergleich::Kleiner, common::Wert{std::int32_t{8000}})));
    posten.AlleLaden();
    posten.SetSortierung("Zeile", false);
    std::vector<std::int32_t> nummern;
    for (const auto& p : posten.DatenBlockAlle) nummern.push_back(p->DatenID);
    for (std::size_t i = 0; i < nummern.size() && !l.Abbruch(); ++i) {
      PlanKandidat(l, nummern[i], durchgang, static_cast<std::int32_t>(i));
    }
  };
  bloecke(-1, 1);
  const common::DatumZeit jetzt = common::PcZeitJetzt();
  const auto sekunden = (jetzt - std::chrono::floor<std::chrono::days>(jetzt)).count();
  const std::int32_t heute = common::WochentagHeute();
  for (int durchgang = 2; durchgang <= 4 && !l.Abbruch(); ++durchgang) {
    const std::int32_t tag = (heute - 1 + durchgang - 2) % 7 + 1;
    Filter f = Filter::gleich("Tag", tag);
    if (durchgang == 2) {
      f = f.und(Filter::bedingung("Zeit", Filter::Vergleich::Groesser, common::Wert{static_cast<std::int32_t>(sekunden * 25)}));
    }
    common::cBlockZeiten eintraege;
    eintraege.SetFilter(f);
    eintraege.AlleLaden();
    std::vector<std::pair<std::int32_t, std::int32_t>> liste;  // Zeit, ID
    for (const auto& e : eintraege.BlockZeiten) liste.emplace_back(e->Zeit, e->ID);
    std::stable_sort(liste.begin(), liste.end());
    for (const auto& eintrag : liste) {
      common::cBlockZeiten kette;
      kette.SetFilter(Filter::gleich("ID", eintrag.second).oder(Filter::gleich("HauptBlockID", eintrag.second)));
      kette.AlleLaden();
      std::vector<std::pair<std::int32_t, std::int32_t>> glieder;  // Zeile, BlockID
      for (const auto& k : kette.BlockZeiten) glieder.emplace_back(k->Zeile, k->BlockID);
      std::stable_sort(glieder.begin(), glieder.end());
      for (const auto& glied : glieder) bloecke(glied.second, durchgang);
    }
  }
}

void SlaveAbgleich::PlanKandidat(Lauf& l, std::int32_t n, int durchgang, std::int32_t eintrag) {
  const common::KavroZustand& z = common::Zustand();
  std::int32_t masterIndex = -1;
  for (std::size_t i = 0; i < l.master.size(); ++i) {
    if (l.master[i].BildNr == n) masterIndex = static_cast<std::int32_t>(i);
  }
  if (masterIndex < 0) return;
  common::DatenArray& m = l.master[static_cast<std::size_t>(masterIndex)];
  const common::DatenArray* s = Suchen(z.Geraetespeicher, n);
  const common::DatenArray slaveKopie = s ? *s : common::DatenArray{};
  const bool anders = s && (s->GrafikFormat != m.GrafikFormat || s->SubNr != m.SubNr || s->Frames != m.Frames ||
                            GroesseAnders(m, *s));
  if (s && !anders) return;
  if (KatalogMarke(n, &common::cDaten::NichtAbgleichen)) {
    l.Zeile("Beitrag " + zahl(n) + " nicht abgleichen");
    return;
  }
  if (l.gesendet.count(n) || l.aufgegeben.count(n)) return;
  const common::DatenArray leer;
  const common::DatenArray& sv = s ? *s : leer;
  const fs::path datei = ArchivClipDatei(l.duplikat, n, common::IstNichtMPEG2Format(m.GrafikFormat));
  const std::string detail = " ersetzen: " + std::string(anders ? "-1" : "0") + " vorhanden: " +
                             std::string(s ? "-1" : "0") + " Format Master: " + common::FormatInString(m.GrafikFormat) +
                             " Format Slave: " + common::FormatInString(sv.GrafikFormat) + " SubNr Master: " +
                             zahl(m.SubNr) + " SubNr Slave: " + zahl(sv.SubNr) + " Frames Master: " + zahl(m.Frames) +
                             " Frames Slave: " + zahl(sv.Frames) + " Datei: " + datei.string();
  if (l.Abbruch()) return;
  l.Zeile(T(SkripteSenden(l.anzeige, l.lauf) ? 2426 : 2427));
  if (l.Abbruch()) return;
  l.anzeige.setAction(T(2428) + zahl(n) + " " + m.Name);
  const Sendung gesendet = ArchivSenden(
      l, m, s != nullptr,
      [&](int versuch, const std::string& fehler) {
        l.Zeile(Kopf(m) + T(2429) + fehler + T(1688) + zahl(versuch) + T(2430) + T(1689) + zahl(durchgang) +
                T(1696) + zahl(masterIndex) + T(1898) + zahl(eintrag) + detail);
      },
      2434);
  if (gesendet.ok) {
    if (NurGroesseAnders(m, s ? &slaveKopie : nullptr)) GroesseVermerken(m, slaveKopie);
    l.Zeile(Kopf(m) + T(2431) + " (" + zahl(gesendet.versuch) + T(2432) + " Frames des Masters: " + zahl(m.Frames) +
            detail);
    if (l.Abbruch()) l.Zeile(T(2433));
  }
  l.Zeile("nach Senden Frames des Masters: " + zahl(m.Frames));
}

// 14. What the slave holds: kept, renamed, replaced or deleted.
void SlaveAbgleich::AufraeumenDurchgang(Lauf& l) {
  common::KavroZustand& z = common::Zustand();
  l.Protokoll(T(2112));
  if (l.Abbruch()) return;
  l.Zeile(T(SkripteSenden(l.anzeige, l.lauf) ? 2435 : 2436));
  const std::uint8_t typ = static_cast<std::uint8_t>(z.oKavro.ControlerArt);
  const common::PDatenArray slave = z.Geraetespeicher;
  for (const common::DatenArray& s : slave) {
    if (l.Abbruch()) break;
    const common::DatenArray* m = Suchen(l.master, s.BildNr);
    const AufraeumAktion tun = AufraeumenEntscheiden(s, m);
    if (tun == AufraeumAktion::Behalten) continue;
    if (tun == AufraeumAktion::Ersetzen && m->Name == s.Name) {
      if (m->Frames != s.Frames) l.Zeile(T(2085) + " " + zahl(m->Frames) + " " + T(2086) + " " + zahl(s.Frames));
      if (m->SubNr != s.SubNr) l.Zeile(T(2087) + " " + zahl(m->SubNr) + " " + T(2088) + " " + zahl(s.SubNr));
    }
    if (tun == AufraeumAktion::Umbenennen) {
      l.anzeige.setAction(Kopf(s) + T(1990) + " \"" + m->Name + "\"");
      if (befehl("RenFrmt", [&](devicelink::TCoderLink& lk) {
            return devicelink::RenFrmt(lk, static_cast<std::uint32_t>(s.BildNr), typ, m->Name);
          })) {
        l.Zeile(Kopf(s) + T(2089) + " \"" + m->Name + "\"");
      } else {
        l.Zeile(Kopf(s) + T(2090));
        l.Fehlschlag();
      }
      continue;
    }
    if (KatalogMarke(s.BildNr, &common::cDaten::NichtAbgleichen)) {
      l.Zeile(zahl(s.BildNr) + " nicht abgleichen!");
      continue;
    }
    if (l.gesendet.count(s.BildNr)) continue;
    if (tun == AufraeumAktion::Ersetzen && l.aufgegeben.count(s.BildNr)) continue;
    if (tun == AufraeumAktion::Loeschen) {
      l.anzeige.setAction(Kopf(s) + T(1991));
      if (befehl("DelFrmt", [&](devicelink::TCoderLink& lk) {
            return devicelink::DelFrmt(lk, static_cast<std::uint32_t>(s.BildNr), typ);
          })) {
        l.Zeile(Kopf(s) + T(2091));
      } else {
        l.Zeile(Kopf(s) + T(2092));
        l.Fehlschlag();
      }
      continue;
    }
    l.anzeige.setAction(Kopf(s) + T(1992) + " \"" + m->Name + "\"");
    const Sendung ersetzt = ArchivSenden(
        l, *m, true,
        [&](int versuch, const std::string& fehler) {
          l.Zeile(Kopf(*m) + T(2093) + fehler + " (" + zahl(versuch) + T(2437) +
                  " Frames des Masters: " + zahl(m->Frames));
        },
        2440);
    if (ersetzt.ok) {
      if (NurGroesseAnders(*m, &s)) GroesseVermerken(*m, s);
      l.Zeile(Kopf(*m) + T(2094) + " (" + zahl(ersetzt.versuch) + T(2438));
      if (l.Abbruch()) l.Zeile(T(2439));
    }
  }
}

// 15. What the slave still lacks.
void SlaveAbgleich::FehlendeSenden(Lauf& l) {
  common::KavroZustand& z = common::Zustand();
  l.Protokoll(T(2124));
  if (l.Abbruch() || !SlaveListeHolen(l)) return;
  const common::PDatenArray slave = z.Geraetespeicher;
  for (common::DatenArray& m : l.master) {
    if (l.Abbruch()) break;
    const common::DatenArray* s = Suchen(slave, m.BildNr);
    if (s && s->Name == m.Name && Code(*s) == Code(m) && !GroesseAnders(m, *s)) continue;
    if (l.gesendet.count(m.BildNr) || l.aufgegeben.count(m.BildNr) || KatalogMarke(m.BildNr, &common::cDaten::Blind) ||
        KatalogMarke(m.BildNr, &common::cDaten::NichtAbgleichen)) {
      continue;
    }
    l.anzeige.setAction(Kopf(m) + T(1994));
    // The send's thumbnail of an earlier item must not pass for this one's.
    std::error_code ec;
    fs::remove(platform::privateWorkDir() / "Thumb.jpg", ec);
    const Sendung gesendet = ArchivSenden(
        l, m, s != nullptr,
        [&](int versuch, const std::string& fehler) {
          l.Zeile(Kopf(m) + T(2095) + " " + fehler + " (" + zahl(versuch) + T(2441));
        },
        2444);
    if (!gesendet.ok) continue;
    if (NurGroesseAnders(m, s)) GroesseVermerken(m, *s);
    l.Zeile(Kopf(m) + T(2096) + " (" + zahl(gesendet.versuch) + T(2442));
    if (l.Abbruch()) l.Zeile(T(2443));
    DauerPruefen(l, m, gesendet.frames);
  }
}

// The slave's memory list from the slave. A list the slave broke off is a
// failed step: the passes that would judge the slave by it do not run, so
// nothing it holds is sent again or deleted for a gap in the list.
bool SlaveAbgleich::SlaveListeHolen(Lauf& l) {
  if (exchange::GeraetespeicherHolen(&l.anzeige)) return true;
  // A list the stop broke off is the stop (its run line says so), not a
  // list the slave broke off.
  if (l.Abbruch()) return false;
  l.Zeile(T(641) + " " + l.anzeige.message());
  l.Fehlschlag();
  return false;
}

// A sent clip that plays longer or shorter than the master's list says: the
// line reaches the protocol files whatever Protokoll= says; the master entry
// and a video catalogue item take the new count.
void SlaveAbgleich::DauerPruefen(Lauf& l, common::DatenArray& m, std::int64_t frames) {
  if (frames <= 0 || frames == m.Frames) return;
  l.zeilen.ProtokollSchreiben(zahl(m.BildNr) + " " + m.Name + ": Spieldauer anders Gerätespeicher Master: " +
                              common::FramesInZeit(m.Frames, m.FrameRateCode) +
                              " Zeit nach Übertragung: " + common::FramesInZeit(frames, m.FrameRateCode));
  l.lauf.ExitCodeSetzen(kDauerGeaendert);
  m.Frames = static_cast<std::int32_t>(frames);
  common::cDaten d;
  if (d.LadenDatenID(m.BildNr) && d.Video) {
    d.Zeit = m.Frames;
    d.Speichern();
  }
}

// 12. A slave holding one clip that it reports as playing at byte 88 of its
// status gets that clip deleted; an answer too short to reach byte 88 deletes nothing.
void SlaveAbgleich::NopRegel(Lauf& l) {
  common::KavroZustand& z = common::Zustand();
  if (z.Geraetespeicher.size() != 1) return;
  const std::int32_t nr = z.Geraetespeicher.front().BildNr;
  bool loeschen = false;
  befehl("SendCmd", [&](devicelink::TCoderLink& lk) {
    std::vector<std::uint8_t> antwort;
    if (!devicelink::SendCmd(lk, "NOP", antwort) || lk.AnswerLen < 90) return false;
    loeschen = (antwort[88] | antwort[89] << 8) == nr;
    return true;
  });
  if (!loeschen || l.Abbruch()) return;
  if (befehl("DelFrmt", [&](devicelink::TCoderLink& lk) {
        return devicelink::DelFrmt(lk, static_cast<std::uint32_t>(nr), static_cast<std::uint8_t>(z.oKavro.ControlerArt));
      })) {
    common::LogSchreiben("Slave's only clip " + zahl(nr) + " deleted (reported at byte 88 of its status)");
    z.Geraetespeicher.clear();
  }
}

// 22. The master's editorial data, as this run left them, saved in the
// slave's working folder and sent to the slave. The master's archive is read
// here, never written: the slave's memory lists and tables must not replace
// the master's there.
bool SlaveAbgleich::RedaktionsDatenSenden(Lauf& l) { return TabellenSenden(&l.anzeige); }

// 17.
void SlaveAbgleich::Logos(Lauf& l) {
  if (l.Abbruch()) {
    l.Zeile(T(2101));
    return;
  }
  common::KavroZustand& z = common::Zustand();
  common::PDatenArray archiv;
  common::GeraetespeicherDateiInArray(fs::path(l.duplikatData) / common::ArchivDateienDatei, archiv);
  const fs::path dateien = fs::path(z.pfad.Data_User) / common::GeraeteDateienDatei;
  common::PDatenArray slave;
  bool da = false;
  const bool geholt =
      exchange::SM_ReceiveFile(std::string(common::GeraeteDateienDatei), dateien, da, &l.anzeige, false, false);
  if (geholt) common::GeraetespeicherDateiInArray(dateien, slave);
  const auto logoName = [](std::int32_t nr) -> std::optional<std::string> {
    if (nr < common::ErsteLogoNr || nr > common::LetzteLogoNr) return std::nullopt;
    return LogoDateiName(nr - common::ErsteLogoNr);
  };
  bool geaendert = false;
  for (const common::DatenArray& s : slave) {
    if (l.Abbruch()) break;
    if (Suchen(archiv, s.BildNr)) continue;
    const auto name = logoName(s.BildNr);
    if (!name) {
      common::LogSchreiben("Slave file list entry " + zahl(s.BildNr) + " is no logo number: left alone");
      continue;
    }
    if (befehl("EraseFile", [&](devicelink::TCoderLink& lk) { return devicelink::EraseFile(lk, *name); })) {
      l.Zeile(T(1881) + s.Name + T(2011));
      geaendert = true;
    } else {
      l.Zeile(T(2012) + s.Name + T(2013));
      l.Fehlschlag();
    }
  }
  std::erase_if(slave, [&](const common::DatenArray& s) { return !Suchen(archiv, s.BildNr) && logoName(s.BildNr); });
  for (const common::DatenArray& a : archiv) {
    if (l.Abbruch()) break;
    const common::DatenArray* s = Suchen(slave, a.BildNr);
    if (s && s->SubNr == a.SubNr && s->Name == a.Name) continue;
    const auto name = logoName(a.BildNr);
    if (!name) {
      common::LogSchreiben("Archive file list entry " + zahl(a.BildNr) + " is no logo number: skipped");
      continue;
    }
    const fs::path datei = fs::path(l.duplikat) / *name;
    std::error_code ec;
    if (!fs::exists(datei, ec)) {
      l.Zeile(T(2099) + " \"" + datei.string() + "\" " + T(2100) + T(2266));
      l.Fehlschlag();
    } else if (exchange::SM_SendFile(datei, *name, &l.anzeige, false)) {
      l.Zeile(T(2097) + " \"" + datei.string() + "\" " + T(2098));
      if (auto* vorhanden = const_cast<common::DatenArray*>(Suchen(slave, a.BildNr))) {
        *vorhanden = a;
      } else {
        slave.push_back(a);
      }
      geaendert = true;
    } else {
      l.Zeile(T(2099) + " \"" + datei.string() + "\" " + T(2100));
      l.Fehlschlag();
    }
  }
  // The session's list of the slave's files is what the slave holds: the
  // editorial data send writes "Files.txt" from it and sends it with the
  // tables, also when no logo changed (an empty list there would leave the
  // slave with none, and the next run would send every logo again).
  if (geholt || geaendert) z.GeraeteDateien = slave;
  if (!geaendert) {
    l.Zeile(T(2101));
    return;
  }
  l.logosGeaendert = true;
  if (l.Abbruch()) return;
  // Only a whole list goes to the slave.
  if (auto geschrieben = common::GeraetespeicherDateiSchreiben(dateien, slave); !geschrieben) {
    l.lauf.SchreibFehlerMelden(dateien, geschrieben.error().text);
    l.Zeile(T(2099) + " \"" + dateien.string() + "\" " + T(2100));
    l.Fehlschlag();
  } else if (!exchange::SM_SendFile(dateien, std::string(common::GeraeteDateienDatei), &l.anzeige, false)) {
    l.Zeile(T(2099) + " \"" + dateien.string() + "\" " + T(2100));
    l.Fehlschlag();
  }
}

// 19. The archive's play script of every player, loaded on the slave.
void SlaveAbgleich::Spielplaene(Lauf& l) {
  const common::KavroZustand& z = common::Zustand();
  std::vector<std::int32_t> player;
  for (const common::RPlayer& p : z.Player) player.push_back(p.Nr);
  if (player.empty()) player.push_back(1);
  for (const std::int32_t p : player) {
    if (l.Abbruch()) return;
    const std::string name = p == 1 ? "PlaySCR.dat" : "PlaySCR_" + zahl(p) + ".dat";
    const fs::path datei = fs::path(l.duplikatData) / name;
    std::error_code ec;
    if (!fs::exists(datei, ec)) {
      l.Zeile(datei.string() + " " + T(2110) + T(2267));
      continue;
    }
    if (!exchange::SM_SendFile(datei, "@" + name, &l.anzeige, false)) {
      l.Zeile(datei.string() + " " + T(2110));
      continue;
    }
    l.Zeile(datei.string() + " " + T(2107));
    if (befehl("ReloadPlayer", [&](devicelink::TCoderLink& lk) { return devicelink::ReloadPlayer(lk, p); })) {
      l.Zeile(" " + name + " " + T(2108));
    } else {
      l.Zeile(" " + name + " " + T(2109));
      l.Fehlschlag();
    }
  }
}

// 20. The play script named by PlaySCRDat1=, a bare file name of the archive's data folder.
void SlaveAbgleich::PlaySCRDat1(Lauf& l) {
  if (l.e.PlaySCRDat1.empty() || l.Abbruch()) return;
  const fs::path datei = fs::path(l.duplikatData) / l.e.PlaySCRDat1;
  std::error_code ec;
  if (!MischformelTeilGueltig(l.e.PlaySCRDat1) || !fs::is_regular_file(datei, ec)) {
    l.Zeile(datei.string() + " " + T(2106));
    return;
  }
  l.Zeile(datei.string() + " " + T(2102));
  if (exchange::SM_SendFile(datei, "@PlaySCR.dat", &l.anzeige, false)) {
    l.Zeile(T(2103));
    if (befehl("ReloadPlayer", [](devicelink::TCoderLink& lk) { return devicelink::ReloadPlayer(lk, 1); })) {
      l.Zeile(T(2104));
    } else {
      l.Zeile(T(2105));
      l.Fehlschlag();
    }
  }
  l.lauf.Senke().Warten(kNachLaden);
}

// 21. Encoder settings, EPG, teletext settings and the load file.
void SlaveAbgleich::AllesUebertragen(Lauf& l) {
  common::KavroZustand& z = common::Zustand();
  // The editorial data are saved and go to the slave at the end.
  z.oKavro.SendeplanBearbeiten = true;
  z.oKavro.Sendeplandatenaustausch = true;
  if (common::TDataSets* form = common::DatenForm()) {
    for (const common::Tabelle t : common::AlleTabellen) (void)form->sperren(form->dSet(t), false);
  }
  // The slave's INI takes the master's encoder lines.
  z.iniGeraeteNr = std::make_shared<platform::IniFile>(fs::path(z.pfad.Data) / (zahl(z.oKavro.KundenNr) + ".ini"));
  // A slave that holds the master's settings keeps its INI as it is: written
  // anew, the section would move and the INI change on every run.
  const bool encoderGleich =
      EncoderWerte(z.iniGeraeteNr->readSectionValues("Encoder")) == EncoderWerte(l.encoder);
  if (!encoderGleich) common::GeraeteNrIniEraseSection("Encoder");
  for (const std::string& zeile : encoderGleich ? std::vector<std::string>() : l.encoder) {
    const std::size_t gleich = zeile.find('=');
    if (gleich == std::string::npos || gleich == 0) continue;
    if (zeile.find_first_of("[]\r\n") < gleich) {
      common::LogSchreiben("Encoder key refused: " + zeile.substr(0, gleich));
      continue;
    }
    common::GEraetNrIniWritestring("Encoder", zeile.substr(0, gleich), zeile.substr(gleich + 1));
  }
  if (l.logosGeaendert) common::GEraetNrIniWritestring("Redundanzgeraete", "LogoUpdated", l.logoUpdated);
  // The slave's session is read-only, so ending it uploads nothing: the INI
  // with the master's encoder lines goes up here, or the settings the step
  // copies would stay on this PC. A slave without an INI file that gets no
  // encoder line has nothing to take.
  const fs::path slaveIni = z.iniGeraeteNr->path();
  std::error_code iniFehler;
  const std::optional<std::string> iniUnvollstaendig = IniUnvollstaendig(slaveIni, l);
  if (!fs::exists(slaveIni, iniFehler) && !iniUnvollstaendig) {
    common::LogSchreiben(slaveIni.string() + ": no INI of the slave and no encoder line to copy");
  } else if (iniUnvollstaendig) {
    // An INI that did not take every line would replace the slave's own
    // with less than it holds: it stays here.
    l.lauf.SchreibFehlerMelden(slaveIni, OrdnerNichtBeschreibbar(slaveIni.parent_path()).value_or(*iniUnvollstaendig));
    l.Zeile(slaveIni.string() + " " + T(2110));
    l.Fehlschlag();
  } else if (l.Abbruch()) {
    return;
  } else if (exchange::SM_SendFile(slaveIni, zahl(z.oKavro.KundenNr) + ".ini", &l.anzeige, false)) {
    l.Zeile(slaveIni.string() + " " + T(2107));
  } else {
    l.Zeile(slaveIni.string() + " " + T(2110));
    l.Fehlschlag();
  }

  // EPG.
  if (l.Abbruch()) return;
  const fs::path user = z.pfad.Data_User;
  if (z.oKavro.ControlerArt == 12) {
    l.Zeile(T(2118));
  } else {
    const fs::path epg = fs::path(l.duplikatData) / "@EPG_Data.csv";
    std::error_code ec;
    if (fs::exists(epg, ec)) {
      std::ifstream in(epg, std::ios::binary);
      std::ostringstream aus;
      std::string zeile;
      while (std::getline(in, zeile)) {
        if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
        aus << EpgZeileFuerSlave(zeile, l.e.iSlave) << "\r\n";
      }
      const fs::path slaveEpg = user / "EPG_Slave.csv";
      const bool gelesen = !in.bad();
      const auto geschrieben = gelesen ? platform::writeFileAtomic(slaveEpg, aus.str())
                                       : platform::Result<void>(platform::Error{platform::kErrFileIo, epg.string()});
      if (!geschrieben) {
        // Only a whole EPG goes to the slave: the one it holds stays.
        l.lauf.SchreibFehlerMelden(slaveEpg, geschrieben.error().text);
        l.Zeile(user.string() + "/" + T(2116));
        l.Fehlschlag();
      } else if (exchange::SM_SendFile(slaveEpg, "@EPG_Data.csv", &l.anzeige, false)) {
        l.Zeile(user.string() + "/" + T(2113));
        if (l.Abbruch()) return;
        if (befehl("ReloadEpg", [](devicelink::TCoderLink& lk) { return devicelink::ReloadEpg(lk); })) {
          l.Zeile(T(2114));
        } else {
          l.Zeile(T(2115));
          l.Fehlschlag();
        }
      } else {
        l.Zeile(user.string() + "/" + T(2116));
      }
    } else {
      l.Zeile(l.duplikatData + "/" + T(2117));
      const fs::path leer = user / "@EPG_Slave.csv";
      if (auto geschrieben = platform::writeFileAtomic(leer, "\"\",\"\",\"\"\r\n"); !geschrieben) {
        l.lauf.SchreibFehlerMelden(leer, geschrieben.error().text);
        l.Fehlschlag();
      } else if (exchange::SM_SendFile(leer, "@EPG_Data.csv", &l.anzeige, false)) {
        befehl("ReloadEpg", [](devicelink::TCoderLink& lk) { return devicelink::ReloadEpg(lk); });
      }
    }
  }

  // Teletext.
  if (l.senden.empty()) return;
  const fs::path ordner = fs::path(z.pfad.Pfad) / "Data" / zahl(l.e.iSlave);
  std::error_code ec;
  fs::create_directories(ordner, ec);
  z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(ordner / (zahl(l.e.iSlave) + ".ini"));
  common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", l.senden);
  common::GEraetNrKavroPageIniWritestring("Transmit", "ZTXHDR", l.ztxhdr);
  common::GEraetNrKavroPageIniWritestring("Transmit", "ZTX830", l.ztx830);
  common::GEraetNrKavroPageIniWritestring("Transmit", "SubPgTime", l.subPgTime);
  common::GEraetNrKavroPageIniWriteBool("Transmit", "Tafeldatum", l.tafeldatum);
  if (l.Abbruch()) return;
  const std::string prefix = l.duplikatData + "/" + zahl(l.e.iMaster);
  const fs::path ladeDatei = prefix + ".dat";
  if (!fs::exists(ladeDatei, ec)) {
    l.Zeile(prefix + T(2123));
    l.Fehlschlag();
  } else if (!exchange::SM_SendFile(ladeDatei, "zload.ovl", &l.anzeige, false)) {
    l.Zeile(prefix + T(2122));
    l.Fehlschlag();
  } else {
    l.Zeile(prefix + T(2119));
    if (l.Abbruch()) return;
    if (befehl("UpdateCoderData", [](devicelink::TCoderLink& lk) { return devicelink::UpdateCoderData(lk); })) {
      l.Zeile(T(2120));
    } else {
      l.Zeile(T(2121));
      l.Fehlschlag();
    }
  }
}

}  // namespace kavro::kavrosync
