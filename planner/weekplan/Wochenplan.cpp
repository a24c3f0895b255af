/*
 * Keeps the day columns in step with the plan. The plan comes in through the callbacks in q_, a
 * builder turns it into grid rows, and both are kept for reuse while the plan's state stamp and
 * the sender stay the same. Changes are gathered first: the methods that find out which days a
 * change touches put them into Liste, and BlockArrayZeichnen then rebuilds those columns. Small
 * changes of name, colour, height or start time are written straight into the rows already built.
 * Column s stands at index s - 1 of Grids, so all eight must be built once before a single one can
 * be rebuilt.
 */
#include "planner/weekplan/Wochenplan.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

#include "common/Log.h"
#include "common/PlanZeitRechnung.h"
#include "common/ScriptNummer.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/weekplan/HilfslinieEinreihen.h"
#include "planner/weekplan/WochenplanBau.h"

namespace kavro::planner::weekplan {

namespace {

constexpr std::int32_t kTag = kFramesProTag;
constexpr int kTextWochenplanGeaendert = 1281;  // "Änderungen im Wochenplan wurden vorgenommen"

std::int32_t Folgetag(std::int32_t tag) { return tag >= 7 ? 1 : tag + 1; }
std::int32_t Vortag(std::int32_t tag) { return tag <= 1 ? 7 : tag - 1; }

// The display text of a block row from its name and start text.
void TextSetzen(TTabellenObject& o) {
  // The name-only flag wins over the chained one; otherwise a main row reads like 10:00 "Name".
  if (o.bNurName)
    o.Text = o.Name;
  else if (o.bUnterblock)
    o.Text = "<< \"" + o.Name + "\"";
  else
    o.Text = o.sZeit + " \"" + o.Name + "\"";
}

// Entries with a negative colour do not count. The entry ausser is passed over, which lets a
// caller ask how the day looks without it.
bool TagHatEintrag(const WochenplanEingaben& e, std::int32_t tag, std::int32_t senderID, std::int32_t ausser) {
  for (const Planeintrag& p : e.Eintraege)
    if (p.Hauptblock() && p.Tag == tag && p.SenderID == senderID && p.Farbe >= 0 && p.ID != ausser) return true;
  return false;
}

}  // namespace

// The builder works on e in place, so both live together on the heap, and bau is declared last so
// that it is destroyed before the data it refers to.
struct Wochenplan::Gelesen {
  std::vector<std::uint64_t> stand;
  WochenplanEingaben e;
  std::unique_ptr<WochenplanBau> bau;  // over e
};

Wochenplan::Wochenplan(WochenplanQuellen quellen) : q_(std::move(quellen)) {}
// Defaulted here because Gelesen is complete only from this point on.
Wochenplan::~Wochenplan() = default;
Wochenplan::Wochenplan(Wochenplan&&) noexcept = default;
Wochenplan& Wochenplan::operator=(Wochenplan&&) noexcept = default;

// Keeping a reading needs all three callbacks: the stamp to compare, the current situation, and
// the plan reader. With Eingaben alone every call reads afresh.
bool Wochenplan::Haltbar() const { return q_.Stand && q_.Lage && q_.PlanLesen; }
bool Wochenplan::Lesbar() const { return Haltbar() || q_.Eingaben; }

// Callers check Lesbar first. The returned reference holds only until the next call, which may
// replace gelesen_. With neu set, nothing of the last reading is reused.
Wochenplan::Gelesen& Wochenplan::Lesen(bool neu) {
  if (!Haltbar()) {
    auto g = std::make_unique<Gelesen>();
    g->e = q_.Eingaben();
    g->bau = std::make_unique<WochenplanBau>(g->e);
    gelesen_ = std::move(g);
    return *gelesen_;
  }
  WochenplanEingaben lage = q_.Lage();
  // Same sender and same stamp: only the situation (time, selection and the like) is new, and the
  // entries and blocks read before are put into it.
  if (!neu && gelesen_ && gelesen_->e.SenderID == lage.SenderID && gelesen_->stand == q_.Stand()) {
    // Moving the containers back keeps their elements where they are, so
    // the builder's indexes over them stay valid.
    lage.Eintraege = std::move(gelesen_->e.Eintraege);
    lage.Bloecke = std::move(gelesen_->e.Bloecke);
    gelesen_->e = std::move(lage);
    gelesen_->bau->Auffrischen();
    return *gelesen_;
  }
  auto g = std::make_unique<Gelesen>();
  g->e = std::move(lage);
  // What was read last time goes along: the reader brings it up to date.
  if (gelesen_ && !neu) {
    g->e.Eintraege = std::move(gelesen_->e.Eintraege);
    g->e.Bloecke = std::move(gelesen_->e.Bloecke);
  }
  // The old reading has given up its containers and its builder refers to them, so it goes before
  // the reader runs. Should reading throw, nothing half empty stays behind and the next call
  // starts from scratch.
  gelesen_.reset();
  q_.PlanLesen(g->e);
  // Taken after the reading: reading may reorder a table's view.
  g->stand = q_.Stand();
  g->bau = std::make_unique<WochenplanBau>(g->e);
  gelesen_ = std::move(g);
  return *gelesen_;
}

void Wochenplan::TagesGridsFreigeben() { Grids.clear(); }

// Builds all eight columns when bNeu is set or iTagAnz is 0 or out of range, otherwise the one
// asked for. The first build is always a new one, as there are no grids to refill.
void Wochenplan::WochenplanLaden(bool bNeu, int iTagAnz, bool planGeaendert) {
  if (!q_.Darf || !q_.Darf() || !Lesbar()) return;
  // Counts the running builds in aufbau_; the destructor takes the count back on every way out,
  // early returns and exceptions included.
  struct Aufbau {
    int& zaehler;
    explicit Aufbau(int& z) : zaehler(z) { ++zaehler; }
    ~Aufbau() { --zaehler; }
  } aufbau(aufbau_);
  if (Grids.empty()) bNeu = true;
  if (iTagAnz > iSpaltenAnzahl || iTagAnz < 0) iTagAnz = 0;
  exchange::PlanZustand& plan = exchange::Plan();
  // A new build starts with a clean stale flag and an empty undo. A changed plan raises the flag
  // once; while it is up, further changes leave it alone.
  if (bNeu) {
    plan.bPlaySCRVeraltet = false;
    exchange::Rufen(Hauptfenster().UndoZuruecksetzen, "UndoZuruecksetzen");
  } else if (planGeaendert && !plan.bPlaySCRVeraltet) {
    plan.PlaySCRVeraltetSetzen(texts::GetTextSprache(kTextWochenplanGeaendert));
  }
  try {
    Gelesen& gelesen = Lesen(bNeu);
    WochenplanEingaben& e = gelesen.e;
    WochenplanBau& bau = *gelesen.bau;
    farbeHintergrund_ = e.Farben.FarbeHintergrund;
    heuteTag_ = e.HeuteTag;
    // These lists hold cells of the old grids, which a new build replaces, so they are emptied
    // along with them.
    if (bNeu) {
      SelektierteObjekte.clear();
      KopierteObjekte.clear();
      AusgeschnitteneObjekte.clear();
      HilfslinienObjekte.clear();
      TagesGridsFreigeben();
    }
    // The builder sees the selection only through e, so it is copied in here and fetched back
    // after the columns are built.
    e.SelektierteObjekte = SelektierteObjekte;
    e.EingefuegteBlockzeiten = EingefuegteBlockzeiten;
    std::vector<int> spalten;
    if (bNeu || iTagAnz == 0) {
      for (int s = 1; s <= iSpaltenAnzahl; ++s) spalten.push_back(s);
    } else {
      spalten.push_back(iTagAnz);
      // Column 8 shows today's weekday a week ahead.
      if (iTagAnz == e.HeuteTag) spalten.push_back(iSpaltenAnzahl);
    }
    for (int s : spalten) {
      // Columns are appended in the order 1 to 8, which is what makes the index s - 1 below right.
      if (bNeu) Grids.push_back(bau.GridAnlegen(s));
      if (static_cast<std::size_t>(s) > Grids.size() || !Grids[static_cast<std::size_t>(s - 1)]) return;
      const auto& grid = Grids[static_cast<std::size_t>(s - 1)];
      // A new column is built as if visible and gets its real visibility afterwards from its
      // weekday, column 8 from today's. Later rebuilds pass on the state the grid has.
      bau.SpalteBauen(grid, s, bNeu || grid->Sichtbar);
      if (bNeu) grid->Sichtbar = e.TagSichtbar[static_cast<std::size_t>(grid->Tag - 1)];
      Gebaut.push_back(s);
    }
    SelektierteObjekte = e.SelektierteObjekte;
    if (q_.Zurueck) q_.Zurueck(e);
    if (q_.Gebaut) q_.Gebaut(bNeu);
  } catch (const std::exception& fehler) {
    // The columns built so far stay.
    common::LogSchreiben(std::string("WochenplanLaden: ") + fehler.what());
    if (q_.Gebaut) q_.Gebaut(false);
  }
}

// A day is queued once per sender, however many changes touch it; tag 0 means no day.
void Wochenplan::BlockArrayAdd(std::int32_t tag, std::int32_t senderID) {
  if (tag == 0) return;
  const PBlockArray neu{tag, senderID, 0};
  if (std::find(Liste.begin(), Liste.end(), neu) == Liste.end()) Liste.push_back(neu);
}

void Wochenplan::BlockArrayZeichnen() {
  if (q_.Sanduhr) q_.Sanduhr(true);
  Gebaut.clear();
  // The list is emptied before building, so days queued during the build wait for the next call
  // instead of disturbing this loop.
  const ZeichnenListe liste = std::exchange(Liste, {});
  for (const PBlockArray& b : liste) WochenplanLaden(false, b.Tag);
  if (q_.Sanduhr) q_.Sanduhr(false);
}

// Queues the other days a change to entry id can touch and returns the last day its own length
// reaches into, 0 when it ends on its own day or does not exist. Its own day is queued only when a
// walk goes round the whole week.
std::int32_t Wochenplan::BlockzeitTageMerken(std::int32_t id, bool erzwingen) {
  if (!Lesbar()) return 0;
  Gelesen& gelesen = Lesen(false);
  const WochenplanEingaben& e = gelesen.e;
  const WochenplanBau& bau = *gelesen.bau;
  if (id == -1) {
    // The running manual start without a plan entry: every day up to the
    // next entry of the plan.
    const auto n = bau.Naechster(e.HeuteTag, e.Jetzt);
    const std::int32_t bis = n ? n->Tag : 7;
    for (std::int32_t t = 1; t <= bis; ++t) BlockArrayAdd(t, 0);
    return 0;
  }
  const Planeintrag* p = id == 0 ? nullptr : bau.Eintrag(id);
  if (p == nullptr || p->BlockID == 0) return 0;
  const std::int32_t dauer = bau.KettenDauer(*p);
  const bool dauernd = p->Wiederholen || dauer == -1;
  std::int32_t letzter = 0;
  // An endless chain (-1) counts as length 0 here; dauernd covers it.
  const std::int64_t ende = static_cast<std::int64_t>(p->Zeit) + std::max(dauer, 0);
  if (dauernd || ende > kTag) {
    // The days after it while the end lies beyond their start, at least one.
    std::int32_t t = p->Tag;
    // Start 1,800,000 (20:00) plus 2,700,000 frames (30 hours) ends at 4,500,000, past 2 x
    // 2,160,000 but not 3 x, so two following days are queued.
    for (int k = 1; k <= 7 && (k == 1 || ende > static_cast<std::int64_t>(k) * kTag); ++k) {
      t = Folgetag(t);
      BlockArrayAdd(t, p->SenderID);
      letzter = t;
    }
  }
  // The entry no longer runs endlessly: the days it used to fill up to the
  // next entry must show their own entries again.
  const bool warEndlos = std::exchange(EndlosWirdZeitlich, false);
  // An endless entry fills the days up to the next one, and the day of that next entry is included
  // because its beginning changes too.
  if (dauernd || erzwingen || warEndlos) {
    std::int32_t t = p->Tag;
    for (int k = 0; k < 7; ++k) {
      t = Folgetag(t);
      BlockArrayAdd(t, p->SenderID);
      if (TagHatEintrag(e, t, p->SenderID, -1)) break;
    }
    return letzter;
  }
  // The latest entry before this one: does it run on into later days?
  const Planeintrag* davor = nullptr;
  for (const Planeintrag& q : e.Eintraege)
    if (q.Hauptblock() && q.Tag == p->Tag && q.SenderID == p->SenderID && q.Farbe >= 0 && q.Zeit < p->Zeit &&
        (davor == nullptr || q.Zeit > davor->Zeit))
      davor = &q;
  std::int32_t t = p->Tag;
  // Nothing earlier on the same day: go back day by day and take the latest entry found. The
  // seventh step is the entry's own day again, so it may find the entry itself, which the check
  // below rules out.
  for (int k = 0; k < 7 && davor == nullptr; ++k) {
    t = Vortag(t);
    for (const Planeintrag& q : e.Eintraege)
      if (q.Hauptblock() && q.Tag == t && q.SenderID == p->SenderID && q.Farbe >= 0 &&
          (davor == nullptr || q.Zeit > davor->Zeit))
        davor = &q;
  }
  if (davor != nullptr && davor->ID != p->ID) {
    const std::int32_t d = bau.KettenDauer(*davor);
    if (davor->Wiederholen || d == -1 || davor->Zeit + d > kTag) {
      std::int32_t f = davor->Tag;
      for (int k = 0; k < 7; ++k) {
        f = Folgetag(f);
        BlockArrayAdd(f, p->SenderID);
        // The entry itself must not stop the walk, since the earlier one runs on past it once it
        // is gone. With an endless entry on Monday, this one on Wednesday and the next on Friday,
        // Tuesday to Friday are queued.
        if (TagHatEintrag(e, f, p->SenderID, p->ID)) break;
      }
    }
  }
  return letzter;
}

// Works from the rows already built, not from the plan. Only a last row that repeats or is endless
// spills into later days, and all eight grids must exist because column 8 is addressed by index.
void Wochenplan::FolgetageMerken(std::int32_t tag, bool entfernt) {
  if (tag < 1 || tag > 7 || Grids.size() < static_cast<std::size_t>(iSpaltenAnzahl)) return;
  // The last row of a day that stands for a block (fillers have ID 0).
  const auto letzte = [&](const TagesGrid& g) -> TabellenObjekt {
    if (g.Zeilen.empty()) return nullptr;
    std::size_t i = g.Zeilen.size() - 1;
    if (i > 0 && g.Zeilen[i].Objekt && g.Zeilen[i].Objekt->ID == 0) --i;
    return g.Zeilen[i].Objekt;
  };
  const TabellenObjekt quelle = letzte(*Grids[static_cast<std::size_t>(tag - 1)]);
  if (!quelle || quelle->iWiederholen != -1) return;
  std::int32_t t = tag;
  for (int schritt = 1; schritt <= 9; ++schritt) {
    // Eight steps over the weekdays, the ninth is column 8.
    const bool acht = schritt == 9;
    if (!acht) t = Folgetag(t);
    const auto& grid = Grids[static_cast<std::size_t>(acht ? iSpaltenAnzahl - 1 : t - 1)];
    const TabellenObjekt o = grid ? letzte(*grid) : nullptr;
    if (!o) return;
    const bool gleich = o->ID == quelle->ID;
    // With entfernt the walk goes on while the days still end in the same entry, without it while
    // they end in another one; the first day that breaks the pattern ends it.
    if (entfernt != gleich) return;
    // Column 8 is queued under its weekday, today's, since loading that day rebuilds column 8 as
    // well.
    BlockArrayAdd(acht ? grid->Tag : t, 0);
  }
}

// Changes the built rows in place, so start times and heights stay as they are. Without audio the
// audio fields keep their values.
void Wochenplan::BlockAnzeigeAktualisieren(std::int32_t blockID, const BlockAngaben& block, bool audio,
                                           bool audioGesetzt, std::int32_t audioNr) {
  for (const auto& grid : Grids) {
    if (!grid) continue;
    for (const GridZeile& z : grid->Zeilen) {
      if (!z.Objekt || z.Objekt->BlockID != blockID || z.Objekt->bLeer) continue;
      TTabellenObject& o = *z.Objekt;
      o.Name = block.Name;
      TextSetzen(o);
      if (audio) {
        o.bAudio = audioGesetzt;
        o.iAudio = audioNr;
      }
      o.iFarbe = block.Farbe;
      // A negative colour means the day colour, so the text is matched to the background
      // remembered from the last build.
      o.iSchriftFarbe = static_cast<std::int32_t>(common::SchriftFarbeFuerHintergrund(
          static_cast<std::uint32_t>(block.Farbe < 0 ? farbeHintergrund_ : block.Farbe)));
    }
  }
}

}  // namespace kavro::planner::weekplan

