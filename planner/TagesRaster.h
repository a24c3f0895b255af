#pragma once
// The day grids of the week plan and the helper line as the catalogue sees
// them when a block's duration changed: the cells are resized in place, not
// rebuilt. The main window implements it over its day grids (AGrids) and
// their cell objects; the fields below carry the cell objects' names, so a
// cell object can hold a TagesZelle (or be one) and hand out its address.
#include <cstdint>
#include <string>

namespace kavro::planner {

// The fields of one day-grid cell (or helper-line object) that the resizing
// reads and writes. Times are frames at 25/s, Zeit from the day's midnight.
struct TagesZelle {
  std::int32_t BlockID = 0;
  std::int32_t ID = 0;            // plan entry
  std::int32_t HauptBlockID = 0;  // the main entry's ID (own ID for a main entry)
  std::int32_t Tag = 0;           // weekday of the column
  std::int32_t SenderID = 0;      // week plan
  std::int32_t Zeit = 0;          // start
  std::int32_t iDauer = 0;        // duration as shown
  std::int32_t iDauerOriginal = 0;
  std::int32_t iEnde = 0;
  std::int32_t iHoehe = 0;        // row height in pixels
  std::int32_t iWiederholen = 0;  // -1: repeats or endless
  std::string Text;               // display text; empty in filler rows
  bool bLaeuft = false;           // the block now playing
  bool bUnterblock = false;       // chained under a main entry
  bool bNurName = false;          // the text is the name alone
  bool bUeberschnitten = false;   // the next block starts before this one ends
  bool bFortsetzung = false;      // continues from the previous day (its Zeit is that day's start)
};

class TagesRaster {
 public:
  virtual ~TagesRaster() = default;

  // Day grids: index 0..6 the weekday columns, 7 the column one week ahead.
  virtual int RasterAnzahl() const = 0;
  virtual std::int32_t RasterTag(int raster) const = 0;
  virtual int ZeilenAnzahl(int raster) const = 0;
  // The cell object of a row; nullptr when it has none.
  virtual TagesZelle* Zelle(int raster, int zeile) = 0;
  // The row's height in the grid (the cell's iHoehe is set by the caller).
  virtual void ZeilenHoeheSetzen(int raster, int zeile, std::int32_t pixel) = 0;
  virtual void Neuzeichnen(int raster) = 0;

  // The helper line's objects and the heights of their boxes.
  virtual int HilfslinienAnzahl() const = 0;
  virtual TagesZelle* Hilfslinienobjekt(int index) = 0;
  virtual void HilfslinienBoxHoeheSetzen(int index, std::int32_t pixel) = 0;

  // --- The block dialog: browsing the day grids and storing a placement.
  // The pixels the row takes up in its grid (0: hidden). The default reads
  // the cell's own height.
  virtual std::int32_t ZeilenHoehe(int raster, int zeile) {
    const TagesZelle* z = Zelle(raster, zeile);
    return z ? z->iHoehe : 0;
  }
  // The row is no editable plan entry (a manual start, the row playing now).
  virtual bool Inaktiv(int /*raster*/, int /*zeile*/) { return false; }
  // A cell (or helper-line object) takes a placement's start flags and
  // audio track; implementations whose cells carry none ignore it.
  virtual void StartWerteSetzen(TagesZelle& /*zelle*/, bool /*nachClipende*/, bool /*nachBlockende*/,
                                bool /*audio*/, std::int32_t /*audioNr*/) {}
};

}  // namespace kavro::planner
