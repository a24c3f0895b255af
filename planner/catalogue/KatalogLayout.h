#pragma once
// The widths of the catalogue window's three panels and of a grid's name
// column, apart from any widget: the window applies what these decide when
// it is resized and when a splitter moves.
#include <vector>

namespace kavro::planner::catalogue {

// The narrowest block panel and workstation panel, and the width the other
// columns must leave before the name column takes the rest of a grid.
inline constexpr int kBlockMindestBreite = 350;
inline constexpr int kArbeitsplatzMindestBreite = 255;
inline constexpr int kNameFreiraum = 200;
inline constexpr int kNameRand = 20;

struct PanelBreiten {
  int Client = 0;       // the client width after raising it to the minimum
  int Block = 0;        // block panel
  int Datei = 0;        // file panel (0 when hidden)
  int Arbeitsplatz = 0; // workstation panel (0 when hidden)
};

// The window's resize: without the file and the workstation panel the block
// panel takes the whole width; with the file panel the block and the
// workstation panel take a third each (integer division) and the file panel
// the rest; with the workstation panel the client is at least 350 + 2 x 255
// = 860 wide, without it at least 350.
PanelBreiten KatalogLayout(int clientBreite, bool dateiSichtbar, bool arbeitsplatzSichtbar);

// The block panel after its splitter moved: below 350 (with the window's
// frame width) it snaps back to 350; otherwise it keeps its width.
int BlockPanelNachSplitter(int breite, int rahmenBreite);
// True when the splitter snapped (the name column is then not refitted).
inline bool BlockPanelSchnappt(int breite, int rahmenBreite) {
  return breite + rahmenBreite < kBlockMindestBreite;
}

// The workstation panel after the file panel's splitter moved: a file panel
// narrower than 255 hands its space back (client - 255 - block - 2 x
// splitter), and the workstation panel is at least 255 wide.
int ArbeitsplatzNachSplitter(int clientBreite, int blockBreite, int dateiBreite, int arbeitsplatzBreite,
                             int splitterBreite, int rahmenBreite);

// The name column: when the other columns (sum s) leave more than 200
// pixels of the grid, the name column gets grid width - s - 20 and only a
// vertical scroll bar shows; otherwise -1: it keeps its width and both scroll
// bars show.
int NameSpaltenBreite(int gridBreite, const std::vector<int>& spaltenBreiten, int nameSpalte);

}  // namespace kavro::planner::catalogue
