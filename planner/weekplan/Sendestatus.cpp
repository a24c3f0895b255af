/*
 * Polls a playing device for its status and play list and turns the answers into the rows, header
 * and running-block data a window displays. PlayListAnzeigen is the full poll: it connects or uses
 * the open session, reads the status, looks up the reported script number in the plan, fetches the
 * list and hands everything to PlaylistBauen. StatusGeaendert is the cheap look beforehand, which
 * only tells whether the device's answer differs from what is held here. Both share the busy mark,
 * the pause after a silent device and the global plan state, whose LaufenderBlock a poll rewrites.
 * The window must fill in the hooks the constructor leaves empty, above all SenderID, as a missing
 * one counts as -1.
 */
#include "planner/weekplan/Sendestatus.h"

#include <exception>
#include <vector>

#include "common/DatenFilter.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteChecks.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/ScriptNummer.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderLink.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Verbinden.h"
#include "planner/weekplan/SendeListeAbJetzt.h"
#include "planner/weekplan/StatusAnzeige.h"
#include "planner/weekplan/WochenplanTabellen.h"

namespace kavro::planner::weekplan {

namespace {

using common::Filter;

constexpr int kSenderegister = 967;
constexpr int kAutostart = 890;
constexpr int kManuellerBlockstart = 960;
constexpr int kGeloeschterBlock = 966;
constexpr int kAktion = 909;
constexpr int kAngehalten = 1626;
constexpr int kWirdAktualisiert = 2395;
constexpr int kFehlerAnzeige = 344;
constexpr int kClipLeer = 776;
// Like 0, this number has no plan entry behind it, so the code tests for both before it looks
// anything up.
constexpr std::int32_t kHandstart = exchange::PlanZustand::HandstartScriptNr;

std::string Text(int nr) { return texts::GetTextSprache(nr); }

// An empty hook is skipped, so the window may leave out hooks that return nothing. Hooks whose
// result is needed are tested where they are called, with a fallback there.
template <typename F, typename... A>
void Rufe(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

// The player whose block and list are read: the chosen plan's, player 0 for
// none or a channel plan.
std::int32_t PlayerIndex(std::int32_t senderID) { return senderID >= 0 && senderID <= 9999 ? senderID : 0; }

}  // namespace

// The result has three levels: nothing found, entry found without its block (gefunden without
// mitBlock), and both found. The column searched depends on the device's play-script version, so
// the same number can mean a different entry after that version changes.
LaufenderEintrag EintragZurScriptNr(std::int32_t scriptNr) {
  LaufenderEintrag l;
  if (scriptNr == 0 || scriptNr == kHandstart) return l;
  common::cBlockZeiten e;
  e.SetFilter(Filter::gleich(common::ScriptNummerSpalte(common::Zustand().oKavro.PlaySCRVersion), scriptNr));
  if (e.Anzahl() < 1) return l;
  e.Laden();
  l.gefunden = true;
  l.ID = e.ID;
  l.BlockID = e.BlockID;
  // The table holds "yes" as -1; any other value, 1 included, reads as no repeat.
  l.Wiederholen = e.Wiederholen == -1;
  l.Zufall = e.Zufall;
  l.AudioNr = e.AudioGesetzt ? e.Audiokanal : 0;
  common::cBlock b;
  if (e.BlockID != 0 && b.LadenBlockID(e.BlockID)) {
    l.mitBlock = true;
    l.BlockName = b.Name;
  }
  return l;
}

// Number 0 or an unknown number gives a default PlaylistDatum, not an error, so a row can still be
// built for it.
PlaylistDatum PlaylistDatumLesen(std::int32_t nr) {
  PlaylistDatum d;
  common::cDaten daten;
  if (nr == 0 || !daten.LadenDatenID(nr)) return d;
  d.Name = daten.Name;
  d.BildNr = daten.BildNr;
  d.Zeit = daten.Zeit;
  d.Grafik = daten.Grafik;
  return d;
}

Sendestatus::Sendestatus() {
  Umgebung.AnzeigeAn = [] { return Ansicht().SendestatusAngezeigt; };
  Umgebung.Verbinden = [] { return exchange::VerbindenFuerStatus(); };
  Umgebung.Trennen = [] { exchange::TrennenPublic(); };
  Umgebung.Blicken = [] { return exchange::StatusBlicken(); };
  Umgebung.Uhr = [] { return common::PcZeitJetzt(); };
}

std::chrono::local_time<std::chrono::seconds> Sendestatus::Jetzt() const {
  return Umgebung.Uhr ? Umgebung.Uhr() : common::PcZeitJetzt();
}

// With the 30 second pause, a device noted silent at 12:00:00 is left alone up to 12:00:29 and may
// be asked again at 12:00:30.
bool Sendestatus::StummePauseLaeuft() const {
  if (!m_stummSeit) return false;
  const auto jetzt = Jetzt();
  // A clock put back (the end of summer time) does not stretch the pause.
  return jetzt >= *m_stummSeit && jetzt - *m_stummSeit < std::chrono::seconds(kBlickPauseStumm);
}

// The time is renewed at each failure, but the log line is written only for the first. An expired
// pause leaves m_stummSeit set, so a device that stays silent is not logged again until
// StummVergessen has run.
void Sendestatus::StummVermerken() {
  if (!m_stummSeit) common::LogSchreiben("Play status: the device does not answer; asked again in " +
                                         std::to_string(kBlickPauseStumm) + " s");
  m_stummSeit = Jetzt();
}

bool Sendestatus::Darf() const {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  return !common::GeraetVirtuell() && k.SendeplanBearbeiten && Umgebung.AnzeigeAn && Umgebung.AnzeigeAn() &&
         exchange::Plan().bPlanOffen && !exchange::Plan().bUebertragungLaeuft;
}

// Each error is logged, but the box appears only when the text differs from the last one, so a
// fault repeated on every tick does not stack up boxes. A poll that reaches the device and runs
// through clears LetzterFehler, after which the same text is shown again.
void Sendestatus::Fehler(const std::string& text) {
  common::LogSchreiben(Text(kFehlerAnzeige) + text);
  if (text == LetzterFehler) return;
  LetzterFehler = text;
  Rufe(Umgebung.Fehlermeldung, Text(kFehlerAnzeige) + text);
}

// An empty result has two causes, told apart by kurz: false means no session or no answer, true
// means an answer came without the player's block. The caller starts the silent pause only for the
// first.
std::optional<devicelink::RPlayStatus> Sendestatus::StatusLesen(bool& kurz) {
  kurz = false;
  exchange::SitzungsZugang* s = exchange::Sitzung();
  std::vector<std::uint8_t> antwort;
  if (!s || !s->SM_Status(antwort)) return std::nullopt;
  const std::int32_t player = PlayerIndex(Umgebung.SenderID ? Umgebung.SenderID() : -1);
  // The session's buffer is padded: the length that came is the link's.
  const devicelink::TCoderLink* link = s->Verbindung();
  const std::size_t empfangen = link ? link->AnswerLen : antwort.size();
  // Only ever shortens: padding left in place could be read as the block of a player the device
  // did not report.
  if (empfangen < antwort.size()) antwort.resize(empfangen);
  // The player index counts from 0, the block number asked for from 1: plan 2 reads block 3, and
  // plan 10000, being out of range, falls back to player 0 and reads block 1.
  auto status = devicelink::readPlayStatus(antwort, player + 1);
  if (!status) {
    kurz = true;
    common::LogSchreiben("Play status: the answer of " + std::to_string(antwort.size()) +
                         " bytes holds no block of player " + std::to_string(player + 1));
  }
  return status;
}

// No value means the list could not be read; an empty vector is a valid answer of zero entries.
// The caller asks again only for the first.
std::optional<std::vector<devicelink::IdxEintrag>> Sendestatus::ListeLesen(std::int32_t player) {
  exchange::SitzungsZugang* s = exchange::Sitzung();
  devicelink::TCoderLink* link = s ? s->Verbindung() : nullptr;
  if (!link) return std::nullopt;
  const auto typ = static_cast<std::uint8_t>(common::Zustand().oKavro.ControlerArt + 0x80);
  std::vector<devicelink::IdxEintrag> liste;
  try {
    const int anzahl = devicelink::GetIdxFast(*link, liste, typ, static_cast<std::uint8_t>(player));
    if (anzahl < 0) return std::nullopt;
    // An incomplete list is rejected as a whole, because the resize below would otherwise fill the
    // gap with blank entries that look like real ones.
    if (static_cast<std::size_t>(anzahl) > liste.size()) {
      common::LogSchreiben("Play list: " + std::to_string(anzahl) + " entries announced, " +
                           std::to_string(liste.size()) + " received");
      return std::nullopt;
    }
    liste.resize(static_cast<std::size_t>(anzahl));
    return liste;
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("Play list could not be read: ") + e.what());
    return std::nullopt;
  }
}

// The wait ends only through the flag that PlayListAnzeigen reports back. That poll sets it to
// false again when the play list is missing, so a status reply alone does not end the wait.
bool Sendestatus::AufResetWarten(std::int32_t iZeit) {
  if (!AufResetGeraetWarten) return true;
  bool erreicht = false;
  PlayListAnzeigen(iZeit, true, erreicht, true);
  if (erreicht) AufResetGeraetWarten = false;
  return erreicht;
}

void Sendestatus::SendeStatusLoeschen() {
  Playlist.clear();
  Geloescht = true;
  StandBy = false;
  ClipLeer = Text(kClipLeer);
  Kopf = Text(kSenderegister);
  Rufe(Umgebung.TimerIntervall, 1000);
  m_busy = false;
  Rufe(Umgebung.Statuszeile, std::string());
}

bool Sendestatus::StatusGeaendert() {
  if (!Darf() || m_busy || common::Zustand().oKavro.angehalten || !Umgebung.Blicken) return false;
  if (exchange::IstKanalPlan(Umgebung.SenderID ? Umgebung.SenderID() : -1)) return false;
  if (StummePauseLaeuft()) return false;
  // Turns away a second look or an ordinary poll that arrives while Blicken is still running.
  m_busy = true;
  const exchange::StatusBlick blick = Umgebung.Blicken();
  m_busy = false;
  using Ergebnis = exchange::StatusBlick::Ergebnis;
  if (blick.ergebnis == Ergebnis::Stumm) {
    // Nothing is shown that the device did not say.
    StummVermerken();
    SendeStatusLoeschen();
    return false;
  }
  // Other outcomes, such as a held device, neither start nor end the silent pause and leave the
  // display alone.
  if (blick.ergebnis != Ergebnis::Antwort) return false;
  StummVergessen();
  // An answer without the player's block is no news either (and logs
  // nothing, as the look comes every second): only a device that tells
  // another story is polled in full.
  const auto status =
      devicelink::readPlayStatus(blick.antwort, PlayerIndex(Umgebung.SenderID ? Umgebung.SenderID() : -1) + 1);
  return status && StatusWeichtAb(*status, exchange::Plan().LaufenderBlock.ScriptNr, StandBy);
}

// bVerbunden is set to false first and becomes true only on the way to the device, so the early
// returns report "not reached". Without bVerbinden the poll uses a session that is already open;
// if there is none, the rows are built from the plan alone, with the script number last known.
void Sendestatus::PlayListAnzeigen(std::int32_t iZeit, bool bVerbinden, bool& bVerbunden, bool ohneSperre) {
  bVerbunden = false;
  if (!Darf() || (m_busy && !ohneSperre)) return;
  // The pause holds back only polls that would open a connection; one on an open session costs no
  // connect wait.
  if (bVerbinden && !AufResetGeraetWarten && StummePauseLaeuft()) return;
  exchange::PlanZustand& plan = exchange::Plan();
  common::TAktuellerBlock& laufend = plan.LaufenderBlock;
  // Integer division cuts the device time down to a multiple of 25 frames: 1012 / 25 * 25 gives
  // 1000.
  if (iZeit == 0) iZeit = common::GeraeteZeitInFrames() / 25 * 25;
  Rufe(Umgebung.StartHaltAktualisieren);
  if (common::Zustand().oKavro.angehalten) {
    Kopf = Text(kAktion) + ": " + Text(kAngehalten);
    return;
  }
  const std::int32_t senderID = Umgebung.SenderID ? Umgebung.SenderID() : -1;
  if (exchange::IstKanalPlan(senderID)) {
    SendeStatusLoeschen();
    return;
  }
  // Kept so that a poll that never asked can put it back. With a last poll at 4000 and a start at
  // 5000, leaving 5100 here would make that start look already asked about.
  const std::int32_t pollZeitVorher = PollZeit;
  PollZeit = iZeit;
  m_busy = true;
  bool eigeneVerbindung = false;
  // Runs on each way out, exceptions included, and disconnects before it releases the busy mark.
  // It holds eigeneVerbindung by reference because that turns true only once the connect has
  // succeeded. As it is declared outside the try block, the link is still open while the catch
  // handler runs.
  struct Ende {
    Sendestatus& s;
    bool& eigen;
    ~Ende() {
      if (eigen) Rufe(s.Umgebung.Trennen);
      s.m_busy = false;
    }
  } ende{*this, eigeneVerbindung};
  try {
    if (bVerbinden) {
      Gewichen = false;
      if (!exchange::VerbindungPruefen().empty()) {
        PollZeit = pollZeitVorher;
        return;
      }
      bVerbunden = true;
      Rufe(Umgebung.Statuszeile, Text(kWirdAktualisiert));
      const exchange::StatusVerbindung verbindung =
          Umgebung.Verbinden ? Umgebung.Verbinden() : exchange::StatusVerbindung::NichtErreicht;
      if (verbindung == exchange::StatusVerbindung::Gehalten) {
        // Held is not silent: the display keeps what it shows, and what
        // this poll was to ask about is asked again on a later tick.
        bVerbunden = false;
        Gewichen = true;
        PollZeit = pollZeitVorher;
        Rufe(Umgebung.Statuszeile, std::string());
        return;
      }
      if (verbindung != exchange::StatusVerbindung::Verbunden) {
        bVerbunden = false;
        StummVermerken();
        SendeStatusLoeschen();
        return;
      }
      eigeneVerbindung = true;
      Rufe(exchange::Dienste().ClipNrTemporaerUmbenennen);
      Rufe(Umgebung.TimerIntervall, 1000);
    } else {
      exchange::SitzungsZugang* s = exchange::Sitzung();
      bVerbunden = s && s->SM_Connected();
    }

    PlaylistEingaben e;
    e.iZeit = iZeit;
    e.naechster = NaechsterBlockSuchen(common::Zustand().SendeListeAbJetzt, iZeit, [](std::int32_t nr) {
      const LaufenderEintrag l = EintragZurScriptNr(nr);
      return l.mitBlock ? l.BlockName : Text(kGeloeschterBlock);
    }, MitternachtsStart() ? &*MitternachtsStart() : nullptr);
    if (bVerbunden) {
      bool kurz = false;
      e.status = StatusLesen(kurz);
      if (!e.status) {
        // No usable answer: nothing is shown that the device did not say.
        common::LogSchreiben(kurz ? "Play status too short: display cleared" : "Play status: no answer");
        // A short answer still proves the device is alive, so it clears the display but starts no
        // pause.
        if (!kurz) StummVermerken();
        SendeStatusLoeschen();
        bVerbunden = false;
        return;
      }
      StummVergessen();
      bool falsch = false;
      LaufzeitSekunden(*e.status, &falsch);
      if (falsch) common::LogSchreiben("Play status: an elapsed-time digit above 9 was read as 0");
      laufend.ScriptNr = e.status->ScriptID;
    }

    // What the device plays, by its script number.
    Playlist.clear();
    bool geloescht = false;
    const std::int32_t nr = laufend.ScriptNr;
    // When the device plays the block the plan has as current, the repeat and audio values come
    // from that record, and the table's values further down are not used for them.
    if (nr == plan.AktuellerBlock.ScriptNr) {
      laufend.Wiederholen = plan.AktuellerBlock.Wiederholen;
      laufend.AudioNr = plan.AktuellerBlock.AudioNr;
    }
    if (nr != 0 && nr != kHandstart) {
      const LaufenderEintrag l = EintragZurScriptNr(nr);
      if (l.gefunden && l.mitBlock) {
        laufend.BlockID = l.BlockID;
        laufend.Name = l.BlockName;
      } else {
        laufend.Name = Text(kGeloeschterBlock);
        geloescht = true;
      }
      if (l.gefunden && nr != plan.AktuellerBlock.ScriptNr) {
        laufend.Wiederholen = l.Wiederholen;
        laufend.Zufall = l.Zufall;
        laufend.AudioNr = l.AudioNr;
      }
    } else {
      laufend.Name = Text(nr == 0 ? kAutostart : kManuellerBlockstart);
      Rufe(Umgebung.HilfslinieAktualisieren);
    }
    Ansicht().LaufenderBlockGeloescht = geloescht;
    Kopf = Text(kSenderegister) + ": " + laufend.Name;

    const bool warten = AufResetGeraetWarten;
    // Outside a restart wait, the list is not fetched when Status is 4 and the number is 0 or the
    // manual start. Status 4 with script number 17 still fetches it.
    if (e.status && (warten || !(e.status->Status == 4 && (nr == 0 || nr == kHandstart)))) {
      e.liste = ListeLesen(PlayerIndex(senderID));
      ListeNochmal = !e.liste.has_value();
      if (ListeNochmal && warten) {
        // A restarting device has no list yet: this poll did not reach it,
        // the next tick asks again (nothing sleeps on the window's thread).
        common::LogSchreiben("Play list not read from the restarting device: the next tick asks again");
        // Takes back the "reached" set at connect time, which keeps AufResetWarten waiting.
        bVerbunden = false;
        return;
      }
      if (ListeNochmal) common::LogSchreiben("Play list not read: the next tick asks again");
    }
    e.aufResetWarten = warten;
    e.laufendWiederholt = plan.LaufenderBlockWiederholt();
    e.laufenderName = laufend.Name;
    e.autostartName = Text(kAutostart);
    // A manual start gives way to the block the script schedules now: when
    // that repeats, the device goes on with it, not with its autostart.
    const common::TAktuellerBlock& geplant = plan.AktuellerBlock;
    if (nr == kHandstart && geplant.ScriptNr != 0 && geplant.Wiederholen && !geplant.Name.empty())
      e.autostartName = geplant.Name;
    e.datum = PlaylistDatumLesen;
    e.bildFrames = common::FramesAusBildNR;
    // Must come after the lookup above, since the input carries the running block's final name and
    // repeat state.
    PlaylistErgebnis r = PlaylistBauen(e);
    Playlist = std::move(r.Zeilen);
    StandBy = r.StandBy;
    Geloescht = false;
    ClipLeer = Text(kClipLeer);
    // In stand-by or without rows there is no block to take times from, so the previous Beginn,
    // Ende and Dauer stay.
    if (!StandBy && !Playlist.empty()) {
      laufend.Beginn = r.Beginn;
      laufend.Ende = r.Ende;
      laufend.Dauer = r.Dauer;
    }
    if (bVerbunden) LetzterFehler.clear();
    Rufe(Umgebung.Statuszeile, std::string());
  } catch (const std::exception& ex) {
    Fehler(ex.what());
    Rufe(Umgebung.Statuszeile, std::string());
  }
}

}  // namespace kavro::planner::weekplan