namespace kavro::planner::weekplan {

void Wochenplan::SelektionEntfernen(std::int32_t id) {
  // Empty pointers are dropped along with the entry's cells.
  std::erase_if(SelektierteObjekte, [id](const TabellenObjekt& o) { return !o || o->ID == id; });
}

void Wochenplan::HilfslinieBlockEntfernen(std::int32_t blockID) {
  // The queue that sending reads loses the block too, not only its boxes.
  weekplan::HilfslinieBlockEntfernen(blockID, HilfslinienObjekte, exchange::Plan());
}

// Number 0 and the manual start number belong to no entry. Otherwise the number is computed for
// each main entry of the current sender and compared; 0 means none matches.
std::int32_t Wochenplan::EintragZumScript(std::int32_t scriptNr) {
  constexpr std::int32_t kHandstart = 0xFFFF;
  if (scriptNr == 0 || scriptNr == kHandstart || !Lesbar()) return 0;
  const WochenplanEingaben& e = Lesen(false).e;
  for (const Planeintrag& p : e.Eintraege)
    if (p.Hauptblock() && p.SenderID == e.SenderID && common::ScriptNummer(p.ID, p.ScriptID, e.ScriptVersion) == scriptNr)
      return p.ID;
  return 0;
}

namespace {

bool Gueltig(const AGrids& grids, int raster) {
  return raster >= 0 && static_cast<std::size_t>(raster) < grids.size() && grids[static_cast<std::size_t>(raster)];
}

}  // namespace

int Wochenplan::RasterAnzahl() const { return static_cast<int>(Grids.size()); }

std::int32_t Wochenplan::RasterTag(int raster) const {
  return Gueltig(Grids, raster) ? Grids[static_cast<std::size_t>(raster)]->Tag : 0;
}

int Wochenplan::ZeilenAnzahl(int raster) const {
  return Gueltig(Grids, raster) ? static_cast<int>(Grids[static_cast<std::size_t>(raster)]->Zeilen.size()) : 0;
}

// The grid keeps ownership, so the pointer may dangle once the column is rebuilt.
planner::TagesZelle* Wochenplan::Zelle(int raster, int zeile) {
  if (!Gueltig(Grids, raster) || zeile < 0 || zeile >= ZeilenAnzahl(raster)) return nullptr;
  return Grids[static_cast<std::size_t>(raster)]->Zeilen[static_cast<std::size_t>(zeile)].Objekt.get();
}

void Wochenplan::ZeilenHoeheSetzen(int raster, int zeile, std::int32_t pixel) {
  if (!Gueltig(Grids, raster) || zeile < 0 || zeile >= ZeilenAnzahl(raster)) return;
  // The reverse of Belegt: 30 pixels are stored as height 29 plus the grid line, and 0 or less
  // hides the row.
  Grids[static_cast<std::size_t>(raster)]->Zeilen[static_cast<std::size_t>(zeile)].Hoehe = pixel <= 0 ? -1 : pixel - 1;
}

void Wochenplan::Neuzeichnen(int raster) {
  if (GridNeuzeichnen) GridNeuzeichnen(raster);
}

int Wochenplan::HilfslinienAnzahl() const { return static_cast<int>(HilfslinienObjekte.size()); }

planner::TagesZelle* Wochenplan::Hilfslinienobjekt(int index) {
  if (index < 0 || index >= HilfslinienAnzahl()) return nullptr;
  return HilfslinienObjekte[static_cast<std::size_t>(index)].get();
}

void Wochenplan::HilfslinienBoxHoeheSetzen(int index, std::int32_t pixel) {
  if (index < 0 || index >= HilfslinienAnzahl()) return;
  // Unlike a grid row, the box height is stored as given, with no pixel taken off for a grid line.
  if (auto& o = HilfslinienObjekte[static_cast<std::size_t>(index)]) o->iHoehe = pixel;
  if (HilfslinienBoxHoehe) HilfslinienBoxHoehe(index, pixel);
}

std::int32_t Wochenplan::ZeilenHoehe(int raster, int zeile) {
  if (!Gueltig(Grids, raster) || zeile < 0 || zeile >= ZeilenAnzahl(raster)) return 0;
  return TagesGrid::Belegt(Grids[static_cast<std::size_t>(raster)]->Zeilen[static_cast<std::size_t>(zeile)].Hoehe);
}

bool Wochenplan::Inaktiv(int raster, int zeile) {
  if (!Gueltig(Grids, raster) || zeile < 0 || zeile >= ZeilenAnzahl(raster)) return false;
  const TabellenObjekt& o = Grids[static_cast<std::size_t>(raster)]->Zeilen[static_cast<std::size_t>(zeile)].Objekt;
  return o && o->bInaktiv;
}

void Wochenplan::StartWerteSetzen(planner::TagesZelle& zelle, bool nachClipende, bool nachBlockende, bool audio,
                                  std::int32_t audioNr) {
  // Every cell and helper-line object this model hands out is one of its
  // own row objects.
  auto& o = static_cast<TTabellenObject&>(zelle);
  o.bNachClipende = nachClipende;
  o.bNachBlockende = nachBlockende;
  o.bAudio = audio;
  o.iAudio = audioNr;
}

}  // namespace kavro::planner::weekplan

