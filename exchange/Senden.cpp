#include "exchange/Senden.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "common/DateiFunktionen.h"
#include "common/DatenLog.h"
#include "common/GeaenderteTabellen.h"
#include "common/GeraeteIni.h"
#include "common/Records.h"
#include "common/SicherungsPfad.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "exchange/AndererPlan.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/DatenHolenAuftraege.h"
#include "exchange/DatenHolenKanalbilder.h"
#include "exchange/DatenHolenPlanStand.h"
#include "exchange/EPG.h"
#include "exchange/Hilfslinie.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanBehalten.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/PlaySCR.h"
#include "exchange/ProgrammEndeLage.h"
#include "exchange/SendeJournal.h"
#include "exchange/SendenSicherung.h"
#include "exchange/SchreibschutzBox.h"
#include "exchange/SendenTabellen.h"
#include "exchange/SitzungsAnzeige.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/TabellenStand.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace {

namespace fs = std::filesystem;

bool& Laeuft() {
  static bool laeuft = false;
  return laeuft;
}

// Whether boxes were allowed before the run switched them off.
bool& MeldungenVorher() {
  static bool vorher = true;
  return vorher;
}

std::string Text(int nr) { return texts::GetTextSprache(nr); }

void Status(const std::string& text) { Rufen(Dienste().StatusTextSetzen, "StatusTextSetzen", text); }
void Status(int nr) { Status(Text(nr)); }

void Anhaengen(std::string& sFehler, const std::string& text) {
  if (!text.empty()) sFehler += text + " -- ";
}

