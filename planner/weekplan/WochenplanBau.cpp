/*
 * Builds one day column of the week plan as a stack of rows whose pixel heights follow the time of
 * day. The constructor indexes the entries by ID, time and chain, and Auffrischen narrows them to
 * the chosen week plan. SpalteBauen then sets the column state the row helpers read and works down
 * the day: top row, a block carried in from earlier, the main entries with their chains, and the
 * filling to the end. gesamt_ is the running height, which Strecken and Kuerzen bring back to the
 * next start. Ends and selections found on the way are written into the inputs.
 */
#include "planner/weekplan/WochenplanBau.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "common/PlanZeitRechnung.h"
#include "common/ScriptNummer.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "planner/weekplan/Pixelmass.h"

namespace kavro::planner::weekplan {

namespace {

using namespace std::chrono;

constexpr std::int32_t kTag = kFramesProTag;
// Script number under which the running block reports a manual start; its details then come from
// ManuellerBlock, not from a plan entry.
constexpr std::int32_t kHandstart = 0xFFFF;

std::string Zitiert(const std::string& name) { return "\"" + name + "\""; }

std::int32_t Kontrast(std::int32_t farbe) {
  return static_cast<std::int32_t>(common::SchriftFarbeFuerHintergrund(static_cast<std::uint32_t>(farbe)));
}

}  // namespace

// The indexes hold positions in and pointers into e_.Eintraege, so that vector must not grow,
// shrink or be replaced while this builder is in use. emplace keeps the first entry if an ID
// occurs twice.
WochenplanBau::WochenplanBau(WochenplanEingaben& eingaben) : e_(eingaben) {
  for (std::size_t i = 0; i < e_.Eintraege.size(); ++i) nachID_.emplace(e_.Eintraege[i].ID, i);
  for (const Planeintrag& p : e_.Eintraege)
    termine_.push_back({p.ID, p.BlockID, p.Tag, p.Zeit, p.Farbe, p.HauptBlockID, p.SenderID, p.Wiederholen});
  // Ordered by day and time once here; senderTermine_ is filtered from this list and inherits the
  // order that the binary search in Naechster depends on.
  std::stable_sort(termine_.begin(), termine_.end(), [](const auto& a, const auto& b) {
    return std::tie(a.Tag, a.Zeit) < std::tie(b.Tag, b.Zeit);
  });
  // Chained entries are grouped under their main entry's ID and then put in playing order by
  // Zeile. An entry naming itself as its main entry is left out, or it would follow itself.
  for (const Planeintrag& p : e_.Eintraege)
    if (!p.Hauptblock() && p.HauptBlockID != p.ID) ketten_[p.HauptBlockID].push_back(&p);
  for (auto& [id, kette] : ketten_)
    std::stable_sort(kette.begin(), kette.end(), [](const auto* a, const auto* b) { return a->Zeile < b->Zeile; });
  Auffrischen();
}

void WochenplanBau::Auffrischen() {
  // Shared state outside this object: FramesInPixel takes no zoom argument, while ZeitInPixel is
  // given e_.Zoom directly. It has to be set before a column is built, or the two scales would
  // disagree.
  common::Wochenplanraster().Zoom = e_.Zoom < 1 ? 1 : e_.Zoom;
  heuteZahl_ = exchange::DatumAlsZahl(e_.Heute);
  // The lists below depend on the entries and the chosen week plan. With the same plan they stay
  // as they are, so changed entries need a new builder, while a new clock or zoom needs just this
  // call.
  if (tagHauptSender_ == e_.SenderID) return;
  tagHauptSender_ = e_.SenderID;
  for (auto& liste : tagHaupt_) liste.clear();
  for (const Planeintrag& p : e_.Eintraege)
    if (p.Hauptblock() && p.SenderID == e_.SenderID && p.Tag >= 1 && p.Tag <= 7)
      tagHaupt_[static_cast<std::size_t>(p.Tag)].push_back(&p);
  // Entries with a negative Farbe (queued manual starts) are dropped here, so Naechster does not
  // return one for a day from 1 to 7.
  senderTermine_.clear();
  for (const exchange::PlanTermin& t : termine_)
    if (t.SenderID == e_.SenderID && t.Farbe >= 0 && t.HauptBlockID >= 0 && t.Tag >= 1 && t.Tag <= 7)
      senderTermine_.push_back(t);
}

// The last column repeats today's weekday, one week on.
std::int32_t WochenplanBau::SpaltenTag(int spalte) const { return spalte >= iSpaltenAnzahl ? e_.HeuteTag : spalte; }

// Gives the next date a column stands for, counted from today. With HeuteTag 3, column 5 is today
// + 2, column 1 is today - 2 + 7 = today + 5, and the last column is today + 7.
local_days WochenplanBau::SpaltenDatum(int spalte) const {
  const std::int32_t t = e_.HeuteTag;
  if (spalte >= iSpaltenAnzahl) return e_.Heute + days{7};
  if (spalte == t) return e_.Heute;
  if (spalte > t) return e_.Heute + days{spalte - t};
  return e_.Heute - days{t - spalte} + days{7};
}

std::shared_ptr<TagesGrid> WochenplanBau::GridAnlegen(int spalte) const {
  auto grid = std::make_shared<TagesGrid>();
  grid->Index = spalte - 1;
  grid->Name = "Grid" + std::to_string(spalte - 1);
  grid->Tag = SpaltenTag(spalte);
  // Indexed by weekday, not by column, so the last column gets today's name. HeuteTag must lie in
  // 1..7 here.
  grid->Hint = e_.Wochentage[static_cast<std::size_t>(grid->Tag - 1)];
  return grid;
}

const Planeintrag* WochenplanBau::Eintrag(std::int32_t id) const {
  const auto it = nachID_.find(id);
  return it == nachID_.end() ? nullptr : &e_.Eintraege[it->second];
}

// A block missing from the table counts as 0 frames long; -1 stands for an endless one. Callers
// that add durations up clamp the -1 to 0 first.
std::int32_t WochenplanBau::BlockDauer(std::int32_t blockID) const {
  const auto it = e_.Bloecke.find(blockID);
  return it == e_.Bloecke.end() ? 0 : it->second.Dauer;
}

std::vector<const Planeintrag*> WochenplanBau::Kette(std::int32_t hauptID) const {
  const auto it = ketten_.find(hauptID);
  return it == ketten_.end() ? std::vector<const Planeintrag*>{} : it->second;
}

// Adds up the main block and its chain. One endless part makes the whole chain endless (-1), since
// a sum would hide it.
std::int32_t WochenplanBau::KettenDauer(const Planeintrag& haupt) const {
  std::int32_t dauer = BlockDauer(haupt.BlockID);
  if (dauer < 0) return -1;
  for (const Planeintrag* k : Kette(haupt.ID)) {
    const std::int32_t d = BlockDauer(k->BlockID);
    if (d < 0) return -1;
    dauer += d;
  }
  return dauer;
}

std::optional<exchange::PlanTermin> WochenplanBau::Naechster(std::int32_t tag, std::int32_t zeit) const {
  if (tag < 1 || tag > 7) return exchange::NaechsteBlockZeit(termine_, tag, zeit, e_.SenderID, e_.Heute);
  // The same answer as the search over the whole plan, found without
  // walking it: the chosen plan's entries ordered by day and time, read
  // round the week from the first one after (tag, zeit).
  if (senderTermine_.empty()) return std::nullopt;
  const auto ab = std::lower_bound(senderTermine_.begin(), senderTermine_.end(), std::pair{tag, zeit},
                                   [](const exchange::PlanTermin& t, const std::pair<std::int32_t, std::int32_t>& s) {
                                     // Comparing with <= makes lower_bound skip entries equal to
                                     // (tag, zeit), so the result lies strictly after it.
                                     return std::tie(t.Tag, t.Zeit) <= std::tie(s.first, s.second);
                                   });
  // Past the last entry the week wraps to the first. With entries at (1, 100) and (3, 50), asking
  // from (3, 50) gives (1, 100); a plan with a single entry gives that entry itself, which callers
  // recognise by its ID or time.
  return ab == senderTermine_.end() ? senderTermine_.front() : *ab;
}

// Height in the column at which a time of day starts, below the top row. Rows are aligned to this
// absolute value, so rounding errors of single rows do not add up.
std::int32_t WochenplanBau::Position(std::int32_t frames) const {
  return iKopfHoehe + std::max(common::FramesInPixel(frames), 0);
}

// --- Rows.

std::int32_t WochenplanBau::Belegt(std::size_t zeile) const { return TagesGrid::Belegt(grid_->Zeilen[zeile].Hoehe); }

// Heights are stored without the grid line: 20 occupied pixels become 19, and 0 becomes -1, a
// hidden row. Row heights should change through here, because gesamt_ is corrected by the
// difference and not summed anew.
void WochenplanBau::BelegtSetzen(std::size_t zeile, std::int32_t belegt) {
  gesamt_ -= Belegt(zeile);
  grid_->Zeilen[zeile].Hoehe = belegt <= 0 ? -1 : belegt - 1;
  gesamt_ += Belegt(zeile);
}

void WochenplanBau::Anhaengen(const TabellenObjekt& objekt, std::int32_t belegt) {
  objekt->iGridZeile = static_cast<std::int32_t>(grid_->Zeilen.size());
  objekt->oGrid = grid_;
  objekt->iGrid = grid_->Index;
  if (acht_) objekt->bNaechsteWoche = true;
  // The row enters hidden, adding nothing to gesamt_, so that BelegtSetzen can count its full
  // height exactly once.
  grid_->Zeilen.push_back({-1, objekt});
  BelegtSetzen(grid_->Zeilen.size() - 1, belegt);
}

TabellenObjekt WochenplanBau::Fueller(std::int32_t belegt, std::int32_t farbe) {
  auto f = std::make_shared<TTabellenObject>();
  f->bLeer = true;
  f->iFarbe = farbe;
  f->ID = 0;
  f->BlockID = -2;
  f->SenderID = e_.SenderID;
  f->Tag = L_;
  f->iHoehe = belegt;
  // A filler of two pixels or less is not worth a row.
  Anhaengen(f, belegt <= 2 ? 0 : belegt);
  return f;
}

// Takes the surplus from the bottom row upwards and never touches row 0. With 120 pixels, a target
// of 100, a last filler of 5 and a block of 40 above it, the filler is hidden and the block
// shrinks to 25.
void WochenplanBau::Kuerzen(std::int32_t ziel, bool mindestens) {
  for (std::size_t k = grid_->Zeilen.size(); k-- > 1 && Gesamt() > ziel;) {
    const std::int32_t zuviel = Gesamt() - ziel;
    const std::int32_t b = Belegt(k);
    if (b == 0) continue;
    const TTabellenObject& o = *grid_->Zeilen[k].Objekt;
    const bool hauptzeile = !o.bLeer && !o.bUnterblock;
    if (b <= zuviel && !(mindestens && hauptzeile)) {
      BelegtSetzen(k, 0);
      continue;
    }
    BelegtSetzen(k, std::max(b - zuviel, mindestens ? 1 : 0));
    // A main row keeps one pixel so the block stays visible. The search stops there, so the total
    // can remain above the target.
    if (mindestens && hauptzeile) break;
  }
}

// Gives the missing pixels to the last row, passing over hidden fillers so that they do not
// reappear. If just the top row is left, a filler is added instead of enlarging it.
void WochenplanBau::Strecken(std::int32_t ziel) {
  const std::int32_t fehlt = ziel - Gesamt();
  if (fehlt <= 0) return;
  std::size_t k = grid_->Zeilen.size() - 1;
  while (k > 0 && Belegt(k) == 0 && grid_->Zeilen[k].Objekt->bLeer) --k;
  if (k == 0) {
    Fueller(fehlt, e_.Farben.FarbeHintergrund);
    return;
  }
  BelegtSetzen(k, Belegt(k) + fehlt);
}

// Makes the cell for an entry but does not put it in the grid; the caller does that with
// Anhaengen. start counts for chained entries, which have no start of their own, and is ignored
// for main entries. An unknown ID gives a cell with nothing but the ID set.
TabellenObjekt WochenplanBau::ZeileEinfuegen(std::int32_t id, std::int32_t start) {
  auto o = std::make_shared<TTabellenObject>();
  o->ID = id;
  if (id == -1) {
    // The running manual start without a plan entry.
    const common::TAktuellerBlock& m = e_.ManuellerBlock;
    o->Zeit = m.Beginn;
    o->iDauer = o->iDauerOriginal = m.Dauer;
    o->iEnde = m.Ende;
    o->bManuellerStart = o->bInaktiv = true;
    o->Name = o->Text = e_.TextManuellerStart;
    o->Tag = L_;
    o->SenderID = e_.SenderID;
    o->iFarbe = e_.Farben.FarbeManuellStart;
    o->iSchriftFarbe = e_.Farben.FontFarbeManuellStart;
    o->iWiederholen = m.Wiederholen ? -1 : 0;
    // Sort key of day and time: day 3 at 01:00 (90000 frames) gives 30090000. A day's frames stay
    // below 10000000, so days cannot mix.
    o->iSortierung = o->Tag * 10000000 + o->Zeit;
    return o;
  }
  const Planeintrag* p = Eintrag(id);
  if (p == nullptr) return o;
  const Planeintrag* haupt = p->Hauptblock() ? p : Eintrag(p->HauptBlockID);
  // A chained entry whose main entry is gone stands in for it, so the code below can use haupt
  // without a check.
  if (haupt == nullptr) haupt = p;

  o->ScriptID = common::ScriptNummer(p->ID, p->ScriptID, e_.ScriptVersion);
  // A queued manual start is shown as inactive unless it, or its main entry, is what the device
  // reports as current.
  if (p->Farbe < 0) {
    const std::int32_t hauptScript = common::ScriptNummer(haupt->ID, haupt->ScriptID, e_.ScriptVersion);
    const bool aktuell = hauptScript == e_.AktuellerBlock.ScriptNr || o->ScriptID == e_.LaufenderBlock.ScriptNr;
    o->bManuellerStart = o->bInaktiv = !aktuell;
  }
  o->BlockID = p->BlockID;
  if (const auto it = e_.Bloecke.find(p->BlockID); it != e_.Bloecke.end()) {
    o->Name = it->second.Name;
    o->iFarbe = it->second.Farbe;
  }
  o->iSchriftFarbe = Kontrast(o->iFarbe < 0 ? e_.Farben.FarbeHintergrund : o->iFarbe);
  const std::int32_t beginn = p->Hauptblock() ? p->Zeit : start;
  const std::int32_t dauer = BlockDauer(p->BlockID);
  o->iDauer = o->iDauerOriginal = dauer;
  o->bEndlos = dauer == -1;
  o->sDauer = common::SekundenInZeitFormat(std::max(dauer, 0) / 25, "hh:mm:ss", true);
  if (beginn > 0) o->sZeit = common::SekundenInZeitFormat(beginn / 25, "hh:mm");
  o->Zeile = p->Zeile;
  o->SenderID = p->SenderID;
  // Repeat and audio come from the main entry, so a whole chain shows the same settings.
  o->iWiederholen = haupt->Wiederholen || dauer == -1 ? -1 : 0;
  if (e_.AudioAbFirmware) {
    o->bAudio = haupt->AudioGesetzt;
    o->iAudio = haupt->Audiokanal;
  }
  o->bNachClipende = p->StartClipende;
  o->bNachBlockende = p->StartBlockende;
  o->bZufall = p->Zufall;

  if (!p->Hauptblock()) {
    o->Text = " << " + Zitiert(o->Name);
    o->HauptBlockID = haupt->ID;
    o->Tag = L_;
    o->bUnterblock = true;
  } else {
    if (o->sZeit.empty()) o->sZeit = "00:00";
    o->Text = o->sZeit + " " + Zitiert(o->Name);
    o->HauptBlockID = p->ID;
    o->Tag = p->Tag;
  }
  o->Zeit = beginn;
  o->iSortierung = o->Tag * 10000000 + o->Zeit;
  // At least 2 pixels, also for an endless block, whose real height comes later from stretching it
  // to the next start or the end of the day.
  o->iHoehe = std::max(common::FramesInPixel(std::max(dauer, 0)), 2);
  for (const TabellenObjekt& s : e_.SelektierteObjekte)
    if (s && s->ID == id) o->bMarkiert = s->bMarkiert;
  o->iEnde = o->Zeit + std::max(o->iDauer, 0);

  // A block continuing from an earlier day shows its name alone.
  if (o->Tag != L_ && (haupt->Wiederholen || dauer == -1 || beginn + dauer > kTag)) {
    o->Text = o->Name;
    o->bNurName = true;
  }

  // A repeating or endless chain runs until the next entry of the plan (the
  // only entry: a whole week).
  const auto kette = Kette(haupt->ID);
  // The last row of the chain takes the extra time; the rows before it keep their own length.
  const bool letzte = kette.empty() ? p == haupt : kette.back() == p;
  if ((haupt->Wiederholen || dauer == -1) && letzte) {
    if (const auto n = Naechster(haupt->Tag, haupt->Zeit)) {
      if (n->ID == haupt->ID) {
        o->iDauer = kFramesProWoche;
      } else {
        // Days forward round the week: from day 6 to day 2 it is ((2 - 6) % 7 + 7) % 7 = 3, so
        // three days plus the next entry's time.
        std::int32_t abstand = ((n->Tag - haupt->Tag) % 7 + 7) % 7 * kTag + n->Zeit;
        if (abstand <= o->Zeit) abstand += kFramesProWoche;  // next week's occurrence
        o->iDauer = abstand - o->Zeit;
        // A time on the next entry's own day, so it can be smaller than Zeit; the real length is
        // in iDauer.
        o->iEnde = n->Zeit;
      }
    }
  }

  for (const PBlockArray& b : e_.EingefuegteBlockzeiten)
    if (b.ID == id) {
      o->bMarkiert = true;
      // Freshly pasted entries join the selection in the inputs, from where the caller can take it
      // back.
      e_.SelektierteObjekte.push_back(o);
    }
  return o;
}

// --- Blocks from before the column's day.

std::optional<WochenplanBau::Hinein> WochenplanBau::Rueckblick(bool& beendet) const {
  const std::int32_t t = e_.HeuteTag;
  const std::int32_t g = e_.Jetzt;
  std::vector<Pass> paesse;
  if (L_ < t || acht_) {
    paesse.push_back([&](const Planeintrag& p) { return p.Tag < L_; });
    paesse.push_back([&](const Planeintrag& p) { return p.Tag > t; });
  } else {
    paesse.push_back([&](const Planeintrag& p) { return p.Tag > t && p.Tag < L_; });
  }
  paesse.push_back([&](const Planeintrag& p) { return p.Tag == t && p.Zeit > g; });
  return Zurueck(paesse, beendet);
}

std::optional<WochenplanBau::Hinein> WochenplanBau::RueckblickVorJetzt(bool& beendet) const {
  // Going on from now backwards: today's entries up to now, then the days
  // before today, round the week back to the column's own weekday.
  const std::int32_t t = e_.HeuteTag;
  const std::int32_t g = e_.Jetzt;
  // With HeuteTag 3, column 5 reads today up to now, days 2 and 1, then days 7 to 5. The order of
  // the passes matters, since Zurueck stops at the first entry that decides.
  std::vector<Pass> paesse;
  paesse.push_back([&](const Planeintrag& p) { return p.Tag == t && p.Zeit <= g; });
  if (L_ < t || acht_) {
    paesse.push_back([&](const Planeintrag& p) { return p.Tag >= L_ && p.Tag < t; });
  } else {
    paesse.push_back([&](const Planeintrag& p) { return p.Tag < t; });
    paesse.push_back([&](const Planeintrag& p) { return p.Tag >= L_; });
  }
  return Zurueck(paesse, beendet);
}

// The latest entry in force decides, because it would have replaced anything started earlier.
// beendet tells the caller that the plan gave an answer, even if that answer is that nothing
// reaches the day.
std::optional<WochenplanBau::Hinein> WochenplanBau::Zurueck(const std::vector<Pass>& paesse, bool& beendet) const {
  beendet = false;
  for (const auto& pass : paesse) {
    std::vector<const Planeintrag*> kandidaten;
    for (const auto& liste : tagHaupt_)
      for (const Planeintrag* p : liste)
        if (p->Farbe >= 0 && p->HauptBlockID >= 0 && pass(*p)) kandidaten.push_back(p);
    std::stable_sort(kandidaten.begin(), kandidaten.end(), [](const auto* a, const auto* b) {
      return std::tie(a->Tag, a->Zeit) > std::tie(b->Tag, b->Zeit);
    });
    for (const Planeintrag* p : kandidaten) {
      const std::int32_t dauer = KettenDauer(*p);
      // A block from 22:00 lasting 5 hours ends at hour 27: that is past the 24 of the next day's
      // midnight, so it reaches that day, but short of the 48 of the day after.
      const bool reicht = p->Wiederholen || dauer == -1 ||
                          (p->Zeit + dauer > kTag &&
                           static_cast<std::int64_t>(p->Zeit) + dauer >
                               static_cast<std::int64_t>(common::TageBisWochentag(p->Tag, L_)) * kTag);
      // From 2 upwards Farbe is compared as a date number. The test is strict because an entry
      // taking effect on the column's own date cannot have run on a day before it.
      if (p->Farbe < 2 || p->Farbe < datum_) {
        beendet = true;
        if (reicht) return Hinein{false, p};
        return std::nullopt;
      }
      // Not yet in force on the column's date.
      if (p->Wiederholen) {
        beendet = true;
        return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

std::int32_t WochenplanBau::ManuellTageBis() const {
  const std::int32_t tag = e_.ManuellerBlockTag > 0 ? e_.ManuellerBlockTag : e_.HeuteTag;
  return common::TageBisWochentag(tag, L_);
}

// Puts the carried-in block at the top of the day, up to bis or the end of the column, and fills
// what remains. Returns false without adding a row if a manual start does not reach this day.
bool WochenplanBau::HineinSetzen(const Hinein& h, std::optional<std::int32_t> bis) {
  // bis: the start of the day's first entry; none: the rest of the day.
  const std::int32_t tagesEnde = acht_ ? iKopfHoehe + ZeitInPixel(e_.Jetzt, e_.Zoom) : TagesHoehe(e_.Zoom);
  const std::int32_t grenze = bis ? Position(*bis) : tagesEnde;
  TabellenObjekt o;
  bool wiederholt = false;
  std::int64_t endeImTag = 0;
  if (h.Manuell) {
    const common::TAktuellerBlock& m = e_.ManuellerBlock;
    // End measured from this column's midnight; zero or less means the manual start was over
    // before the day began.
    endeImTag = static_cast<std::int64_t>(m.Ende) - static_cast<std::int64_t>(ManuellTageBis()) * kTag;
    wiederholt = m.Wiederholen;
    if (!wiederholt && endeImTag <= 0) return false;
    // Another entry after the manual start begins before this day: it ends
    // the manual start there.
    const std::int32_t tag = e_.ManuellerBlockTag > 0 ? e_.ManuellerBlockTag : e_.HeuteTag;
    if (const auto n = Naechster(tag, m.Beginn); n && n->Tag != tag &&
                                                 common::TageBisWochentag(tag, n->Tag) < ManuellTageBis())
      return false;
    o = ZeileEinfuegen(-1, m.Beginn);
  } else {
    const Planeintrag& p = *h.Eintrag;
    const std::int32_t dauer = KettenDauer(p);
    wiederholt = p.Wiederholen || dauer == -1;
    // For 22:00 plus 5 hours, one day on, this gives 27 - 24 = 03:00. For an endless chain the
    // value is meaningless, but wiederholt keeps it from being used.
    endeImTag = static_cast<std::int64_t>(p.Zeit) + dauer -
                static_cast<std::int64_t>(common::TageBisWochentag(p.Tag, L_)) * kTag;
    o = ZeileEinfuegen(p.ID, p.Zeit);
  }
  o->Text = o->Name;
  o->bNurName = true;
  o->bFortsetzung = true;
  o->Tag = L_;
  std::int32_t ziel = grenze;
  // The narrowing cast is safe from overflow because the end is known to be below one day at this
  // point.
  if (!wiederholt && endeImTag < kTag) ziel = std::min(grenze, Position(static_cast<std::int32_t>(endeImTag)));
  Anhaengen(o, std::max(ziel - Gesamt(), 1));
  if (Gesamt() < grenze) Fueller(grenze - Gesamt(), e_.Farben.FarbeHintergrund);
  return true;
}

// --- Today's column.

void WochenplanBau::LaufendeZeile() {
  common::TAktuellerBlock& l = e_.LaufenderBlock;
  const common::TAktuellerBlock& a = e_.AktuellerBlock;
  const std::int32_t g = e_.Jetzt;
  // When both records name the same script, start and length come from AktuellerBlock. Two zero
  // numbers mean that nothing is known and do not count as a match.
  const bool gleich = a.ScriptNr == l.ScriptNr && a.ScriptNr != 0;
  const std::int32_t beginn = gleich ? a.Beginn : l.Beginn;
  const std::int32_t dauer = gleich ? a.Dauer : l.Dauer;
  std::int32_t ende = beginn + std::max(dauer, 0);
  std::int32_t gezeigt = 0;
  bool ueberschnitten = false;
  const bool endlos = dauer == -1;
  const auto n = Naechster(e_.HeuteTag, g);
  if (n && n->Tag == e_.HeuteTag && n->Zeit > g) {
    // The next entry cuts the running block, unless its Farbe equals today's date number; then the
    // block keeps its calculated end.
    if ((l.Wiederholen || endlos || ende > n->Zeit) && n->Farbe != heuteZahl_) {
      ueberschnitten = ende > n->Zeit;
      ende = n->Zeit;
    }
  } else if (n && n->Tag == e_.HeuteTag && n->Zeit <= beginn) {
    // The next entry is next week's occurrence of today's first one.
    gezeigt = kTag - beginn + 6 * kTag + n->Zeit;
    ende = beginn + gezeigt;
  } else if ((n && (l.Wiederholen || endlos)) || (!n && l.Wiederholen)) {
    ende = kTag;
  }
  // Written through the reference into the inputs, so the owner of the running block learns the
  // end found here.
  l.Ende = ende;

  auto o = std::make_shared<TTabellenObject>();
  o->bInaktiv = true;
  o->bLaeuft = true;
  o->iFarbe = e_.Farben.FarbeAktuell;
  o->iSchriftFarbe = Kontrast(o->iFarbe);
  // This is the script number, not the plan entry's ID; it has to be translated before it is used
  // to look up an entry.
  o->ID = l.ScriptNr;
  o->ScriptID = l.ScriptNr;
  o->Name = l.Name;
  o->BlockID = l.BlockID;
  o->Tag = L_;
  o->SenderID = e_.SenderID;
  o->Zeit = beginn;
  o->iEnde = ende;
  o->bUeberschnitten = ueberschnitten;
  o->sZeit = common::SekundenInZeitFormat(beginn / 25, "hh:mm");
  o->iDauer = gezeigt != 0 ? gezeigt : ende - beginn;
  o->iDauerOriginal = dauer;
  o->bEndlos = endlos;
  o->sDauer = common::SekundenInZeitFormat(std::max(o->iDauer, 0) / 25, "hh:mm:ss", true);
  o->Text = e_.TextJetzt + Zitiert(l.Name);
  o->iWiederholen = l.Wiederholen ? -1 : 0;
  o->bZufall = l.Zufall;
  if (e_.AudioAbFirmware) {
    o->bAudio = l.AudioNr > 0;
    o->iAudio = l.AudioNr;
  }
  o->iSortierung = o->Tag * 10000000 + o->Zeit;
  // The row begins at now, below the filler for the past, so it gets the time left and not the
  // full length. If the calculated end has passed, it takes the rest of the day.
  const std::int32_t hoehe = ende > g ? ZeitInPixel(ende - g, e_.Zoom)
                                      : ZeitInPixel(kTag, e_.Zoom) - (ZeitInPixel(g, e_.Zoom) - iKopfHoehe);
  o->iHoehe = hoehe;
  Anhaengen(o, std::max(hoehe, 1));
}

// Shows the running manual start. With a positive script number its end is worked out from the
// queue and the next entry and stored in m.Ende; otherwise the recorded end is used unchanged.
void WochenplanBau::ManuelleZeile() {
  common::TAktuellerBlock& m = e_.ManuellerBlock;
  const std::int32_t g = e_.Jetzt;
  std::int32_t ende = m.Beginn + std::max(m.Dauer, 0);
  if (m.ScriptNr > 0) {
    // The latest queued manual-start entry ends a manual start that would
    // run into it.
    std::optional<std::int32_t> warteschlange;
    for (const Planeintrag& p : e_.Eintraege)
      if (p.Farbe < 0 && p.SenderID == e_.SenderID && (!warteschlange || p.Zeit > *warteschlange))
        warteschlange = p.Zeit;
    const bool andererStart = warteschlange && *warteschlange != m.Beginn;
    const auto n = Naechster(e_.HeuteTag, g);
    if (n && n->Tag == e_.HeuteTag && (m.Wiederholen || ende > n->Zeit))
      ende = andererStart ? *warteschlange : n->Zeit;
    else if (n && m.Wiederholen)
      ende = kTag;
    else if (!n && m.Wiederholen)
      ende = andererStart ? *warteschlange : kTag;
    else if (!n)
      ende = m.Ende;  // nothing follows: the recorded end stays
    m.Ende = ende;
  } else {
    ende = m.Ende;
  }
  auto o = std::make_shared<TTabellenObject>();
  o->ID = m.ScriptNr > 0 ? m.ScriptNr : -1;
  o->bManuellerStart = o->bInaktiv = o->bLaeuft = true;
  o->iFarbe = e_.Farben.FarbeManuellStart;
  o->iSchriftFarbe = e_.Farben.FontFarbeManuellStart;
  o->Name = e_.TextManuellerStart;
  o->Text = e_.TextJetzt + Zitiert(e_.TextManuellerStart);
  o->BlockID = m.BlockID;
  o->Tag = L_;
  o->SenderID = e_.SenderID;
  o->Zeit = m.Beginn;
  o->iDauer = o->iDauerOriginal = m.Dauer;
  o->iEnde = ende;
  o->sZeit = common::SekundenInZeitFormat(m.Beginn / 25, "hh:mm");
  o->sDauer = common::SekundenInZeitFormat(std::max(m.Dauer, 0) / 25, "hh:mm:ss", true);
  o->iWiederholen = m.Wiederholen ? -1 : 0;
  if (e_.AudioAbFirmware) {
    o->bAudio = m.AudioNr > 0;
    o->iAudio = m.AudioNr;
  }
  o->iSortierung = o->Tag * 10000000 + o->Zeit;
  // A start before now is drawn with its remaining time, as the filler above already covers the
  // part that has passed.
  const std::int32_t hoehe = m.Beginn < g ? ZeitInPixel(std::max(ende - g, 0), e_.Zoom) : ZeitInPixel(m.Dauer, e_.Zoom);
  o->iHoehe = hoehe;
  Anhaengen(o, std::max(hoehe, 1));
}

// --- One column.

void WochenplanBau::SpalteBauen(const std::shared_ptr<TagesGrid>& grid, int spalte, bool zeilen) {
  // These members describe the column to all helpers below, so they must be set before the first
  // row is added. gesamt_ has to be zeroed together with emptying the grid.
  grid_ = grid;
  spalte_ = spalte;
  acht_ = spalte >= iSpaltenAnzahl;
  L_ = SpaltenTag(spalte);
  heute_ = !acht_ && L_ == e_.HeuteTag;
  datum_ = exchange::DatumAlsZahl(SpaltenDatum(spalte));
  grid_->Tag = L_;
  grid_->Leeren();
  gesamt_ = 0;

  auto kopf = std::make_shared<TTabellenObject>();
  kopf->BlockID = -2;
  kopf->iGridZeile = -1;
  kopf->SenderID = e_.SenderID;
  kopf->Tag = L_;
  kopf->iFarbe = e_.Farben.FarbeHintergrund;
  kopf->iHoehe = iKopfHoehe;
  Anhaengen(kopf, iKopfHoehe);
  // Anhaengen numbered the top row 0; the -1 is set again so that it does not count as a plan row.
  kopf->iGridZeile = -1;
  if (!zeilen) return;

  const std::int32_t g = e_.Jetzt;
  const std::int32_t voll = TagesHoehe(e_.Zoom);
  const std::int32_t jetztPos = iKopfHoehe + ZeitInPixel(g, e_.Zoom);

  std::optional<Hinein> hinein;
  bool beendet = false;
  if (!heute_) {
    hinein = Rueckblick(beendet);
    // The device's running blocks are asked only if the plan gave no answer; a manual start comes
    // before the running plan block.
    if (!hinein && !beendet) {
      const common::TAktuellerBlock& m = e_.ManuellerBlock;
      const common::TAktuellerBlock& l = e_.LaufenderBlock;
      if (m.ScriptNr != 0 && (m.Wiederholen || m.Dauer == -1 || m.Beginn + m.Dauer > kTag)) {
        hinein = Hinein{true, nullptr};
      } else if (l.ScriptNr != 0 && l.ScriptNr != kHandstart &&
                 (l.Wiederholen || l.Dauer == -1 || l.Beginn + l.Dauer > kTag)) {
        for (const Planeintrag& p : e_.Eintraege)
          if (p.Hauptblock() && common::ScriptNummer(p.ID, p.ScriptID, e_.ScriptVersion) == l.ScriptNr) hinein = Hinein{false, &p};
      } else if (l.ScriptNr == 0 && m.ScriptNr == 0) {
        // The device names no block of the plan (not asked yet, or the plan
        // is drawn without it): what runs now is the plan's own latest
        // entry, so a block that started before now still reaches the days
        // until the next entry.
        hinein = RueckblickVorJetzt(beendet);
      }
    }
  }

  // The day's main entries.
  std::vector<const Planeintrag*> tag;
  for (const Planeintrag* p : tagHaupt_[static_cast<std::size_t>(L_)]) {
    if (p->Farbe < 0 || p->HauptBlockID < 0) continue;
    if (p->Farbe != 0 && p->Farbe > (heute_ ? heuteZahl_ : datum_)) continue;
    // Today's entries are split between two columns: today shows those after now, the last column
    // those up to now, a week later.
    if (acht_ && p->Zeit > g) continue;
    if (heute_ && p->Zeit <= g) continue;
    tag.push_back(p);
  }
  std::stable_sort(tag.begin(), tag.end(), [](const auto* a, const auto* b) { return a->Zeit < b->Zeit; });

  if (heute_) {
    // Today's past becomes one filler down to now, followed by what is playing.
    auto f = Fueller(std::max(ZeitInPixel(g, e_.Zoom) - iKopfHoehe, 0), 0);
    f->iDauer = -1;
    const common::TAktuellerBlock& l = e_.LaufenderBlock;
    if (l.ScriptNr != 0 && l.ScriptNr != kHandstart && !e_.LaufenderBlockGeloescht)
      LaufendeZeile();
    else if (l.ScriptNr == kHandstart && e_.ManuellerBlock.ScriptNr != 0)
      ManuelleZeile();
  }
  if (!hinein) {
    const common::TAktuellerBlock& m = e_.ManuellerBlock;
    const std::int32_t mTag = e_.ManuellerBlockTag > 0 ? e_.ManuellerBlockTag : e_.HeuteTag;
    // Catches a manual start that runs past midnight into this day. ManuelleZeile may just have
    // rewritten m.Ende, so this check has to come after it.
    if (m.ScriptNr != 0 && m.Ende > kTag && mTag != L_ &&
        static_cast<std::int64_t>(m.Ende) - static_cast<std::int64_t>(ManuellTageBis()) * kTag > 0)
      hinein = Hinein{true, nullptr};
  }
  const std::size_t ohneBloecke = heute_ ? 2 : 1;  // today: the top row and the filler to now

  // Rows of the previous block, for the overlap cut.
  std::size_t vorHaupt = 0, vorLetzte = 0;
  std::int32_t vorEnde = 0;
  bool vorWiederholt = false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    const Planeintrag& e = *tag[i];
    const std::int32_t n = Position(e.Zeit);
    // Only while no block row exists: if today already shows a running block, a carried-in one
    // would be drawn twice over the same time.
    if (hinein && grid_->Zeilen.size() <= ohneBloecke) {
      HineinSetzen(*hinein, e.Zeit);
      hinein.reset();
    }
    if (Gesamt() < n) {
      // A repeating block runs on to this start, so its last row is stretched and its length
      // adjusted; otherwise the gap is empty time.
      if (i > 0 && vorWiederholt) {
        Strecken(n);
        grid_->Zeilen[vorLetzte].Objekt->iDauer = e.Zeit - grid_->Zeilen[vorLetzte].Objekt->Zeit;
      } else {
        Fueller(n - Gesamt(), e_.Farben.FarbeHintergrund);
        // Closes a gap of one or two pixels that the filler was too small to show.
        Strecken(n);
      }
    }
    if (i > 0 && e.Zeit < vorEnde) {
      // The previous block is cut at this one's start.
      grid_->Zeilen[vorHaupt].Objekt->bUeberschnitten = true;
      // For a chain at 10:00 and 11:00 cut by an entry at 10:30, the first row now ends at 10:30
      // with 30 minutes and the second is hidden. The main row is kept even if both start at the
      // same time.
      for (std::size_t k = vorHaupt; k <= vorLetzte; ++k) {
        TTabellenObject& o = *grid_->Zeilen[k].Objekt;
        if (o.Zeit >= e.Zeit && k != vorHaupt) {
          BelegtSetzen(k, 0);
        } else if (!o.Text.empty()) {
          o.iEnde = e.Zeit;
          o.iDauer = o.iEnde - o.Zeit;
        }
      }
    }
    if (Gesamt() > n) Kuerzen(n, true);

    const TabellenObjekt haupt = ZeileEinfuegen(e.ID, e.Zeit);
    Anhaengen(haupt, haupt->iHoehe);
    vorHaupt = grid_->Zeilen.size() - 1;
    std::int32_t ende = e.Zeit + std::max(BlockDauer(e.BlockID), 0);
    for (const Planeintrag* k : Kette(e.ID)) {
      const TabellenObjekt o = ZeileEinfuegen(k->ID, ende);
      // Each chained row starts where the one before ended.
      if (Gesamt() < Position(ende)) Strecken(Position(ende));
      if (Gesamt() > Position(ende)) Kuerzen(Position(ende), true);
      Anhaengen(o, o->iHoehe);
      // An endless part adds nothing, so what follows it in the chain starts at the same time.
      ende += std::max(BlockDauer(k->BlockID), 0);
    }
    // The next row starts at the end's own height.
    if (ende <= kTag && Gesamt() < Position(ende)) Strecken(Position(ende));
    vorLetzte = grid_->Zeilen.size() - 1;
    vorEnde = ende;
    const std::int32_t kettenDauer = KettenDauer(e);
    vorWiederholt = e.Wiederholen || kettenDauer == -1;
    // The block runs past midnight: mark it as continuing and cut its rows at the bottom of the
    // column.
    if (ende > kTag) {
      haupt->bFolgetag = true;
      Kuerzen(voll, true);
    }
  }

  // End of the day.
  const std::int32_t ziel = acht_ ? jetztPos : voll;
  // The last column ends at now and may hide a main row completely; the other columns leave it one
  // pixel.
  if (Gesamt() > ziel) Kuerzen(ziel, !acht_);
  bool gefuellt = false;
  if (!tag.empty() && vorWiederholt) {
    const Planeintrag& letzte = *tag.back();
    TTabellenObject& o = *grid_->Zeilen[vorLetzte].Objekt;
    o.iWiederholen = letzte.Wiederholen ? -1 : 0;
    if (!letzte.Wiederholen) o.bEndlos = true;
    // A repeating or endless last block takes the rest of the column, so no filler follows.
    if (Gesamt() < ziel) BelegtSetzen(vorLetzte, Belegt(vorLetzte) + ziel - Gesamt());
    gefuellt = true;
  } else if (hinein && grid_->Zeilen.size() <= ohneBloecke) {
    // No block of its own on this day: the carried-in one gets the whole column. If it does not
    // reach the day, the filler below takes over.
    gefuellt = HineinSetzen(*hinein, std::nullopt);
  }
  const bool ohneFueller = heute_ && tag.empty() && e_.LaufenderBlock.ScriptNr == kHandstart &&
                           e_.ManuellerBlock.Wiederholen && e_.SendestatusAngezeigt;
  if (!gefuellt && !ohneFueller && Gesamt() < ziel) Fueller(ziel - Gesamt(), e_.Farben.FarbeHintergrund);
  if (acht_) {
    // In the last column the time after now is already shown in today's column, so it is filled
    // with colour 0 up to the full day height.
    auto f = Fueller(voll - std::max(Gesamt(), jetztPos), 0);
    f->iFarbe = 0;
  }
}

}  // namespace kavro::planner::weekplan
