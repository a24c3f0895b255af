#pragma once
// The marking of plan entries in the day grids: the list of marked cells
// (the model's SelektierteObjekte, at most one cell per entry ID), the
// routine that marks or unmarks one entry everywhere it shows (its run over
// midnight into the next days or from the days before, column 8, the helper
// line, with Shift its whole chain), the rubber band, the order of the
// marked cells for a paste, and the editing state the mouse handlers share
// (AktuellesObjekt, ZielObjekt, MausTag, MausZeit, ...).
//
// The rows of the block playing now and of the running manual start are
// never marked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "planner/weekplan/Wochenplan.h"

namespace kavro::planner::weekplan {

struct PlanSelektionQuellen {
  // A text in status panel 0..3.
  std::function<void(int panel, const std::string& text)> Status;
  // The plan entries of the block playing now and of the running manual
  // start (0: none); their rows are never marked.
  std::function<std::int32_t()> LaufendeID;
  std::function<std::int32_t()> ManuelleID;
  // Today's weekday 1..7.
  std::function<std::int32_t()> HeuteTag;
  // The helper line's boxes repainted; the hover panel and the drag images
  // hidden.
  std::function<void()> HilfslinieNeuzeichnen;
  std::function<void()> PanBlockVerstecken;
};

class PlanSelektion {
 public:
  PlanSelektion(Wochenplan& modell, PlanSelektionQuellen q);

  Wochenplan& Modell() { return m_; }
  void QuellenSetzen(PlanSelektionQuellen q) { q_ = std::move(q); }

  // Marks (bMarkieren) or unmarks entry id shown by o in grid; bKette: its
  // whole chain in that grid too.
  void BlockSelektieren(std::int32_t id, const std::shared_ptr<TagesGrid>& grid, bool bKette, bool bMarkieren,
                        const TabellenObjekt& o);
  // The list follows o's mark: appended when marked and its ID is not
  // listed, every cell of its ID removed when unmarked.
  void SelektionNachfuehren(const TabellenObjekt& o);
  void SelektionEntfernen(std::int32_t id) { m_.SelektionEntfernen(id); }
  // Unmarks everything; empties the marked and the inserted lists.
  void SelektionAufheben();
  // The count into status panel 3 (texts 859/860); returns it.
  int SelektionAnzeigen();
  // Before a copy or move: each main entry followed by its marked chained
  // entries. When a chained entry's main entry is not marked the order
  // stays as it was.
  void SelektionOrdnen();
  // The first grid showing today's weekday; nullptr when none.
  std::shared_ptr<TagesGrid> GridHeute() const;
  // The grid of column c (1..8); nullptr when missing.
  std::shared_ptr<TagesGrid> GridSpalte(int c) const;
  // The row object of a grid row; nullptr when none.
  static TabellenObjekt ObjektIn(const TagesGrid& g, int zeile);

  // The rubber band in grid g from row von to row bis (either order): the
  // rows between are marked, rows it marked earlier and covers no longer
  // are unmarked again; rows marked before the band began stay marked.
  void RahmenBeginnen();
  void RahmenZiehen(const std::shared_ptr<TagesGrid>& g, int von, int bis);
  void RahmenBeenden();

  // A row may be marked: it shows an entry that is neither playing nor the
  // running manual start.
  bool Markierbar(const TTabellenObject& o) const;

  // Editing state shared by the mouse, drag and paste handlers.
  TabellenObjekt AktuellesObjekt;
  TabellenObjekt PopupObjekt;
  TabellenObjekt ZielObjekt;
  std::shared_ptr<TagesGrid> AktuellesGrid;
  std::string LetztesGrid;  // name of the grid of the last press or drop (a day or catalogue grid)
  std::int32_t MausZeit = 0;
  std::int32_t MausTag = 0;
  bool MausZeitFest = false;
  bool RahmenAktiv = false;
  bool KatalogDrop = false;
  bool BlockGezogen = false;
  std::vector<std::int32_t> RahmenIDs;  // 0: a slot given up

 private:
  void markieren(const std::shared_ptr<TagesGrid>& g, const TabellenObjekt& o, bool an);

  Wochenplan& m_;
  PlanSelektionQuellen q_;
};

// Sorts cells by iSortierung ascending, elements 0..hoch (shell sort with
// halving gaps, stable enough for the few cells of a paste).
void ObjekteNachSortierung(std::vector<TabellenObjekt>& a, int hoch);

// Status bar text of a block: name, start, duration, end (texts 861-863).
std::string BlockInformation(const TTabellenObject& o);

}  // namespace kavro::planner::weekplan