bool Existiert(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// A question the operator must answer although boxes are off for the run:
// shown as boxes were before the run (an unattended run gets 0).
int Bedienerfrage(const std::string& text, const std::string& caption, unsigned flags) {
  texts::MeldungenErlaubtSetzen(MeldungenVorher());
  const int antwort = texts::MsgBox(text, caption, flags);
  texts::MeldungenErlaubtSetzen(false);
  return antwort;
}

// The names of the file jobs of the transfer window that are not done.
std::string UnfertigeDateiAuftraege() {
  const Auftragsliste& liste = Auftraege();
  std::string namen;
  for (int i = 1; i <= liste.Anzahl(); ++i) {
    const AuftragsZeile& z = liste.Zeile(i);
    if (IstOhneDatei(z.Auftrag) || z.Auftrag.Erledigt) continue;
    if (!namen.empty()) namen += ", ";
    namen += z.Zellen[Spalte::Name];
  }
  return namen;
}

// The transfer window's send button is enabled: jobs wait and no run is on.
bool TransferAnstehend() {
  const Auftragsliste& liste = Auftraege();
  return !liste.Leer() && !liste.UebertragungLaeuft;
}

bool Verbinden(SitzungsAnzeige* anzeige) {
  common::KavroGeraet& k = common::Zustand().oKavro;
  const bool vorher = k.GeraetOeffnen;
  k.GeraetOeffnen = true;
  bool ok = false;
  // Another PC holding the device is the operator's to answer (force the
  // connection or not), as boxes were before the run.
  const HalterFrageFuer halterFrage([](const std::string& text, const std::string& caption) {
    texts::MeldungenErlaubtSetzen(MeldungenVorher());
    const int antwort = SchreibschutzBox(text, caption, texts::kMbIconError, kTastenErzwingenAbbrechen);
    texts::MeldungenErlaubtSetzen(false);
    return antwort;
  });
  try {
    ok = VerbindenPublic(true, true, anzeige);
  } catch (const std::exception& e) {
    common::DatenLogSchreiben(std::string("Senden: connect failed: ") + e.what());
  }
  k.GeraetOeffnen = vorher;
  if (ok) k.SperreGesetzt = true;
  return ok;
}

std::string SicherungsOrdner(std::string& sFehler) {
  const common::KavroZustand& z = common::Zustand();
  auto ordner = common::SicherungsOrdnerErstellen(z.pfad.ztsave, z.oKavro.KundenNr, z.GeraeteZeit);
  if (ordner) return ordner->string();
  common::DatenLogSchreiben("Backup folder could not be created: " + ordner.error().text);
  Anhaengen(sFehler, ordner.error().text);
  return {};
}

// Closing, once the plan went to the device: the page editor goes, with the
// copy of the device INI it was given in the page folder, and the working
// tables are closed and deleted. The editor INI of the device folder (mixing
// formula, header, page-date mode) stays: it belongs to the device, not to
// the session.
void Schliessen(devicelink::LinkView* gauge) {
  common::KavroZustand& z = common::Zustand();
  Rufen(Dienste().SeiteneditorSchliessen, "SeiteneditorSchliessen", false);
  z.iniGeraeteNrKavroPage.reset();
  TabellenStandVergessen();
  if (!z.pfad.KavroPage.empty()) {
    std::error_code ec;
    fs::remove(fs::path(z.pfad.KavroPage) / (std::to_string(z.oKavro.KundenNr) + ".ini"), ec);
  }
  RedaktionsDatenSenden(true, false, false, {}, gauge, false);
}

// The send steps; false when the plan tables did not reach the device.
bool Senden(const std::string& sBackup, devicelink::LinkView* gauge, std::string& sFehler) {
  bool tabellenOk = true;
  common::KavroGeraet& k = common::Zustand().oKavro;
  PlanZustand& plan = Plan();
  std::string f;
  // The archive holds the plan and notes the send before anything of it
  // reaches the device; when it cannot, nothing is sent (the caller says so).
  if (k.SendeplanBearbeiten && !TabellenVorDemSendenSichern(gauge)) return false;
  if (k.SendeplanBearbeiten) {
    if (!HilfslinieSenden(f)) Anhaengen(sFehler, f);
    Status(1426);
    f.clear();
    EPGBannerErzeugen(f);
    Anhaengen(sFehler, f);
    Status(1428);
    // The script plays only what the held memory list names: a list that
    // lost items (emptied while other devices were worked on) is fetched
    // again first, or the device would get blocks without their items.
    if (!k.Offline && !GeraetespeicherFuerBloeckePruefen(gauge))
      common::DatenLogSchreiben("Play script: items of the plan are missing from the device memory list");
    PlaySCRAuftrag auftrag;
    auftrag.sBackup = sBackup;
    auftrag.bPlaySCRSend = !k.Offline;
    auftrag.bNeuBerechnen = true;
    auftrag.bPlaySCRLad = true;
    auftrag.oGauge = gauge;
    if (!PlaySCRAlleErstellen(auftrag, -1)) Anhaengen(sFehler, "Fehler beim Erzeugen oder Versenden der PlaySCR.dat");
    f.clear();
    EPGSenden(gauge, f);
    Anhaengen(sFehler, f);
  }
  if (k.VideotextBearbeiten) {
    f.clear();
    Rufen(Dienste().ZTWDateienSenden, "ZTWDateienSenden", sBackup, f);
    Anhaengen(sFehler, f);
  }
  if (plan.bNitGeaendert) {
    f.clear();
    switch (Rufen(Dienste().NitHochladen, "NitHochladen", NitHochladenErgebnis::Fehlgeschlagen, f)) {
      case NitHochladenErgebnis::Gesendet:
        plan.bNitGeaendert = false;
        break;
      case NitHochladenErgebnis::Zurueckgehalten:
        // Its own box named the cell: no failure of the send, which went on.
        common::DatenLogSchreiben("The NIT was held back: " + f);
        break;
      case NitHochladenErgebnis::Fehlgeschlagen:
        Anhaengen(sFehler, f.empty() ? std::string("NIT") : f);
        break;
    }
  }
  if (k.SendeplanBearbeiten) {
    Status(2010);
    tabellenOk = RedaktionsDatenSenden(false, true, true, sBackup, gauge, k.Wiederherstellung) == 1;
    if (!tabellenOk) Anhaengen(sFehler, "Fehler beim Speichern der XML-Dateien");
    Rufen(Dienste().SendeListeAbJetztLaden, "SendeListeAbJetztLaden");
    Status(2406);
    KanalbilderSpeichern(plan.bKanalbilderGeaendert);
    plan.bKanalbilderGeaendert = false;
  }
  for (const std::string& fehler : SicherungsFehler()) Anhaengen(sFehler, fehler);
  return tabellenOk;
}

// The plan closes without a send: the page editor and the working copies
// go, the view follows.
void OhneSendenSchliessen(bool bTrennen, SitzungsAnzeige& anzeige) {
  Schliessen(&anzeige);
  if (bTrennen) TrennenPublic(&anzeige);
  Plan().bPlanOffen = false;
  Rufen(Dienste().PlanAnsichtZuruecksetzen, "PlanAnsichtZuruecksetzen");
  Rufen(Dienste().MenuesFreigeben, "MenuesFreigeben", false);
  Rufen(Dienste().GeraeteKnoepfeAktualisieren, "GeraeteKnoepfeAktualisieren");
}

// A plan opened read-only is only shown: neither the device nor the archive
// nor the device INI get anything from it (no connect either: a connect with
// boxes off would take the other PC's device by force). Sending reports why
// nothing went; closing drops the working copies and closes the plan.
bool SchreibgeschuetztBeenden(TSendenArt Art, std::string& sFehler, bool bTrennen, SitzungsAnzeige& anzeige) {
  common::DatenLogSchreiben(Art == TSendenArt::Senden ? "Read-only plan: nothing was sent"
                                                      : "Read-only plan closed: nothing was saved or sent");
  if (Art == TSendenArt::Senden) {
    Anhaengen(sFehler, Text(1323));
    return false;
  }
  OhneSendenSchliessen(bTrennen, anzeige);
  return true;
}

constexpr int kTextArchivVoll = 8993;
constexpr int kTextLaufFehler = 1047;       // "Geräteaktualisierung fehlerhaft:"       // "Das Archiv hat den Sendeplan nicht aufgenommen ..."

// Whether the open plan holds anything the session changed or must send.
bool PlanGeaendert() {
  const PlanZustand& p = Plan();
  return !AbweichendeTabellen().empty() || p.bDatenGeaendert || p.bPlaySCRVeraltet || p.bPlanFaellig ||
         p.bVideotextGeaendert || p.bVideotextSenden || p.bLogoGeaendert || p.bKanalbilderGeaendert ||
         p.bNitGeaendert;
}

bool Lauf(TSendenArt Art, std::string& sFehler, bool bTrennen, SitzungsAnzeige& anzeige) {
  common::KavroZustand& z = common::Zustand();
  common::KavroGeraet& k = z.oKavro;
  const bool senden = Art == TSendenArt::Senden;
  if (k.Schreibschutz) return SchreibgeschuetztBeenden(Art, sFehler, bTrennen, anzeige);
  // A plan of a device worked without (it could not be reached) that was
  // only looked at: nothing of it is saved, so the archive, which is all
  // that is known of the device, keeps every byte.
  if (k.Offline && !PlanGeaendert()) {
    common::DatenLogSchreiben("Plan of device " + std::to_string(k.KundenNr) +
                              " worked without the device and unchanged: nothing was saved");
    if (senden) return true;
    OhneSendenSchliessen(bTrennen, anzeige);
    return true;
  }
  // Closing a plan that holds nothing the device lacks: there is nothing to
  // save or send, so nothing is asked either. Another PC's plan sent to the
  // device meanwhile stays there, and this PC's archive keeps what it had
  // (its next opening reads the device's plan).
  if (!senden && !PlanGeaendert()) {
    GeraeteUpdatesEntfernen();
    if (!TransferAnstehend()) {
      common::DatenLogSchreiben("Plan of device " + std::to_string(k.KundenNr) +
                                " closed unchanged: nothing was saved or sent");
      OhneSendenSchliessen(bTrennen, anzeige);
      return true;
    }
  }

  // The backup folder; its message opens the error text.
  if (z.iniKavroDeck) {
    const std::string meldung = common::SicherungsPfadPruefen(z.pfad, *z.iniKavroDeck, Text, false, {});
    if (!meldung.empty()) {
      if (senden) common::DatenLogSchreiben(meldung);
      Anhaengen(sFehler, meldung);
    }
  }

  // Content replacements still waiting: closing drops them only when the
  // operator agrees (an end nobody attends drops them: the plan comes first).
  if (!senden && !EndeUnbeaufsichtigt() &&
      Rufen(Dienste().ErsetzungenAusstehend, "ErsetzungenAusstehend", false)) {
    const std::string dateien = UnfertigeDateiAuftraege();
    if (!dateien.empty() &&
        Bedienerfrage(ErsetzungsFrage(dateien), Text(454), texts::kMbYesNo | texts::kMbIconQuestion) != texts::kIdYes)
      return false;
  }

  Laeuft() = true;
  SicherungsFehler().clear();
  ArchivFehler().clear();
  // Closing sends the plan as sending does, so it keeps a backup too.
  const std::string sBackup = SicherungsOrdner(sFehler);
  if (!senden) {
    // Closing sends the plan data itself: a device update would only be a
    // send inside this one.
    GeraeteUpdatesEntfernen();
    if (TransferAnstehend()) Rufen(Dienste().UebertragungStarten, "UebertragungStarten");
  }

  const bool ohneGeraetErlaubt = k.Wiederherstellung && !k.ErstverbindungHergestellt;
  if (!ohneGeraetErlaubt) {
    const std::string grund = VerbindungPruefen();
    if (!grund.empty()) {
      Anhaengen(sFehler, grund);
      if (!senden) Bedienerfrage(grund, Text(1922), texts::kMbOk | texts::kMbIconError);
      return false;
    }
  }

  Status(1401);
  const bool offlineVorher = k.Offline;
  const bool verbunden = Verbinden(&anzeige);
  // A device that cannot be reached lets the connect carry on without it
  // (offline): a send then reaches nothing and must not count as done, and
  // the next send tries the device again; a plan whose device cannot be
  // reached is not closed, its changes are not on the device yet. A restore
  // that never reached the device may go on without it.
  if (!verbunden || (!offlineVorher && k.Offline && !ohneGeraetErlaubt)) {
    k.Offline = offlineVorher;
    Anhaengen(sFehler, anzeige.message().empty() ? Text(1401) : anzeige.message());
    if (!senden) Bedienerfrage(anzeige.message().empty() ? Text(1401) : anzeige.message(), Text(1922),
                               texts::kMbOk | texts::kMbIconError);
    return false;
  }

  // While the operator is asked, the message line says what the run waits
  // for, not the last file the connect fetched.
  const BoxFrage frage = [&anzeige](const std::string& text, const std::string& caption, unsigned flags) {
    anzeige.meldungRot(false);
    anzeige.setMessage(caption);
    return Bedienerfrage(text, caption, flags);
  };
  switch (AnderenPlanPruefen(senden ? SendeAnlass::Senden : SendeAnlass::Schliessen, frage)) {
    case Ueberschreiben::Ja:
      break;
    case Ueberschreiben::ImArchiv:
      if (AenderungenImArchivBehalten()) {
        OhneSendenSchliessen(bTrennen, anzeige);
        return true;
      }
      [[fallthrough]];
    case Ueberschreiben::Nein:
      Anhaengen(sFehler, AndererPlanText());
      if (bTrennen) TrennenPublic(&anzeige);
      return false;
  }

  // Closing saves and sends the plan first, so that no change made since the
  // last send is lost; the working copies go only when the tables reached the
  // device (or, for a device worked without, its archive).
  const bool tabellenOk = Senden(sBackup, &anzeige, sFehler);
  // The archive did not take the tables (a full disk): nothing of them was
  // sent, and the plan stays open until the archive takes it.
  if (!ArchivFehler().empty()) {
    std::string text;
    for (const std::string& f : ArchivFehler()) text += f + "\r\n";
    text += Text(kTextArchivVoll);
    common::DatenLogSchreiben("The plan was not saved in its archive and not sent: " + text);
    Anhaengen(sFehler, text);
    if (bTrennen) TrennenPublic(&anzeige);
    if (!senden) Bedienerfrage(text, Text(454), texts::kMbOk | texts::kMbIconError);
    return false;
  }
  if (!senden) {
    if (!tabellenOk) {
      common::DatenLogSchreiben("The plan was not closed: " + sFehler);
      if (bTrennen) TrennenPublic(&anzeige);
      Bedienerfrage(Text(689), Text(454), texts::kMbOk | texts::kMbIconError);
      return false;
    }
    // What else went wrong is logged; the plan itself is safe, and closes.
    if (!sFehler.empty()) common::DatenLogSchreiben("Closing the plan: " + sFehler);
    sFehler.clear();
    Schliessen(&anzeige);
  }

  Status(2232);
  if (bTrennen) TrennenPublic(&anzeige);
  if (senden) {
    // The play script was made from the plan as it stands and reached the
    // device: the plan no longer waits for it, and its reason goes. (Left
    // set, the window's tick would turn it into a new device update after
    // every send.)
    if (sFehler.empty()) {
      Plan().bPlaySCRVeraltet = false;
      Plan().bPlanFaellig = false;
      Plan().sSendenGrundCaption.clear();
    }
    Rufen(Dienste().PlayStatusAktualisieren, "PlayStatusAktualisieren");
  } else {
    // The plan is closed before the window follows: its device buttons
    // read the mark ("Daten holen" on, "Sendeplan schließen" off).
    Plan().bPlanOffen = false;
    Rufen(Dienste().PlanAnsichtZuruecksetzen, "PlanAnsichtZuruecksetzen");
    Rufen(Dienste().MenuesFreigeben, "MenuesFreigeben", false);
    Rufen(Dienste().GeraeteKnoepfeAktualisieren, "GeraeteKnoepfeAktualisieren");
  }
  return sFehler.empty();
}

}  // namespace

