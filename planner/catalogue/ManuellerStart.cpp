/*
 * Carries out a manual start in one pass: connect, clear earlier starts, save the plan entry, copy
 * the block's items, send the script, then bring the INI, the plan state and the window up to
 * date. The order matters, because the item copy gets its BlockID from the ID of the saved entry,
 * and nothing may be deleted before the block is known to have items. What plays now is read from
 * the shared plan state, which an immediate start also updates at the end.
 */
#include "planner/catalogue/ManuellerStart.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "common/DatenFilter.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/Log.h"
#include "common/Zeitfunktionen.h"
#include "common/Textfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/GeraeteAbfragen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanEintraege.h"
#include "exchange/PlanZustand.h"
#include "exchange/SendenGrund.h"
#include "exchange/PlaySCR.h"
#include "exchange/SlaveAbgleich.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"
#include "planner/HauptfensterDienste.h"
#include "planner/TransferDienste.h"

namespace kavro::planner::catalogue {

namespace {

using common::Filter;
using common::TBlockStart;
using common::Wert;
using exchange::EintragMitKopieLoeschen;
using exchange::EintragsIDs;
using exchange::Rufen;

// One pause for the whole program, empty until BlockStartPauseSetzen puts one in.
BlockStartPause& Pause() {
  static BlockStartPause pause;
  return pause;
}

// The player's manual starts (and helper-line entries): Farbe below 0.
Filter ManuelleEintraege(std::int32_t senderID) {
  return Filter::bedingung("Farbe", Filter::Vergleich::Kleiner, Wert{std::int32_t{0}}) &&
         Filter::gleich("SenderID", senderID);
}

// The block's item rows in their order.
std::vector<std::unique_ptr<common::cDatenBlock>> Posten(std::int32_t blockID) {
  common::cDatenBlock zeilen;
  zeilen.AlleLadenBlockID(blockID);
  auto liste = std::move(zeilen.DatenBlockAlle);
  // The sort is stable, so rows with the same Zeile keep the order they were loaded in.
  std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) { return a->Zeile < b->Zeile; });
  return liste;
}

// Frames an item row plays: its display time, else the item's own length.
std::int32_t PostenDauer(const common::cDatenBlock& z) {
  // ZeitBlock 0 with an item length of 250 gives 250. An item that cannot be loaded, or has a
  // negative length, counts as 0 and so never moves the time backwards.
  if (z.ZeitBlock > 0) return z.ZeitBlock;
  common::cDaten d;
  return d.LadenDatenID(z.DatenID) ? std::max(d.Zeit, 0) : 0;
}

// Works in two passes. The first spares the manual start that is playing now, which
// LaufendeKopieKuerzen may still need; the second runs for an immediate start only and spares
// nothing.
void FruehereStartsLoeschen(TBlockStart para, std::int32_t senderID) {
  exchange::PlanZustand& plan = exchange::Plan();
  plan.LaufenderBlock.Wiederholen = false;
  Filter f = ManuelleEintraege(senderID);
  if (plan.LaufenderBlock.ScriptNr != exchange::PlanZustand::HandstartScriptNr) {
    // The entry playing now must not start over when it ends.
    if (plan.LaufenderBlock.ScriptNr != 0) {
      common::cBlockZeiten laufend;
      laufend.LadenID(plan.LaufenderBlock.ScriptNr);
      // The ID is compared to make sure the entry was really loaded before it is written back; an
      // entry that does not repeat is left alone.
      if (laufend.ID == plan.LaufenderBlock.ScriptNr && laufend.Wiederholen == -1) {
        laufend.Wiederholen = 0;
        laufend.Speichern();
      }
    }
  } else {
    // The manual start playing now stays unless it is replaced at once.
    f = f && Filter::bedingung("ID", Filter::Vergleich::Ungleich, Wert{plan.ManuellerBlock.ScriptNr});
  }
  // The list of IDs is fetched once before the loop, so deleting does not disturb the walk.
  for (const std::int32_t id : EintragsIDs(f)) EintragMitKopieLoeschen(id);
  if (para == TBlockStart::Sofort)
    for (const std::int32_t id : EintragsIDs(ManuelleEintraege(senderID))) EintragMitKopieLoeschen(id);
}

// After the running clip: the running manual start loses the items that
// would play from the new start on.
void LaufendeKopieKuerzen(std::int64_t start) {
  const common::TAktuellerBlock& m = exchange::Plan().ManuellerBlock;
  if (m.ScriptNr == 0) {
    common::LogSchreiben("It tries to delete running manual blocks, but the ID is 0!");
    return;
  }
  std::int64_t t = m.Beginn;
  // The copy's BlockID follows from the entry's ID as in BlockStarten: ID 41 gives -42.
  for (const auto& z : Posten(-(m.ScriptNr + 1))) {
    // With Beginn 1000, lengths 200, 300 and 100 and a start at 1200, the first item stays; the
    // others begin at 1200 and 1500 and go.
    if (t >= start) {
      common::cDatenBlock weg;
      weg.SetFilter(Filter::gleich("DatenBlockID", z->DatenBlockID));
      weg.DatenDesBlocksLoeschen();
    }
    // Deleted items advance the time too, otherwise the ones after them would be placed too early.
    t += PostenDauer(*z);
  }
}

}  // namespace

