#include "exchange/DatenHolen.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "common/DataSets.h"
#include "common/DateiFunktionen.h"
#include "common/GeraeteIni.h"
#include "common/Geraeteliste.h"
#include "common/GeaenderteTabellen.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Tabellen.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/DatenHolenArchiv.h"
#include "exchange/DatenHolenAuftraege.h"
#include "exchange/DatenHolenDateien.h"
#include "exchange/DatenHolenKanalbilder.h"
#include "exchange/DatenHolenKatalog.h"
#include "exchange/DatenHolenPlanStand.h"
#include "exchange/DatenHolenPruefungen.h"
#include "exchange/DatenHolenSicherung.h"
#include "exchange/DatenHolenSonderDaten.h"
#include "exchange/DatenHolenStandardbilder.h"
#include "exchange/Ersatzplan.h"
#include "exchange/GeraeteZeitPruefen.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/InhaltJournalNachholen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanBehalten.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SendeJournal.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/TabellenStand.h"
#include "exchange/Verbinden.h"
#include "exchange/Videotext.h"
#include "platform/IniFile.h"
#include "platform/Process.h"

namespace kavro::exchange {

namespace {

namespace fs = std::filesystem;
using Ergebnis = DatenHolenErgebnis;

std::string Text(int nr) { return texts::GetTextSprache(nr); }

constexpr int kTextTabellenUnlesbar = 8980;  // "Diese Tabellen des Sendeplans konnten nicht gelesen werden:"
constexpr int kTextNurAnzeigen = 8981;       // "Der Sendeplan wird schreibgeschützt geöffnet ..."
constexpr int kTextArchivAelter = 8982;      // "Der Sendeplan im Archiv ist älter ..."
constexpr int kTextAelterSenden = 8983;      // "Soll der ältere Sendeplan des Archivs ... gesendet werden?"
constexpr int kTextTabellenFehler = 1953;    // "Fehler beim Laden der Tabellen"
constexpr int kTextArchivVeraendert = 1300;  // "Archiv wurde verändert"
constexpr int kTextSkriptSenden = 609;       // "Abspielliste senden"
constexpr int kTextAbgleichGeaendert = 1678;  // "Gerätespeicherabgleich: Änderungen wurden übernommen"

void Status(int nr) { Rufen(Dienste().StatusTextSetzen, "StatusTextSetzen", Text(nr)); }

bool Verbunden() {
  SitzungsZugang* s = Sitzung();
  return s && s->SM_Connected();
}

std::string GeraeteSektion() { return "Geraet" + std::to_string(common::Zustand().oKavro.oGeraet.Sektion); }

// A device-list switch of the current device, in the file and in memory.
void GeraeteListeSchreiben(const std::string& schluessel, bool wert) {
  common::KavroZustand& z = common::Zustand();
  if (z.iniKavroDeck) {
    if (auto r = z.iniKavroDeck->writeBool(GeraeteSektion(), schluessel, wert); !r)
      common::LogSchreiben("KavroDeck.ini: " + schluessel + " could not be written: " + r.error().text);
  }
}

// Ends the session of a stopped opening: connection, menus, cursor.
class Ablauf {
 public:
  explicit Ablauf(const DatenHolenAuftrag& a) : a_(a) {}

  Ergebnis Stopp(Ergebnis e, bool erstverbindungLoeschen = false) {
    TrennenPublic(a_.anzeige);
    if (erstverbindungLoeschen) common::Zustand().oKavro.ErstverbindungHergestellt = false;
    HolenMenuesFreigeben();
    Rufen(Dienste().PlanUhrSchalten, "PlanUhrSchalten", true);
    Rufen(Dienste().Sanduhr, "Sanduhr", false);
    return e;
  }

  Ergebnis Lauf();

 private:
  bool Verbinden();
  void TabellenLaden(bool ausArchiv, bool listenGelesen, ArchivStand stand);
  void LadefehlerMelden(bool ausArchiv);
  void ArchivStandPruefen(bool ausArchiv, ArchivStand stand);
  Ergebnis Videotext(bool& einstellungenOeffnen);

