/*
 * Fills the inputs of a week plan build from the open tables and shared program state, and
 * supplies the process-wide model with the callbacks that fetch them. The data comes in two steps:
 * first the clock, running records, view and texts together with the chosen SenderID, then the
 * plan entries and the blocks placed under that SenderID. A reader that remembers its last pass
 * rereads only changed rows, provided it is given the same entries again.
 */
#include "planner/weekplan/WochenplanTabellen.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "common/TabellenZugriff.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/FarbSchema.h"
#include "planner/HauptfensterDienste.h"

namespace kavro::planner::weekplan {

namespace {

constexpr int kTextJetzt = 926;            // "Jetzt:"
constexpr int kTextManuellerStart = 960;   // "Manueller Blockstart"
constexpr int kTextMontag = 934;           // .. 940 "Sonntag"

WochenplanFarben StandardFarben() {
  WochenplanFarben f;
  if (const PlanFarben* s = FarbSchema(0)) {
    f.FarbeHintergrund = s->FarbeHintergrund;
    f.FarbeAktuell = s->FarbeAktuell;
    f.FarbeManuellStart = s->FarbeManuellStart;
    f.FontFarbeManuellStart = s->FontFarbeManuellStart;
  }
  return f;
}

// Name, colour and duration of every block the plan places, from one pass
// over the block table and one over the block items.
std::map<std::int32_t, BlockAngaben> BloeckeLesen(const std::set<std::int32_t>& bloecke) {
  std::map<std::int32_t, BlockAngaben> angaben;
  common::cDatenBlock daten;
  const std::map<std::int32_t, std::int32_t> dauern = daten.DauernAllerBloecke();
  const auto dauer = [&](std::int32_t id) {
    const auto it = dauern.find(id);
    return it == dauern.end() ? 0 : it->second;
  };
  common::cBlock block;
  if (common::zugriff::Offen(block.DataSet)) {
    common::TabellenDaten& d = *block.DataSet;
    common::zugriff::FilterSetzen(d, {});
    for (d.first(); !d.eof(); d.next()) {
      const std::int32_t id = common::zugriff::WertOder(d.asInteger("BlockID"), 0);
      if (!bloecke.contains(id)) continue;
      BlockAngaben& a = angaben[id];
      a.Name = common::HtmlInText(common::zugriff::WertOder(d.asString("Name"), std::string()));
      a.Farbe = common::zugriff::WertOder(d.asInteger("Farbe"), -1);
      a.Dauer = dauer(id);
    }
  }
  // A negative number names a player's autostart block.
  for (const std::int32_t b : bloecke) {
    // The result keeps the negative key, since the entries carry it: for -3, the autostart block
    // of player 3 is looked up and its data stored under -3. If none is found, the key stays
    // absent from the map.
    if (b >= 0) continue;
    const std::int32_t id = block.AutostartBlockSuchen(-b);
    if (id == 0 || !block.LadenBlockID(id)) continue;
    angaben[b] = {block.Name, block.Farbe, dauer(id)};
  }
  return angaben;
}

}  // namespace

WochenplanAnsicht& Ansicht() {
  static WochenplanAnsicht ansicht{1, StandardFarben(), {true, true, true, true, true, true, true}, true, false, false, {}};
  return ansicht;
}

namespace {

// The plan table's columns, found once per pass.
struct PlanSpalten {
  explicit PlanSpalten(const common::TabellenDaten& d) {
    const auto spalte = [&](std::string_view name) { return d.spalte(name).value_or(static_cast<std::size_t>(-1)); };
    ID = spalte("ID");
    BlockID = spalte("BlockID");
    Tag = spalte("Tag");
    Zeit = spalte("Zeit");
    Farbe = spalte("Farbe");
    HauptBlockID = spalte("HauptBlockID");
    Zeile = spalte("Zeile");
    SenderID = spalte("SenderID");
    ScriptID = spalte("ScriptID");
    Zyklus = spalte("Zyklus");
  }
  std::size_t ID, BlockID, Tag, Zeit, Farbe, HauptBlockID, Zeile, SenderID, ScriptID, Zyklus;
};

// The current row as a plan entry; nullopt when its ID cannot be read (the
// table class ends its list there).
std::optional<Planeintrag> EintragLesen(const common::TabellenDaten& d, const PlanSpalten& s) {
  // Only the ID is required; any other number that cannot be read becomes 0.
  const auto id = d.zahlAn(s.ID);
  if (!id) return std::nullopt;
  const auto zahl = [&](std::size_t spalte) { return d.zahlAn(spalte).value_or(0); };
  Planeintrag p;
  p.ID = *id;
  p.BlockID = zahl(s.BlockID);
  p.Tag = zahl(s.Tag);
  p.Zeit = zahl(s.Zeit);
  p.Farbe = zahl(s.Farbe);
  p.HauptBlockID = zahl(s.HauptBlockID);
  p.Zeile = zahl(s.Zeile);
  p.SenderID = zahl(s.SenderID);
  p.ScriptID = zahl(s.ScriptID);
  const common::ZyklusFlags z = common::ZyklusLesen(d.textAn(s.Zyklus).value_or(std::string()));
  p.Wiederholen = z.Wiederholen;
  p.Zufall = z.Zufall;
  p.StartClipende = z.StartClipende;
  p.StartBlockende = z.StartBlockende;
  p.AudioGesetzt = z.AudioGesetzt;
  p.Audiokanal = z.Audiokanal;
  return p;
}

// Eintraege holds the rows of all week plans, so the filter on SenderID happens here; choosing
// another plan can change this set even when no table was written.
std::set<std::int32_t> GeplanteBloecke(const WochenplanEingaben& e) {
  std::set<std::int32_t> bloecke;
  for (const Planeintrag& p : e.Eintraege)
    if (p.SenderID == e.SenderID) bloecke.insert(p.BlockID);
  return bloecke;
}

common::TabellenDaten* Plantabelle() {
  common::TabellenDaten* d = common::zugriff::FormTabelle(common::Tabelle::Blockzeit);
  return common::zugriff::Offen(d) ? d : nullptr;
}

}  // namespace

// The plan table's stamp must stay first, because WochenplanLeser::Lesen drops the first element
// to compare the block tables alone. A table that is not there counts as 0.
std::vector<std::uint64_t> WochenplanTabellenStand() {
  std::vector<std::uint64_t> stand;
  for (const common::Tabelle t :
       {common::Tabelle::Blockzeit, common::Tabelle::Block, common::Tabelle::DatenBlock, common::Tabelle::Daten}) {
    const common::TabellenDaten* d = common::zugriff::FormTabelle(t);
    stand.push_back(d ? d->stand() : 0);
  }
  return stand;
}

void WochenplanPlanLesen(WochenplanEingaben& e) { WochenplanLeser().Lesen(e); }

// Tries to update e in place, falls back to a full read if that fails, then remembers the state
// for the next call and refreshes the blocks if needed. Of e itself only the number of entries is
// checked, so the caller must pass the list as the last call left it; a fresh, empty e normally
// forces the full read.
void WochenplanLeser::Lesen(WochenplanEingaben& e) {
  common::TabellenDaten* d = Plantabelle();
  if (!d) {
    *this = {};
    e.Eintraege.clear();
    e.Bloecke.clear();
    return;
  }
  common::zugriff::FilterSetzen(*d, {});
  const PlanSpalten spalten(*d);
  // The rows are taken over in view order: with the same table, index and
  // entries as last time only the rows written since are read again; a row
  // whose ID is no longer the one kept at its place (a row deleted or
  // moved) reads the whole table.
  const bool weiter = tabelle_ == d && index_ == d->indexName() && e.Eintraege.size() == ids_.size() &&
                      static_cast<std::size_t>(d->recordCount()) >= ids_.size();
  bool ganz = !weiter;
  if (weiter) {
    std::size_t i = 0;
    for (d->first(); !d->eof(); d->next(), ++i) {
      // With 3 IDs kept and 5 rows now, rows 0 to 2 are read only if their stamp is above stand_,
      // while rows 3 and 4 are new, so they are read whatever their stamp and appended.
      if (i < ids_.size() && d->zeilenStand() <= stand_) continue;
      const auto p = EintragLesen(*d, spalten);
      // Entries already overwritten or appended at this point are discarded, since the full read
      // clears the list first.
      if (!p || (i < ids_.size() && p->ID != ids_[i])) {
        ganz = true;
        break;
      }
      if (i < ids_.size())
        e.Eintraege[i] = *p;
      else
        e.Eintraege.push_back(*p);
    }
  }
  if (ganz) {
    e.Eintraege.clear();
    e.Eintraege.reserve(static_cast<std::size_t>(d->recordCount()));
    for (d->first(); !d->eof(); d->next()) {
      const auto p = EintragLesen(*d, spalten);
      // Rows after an unreadable ID are left out. ids_ then ends before that row, so the next call
      // meets it as a new row and reads the whole table again.
      if (!p) break;
      e.Eintraege.push_back(*p);
    }
  }
  tabelle_ = d;
  index_ = d->indexName();
  stand_ = d->stand();
  ids_.resize(e.Eintraege.size());
  for (std::size_t i = 0; i < ids_.size(); ++i) ids_[i] = e.Eintraege[i].ID;

  // The blocks are read again when their tables changed or other blocks
  // are placed.
  std::set<std::int32_t> bloecke = GeplanteBloecke(e);
  std::vector<std::uint64_t> blockStand = WochenplanTabellenStand();
  // Drops the plan table's stamp: plan rows are tracked one by one above, and an entry that merely
  // changes its time need not reload the blocks.
  blockStand.erase(blockStand.begin());
  if (ganz || bloecke != bloecke_ || blockStand != blockStand_) {
    e.Bloecke = BloeckeLesen(bloecke);
    bloecke_ = std::move(bloecke);
    blockStand_ = std::move(blockStand);
  }
}

WochenplanEingaben WochenplanEingabenLesen(std::int32_t senderID, const WochenplanAnsicht& ansicht) {
  // The order matters: the plan read picks the blocks by e.SenderID, which the first call sets.
  WochenplanEingaben e = WochenplanLageLesen(senderID, ansicht);
  WochenplanPlanLesen(e);
  return e;
}

WochenplanEingaben WochenplanLageLesen(std::int32_t senderID, const WochenplanAnsicht& ansicht) {
  WochenplanEingaben e;
  e.HeuteTag = common::WochentagHeute();
  e.Heute = std::chrono::floor<std::chrono::days>(common::PcZeitJetzt());
  e.Jetzt = common::GeraeteZeitInFrames();
  e.Zoom = ansicht.Zoom;
  e.SenderID = senderID;
  const exchange::PlanZustand& plan = exchange::Plan();
  e.LaufenderBlock = plan.LaufenderBlock;
  e.AktuellerBlock = plan.AktuellerBlock;
  e.ManuellerBlock = plan.ManuellerBlock;
  e.ManuellerBlockTag = plan.ManuellerBlockTag;
  e.AnstehenderBlock = plan.AnstehenderBlock;
  e.LaufenderBlockGeloescht = ansicht.LaufenderBlockGeloescht;
  // The numbers the device's play script gives the entries.
  e.ScriptVersion = common::Zustand().oKavro.PlaySCRVersion;
  e.AudioAbFirmware = common::GeraetHatAudioOption();
  e.SendestatusAngezeigt = ansicht.SendestatusAngezeigt;
  e.TagSichtbar = ansicht.TagSichtbar;
  e.Farben = ansicht.Farben;
  e.TextJetzt = texts::GetTextSprache(kTextJetzt);
  e.TextManuellerStart = texts::GetTextSprache(kTextManuellerStart);
  for (int t = 0; t < 7; ++t) e.Wochentage[static_cast<std::size_t>(t)] = texts::GetTextSprache(kTextMontag + t);
  return e;
}

// The lambda runs once, on the first call, and hands the model its callbacks. These look up the
// view, the plan choice and the tables each time they are called, so later changes take effect
// without a new model.
Wochenplan& WochenplanModell() {
  static Wochenplan modell([] {
    WochenplanQuellen q;
    // The view and the device's edit setting are checked first; either of the two hooks is then
    // enough, and SendeplanVerfuegbar is asked only when CreateEPG gave false.
    q.Darf = [] {
      HauptfensterDienste& h = Hauptfenster();
      return Ansicht().SendeplanAngezeigt && common::Zustand().oKavro.SendeplanBearbeiten &&
             (exchange::Rufen(h.CreateEPG, "CreateEPG", false) ||
              exchange::Rufen(h.SendeplanVerfuegbar, "SendeplanVerfuegbar", false));
    };
    const auto sender = [] {
      const Wochenplanwahl wahl = exchange::Rufen(Hauptfenster().WochenplanWahl, "WochenplanWahl", Wochenplanwahl{});
      return std::max(wahl.Gewaehlt(), 0);
    };
    q.Eingaben = [sender] { return WochenplanEingabenLesen(sender(), Ansicht()); };
    // A change rebuilds a few days: the plan is read again only when its
    // tables changed.
    q.Stand = [] { return WochenplanTabellenStand(); };
    q.Lage = [sender] { return WochenplanLageLesen(sender(), Ansicht()); };
    // The reader sits behind a shared_ptr so that copies of this callback share one memory of the
    // last read.
    q.PlanLesen = [leser = std::make_shared<WochenplanLeser>()](WochenplanEingaben& e) { leser->Lesen(e); };
    // The handler is looked up at call time: the window may set or replace it after the model
    // exists, and without one nothing happens.
    q.Gebaut = [](bool neu) {
      if (Ansicht().Gebaut) Ansicht().Gebaut(neu);
    };
    // The build works on copies of the running records, so the ends it finds must be carried back
    // here; no other field of e is written to the shared state.
    q.Zurueck = [](const WochenplanEingaben& e) {
      exchange::PlanZustand& plan = exchange::Plan();
      plan.LaufenderBlock.Ende = e.LaufenderBlock.Ende;
      plan.ManuellerBlock.Ende = e.ManuellerBlock.Ende;
    };
    return q;
  }());
  return modell;
}

}  // namespace kavro::planner::weekplan