bool SendenLaeuft() { return Laeuft(); }

int LaufMeldung(std::string_view text, std::string_view caption, unsigned flags) {
  if (!Laeuft()) return texts::MsgBox(text, caption, flags);
  texts::LogSchreibenUeberSenke(std::string(text));
  if (EndeUnbeaufsichtigt() || !MeldungenVorher()) return 0;
  return Bedienerfrage(std::string(text), std::string(caption), flags);
}

std::string ErsetzungsFrage(const std::string& dateien) {
  return texts::PVariablen.Datei + " \"" + dateien + "\" " + Text(453);
}

void SendenAufraeumen() {
  Rufen(Dienste().Sanduhr, "Sanduhr", false);
  Laeuft() = false;
  texts::MeldungenErlaubtSetzen(MeldungenVorher());
}

bool SendenFunc1(TSendenArt Art, std::string& sFehler, bool bTrennen, SitzungsAnzeige* anzeige) {
  if (Laeuft()) return false;
  sFehler.clear();
  MeldungenVorher() = texts::MeldungenErlaubt();
  Rufen(Dienste().Sanduhr, "Sanduhr", true);
  texts::MeldungenErlaubtSetzen(false);
  SitzungsAnzeige eigene;
  SitzungsAnzeige& a = anzeige ? *anzeige : eigene;
  bool ok = false;
  try {
    ok = Lauf(Art, sFehler, bTrennen, a);
  } catch (const std::exception& e) {
    common::DatenLogSchreiben(std::string("SendenFunc1: ") + e.what());
    Anhaengen(sFehler, e.what());
    ok = false;
    // The session of a broken run does not stay open.
    if (bTrennen) {
      try {
        TrennenPublic(&a);
      } catch (const std::exception& t) {
        common::DatenLogSchreiben(std::string("SendenFunc1: disconnect failed: ") + t.what());
      }
    }
  }
  SendenAufraeumen();
  Status(std::string());
  // A run that failed leaves its reason in the message line (the last file
  // it moved went well, the run did not).
  if (!ok || !sFehler.empty()) {
    std::string grund = sFehler.substr(0, sFehler.find_first_of("\r\n"));
    while (grund.ends_with(" -- ")) grund.erase(grund.size() - 4);
    a.meldungRot(true);
    a.setMessage(Text(kTextLaufFehler) + (grund.empty() ? std::string() : " " + grund));
  }
  return ok && sFehler.empty();
}

