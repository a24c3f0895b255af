/*
 * Starts or halts the play-out by having a new play script sent through
 * exchange::SendeListeErstellen and then bringing the local state in line. PlayoutStarten wraps
 * WochenplanNeuStart, which can also be called alone; PlayoutAnhalten takes the same path itself:
 * connect, back up the script, send, then clean up or restore. The flags in exchange::Plan() and
 * the device state in common::Zustand() are shared with the rest of the program, so both button
 * handlers save some of them and put them back.
 */
#include "planner/weekplan/PlayoutStartHalt.h"

#include <filesystem>
#include <system_error>
#include <thread>

#include "common/DatenFilter.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteChecks.h"
#include "common/GeraeteIni.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanEintraege.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCR.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/SlaveAbgleich.h"
#include "platform/IniFile.h"
#include "exchange/Verbinden.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/SendeListeAbJetzt.h"

namespace kavro::planner::weekplan {

namespace {

namespace fs = std::filesystem;
using common::Filter;
using common::Wert;

constexpr int kNeuStartNachricht = 1409;
constexpr int kHaltNachricht = 1407;
constexpr int kHaltFrage = 1314;
constexpr int kHaltTitel = 1315;
constexpr int kNeuGestartet = 1187;
constexpr int kKeineVerbindung = 1403;
constexpr std::int32_t kFreieEintraege = -1;  // the block whose items play before the week plan

std::string Text(int nr) { return texts::GetTextSprache(nr); }

template <typename F, typename... A>
void Rufe(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

// With the hook set, the work can run after the caller has returned, so whatever it captures by
// reference, such as the StartHaltUmgebung itself, must still exist by then. Without the hook the
// work is done before Spaeter returns.
void Spaeter(StartHaltUmgebung& u, std::function<void()> arbeit) {
  if (u.Spaeter) {
    u.Spaeter(std::chrono::milliseconds(1000), std::move(arbeit));
  } else {
    arbeit();
  }
}

// The upload shows on the transfer window's gauge.
devicelink::LinkView* TransferGauge() {
  return exchange::Rufen(Transfer().Gauge, "TransferDienste.Gauge", static_cast<devicelink::LinkView*>(nullptr));
}

bool AudioSchalter() { return common::GeraetHatAudioOption(); }

// An unset hook means plan 0, which PlanGewaehlt accepts; only a negative number means that none
// is chosen.
std::int32_t GewaehlterPlan(const StartHaltUmgebung& u) { return u.SenderID ? u.SenderID() : 0; }
// Without a chosen week plan there is no player to send to: the writer would
// write nothing and report success.
bool PlanGewaehlt(const StartHaltUmgebung& u) { return GewaehlterPlan(u) >= 0; }
// Anything outside 0 to 9999 falls back to index 0, which also limits how far PlanHaltSetzen can
// grow its list.
std::int32_t PlayerIndex(std::int32_t senderID) { return senderID >= 0 && senderID <= 9999 ? senderID : 0; }

// Connected to the device itself: working on without it (from the archive
// copies) would send nothing, so it counts as a failed connect here.
bool Verbinden(StartHaltUmgebung& u) {
  const bool ok = u.Verbinden ? u.Verbinden() : exchange::VerbindenPublic(false, true);
  exchange::SitzungsZugang* s = exchange::Sitzung();
  if (ok && s && s->SM_Connected()) return true;
  // The connect reported success without a live device, so it is undone here: callers disconnect
  // only after a true result.
  if (ok) exchange::TrennenPublic();
  return false;
}
void Trennen(StartHaltUmgebung& u) {
  if (u.Trennen) {
    u.Trennen();
  } else {
    exchange::TrennenPublic();
  }
}

fs::path Arbeitsskript() { return exchange::PlaySCRDatei(0); }
fs::path AltesSkript() { return Arbeitsskript().parent_path() / "PlaySCRold.dat"; }

// A failure is only logged and the caller goes on. copy_file resets fehler, so a folder that could
// not be created shows up as the failed copy.
void Kopieren(const fs::path& von, const fs::path& nach) {
  std::error_code fehler;
  fs::create_directories(nach.parent_path(), fehler);
  fs::copy_file(von, nach, fs::copy_options::overwrite_existing, fehler);
  if (fehler) common::LogSchreiben("Copy " + von.string() + " -> " + nach.string() + ": " + fehler.message());
}

// Keeps the script the device last accepted until the new one was sent.
void AltesSkriptSichern() {
  if (fs::exists(Arbeitsskript())) Kopieren(Arbeitsskript(), AltesSkript());
}
void AltesSkriptVerwerfen() {
  std::error_code fehler;
  fs::remove(AltesSkript(), fehler);
}
void AltesSkriptZurueck() {
  if (!fs::exists(AltesSkript())) return;
  Kopieren(AltesSkript(), Arbeitsskript());
  AltesSkriptVerwerfen();
}

// The sub-folder "Data" of the device's archive folder; empty without one.
fs::path ArchivDatenOrdner() {
  const std::string& pfad = common::Zustand().oKavro.oGeraet.Duplikatpfad;
  return pfad.empty() ? fs::path() : fs::path(pfad) / "Data";
}
bool IstMaster() { return common::Zustand().oKavro.Master; }

void PlanHaltSetzen(std::int32_t senderID, bool angehalten) {
  std::vector<bool>& liste = common::Zustand().oKavro.PlayerAngehalten;
  const auto i = static_cast<std::size_t>(PlayerIndex(senderID));
  if (liste.size() <= i) liste.resize(i + 1, false);
  liste[i] = angehalten;
}

void DatumsFarbenLoeschen() {
  for (const std::int32_t id :
       exchange::EintragsIDs(Filter::bedingung("Farbe", Filter::Vergleich::Groesser, Wert{std::int32_t{0}}))) {
    common::cBlockZeiten e;
    e.LadenID(id);
    // Passes over an id whose record did not load, so that Speichern does not write some other
    // record in its place.
    if (e.ID != id) continue;
    e.Farbe = 0;
    e.Speichern();
  }
}

void HilfslinieAusIniLoeschen() {
  common::GeraeteNrIniDeleteKey("ManuellerBlockstart", "Hilfslinie");
}

void BloeckeLeeren() {
  exchange::PlanZustand& plan = exchange::Plan();
  plan.LaufenderBlock = common::TAktuellerBlock{};
  plan.ManuellerBlock = common::TAktuellerBlock{};
}

}  // namespace

std::string StartInstantZeilen(std::int32_t player) {
  std::string s = "#INSTANT /N";
  if (AudioSchalter()) {
    common::cBlock autostart;
    // The audio number comes from the autostart block and stays 0 when there is none, when it does
    // not load or when it sets no audio. With 2 the line reads "#INSTANT /N /U2".
    const std::int32_t id = autostart.AutostartBlockSuchen(0);
    std::int32_t audio = 0;
    if (id != 0 && autostart.LadenBlockID(id) && autostart.AudioGesetzt) audio = autostart.Audiokanal;
    s += " /U" + std::to_string(audio);
  }
  s += "\r\n";
  const std::vector<std::string> zeilen = exchange::BlockZeilenErstellen(kFreieEintraege, player);
  if (!zeilen.empty()) {
    for (const std::string& z : zeilen) s += z + "\r\n";
    return s;
  }
  std::string zeile;
  const auto& ini = common::Zustand().iniGeraeteNr;
  const std::string schluessel = "PlayerLogo" + exchange::PlaySCRSuffix(player);
  const std::string playerLogo = ini ? ini->readString("Encoder", schluessel) : std::string();
  if (common::FirmwareAb(common::FirmwareVersion().FwLogo) && !playerLogo.empty()) zeile = "L" + playerLogo + ",";
  // The player index counts from 0, while PlayerEinstellung is asked with one more. With a
  // PlayerLogo of "3" and LogoNr 120 the line is "L3,120"; without a PlayerLogo, or with firmware
  // below FwLogo, it is just "120".
  zeile += std::to_string(exchange::Plan().PlayerEinstellung(player + 1).LogoNr);
  return s + zeile + "\r\n";
}

std::string HaltInstantZeile() { return std::string("#INSTANT /N") + (AudioSchalter() ? " /U0" : "") + "\r\n"; }

// Each exit after a successful connect disconnects again; a new early return has to do the same.
StartHaltErgebnis WochenplanNeuStart(StartHaltUmgebung& u) {
  common::KavroZustand& z = common::Zustand();
  if (!z.oKavro.SendeplanBearbeiten || !PlanGewaehlt(u)) return StartHaltErgebnis::Nichts;
  Rufe(u.Nachricht, Text(kNeuStartNachricht));
  if (!Verbinden(u)) {
    Rufe(u.Fehler, Text(kKeineVerbindung));
    return StartHaltErgebnis::VerbindungFehlt;
  }
  // Tested after the connect, so that the state as it stands with the device attached decides.
  if (z.oKavro.Schreibschutz) {
    Trennen(u);
    return StartHaltErgebnis::Nichts;
  }
  const std::int32_t senderID = GewaehlterPlan(u);
  const std::string instant = StartInstantZeilen(PlayerIndex(senderID));
  // Must come before SendeListeErstellen replaces the working script: this copy is what a failed
  // send puts back.
  AltesSkriptSichern();
  PlanHaltSetzen(senderID, false);

  exchange::PlaySCRAuftrag a;
  a.sBackup.clear();
  a.bPlaySCRSend = true;
  a.bSofort = true;
  a.bHalt = false;
  a.bNeuBerechnen = true;
  a.sInstant = instant;
  a.bPlaySCRLad = true;
  a.bGeraetLeeren = false;
  a.oGauge = TransferGauge();
  if (!exchange::SendeListeErstellen(a, senderID)) {
    Trennen(u);
    AltesSkriptZurueck();
    return StartHaltErgebnis::SendenFehlgeschlagen;
  }

  const fs::path archiv = ArchivDatenOrdner();
  // The master's archive gets the new script as PlaySCR1.dat first. PlaySCR.dat follows further
  // down and PlaySCR1.dat is removed after that, so the archive holds a current copy while
  // PlaySCR.dat is being overwritten.
  if (IstMaster() && !archiv.empty()) Kopieren(Arbeitsskript(), archiv / "PlaySCR1.dat");
  AltesSkriptVerwerfen();
  HilfslinieAusIniLoeschen();
  Trennen(u);
  // Entries with a negative Farbe are deleted only once the script was sent; a failed start has
  // returned before this and keeps them.
  for (const std::int32_t id :
       exchange::EintragsIDs(Filter::bedingung("Farbe", Filter::Vergleich::Kleiner, Wert{std::int32_t{0}})))
    exchange::EintragMitKopieLoeschen(id);
  Spaeter(u, [&u] {
    Rufe(u.AktuellerBlockAktualisieren);
    Rufe(u.HilfslinieAktualisieren);
  });
  // With the status view on and a real device the two block records are left as they are here;
  // PlayoutStarten empties them afterwards in either case.
  if (!(u.SendestatusAn && u.SendestatusAn()) || common::GeraetVirtuell()) BloeckeLeeren();
  Rufe(u.WochenplanLaden);
  exchange::PlanZustand& plan = exchange::Plan();
  // A reason that is already waiting is not replaced by the restart text.
  if (!plan.bPlaySCRVeraltet) {
    plan.sSendenGrundCaption = Text(kNeuGestartet);
    plan.bPlaySCRVeraltet = true;
  }
  if (IstMaster() && !archiv.empty() && fs::is_directory(archiv.parent_path())) {
    Kopieren(Arbeitsskript(), archiv / "PlaySCR.dat");
    // archiv is captured by value because the work may run after this function has returned.
    Spaeter(u, [archiv] {
      std::error_code fehler;
      fs::remove(archiv / "PlaySCR1.dat", fehler);
    });
  }
  Rufe(u.UndoZuruecksetzen);
  return StartHaltErgebnis::Gesendet;
}

void NachGeraeteReset(StartHaltUmgebung& u) {
  // The block the device reported before it restarted plays no more.
  exchange::Plan().LaufenderBlock = common::TAktuellerBlock{};
  Rufe(u.AktuellerBlockAktualisieren);
  Rufe(u.HilfslinieAktualisieren);
  // Read once, so that emptying the grid and switching the timer go by the same answer even if a
  // hook in between changes the view.
  const bool anzeige = u.SendestatusAn && u.SendestatusAn();
  if (anzeige) Rufe(u.StatusGridLeeren);
  Rufe(u.WochenplanLaden);
  Rufe(u.UndoZuruecksetzen);
  Rufe(u.PlayListTimer, anzeige);
}

StartHaltErgebnis PlayoutStarten(StartHaltUmgebung& u) {
  common::KavroGeraet& k = common::Zustand().oKavro;
  if (k.Schreibschutz || common::GeraetVirtuell() || !PlanGewaehlt(u)) return StartHaltErgebnis::Nichts;
  exchange::PlanZustand& plan = exchange::Plan();
  // Both flags are cleared for the send and put back when it fails. bVideotextGeaendert is put
  // back after a success as well, so that a pending teletext change is not lost through the
  // restart, whereas angehalten then stays cleared.
  const bool videotext = plan.bVideotextGeaendert;
  const bool warAngehalten = k.angehalten;
  plan.bVideotextGeaendert = false;
  k.angehalten = false;
  Rufe(u.StartHaltAktualisieren);
  Rufe(u.PlayListTimer, false);

  const StartHaltErgebnis r = WochenplanNeuStart(u);
  if (r != StartHaltErgebnis::Gesendet) {
    // The device was not restarted: it is as halted as it was.
    k.angehalten = warAngehalten;
    plan.bVideotextGeaendert = videotext;
    Rufe(u.StartHaltAktualisieren);
    return r;
  }
  plan.bVideotextGeaendert = videotext;
  SendeListeAbJetztLaden(GewaehlterPlan(u));
  BloeckeLeeren();
  DatumsFarbenLoeschen();
  Rufe(u.StatusGridLeeren);
  Rufe(u.WochenplanLaden);
  Rufe(u.UndoZuruecksetzen);
  if (u.SendestatusAn && u.SendestatusAn()) {
    Rufe(u.SendeStatusAktualisieren);
    Rufe(u.PlayListTimer, true);
  }
  Rufe(u.StartHaltAktualisieren);
  Rufe(u.KatalogStartKnopf, true);
  exchange::SlaveAbgleichStarten();
  return r;
}

StartHaltErgebnis PlayoutAnhalten(StartHaltUmgebung& u) {
  common::KavroGeraet& k = common::Zustand().oKavro;
  if (k.Schreibschutz || common::GeraetVirtuell() || !PlanGewaehlt(u)) return StartHaltErgebnis::Nichts;
  Rufe(u.StartHaltAktualisieren);
  // Asked before the connect and before any flag or script changes, so a No leaves those as they
  // were. With no hook set the halt goes ahead unasked.
  if (u.HaltFragen && !u.HaltFragen(Text(kHaltFrage), Text(kHaltTitel))) return StartHaltErgebnis::Nichts;
  Rufe(u.Nachricht, Text(kHaltNachricht));
  if (!Verbinden(u)) return StartHaltErgebnis::VerbindungFehlt;
  if (k.Schreibschutz) {
    Trennen(u);
    return StartHaltErgebnis::Nichts;
  }
  Rufe(u.KatalogStartKnopf, false);
  exchange::PlanZustand& plan = exchange::Plan();
  // Saved here and written back just before the end, because the calls in between may change them:
  // a halt must not hide changes that still wait to be sent.
  const bool veraltet = plan.bPlaySCRVeraltet;
  const bool daten = plan.bDatenGeaendert;
  const bool videotext = plan.bVideotextGeaendert;
  const std::int32_t senderID = GewaehlterPlan(u);
  AltesSkriptSichern();
  PlanHaltSetzen(senderID, true);

  exchange::PlaySCRAuftrag a;
  a.sBackup.clear();
  a.bPlaySCRSend = true;
  a.bSofort = true;
  a.bHalt = true;
  a.bNeuBerechnen = false;
  a.sInstant = HaltInstantZeile();
  a.bPlaySCRLad = true;
  a.bGeraetLeeren = false;
  a.oGauge = TransferGauge();
  if (!exchange::SendeListeErstellen(a, senderID)) {
    PlanHaltSetzen(senderID, false);
    AltesSkriptZurueck();
    Trennen(u);
    return StartHaltErgebnis::SendenFehlgeschlagen;
  }

  AltesSkriptVerwerfen();
  Spaeter(u, [&u] { Rufe(u.PlayListAnzeigen); });
  Rufe(exchange::Dienste().ClipNrTemporaerUmbenennen);
  SendeListeAbJetztLaden(senderID);
  HilfslinieAusIniLoeschen();
  Trennen(u);
  BloeckeLeeren();
  Rufe(u.AktuellerBlockAktualisieren);
  Rufe(u.HilfslinieAktualisieren);
  const fs::path archiv = ArchivDatenOrdner();
  // The folder above "Data" is tested because Kopieren would create a missing archive path instead
  // of failing.
  if (IstMaster() && !archiv.empty() && fs::is_directory(archiv.parent_path())) {
    Kopieren(Arbeitsskript(), archiv / "PlaySCR.dat");
    Kopieren(Arbeitsskript(), archiv / "PlaySCR1.dat");
    // The slaves of the previous run must finish before their masters' script changes again.
    while (exchange::SlaveThreads().LaeuftNoch()) {
      // Pumpe keeps the window responsive during the wait; without it the loop sleeps 20 ms a
      // round instead of spinning.
      if (u.Pumpe) {
        u.Pumpe();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }
  DatumsFarbenLoeschen();
  Rufe(u.StatusGridLeeren);
  Rufe(u.WochenplanNeuAufbauen);
  Rufe(u.UndoZuruecksetzen);
  // Set only after the halt was sent, so the earlier exits need no rollback of this flag, unlike
  // in PlayoutStarten.
  k.angehalten = true;
  Rufe(u.StartHaltAktualisieren);
  exchange::SlaveAbgleichStarten();
  plan.bPlaySCRVeraltet = veraltet;
  plan.bDatenGeaendert = daten;
  plan.bVideotextGeaendert = videotext;
  return StartHaltErgebnis::Gesendet;
}

}  // namespace kavro::planner::weekplan
