#include "planner/catalogue/KatalogLayout.h"

#include <algorithm>

namespace kavro::planner::catalogue {

PanelBreiten KatalogLayout(int clientBreite, bool dateiSichtbar, bool arbeitsplatzSichtbar) {
  PanelBreiten b;
  const int minimum = arbeitsplatzSichtbar ? kBlockMindestBreite + 2 * kArbeitsplatzMindestBreite : kBlockMindestBreite;
  b.Client = std::max(clientBreite, minimum);
  if (!dateiSichtbar && !arbeitsplatzSichtbar) {
    b.Block = b.Client;
    return b;
  }
  if (dateiSichtbar) {
    b.Block = std::max(kBlockMindestBreite, b.Client / 3);
    if (arbeitsplatzSichtbar) {
      b.Arbeitsplatz = b.Client / 3;
      // The file panel keeps as much as the workstation panel's minimum: a
      // narrower one hands its space back (as its splitter does).
      if (b.Client - b.Block - b.Arbeitsplatz < kArbeitsplatzMindestBreite)
        b.Arbeitsplatz = std::max(kArbeitsplatzMindestBreite, b.Client - b.Block - kArbeitsplatzMindestBreite);
    }
    b.Datei = b.Client - b.Block - b.Arbeitsplatz;
  } else {
    // Block and workstation side by side: the workstation keeps a third, at
    // least its minimum, and the block panel takes the rest.
    b.Arbeitsplatz = std::max(kArbeitsplatzMindestBreite, b.Client / 3);
    b.Block = b.Client - b.Arbeitsplatz;
  }
  return b;
}

int BlockPanelNachSplitter(int breite, int rahmenBreite) {
  return BlockPanelSchnappt(breite, rahmenBreite) ? kBlockMindestBreite : breite;
}

int ArbeitsplatzNachSplitter(int clientBreite, int blockBreite, int dateiBreite, int arbeitsplatzBreite,
                             int splitterBreite, int rahmenBreite) {
  int a = arbeitsplatzBreite;
  if (dateiBreite + rahmenBreite < kArbeitsplatzMindestBreite)
    a = clientBreite - kArbeitsplatzMindestBreite - blockBreite - 2 * splitterBreite;
  if (a + rahmenBreite < kArbeitsplatzMindestBreite) a = kArbeitsplatzMindestBreite;
  return a;
}

int NameSpaltenBreite(int gridBreite, const std::vector<int>& spaltenBreiten, int nameSpalte) {
  int s = 0;
  for (std::size_t i = 0; i < spaltenBreiten.size(); ++i)
    if (static_cast<int>(i) != nameSpalte) s += std::max(0, spaltenBreiten[i]);
  if (s + kNameFreiraum < gridBreite) return gridBreite - s - kNameRand;
  return -1;
}

}  // namespace kavro::planner::catalogue
