#pragma once
// Builds the rows of one day column from the plan: the top row, fillers for
// the gaps, one row per placed block and its chained blocks, the row of a
// block running in from an earlier day (name only), in today's column the
// block now playing or the running manual start, and in column 8 the plan up
// to the current time. Overlapping blocks are cut at the next start and
// carry the corner mark; repeating and endless blocks stretch to the next
// entry.
//
// Every row's top lies at iKopfHoehe + FramesInPixel(its start): the rows
// above it add up to exactly that height (a block shorter than two pixels
// is drawn two pixels high and the next row gives them back).
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "exchange/NaechsteBlockZeit.h"
#include "planner/weekplan/TagesGrid.h"
#include "planner/weekplan/WochenplanEingaben.h"

namespace kavro::planner::weekplan {

class WochenplanBau {
 public:
  // The inputs are read and, where the build finds an end, written back
  // (LaufenderBlock.Ende, ManuellerBlock.Ende, the selection).
  explicit WochenplanBau(WochenplanEingaben& eingaben);

  // The inputs other than the entries and blocks were replaced in place
  // (clock, zoom, records, chosen week plan): the indexes over the entries
  // stay, what depends on the rest is taken again.
  void Auffrischen();

  // Weekday of column 1..8 (column 8: today's) and its date.
  std::int32_t SpaltenTag(int spalte) const;
  std::chrono::local_days SpaltenDatum(int spalte) const;

  // Rebuilds the rows of column spalte in grid (its index spalte - 1). With
  // zeilen false only the top row stays (a hidden weekday).
  void SpalteBauen(const std::shared_ptr<TagesGrid>& grid, int spalte, bool zeilen = true);

  // A new, empty grid for column spalte ("Grid" + index, weekday, hint).
  std::shared_ptr<TagesGrid> GridAnlegen(int spalte) const;

  // The next main entry after (tag, zeit) of the chosen plan.
  std::optional<exchange::PlanTermin> Naechster(std::int32_t tag, std::int32_t zeit) const;
  const Planeintrag* Eintrag(std::int32_t id) const;
  // Block duration of an entry (-1 endless) and that of its whole chain.
  std::int32_t BlockDauer(std::int32_t blockID) const;
  std::int32_t KettenDauer(const Planeintrag& haupt) const;
  // The chained entries of a main entry in their order.
  std::vector<const Planeintrag*> Kette(std::int32_t hauptID) const;

 private:
  struct Hinein {  // a block that reaches into the column's day from before
    bool Manuell = false;
    const Planeintrag* Eintrag = nullptr;  // else
  };

  TabellenObjekt ZeileEinfuegen(std::int32_t id, std::int32_t start);
  void Anhaengen(const TabellenObjekt& objekt, std::int32_t belegt);
  TabellenObjekt Fueller(std::int32_t belegt, std::int32_t farbe);
  void BelegtSetzen(std::size_t zeile, std::int32_t belegt);
  std::int32_t Belegt(std::size_t zeile) const;
  std::int32_t Gesamt() const { return gesamt_; }
  // Cuts rows from the bottom until the column is ziel high; a main row
  // keeps one pixel when mindestens is set.
  void Kuerzen(std::int32_t ziel, bool mindestens);
  // Stretches the last row (or adds a filler after the top row) to ziel.
  void Strecken(std::int32_t ziel);
  std::int32_t Position(std::int32_t frames) const;

  // The look back for a block reaching into the column's day: the entries
  // after now up to the day (Rueckblick), and, when the device names no
  // playing block, the entries from now back round the week
  // (RueckblickVorJetzt). beendet: an entry decided, whether or not it
  // reaches the day.
  using Pass = std::function<bool(const Planeintrag&)>;
  std::optional<Hinein> Rueckblick(bool& beendet) const;
  std::optional<Hinein> RueckblickVorJetzt(bool& beendet) const;
  std::optional<Hinein> Zurueck(const std::vector<Pass>& paesse, bool& beendet) const;
  void LaufendeZeile();
  void ManuelleZeile();
  // Places the block running in from before, up to the start bis of the
  // day's first entry or over the rest of the day; false when it does not
  // reach the day after all.
  bool HineinSetzen(const Hinein& h, std::optional<std::int32_t> bis);
  std::int32_t ManuellTageBis() const;

  WochenplanEingaben& e_;
  std::unordered_map<std::int32_t, std::size_t> nachID_;
  std::unordered_map<std::int32_t, std::vector<const Planeintrag*>> ketten_;  // chained entries by main ID
  std::vector<exchange::PlanTermin> termine_;
  // The chosen week plan's main entries by weekday (index 1..7), in table order.
  std::array<std::vector<const Planeintrag*>, 8> tagHaupt_;
  // Of those the ones the next-entry search may find, by day and time.
  std::vector<exchange::PlanTermin> senderTermine_;
  std::optional<std::int32_t> tagHauptSender_;  // the week plan they were taken for
  std::int32_t heuteZahl_ = 0;

  // The column being built.
  std::shared_ptr<TagesGrid> grid_;
  std::int32_t gesamt_ = 0;  // pixels the column's rows take up so far
  int spalte_ = 0;
  std::int32_t L_ = 0;
  std::int32_t datum_ = 0;  // yyyymmdd
  bool heute_ = false;
  bool acht_ = false;
};

}  // namespace kavro::planner::weekplan