std::uint8_t GeaenderteDatenSenden(SitzungsAnzeige* anzeige, devicelink::LinkView* gauge) {
  // A read-only plan writes nothing (see SchreibgeschuetztBeenden).
  if (common::Zustand().oKavro.Schreibschutz) return 1;
  const bool schonVerbunden = SM_Connected();
  if (!schonVerbunden && !LaufVerbinden(anzeige)) {
    common::DatenLogSchreiben("The changed plan data could not be sent: " +
                              (anzeige ? anzeige->message() : std::string()));
    (void)RedaktionsDatenSenden(false, false, true, {}, gauge, false);
    return 0;
  }
  // The run's connect read the device's stamp: another PC's plan there is
  // gone over only when the operator says so. Otherwise the changed tables
  // are saved here and stay marked for the close or the next send, which
  // ask again.
  const BoxFrage frage = [](const std::string& text, const std::string& caption, unsigned flags) {
    return texts::MsgBox(text, caption, flags);
  };
  if (AnderenPlanPruefen(SendeAnlass::Nachsenden, frage) != Ueberschreiben::Ja) {
    (void)RedaktionsDatenSenden(false, false, true, {}, gauge, false);
    if (!schonVerbunden) TrennenPublic(anzeige);
    return 0;
  }
  const std::uint8_t ergebnis = RedaktionsDatenSenden(false, true, true, {}, gauge, false);
  if (!schonVerbunden) TrennenPublic(anzeige);
  return ergebnis;
}

