#pragma once
// The week plan model of the main window: the eight day grids, the redraw
// list of days waiting for a rebuild, and the plan editing lists that hold
// cells across rebuilds. A change notes the days it touched
// (BlockArrayAdd, BlockzeitTageMerken, FolgetageMerken) and has them rebuilt
// once (BlockArrayZeichnen); opening a plan, a colour or week-plan change and
// undo rebuild everything (WochenplanLaden with bNeu).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "planner/TagesRaster.h"
#include "planner/weekplan/TagesGrid.h"
#include "planner/weekplan/WochenplanEingaben.h"

namespace kavro::planner::weekplan {

// What the model reads from the window and the plan; the window wires it.
struct WochenplanQuellen {
  // The plan may be shown: view "Sendeplan" ticked, the device lets its send
  // plan be edited, and it makes an EPG or the session has a plan.
  std::function<bool()> Darf;
  // Every input of a build, read once per call (tables, clock, records).
  std::function<WochenplanEingaben()> Eingaben;
  // Hourglass cursor on (true) and off around the rebuild of noted days.
  std::function<void(bool)> Sanduhr;
  // After a build: grids shown or hidden by their weekday, panels sized,
  // the floating block panel hidden.
  std::function<void(bool neu)> Gebaut;
  // The ends a build found for the playing block and the running manual
  // start, and the selection it extended, go back to their owners.
  std::function<void(const WochenplanEingaben&)> Zurueck;

  // Optional, for large plans: the change stamps of the tables the entries
  // and blocks come from (Stand), the inputs without them (Lage) and the
  // entries and blocks read into those (PlanLesen). With all three set the
  // model keeps the entries, blocks and its indexes over them while the
  // stamps and the chosen week plan stay, and reads them again only when
  // one changed; a full rebuild (bNeu) always reads them again.
  std::function<std::vector<std::uint64_t>()> Stand;
  std::function<WochenplanEingaben()> Lage;
  std::function<void(WochenplanEingaben&)> PlanLesen;
};

// The model is also the day grids as the catalogue resizes them in place
// (TagesRaster): grid index = column - 1, the cells are the rows' objects.
class Wochenplan : public planner::TagesRaster {
 public:
  explicit Wochenplan(WochenplanQuellen quellen);
  ~Wochenplan();
  Wochenplan(Wochenplan&&) noexcept;
  Wochenplan& operator=(Wochenplan&&) noexcept;

  // Builds the day grids: bNeu all eight anew; otherwise in place, every
  // column (iTagAnz 0 or above 8) or column iTagAnz (1..8). Rebuilding
  // today's weekday rebuilds column 8 too. planGeaendert false (zoom,
  // colours, weekday view) leaves the play script's outdated mark alone.
  void WochenplanLaden(bool bNeu, int iTagAnz, bool planGeaendert = true);
  // A build is running (a hook it calls may let the timers tick): the
  // block timer and the helper line's boxes wait for its end.
  bool GridsImAufbau() const { return aufbau_ > 0; }
  // Notes a day (1..7) for rebuild; day 0 and a noted pair are ignored.
  void BlockArrayAdd(std::int32_t tag, std::int32_t senderID);
  // Rebuilds the noted days in their order and empties the list.
  void BlockArrayZeichnen();
  // Notes the days an entry reaches beyond its own; returns the last day a
  // run past midnight reaches, else 0. erzwingen: also the days up to the
  // next entry of the plan (renames and time marks).
  std::int32_t BlockzeitTageMerken(std::int32_t id, bool erzwingen = false);
  // An external item of a block turned from endless to timed: the next
  // BlockzeitTageMerken that reaches an entry notes the days up to the
  // next entry as erzwingen does, and clears the request.
  bool EndlosWirdZeitlich = false;
  // Notes the days after tag that show (entfernt) or must now show (not
  // entfernt) the continuation of the day's last, repeating block.
  void FolgetageMerken(std::int32_t tag, bool entfernt);
  // Rewrites every cell of a block after its name, colour or audio changed.
  void BlockAnzeigeAktualisieren(std::int32_t blockID, const BlockAngaben& block, bool audio, bool audioGesetzt,
                                 std::int32_t audioNr);
  // Drops every grid with the cells only it still holds.
  void TagesGridsFreigeben();
  // Drops a plan entry's cells from the selection.
  void SelektionEntfernen(std::int32_t id);
  // Drops a block's objects from the helper line.
  void HilfslinieBlockEntfernen(std::int32_t blockID);
  // Moves today's cells that start after ab (frames since midnight) by
  // differenz frames: their start, end, time text and the pixels of the row
  // before the first of them, so they stay at their time's height; the
  // last row gives the pixels back. The next rebuild lays the day out
  // from the tables again.
  void TagesplanVerschieben(std::int32_t ab, std::int32_t differenz);
  // The plan entry (ID) of the chosen week plan's main entry that a play
  // script number names (its ScriptID, or ID on older firmware); 0 for none,
  // for 0 and for the manual queue.
  std::int32_t EintragZumScript(std::int32_t scriptNr);

  // TagesRaster. A row height is in the plan's pixel scale: the pixels the
  // row takes up with its grid line, as the builder gives them (0: hidden).
  int RasterAnzahl() const override;
  std::int32_t RasterTag(int raster) const override;
  int ZeilenAnzahl(int raster) const override;
  planner::TagesZelle* Zelle(int raster, int zeile) override;
  void ZeilenHoeheSetzen(int raster, int zeile, std::int32_t pixel) override;
  void Neuzeichnen(int raster) override;
  int HilfslinienAnzahl() const override;
  planner::TagesZelle* Hilfslinienobjekt(int index) override;
  void HilfslinienBoxHoeheSetzen(int index, std::int32_t pixel) override;
  std::int32_t ZeilenHoehe(int raster, int zeile) override;
  bool Inaktiv(int raster, int zeile) override;
  void StartWerteSetzen(planner::TagesZelle& zelle, bool nachClipende, bool nachBlockende, bool audio,
                        std::int32_t audioNr) override;

  // Set by the window: repaint grid index i, and give helper-line box i a
  // height; the model itself keeps only the numbers.
  std::function<void(int grid)> GridNeuzeichnen;
  std::function<void(int index, std::int32_t pixel)> HilfslinienBoxHoehe;

  AGrids Grids;  // AGrids: index = column - 1
  ZeichnenListe Liste;
  // Plan editing state: cells kept across rebuilds.
  std::vector<TabellenObjekt> SelektierteObjekte;
  std::vector<TabellenObjekt> KopierteObjekte;
  std::vector<TabellenObjekt> AusgeschnitteneObjekte;
  std::vector<TabellenObjekt> HilfslinienObjekte;
  std::vector<PBlockArray> EingefuegteBlockzeiten;
  // The columns built since the last redraw began (1..8, in build order).
  std::vector<int> Gebaut;

 private:
  int aufbau_ = 0;
  struct Gelesen;
  // The inputs of a build with the builder over them: the kept ones with
  // the rest read again, or everything read anew (neu, or a stamp changed).
  Gelesen& Lesen(bool neu);
  bool Haltbar() const;  // the hooks for keeping the entries are set
  bool Lesbar() const;

  WochenplanQuellen q_;
  std::unique_ptr<Gelesen> gelesen_;
  std::int32_t farbeHintergrund_ = 0xFFFFFF;
  std::int32_t heuteTag_ = 0;  // today's weekday at the last build
};

}  // namespace kavro::planner::weekplan
