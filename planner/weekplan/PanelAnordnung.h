#pragma once
// Where the shown views of the main window's view area go: the top-row
// views side by side with 6-pixel splitters between them, the transfer view
// across the bottom under a 6-pixel splitter, stored widths shrunk in
// proportion when they do not fit, the last top-row view stretched to the
// right edge. Also the arithmetic of a splitter dragged by the mouse.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "planner/weekplan/Ansichten.h"

namespace kavro::planner::weekplan {

inline constexpr int kSplitterDicke = 6;
inline constexpr int kTransferHoeheStandard = 150;

struct Rechteck {
  int x = 0, y = 0, breite = 0, hoehe = 0;
  int rechts() const { return x + breite; }
  int unten() const { return y + hoehe; }
  bool operator==(const Rechteck&) const = default;
};

struct PanelEingang {
  std::string name;
  int zeile = 0;            // 0 the top row, 1 the bottom row
  bool sichtbar = false;
  int gespeicherteBreite = 0;  // [Anzeige] Breite_<view>_<name>; 0 = default
  // The narrowest width at which the view shows its title row whole (and
  // the status view its rows): a view never gets less, whatever is stored.
  int mindestBreite = 0;
};

struct Splitter {
  Rechteck platz;
  bool senkrecht = true;  // between two top-row views (left-right cursor)
  int eintrag = 0;        // the entry it stands before (its Tag)
};

struct PanelLage {
  std::vector<std::optional<Rechteck>> platz;  // nothing for a hidden entry
  std::vector<int> vorgaenger;                 // entry placed before, -1 none
  std::vector<Splitter> splitter;
  std::vector<std::pair<std::string, int>> zuSchreiben;  // panel name, width
  // The width the views take: the area's, or more when their narrowest
  // widths do not fit side by side (the area then scrolls sideways).
  int breite = 0;
};

// The default width of a view in an area of width `flaeche`.
int StandardBreite(const std::string& name, int flaeche);
// The narrowest width of a view apart from what its title row needs: the
// status view keeps its default width, so that its rows ("hh:mm:ss:ff -nr-"
// and the name) stay readable; 0 for the others.
int MindestBreite(const std::string& name);
// The plan's clock shows the date beside the time when the plan is at least
// as wide as its narrowest width (measured with the time alone) plus the
// room the date takes.
bool UhrMitDatum(int planBreite, int mindestNurZeit, int mehrMitDatum);

// entries in panel-list order; flaecheBreite/flaecheHoehe: the size of the
// view area; transferHoehe: [Anzeige] HoeheDateienUebertragen;
// obenAngehakt: any of the top-row views is ticked. Top-row views wider
// together than the area give up their excess in proportion to their
// widths; what a view at its narrowest width cannot give, the others give
// in proportion to the room they have above theirs.
PanelLage PanelsAnordnen(const std::vector<PanelEingang>& eintraege, int flaecheBreite, int flaecheHoehe,
                         int transferHoehe, bool obenAngehakt);

// A splitter released after a drag of d pixels (x for a vertical one, y for
// the horizontal one). The widths (vertical) or the transfer height
// (horizontal) to store.
struct SplitterErgebnis {
  std::vector<std::pair<std::string, int>> breiten;  // panel name, width
  std::optional<int> transferHoehe;
};
SplitterErgebnis SplitterLoslassen(const PanelLage& lage, const std::vector<PanelEingang>& eintraege,
                                   const Splitter& splitter, int d);

}  // namespace kavro::planner::weekplan