std::uint8_t RedaktionsDatenSenden(bool bLoeschen, bool bDatenSenden, bool bSpeichern, const std::string& sBackup,
                                   devicelink::LinkView* objGauge, bool bImmerAllesSenden) {
  common::KavroZustand& z = common::Zustand();
  const common::KavroGeraet& k = z.oKavro;
  const fs::path dataUser = z.pfad.Data_User;
  GesendeteKopien().clear();

  if (bSpeichern) SpeicherListenSchreiben();
  const bool archivKopieGewuenscht =
      (bSpeichern && k.Offline) || (!z.pfad.Duplikat.empty() && !k.ArchivGesperrt && bDatenSenden);
  const bool archivKopie = archivKopieGewuenscht && ArchivDataBereitstellen();
  if (archivKopie) SpeicherListenKopieren(z.pfad.Duplikat_Data);
  if (!k.SendeplanBearbeiten) return 1;

  if (bDatenSenden) {
    SitzungsZugang* s = Sitzung();
    const fs::path files = dataUser / "Files.txt";
    if (s && s->SM_Connected() && Existiert(files) && !s->SM_SendFile(files, "Files.txt", objGauge, false))
      common::DatenLogSchreiben("Files.txt could not be sent");
  }
  SicherungsOrdnerFuellen(sBackup);

  if (TabellenSpeichernUndSenden(bLoeschen, bDatenSenden, bSpeichern, sBackup, objGauge, bImmerAllesSenden) != 1)
    return 0;

  if (bSpeichern && !z.pfad.Duplikat_Data.empty()) {
    // The device INI keeps the same stamp: opening a plan compares it with
    // the archive's tables to tell whether another PC changed them. Only a
    // device that got the tables takes it (a device worked without is its
    // archive): stamped otherwise, it would hide another PC's plan on it
    // from the question before a send goes over it. A device that takes it
    // always gets a stamp other than the one it carries.
    const bool geraetNimmtStempel = bDatenSenden || k.Offline;
    const std::string stempel =
        NeuerArchivStempel(z.pfad.Duplikat_Data, geraetNimmtStempel ? GeraeteStempel() : std::string());
    if (!stempel.empty()) {
      platform::IniFile archivIni(fs::path(z.pfad.Duplikat_Data) / "Archiv.ini");
      if (auto r = archivIni.writeString("Archiv", "XMLChanged", stempel); !r)
        common::DatenLogSchreiben("Archiv.ini: XMLChanged could not be written: " + r.error().text);
      if (geraetNimmtStempel) common::GEraetNrIniWritestring("Archiv", "XMLChanged", stempel);
      // The device holds this plan now: later edits of the session build on it.
      if (bDatenSenden && !k.Offline) PlanBasisSetzen(stempel);
    }
  }
  // Every table reached the device: the send is complete.
  if (SendeJournalGewuenscht(bDatenSenden)) SendeJournalLoeschen(z.pfad.Duplikat_Data);
  if (archivKopie) {
    std::vector<std::int32_t> spieler = Plan().PlayerNummern;
    if (spieler.empty()) spieler.push_back(1);
    for (const std::int32_t nr : spieler) {
      const fs::path skript = PlaySCRDatei(nr - 1);
      if (Existiert(skript)) SicherungKopieren(skript, fs::path(z.pfad.Duplikat_Data) / skript.filename());
    }
  }
  if (bLoeschen) {
    std::error_code ec;
    fs::remove(PlaySCRDatei(0), ec);
    fs::remove(dataUser / kEPGDateiName, ec);
    common::VerzeichnisEntfernen(dataUser);
    common::VerzeichnisEntfernen(z.pfad.DataGeraet);
  }
  if (bDatenSenden && !bImmerAllesSenden) {
    const std::vector<std::string> geaendert = common::XMLGeaendertListe();
    for (const std::string& name : geaendert) common::XMLGeaendertEntfernen(name);
  }
  // What the device took is what a later change is compared with.
  if (bDatenSenden && !bLoeschen && Plan().bPlanOffen) TabellenStandMerken();
  return 1;
}

}  // namespace kavro::exchange