  const DatenHolenAuftrag& a_;
  // The plan is only shown: made from tables that could not be read, or an
  // older archive plan the operator did not want sent. The session turns
  // read-only once the opening has released the device's lock.
  bool nurAnzeigen_ = false;
  // The device is to get the tables as opened (they came from the archive,
  // or an empty plan stands in): none of them counts as what it holds.
  bool tabellenFaellig_ = false;
  // The operator's reconciliation of the device memory changed the
  // catalogue: the plan is to be sent. Marked once the plan is open, since
  // loading the week plan and the table snapshot come after the dialog.
  bool abgleichGeaendert_ = false;
};

// A plan made from a failed load replaces nothing unless the operator says
// so: when the source held plan tables (the device or archive has a plan
// that could not be read whole), the box names the tables and the plan opens
// read-only. A source without any table is a device never sent to: its
// empty plan is the operator's to fill.
void Ablauf::LadefehlerMelden(bool ausArchiv) {
  const common::KavroZustand& z = common::Zustand();
  // Fetched tables lie in the working folder; the archive's where they are.
  const fs::path ordner = ausArchiv ? fs::path(z.pfad.Duplikat_Data) : fs::path(z.pfad.Data_User);
  std::vector<std::string> namen = ordner.empty() ? std::vector<std::string>{} : UnlesbareTabellen(ordner);
  const bool unlesbar = !namen.empty();
  std::vector<std::string> fehlend;
  bool planVorhanden = unlesbar;
  SitzungsZugang* s = Sitzung();
  auto geholt = [&](const std::string& name) {
    std::error_code ec;
    return !ordner.empty() && fs::exists(ordner / name, ec);
  };
  auto da = [&](const std::string& name) {
    return ausArchiv ? geholt(name) : s && s->SM_Connected() && s->SM_FileExists(name);
  };
  for (const std::string& name : PlanTabellenNamen()) {
    if (da(name))
      planVorhanden = true;
    else
      fehlend.push_back(name);
  }
  if (!ausArchiv && !unlesbar) {
    if (std::string halt = LadungAbgebrochenBei(da, geholt); !halt.empty()) namen.push_back(std::move(halt));
  }
  if (!planVorhanden) {
    // The source names no table: a device never sent to, or one whose
    // directory list cannot be trusted (see Ersatzplan.h).
    const ErsatzplanLage lage = ErsatzplanLageErmitteln(z.pfad.Duplikat_Data, s, z.pfad.Data_User);
    if (lage.ErsetztEtwas())
      nurAnzeigen_ = !ErsatzplanFreigeben(lage, [](const std::string& text, const std::string& caption, unsigned flags) {
        return texts::MsgBox(text, caption, flags);
      });
    return;
  }
  std::string liste;
  for (const std::string& n : namen.empty() ? fehlend : namen) liste += (liste.empty() ? "" : ", ") + n;
  common::LogSchreiben("The plan tables could not be read (" + liste + "): the plan is opened read-only");
  texts::MsgBox(Text(kTextTabellenUnlesbar) + " " + liste + "\r\n" + Text(kTextNurAnzeigen), Text(kTextTabellenFehler),
                texts::kMbOk | texts::kMbIconError);
  nurAnzeigen_ = true;
}

// The archive's tables against the plan the device got last. Newer (edits
// kept when a send failed): they are to be sent. Older (another PC sent a
// later plan): a plan read from the device is shown and nothing is due; an
// archive plan is sent over the device's only when the operator says so,
// otherwise it is only shown.
void Ablauf::ArchivStandPruefen(bool ausArchiv, ArchivStand stand) {
  PlanZustand& plan = Plan();
  switch (stand) {
    case ArchivStand::Unbekannt:
    case ArchivStand::Gleich:
      return;
    case ArchivStand::Neuer:
      plan.PlanFaelligSetzen(Text(kTextArchivVeraendert));
      return;
    case ArchivStand::Aelter:
      break;
  }
  if (!ausArchiv) {
    common::LogSchreiben("The archive is older than the device's plan: the plan was read from the device");
    return;
  }
  const int antwort = texts::MsgBox(Text(kTextArchivAelter) + "\r\n" + Text(kTextAelterSenden),
                                    Text(kTextArchivVeraendert), texts::kMbYesNo | texts::kMbIconWarning);
  if (antwort == texts::kIdYes) {
    common::LogSchreiben("The archive is older than the device's plan: sent as the operator chose");
    plan.PlanFaelligSetzen(Text(kTextArchivVeraendert));
    tabellenFaellig_ = true;
    return;
  }
  common::LogSchreiben("The archive is older than the device's plan: the plan is opened read-only");
  nurAnzeigen_ = true;
}

bool Ablauf::Verbinden() {
  common::KavroGeraet& k = common::Zustand().oKavro;
  const bool vorher = k.GeraetOeffnen;
  k.GeraetOeffnen = true;
  bool ok = false;
  try {
    ok = VerbindenPublic(true, true, a_.anzeige);
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("DatenHolen: connect failed: ") + e.what());
    ok = false;
  }
  k.GeraetOeffnen = vorher;
  if (ok) k.SperreGesetzt = true;
  return ok;
}

void Ablauf::TabellenLaden(bool ausArchiv, bool listenGelesen, ArchivStand stand) {
  common::KavroZustand& z = common::Zustand();
  PlanZustand& plan = Plan();
  const fs::path daten = fs::path(z.pfad.Duplikat_Data) / "Daten.xml";
  std::error_code fehler;
  if (ausArchiv && !z.oKavro.Sendeplandatenaustausch && !fs::exists(daten, fehler)) {
    plan.SendenNoetig(Text(1296));
    ausArchiv = false;
  }
  // Changes the program kept in the archive when it ended without reaching
  // the device: the archive holds the newer plan, which the device gets now.
  // (Also when the stamps alone already chose the archive: the kept tables
  // are all to be sent.)
  const bool behalten =
      !z.oKavro.Slave && z.iniGeraeteNr &&
      BehaltenesArchivNeuer(z.pfad.Duplikat_Data, z.iniGeraeteNr->readString("Archiv", "XMLChanged"));
  // A send cut off before every table reached the device: the archive holds
  // the whole plan, the device perhaps a part of it, and the stamps cannot
  // tell. The archive's plan is sent again in full.
  const std::optional<std::string> journal =
      z.oKavro.Slave ? std::nullopt : SendeJournalOffen(z.pfad.Duplikat_Data);
  if (journal) {
    common::LogSchreiben("A send of the plan to device " + std::to_string(z.oKavro.KundenNr) +
                         " was cut off: the plan is opened from the archive " + z.pfad.Duplikat_Data +
                         " and all its tables are sent again");
    plan.PlanFaelligSetzen(Text(1300));
    ausArchiv = true;
    PlanBasisSetzen(*journal);
  } else if (behalten) {
    common::LogSchreiben("The archive " + z.pfad.Duplikat_Data +
                         " holds changes the device has not received: the plan is opened from the archive");
    plan.PlanFaelligSetzen(Text(1300));
    ausArchiv = true;
    if (const std::optional<std::string> basis = BasisImArchiv(z.pfad.Duplikat_Data)) PlanBasisSetzen(*basis);
  }
  // The archive's plan is later than the device's (edits it never got):
  // every table of it goes, not only those the device lacks.
  const bool allesSenden = journal || behalten || (ausArchiv && stand == ArchivStand::Neuer && !z.oKavro.Slave);
  if (z.oKavro.Slave) ausArchiv = false;
  if (allesSenden || (ausArchiv && z.oKavro.Sendeplandatenaustausch)) tabellenFaellig_ = true;

  Status(1960);
  bool leererPlan = false;
  common::TDataSets* form = common::DatenForm();
  if (!form || !form->DataSetLaden(ausArchiv)) {
    LadefehlerMelden(ausArchiv);
    Status(1953);
    if (form) form->DataSetsNeu();
    plan.SendenNoetig(Text(1297));
    common::LogSchreiben("The plan tables could not be loaded: an empty plan was made");
    leererPlan = true;
    tabellenFaellig_ = true;
  } else if (allesSenden) {
    BehalteneTabellenMarkieren();
  }
  // A device that holds the plan's tables but no play script (its first
  // session was killed before the closing send brought one) lacks the
  // script: the plan is to be sent, and the next send or the close gives it.
  if (!leererPlan && !ausArchiv && !nurAnzeigen_ && !z.oKavro.Slave && Verbunden() &&
      !Sitzung()->SM_FileExists("@PlaySCR.act")) {
    common::LogSchreiben("The device holds no play script: the plan is marked to be sent");
    plan.PlanFaelligSetzen(Text(kTextSkriptSenden));
  }
  // A plan only shown changes nothing on the device or in the catalogue:
  // it queues no standard picture, and it reconciles nothing.
  if (!nurAnzeigen_) {
    // A standard picture a cut-off run delivered is not queued again.
    if (!z.oKavro.Slave) InhaltJournalStandardbilder();
    StandardbilderAusArrayInDatenXML();
    // The items a cut-off run delivered are its record's to take up, not
    // differences for the comparison below to offer.
    if (!z.oKavro.Slave) InhaltJournalKatalogAnlegen();
  }
  // Only a list fetched whole is compared: an empty list of a failed fetch
  // would propose removing what the device holds.
  // The list holds this opening's differences only, with the operator's
  // choices: the catalogue check after it keeps to them.
  z.GeraeteSpeicherAbgleichListe.clear();
  BehaltenAufschub aufschub;
  if (!ausArchiv && listenGelesen && !nurAnzeigen_) {
    Status(1955);
    if (Rufen(Dienste().GeraetespeicherVergleichen, "GeraetespeicherVergleichen", false))
      abgleichGeaendert_ = Rufen(Dienste().GeraetespeicherAbgleichen, "GeraetespeicherAbgleichen", false);
  }
  if (!leererPlan) ArchivStandPruefen(ausArchiv, stand);

  FilesTxtHolen();
  Rufen(Dienste().ClipNrTemporaerUmbenennen, "ClipNrTemporaerUmbenennen");
  Status(2188);
  SonderDatenAnlegen(leererPlan);
  Status(1956);
  ProofGeraetespeicherArchivtxt(listenGelesen);
  // The lists are read: what the comparison deleted is kept with them.
  aufschub.Nachholen();
  Status(2215);
  common::PlaySCRStatusLesen();
  Rufen(Dienste().StartHaltKnoepfeAktualisieren, "StartHaltKnoepfeAktualisieren");
  Status(1957);
  Rufen(Dienste().cmbWochenplanLaden, "cmbWochenplanLaden");
  Rufen(Dienste().TransferAuswahlFreigeben, "TransferAuswahlFreigeben");
  if (Verbunden()) {
    if (devicelink::TCoderLink* link = Sitzung()->Verbindung())
      Rufen(Dienste().FreierPlatzAnzeigen, "FreierPlatzAnzeigen", devicelink::GetSpace(*link));
  }
  Status(2186);
  KanalbilderHolen();
}

Ergebnis Ablauf::Videotext(bool& einstellungenOeffnen) {
  common::KavroZustand& z = common::Zustand();
  PlanZustand& plan = Plan();
  Status(1425);
  if (z.iniKavroDeck && z.iniGeraeteNr) {
    const std::string installiert = z.iniKavroDeck->readString("Installation", "Datum");
    if (installiert != z.iniGeraeteNr->readString("KavroDeck", "InstallationZuletzt")) {
      plan.SendenNoetig(Text(1217));
      plan.bVideotextSenden = true;
      common::GEraetNrIniWritestring("KavroDeck", "InstallationZuletzt", installiert);
    }
  }
  if (Rufen(Dienste().MischformelBrauchbar, "MischformelBrauchbar", true)) return Ergebnis::Geoeffnet;
  // A new device without any teletext yet: nothing is faulty.
  if (z.iniGeraeteNrKavroPage &&
      KeinVideotextAngelegt(z.iniGeraeteNrKavroPage->readString("Transmit", "Senden"), z.pfad.KavroPage))
    return Ergebnis::Geoeffnet;
  switch (Rufen(Dienste().MischformelDialog, "MischformelDialog", 0)) {
    case 1:
      einstellungenOeffnen = true;
      return Ergebnis::Geoeffnet;
    case 2:
      z.oKavro.VideotextBearbeiten = false;
      GeraeteListeSchreiben("VideotextBearbeiten", false);
      return Ergebnis::Geoeffnet;
    default:
      Rufen(Dienste().PlanAnsichtZuruecksetzen, "PlanAnsichtZuruecksetzen");
      return Ergebnis::MischformelAbgebrochen;
  }
}

Ergebnis Ablauf::Lauf() {
  common::KavroZustand& z = common::Zustand();
  common::KavroGeraet& k = z.oKavro;
  PlanZustand& plan = Plan();

  // 1. A device must be chosen.
  if (a_.geraeteIndex < 0 || static_cast<std::size_t>(a_.geraeteIndex) >= z.oGeraete.size()) {
    texts::MsgBox(Text(1279), Text(1280), texts::kMbOk | texts::kMbIconWarning);
    return Ergebnis::KeinGeraet;
  }

  // 2. A clean view, and the chosen device made current.
  Rufen(Dienste().PlanAnsichtZuruecksetzen, "PlanAnsichtZuruecksetzen");
  Rufen(Dienste().SitzungZuruecksetzen, "SitzungZuruecksetzen");
  // The opening is the chosen device's first connection: one made before
  // (the plan of another device, closed just now) says nothing about this
  // device, which opens from its archive when it cannot be reached.
  k.ErstverbindungHergestellt = false;
  const common::RGeraet gewaehlt = z.oGeraete[static_cast<std::size_t>(a_.geraeteIndex)];
  std::string meldung;
  if (!common::oKavroSetzenPublic(gewaehlt.Nr, gewaehlt.Sektion, &meldung, true, gewaehlt.Duplikatpfad)) {
    if (!meldung.empty()) common::LogSchreiben(meldung);
    return Ergebnis::GeraetNichtGesetzt;
  }
  // What the opening finds starts afresh; the window flags stay.
  plan.bPlanOffen = false;
  TabellenStandVergessen();
  plan.sSendenGrundCaption.clear();
  plan.bDatenGeaendert = false;
  plan.bVideotextSenden = false;
  plan.bPlanFaellig = false;
  plan.NichtArchiviert.clear();

  // 3. The archive must lie outside the program and be writable.
  const ArchivBefund befund = ArchivPruefen();
  if (befund.text != 0) {
    texts::MsgBox(befund.meldung, Text(befund.titel), texts::kMbOk | texts::kMbIconWarning);
    return befund.text == 2484 ? Ergebnis::ArchivImProgramm : Ergebnis::ArchivNichtSchreibbar;
  }

  // 4. Connect.
  Rufen(Dienste().PlanUhrSchalten, "PlanUhrSchalten", false);
  Rufen(Dienste().Sanduhr, "Sanduhr", true);
  Rufen(Dienste().MenuesFreigeben, "MenuesFreigeben", false);
  Rufen(Dienste().HolenFreigeben, "HolenFreigeben", false);
  common::TDataSets* form = common::DatenForm();
  // The tables of the open plan live in the per-PC working folder; the data
  // form fetches them through the session (SitzungStarten wired it).
  if (form) form->DataSetDateinamenSetzen(z.pfad.Data_User);
  Rufen(Dienste().AudioListeVorbelegen, "AudioListeVorbelegen");
  Status(2398);
  const bool warOffline = k.Offline;
  if (!Verbinden()) return Stopp(Ergebnis::NichtVerbunden);

  // 5. A virtual device needs the slot mode its real device left in the archive.
  Status(2399);
  if (k.Offline && !common::SlotModusAktiv(z.pfad.Duplikat, k.KundenNr)) {
    if (warOffline) {
      texts::MsgBox(Text(2393), Text(2394), texts::kMbOk | texts::kMbIconWarning);
      return Stopp(Ergebnis::ErstverbindungFehlt);
    }
    GeraeteListeSchreiben("OfflineArbeiten", false);
    if (static_cast<std::size_t>(a_.geraeteIndex) < z.oGeraete.size())
      z.oGeraete[static_cast<std::size_t>(a_.geraeteIndex)].OfflineArbeiten = false;
    k.oGeraet.OfflineArbeiten = false;
    k.Offline = false;
    Stopp(Ergebnis::OfflineAbgeschaltet);
    // A program told to end (the box of the failed connect answered by the
    // request) shows no settings to set the device up.
    if (!platform::endRequested()) Rufen(Dienste().EinstellungenZeigen, "EinstellungenZeigen", 0, false);
    return Ergebnis::OfflineAbgeschaltet;
  }

  // 6. The device INI of the page editor and the device switches.
  if (k.Offline) k.Sendeplandatenaustausch = false;
  k.ErstverbindungHergestellt = true;
  std::error_code fehler;
  fs::create_directories(z.pfad.DataGeraet, fehler);
  const fs::path editorIni = fs::path(z.pfad.DataGeraet) / (std::to_string(k.KundenNr) + ".ini");
  const bool neueIni = !fs::exists(editorIni, fehler);
  z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(editorIni);
  if (neueIni) Rufen(Dienste().VideotextVoreinstellungenSchreiben, "VideotextVoreinstellungenSchreiben");
  Rufen(Dienste().GeraeteEinstellungenLesen, "GeraeteEinstellungenLesen");

  // 7. Nothing to edit: nothing to open.
  if (!k.SendeplanBearbeiten && !k.VideotextBearbeiten) {
    texts::MsgBox(Text(1900) + "\r\n" + Text(1901) + "\r\n" + Text(1902), Text(1903),
                  texts::kMbOk | texts::kMbIconError);
    common::LogSchreiben("No editing rights for device " + std::to_string(k.KundenNr));
    return Stopp(Ergebnis::KeineRechte, true);
  }

  // 8. Where the tables come from; an archive another device uses too.
  bool ausArchiv = !k.Sendeplandatenaustausch;
  if (k.Sendeplandatenaustausch && AnderesGeraetImArchiv(z.pfad.Duplikat_Data, k.KundenNr)) {
    const int antwort = texts::MsgBox(Text(652) + "\r\n" + Text(1282), Text(1293),
                                      texts::kMbOkCancel | texts::kMbIconError);
    if (antwort != texts::kIdOk) return Stopp(Ergebnis::ArchivGeteilt, true);
    k.Sendeplandatenaustausch = false;
    ausArchiv = true;
  }

  // The archive holds edits the device never got (a send that failed kept
  // them): they are the plan to open and to send.
  const std::string stempel = GeraeteStempel();
  // The plan this session edits is the device's as it stands now, unless the
  // opening takes the archive's unsent edits (which name their own basis).
  PlanBasisSetzen(stempel);
  const ArchivStand stand = ArchivStandVergleichen(stempel, ArchivTabellenDatum(z.pfad.Duplikat_Data));
  if (!ausArchiv && stand == ArchivStand::Neuer && !k.Slave) {
    common::LogSchreiben("The archive holds a later plan than the device: it is opened from the archive");
    ausArchiv = true;
  }
  // Exchange off only because the device INI says so: the end of this
  // session switches it on (see DatenaustauschNachSitzung).
  const bool austauschLautIni = !k.Sendeplandatenaustausch && !AnderesGeraetImArchiv(z.pfad.Duplikat_Data, k.KundenNr);

  // 9. The memory lists.
  z.Geraetespeicher.clear();
  Status(2400);
  const bool listenGelesen = GeraetespeicherHolen(a_.anzeige);
  z.ArchivSpeicher.clear();
  if (!k.Slave && !z.pfad.Duplikat_Data.empty())
    common::GeraetespeicherDateiInArray(fs::path(z.pfad.Duplikat_Data) / common::GeraetespeicherArchivDatei,
                                        z.ArchivSpeicher);

  // 10. The plan.
  if (k.SendeplanBearbeiten) {
    TabellenLaden(ausArchiv, listenGelesen, stand);
    // A session whose end leaves the device exchanging its plan data sends
    // the device every table now: the next opening reads them from there.
    if (austauschLautIni && !nurAnzeigen_ && DatenaustauschNachSitzung(k)) {
      k.Sendeplandatenaustausch = true;
      for (const common::Tabelle t : common::AlleTabellen) common::XMLGeaendertSetzen(common::Schema(t).dataSetName);
      tabellenFaellig_ = true;
      common::LogSchreiben("The device gets the plan tables: its plan data are exchanged from this session on");
    }
  }

  // 11. Teletext.
  bool einstellungenOeffnen = false;
  if (k.VideotextBearbeiten) {
    const Ergebnis e = Videotext(einstellungenOeffnen);
    if (e != Ergebnis::Geoeffnet) return Stopp(e, true);
  }

  // 12. Device clock and network table.
  GeraeteZeitPruefen();
  Status(2187);
  NitHolen();

  // 13. The catalogue and the archive.
  if (k.SendeplanBearbeiten) {
    if (Rufen(Dienste().DateikatalogNeuAufbauenNoetig, "DateikatalogNeuAufbauenNoetig", false)) {
      Status(2230);
      Rufen(Dienste().DateikatalogNeuAufbauen, "DateikatalogNeuAufbauen");
    }
    if (!nurAnzeigen_) ProofFilesInArchiv();
    // A content run the tables never took in: its clips into their blocks,
    // its rows not reached back into the list.
    if (!nurAnzeigen_ && !k.Slave) InhaltJournalNachholen();
  }

  // 14. Backups, and the session ends. The plan counts as open from here:
  // the device buttons (channel pictures need an open plan) and the first
  // status poll (which skips a closed plan) must see it open.
  ZTsaveaufraumen();
  // A plan read from the device (or worked without it) is what a change is
  // compared with: rows the opening made for itself are no change.
  if (!tabellenFaellig_) TabellenStandMerken();
  plan.bPlanOffen = true;
  // What the operator took over or deleted in the comparison is no row the
  // opening made for itself: it goes to the device and the archive.
  if (abgleichGeaendert_) {
    common::LogSchreiben("The device memory reconciliation changed the catalogue: the plan is marked to be sent");
    plan.PlaySCRVeraltetSetzen(Text(kTextAbgleichGeaendert));
    plan.SendenNoetig(Text(kTextAbgleichGeaendert));
  }
  Rufen(Dienste().PlanUhrSchalten, "PlanUhrSchalten", true);
  // A plan only shown leaves no mark of this session on the device.
  if (nurAnzeigen_)
    TrennenOhneSpur(a_.anzeige);
  else
    TrennenPublic(a_.anzeige);
  if (nurAnzeigen_) k.Schreibschutz = true;
  Rufen(Dienste().PlayStatusAktualisieren, "PlayStatusAktualisieren");
  // The device functions (teletext, channel pictures, views) are shown for
  // the open plan: asked before, they would find no plan open and stay off.
  Rufen(Dienste().GeraeteKnoepfeAktualisieren, "GeraeteKnoepfeAktualisieren");

  // 15. The page editor, or the teletext settings.
  if (a_.videotextEinstellungen) {
    plan.SendenNoetig(Text(1216));
    plan.bVideotextSenden = true;
    einstellungenOeffnen = true;
  } else if (k.VideotextBearbeiten && !k.SendeplanBearbeiten && !einstellungenOeffnen) {
    Rufen(Dienste().SeiteneditorStarten, "SeiteneditorStarten");
  }
  if (einstellungenOeffnen && !platform::endRequested())
    Rufen(Dienste().EinstellungenZeigen, "EinstellungenZeigen", 3, true);

  // 16. Idle again.
  HolenMenuesFreigeben();
  Rufen(Dienste().MenuesFreigeben, "MenuesFreigeben", true);
  Rufen(Dienste().Sanduhr, "Sanduhr", false);
  return Ergebnis::Geoeffnet;
}

}  // namespace

void HolenMenuesFreigeben() {
  Rufen(Dienste().HolenFreigeben, "HolenFreigeben", true);
  Rufen(Dienste().StatusTextSetzen, "StatusTextSetzen", std::string());
}

DatenHolenErgebnis DatenHolen(const DatenHolenAuftrag& auftrag) {
  Ablauf ablauf(auftrag);
  try {
    return ablauf.Lauf();
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("DatenHolen: ") + e.what());
    return ablauf.Stopp(Ergebnis::NichtVerbunden, true);
  }
}

bool imgHolenClick(const DatenHolenAuftrag& auftrag) {
  if (!ProofAuftrag()) return false;
  return DatenHolen(auftrag) == DatenHolenErgebnis::Geoeffnet;
}

}  // namespace kavro::exchange