namespace kavro::planner::weekplan {

// Moves today's rows that start after ab by differenz frames without rebuilding the column.
void Wochenplan::TagesplanVerschieben(std::int32_t ab, std::int32_t differenz) {
  if (differenz == 0) return;
  const std::int32_t heute = heuteTag_;
  // Column 8 is left out: it carries today's weekday too, but shows the day a week ahead.
  for (std::size_t g = 0; g < Grids.size() && g + 1 < static_cast<std::size_t>(iSpaltenAnzahl); ++g) {
    const auto& grid = Grids[g];
    if (!grid || grid->Tag != heute) continue;
    std::optional<std::size_t> erste;
    // Row 0 is the top row; starting at 1 also guarantees a row before the first moved one.
    for (std::size_t i = 1; i < grid->Zeilen.size(); ++i) {
      TTabellenObject& o = *grid->Zeilen[i].Objekt;
      if (o.bLeer || o.Text.empty() || o.bFortsetzung || o.Zeit <= ab) continue;
      if (!erste) erste = i;
      o.Zeit += differenz;
      o.iEnde += differenz;
      // Must follow Zeit: weekday 3 at 900,000 frames gives 30,900,000.
      o.iSortierung = o.Tag * 10000000 + o.Zeit;
      if (!o.bUnterblock) {
        // 25 frames make a second, so 900,000 reads 10:00; a start pushed before midnight is shown
        // as 00:00. Chained rows do not show their start and keep their text.
        o.sZeit = common::SekundenInZeitFormat(std::max(o.Zeit, 0) / 25, "hh:mm");
        TextSetzen(o);
      }
    }
    if (!erste) continue;
    // The rows keep their heights; the one before the first moved row takes
    // the shift in pixels, the last row gives it back.
    const std::int32_t pixel = common::FramesInPixel(std::abs(differenz)) * (differenz < 0 ? -1 : 1);
    const auto belegtAendern = [&](std::size_t i, std::int32_t um) {
      std::int32_t& h = grid->Zeilen[i].Hoehe;
      // Reckoned in occupied pixels, so that a hidden row counts as 0 and can grow again; a row
      // shrunk to 0 becomes hidden.
      const std::int32_t belegt = std::max(TagesGrid::Belegt(h) + um, 0);
      h = belegt <= 0 ? -1 : belegt - 1;
    };
    // A shift of +29 takes the row before from 58 to 87 pixels and a last row of 100 to 71, so the
    // total height stays the same unless a row is stopped at 0.
    belegtAendern(*erste - 1, pixel);
    belegtAendern(grid->Zeilen.size() - 1, -pixel);
    Neuzeichnen(static_cast<int>(g));
  }
}

}  // namespace kavro::planner::weekplan