std::string BlockStartSchalter(TBlockStart para, bool repeat, std::int32_t audio) {
  std::string s = common::BlockStartInString(para);
  if (repeat) s += " /R";
  // Audio 0 is still written, as " /U0"; only a negative number leaves the switch out.
  if (audio >= 0 && common::GeraetHatAudioOption())
    s += " /U" + std::to_string(audio);
  return s;
}

void BlockStartPauseSetzen(BlockStartPause pause) { Pause() = std::move(pause); }

// Every return after a successful connect disconnects first. neueID is set as soon as the entry is
// saved, so the caller gets it even when sending fails.
BlockStartErgebnis BlockStarten(const BlockStartAuftrag& a, std::int32_t* neueID) {
  HauptfensterDienste& h = Hauptfenster();
  exchange::PlanDienste& dienste = exchange::Dienste();
  exchange::PlanZustand& plan = exchange::Plan();
  // Players count from 1, SenderID from 0: player 1 is SenderID 0.
  const std::int32_t senderID = a.Player - 1;
  Rufen(h.StatusMessage, "HauptfensterDienste.StatusMessage",
        texts::GetTextSprache(357) + std::to_string(a.iBlock) + " ...");

  if (!exchange::VerbindenPublic(false, true)) return BlockStartErgebnis::KeineVerbindung;
  if (common::Zustand().oKavro.Schreibschutz) {
    exchange::TrennenPublic();
    return BlockStartErgebnis::Schreibschutz;
  }
  Rufen(dienste.Sanduhr, "PlanDienste.Sanduhr", true);
  // Turns the hourglass off again on every way out from here on, exceptions included.
  struct SanduhrAus {
    exchange::PlanDienste& d;
    ~SanduhrAus() { Rufen(d.Sanduhr, "PlanDienste.Sanduhr", false); }
  } sanduhrAus{dienste};

  const std::string schalter = BlockStartSchalter(a.Para, a.bRepeat, a.Audio);
  const auto posten = Posten(a.iBlock);
  // Must stay ahead of FruehereStartsLoeschen, so that an empty block does not cost the player its
  // earlier starts.
  if (posten.empty()) {
    exchange::TrennenPublic();
    return BlockStartErgebnis::LeererBlock;
  }

  FruehereStartsLoeschen(a.Para, senderID);

  const int art = a.Para == TBlockStart::Sofort ? 0 : a.Para == TBlockStart::Clipende ? 1 : 2;
  const std::int64_t start = exchange::AktuelleGeraeteZeit(art, a.Player);
  // Applies only while a manual start is playing. Its entry still exists here, because only an
  // immediate start deletes it.
  if (a.Para == TBlockStart::Clipende && plan.LaufenderBlock.ScriptNr == exchange::PlanZustand::HandstartScriptNr)
    LaufendeKopieKuerzen(start);

  // The plan entry of the start: marked by minus today's date.
  common::cBlockZeiten eintrag;
  eintrag.Neu = true;
  eintrag.BlockID = a.iBlock;
  eintrag.Tag = common::WochentagHeute();
  // The device time has 64 bits and the field 32, so it is limited to 0 to INT32_MAX instead of
  // wrapping round.
  eintrag.Zeit = static_cast<std::int32_t>(std::clamp<std::int64_t>(start, 0, INT32_MAX));
  eintrag.ZT = 0;
  // The negated number is below 0, which is how ManuelleEintraege finds this entry at the next
  // start.
  eintrag.Farbe = -common::FormatDateTimeAlsZahl("yyyymmdd", common::JetztAmGeraet());
  eintrag.HauptBlockID = 0;
  eintrag.Zufall = a.bShuffle;
  eintrag.Wiederholen = a.bRepeat ? -1 : 0;
  eintrag.AudioGesetzt = a.Audio > 0;
  eintrag.Audiokanal = std::max(a.Audio, 0);
  eintrag.Zeile = a.Para == TBlockStart::Blockende ? 1 : 0;
  eintrag.SenderID = senderID;
  eintrag.Speichern();
  // The ID is read only after Speichern; the item copy and the manual block state below are tied
  // to it.
  const std::int32_t id = eintrag.ID;
  if (neueID) *neueID = id;

  // The chosen player's item lines (its own logo keys).
  std::string instant = "#INSTANT " + schalter + "\r\n";
  for (const std::string& z : exchange::BlockZeilenErstellen(a.iBlock, senderID)) instant += z + "\r\n";
  instant += "\r\n";

  std::int32_t position = 0;
  for (const auto& z : posten) {
    common::cDatenBlock kopie;
    kopie.Neu = true;
    kopie.BlockID = -(id + 1);
    kopie.DatenID = z->DatenID;
    // Numbered afresh from 1, so source rows 2, 5 and 9 become 1, 2 and 3.
    kopie.Zeile = ++position;
    kopie.ZeileFlag = z->ZeileFlag;
    kopie.LogoNr = 0;
    kopie.ZeitBlock = z->ZeitBlock;
    kopie.BlockName =
        "BlockStartenPublic->create temp. recordsets from block content -> ID:" + std::to_string(z->DatenID);
    // A row that fails is logged and the start goes on with the remaining ones.
    if (kopie.DatenDesBlocksSpeichern() != 1) common::LogSchreiben("Insert failed: " + kopie.BlockName);
  }

  exchange::PlaySCRAuftrag auftrag;
  auftrag.bSofort = true;
  auftrag.bNeuBerechnen = true;
  auftrag.sInstant = instant;
  auftrag.oGauge = Rufen(Transfer().Gauge, "TransferDienste.Gauge", static_cast<devicelink::LinkView*>(nullptr));
  // The result is only kept for the return value. The entry and copy already exist, so the INI and
  // the display are updated even when sending failed.
  const bool gesendet = exchange::PlaySCRErstellen(auftrag, senderID, plan.PlayerEinstellung(a.Player).Typ);

  if (Pause()) {
    Pause()(std::chrono::milliseconds(1000));
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  Rufen(h.PlayListAnzeigen, "HauptfensterDienste.PlayListAnzeigen");
  Rufen(dienste.ClipNrTemporaerUmbenennen, "PlanDienste.ClipNrTemporaerUmbenennen");

  const std::string sektion = "ManuellerBlockstart_" + std::to_string(a.Player);
  common::GEraetNrIniWriteInteger(sektion, "Ende", a.bRepeat ? -1 : eintrag.Zeit);
  common::GeraeteNrIniDeleteKey(sektion, "Hilfslinie");
  exchange::GeraeteNrIniSendenAnzeige(auftrag.oGauge);
  exchange::TrennenPublic();

  Rufen(h.AktuellerBlockAktualisieren, "HauptfensterDienste.AktuellerBlockAktualisieren");
  // A start after the clip or block is not playing yet, so the running state changes only for an
  // immediate one, and only while the status display is not shown.
  if (a.Para == TBlockStart::Sofort && !Rufen(h.SendestatusAngezeigt, "HauptfensterDienste.SendestatusAngezeigt", false)) {
    plan.LaufenderBlock.ScriptNr = exchange::PlanZustand::HandstartScriptNr;
    common::TAktuellerBlock m;
    m.ScriptNr = id;
    m.BlockID = a.iBlock;
    m.Beginn = eintrag.Zeit;
    common::cDatenBlock dauer;
    m.Dauer = dauer.DauerErmittelnBlockID(a.iBlock);
    m.Ende = m.Beginn + m.Dauer;
    m.Wiederholen = a.bRepeat;
    m.AudioNr = std::max(a.Audio, 0);
    plan.ManuellerBlock = m;
    // The day it began on: the plan shows a start that runs past midnight
    // on the days after it.
    plan.ManuellerBlockTag = eintrag.Tag;
  }
  Rufen(h.HilfslinieAktualisieren, "HauptfensterDienste.HilfslinieAktualisieren");
  // A reason already waiting to be sent keeps its caption.
  if (!plan.bPlaySCRVeraltet) {
    // The reason names the block as the catalogue shows it, not its number.
    common::cBlock block;
    const std::string name = block.LadenBlockID(a.iBlock) ? common::HtmlInText(block.Name) : std::to_string(a.iBlock);
    plan.sSendenGrundCaption = exchange::HandstartGrund(name);
    plan.bPlaySCRVeraltet = true;
  }

  // Today's grid and the days it runs into show the start; it cannot be undone.
  Rufen(h.FolgetageMerken, "HauptfensterDienste.FolgetageMerken", eintrag.Tag, true);
  // The plan has to be loaded between the two FolgetageMerken calls, while the start's day is
  // switched on.
  Rufen(h.WochenplanLaden, "HauptfensterDienste.WochenplanLaden");
  Rufen(h.FolgetageMerken, "HauptfensterDienste.FolgetageMerken", eintrag.Tag, false);
  Rufen(h.BlockArrayZeichnen, "HauptfensterDienste.BlockArrayZeichnen");
  Rufen(h.UndoZuruecksetzen, "HauptfensterDienste.UndoZuruecksetzen");

  if (a.Para == TBlockStart::Sofort) {
    if (!plan.Hilfslinie.empty()) {
      Rufen(h.HilfslinieLeeren, "HauptfensterDienste.HilfslinieLeeren");
      plan.Hilfslinie.clear();
    }
    exchange::SlaveAbgleichStarten();
  }
  return gesendet ? BlockStartErgebnis::Gestartet : BlockStartErgebnis::NichtGesendet;
}

}  // namespace kavro::planner::catalogue
