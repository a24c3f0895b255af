#include "planner/weekplan/PanelAnordnung.h"

#include <algorithm>

namespace kavro::planner::weekplan {

int StandardBreite(const std::string& name, int flaeche) {
  if (name == kPanelNamen[PanelSendePlan]) return 800;
  if (name == kPanelNamen[PanelSendeStatus]) return 150;
  if (name == kPanelNamen[PanelUebertragung]) return flaeche;
  return 376;
}

PanelLage PanelsAnordnen(const std::vector<PanelEingang>& eintraege, int W, int H, int transferHoehe,
                         bool obenAngehakt) {
  const int n = static_cast<int>(eintraege.size());
  PanelLage l;
  l.platz.assign(eintraege.size(), std::nullopt);
  l.vorgaenger.assign(eintraege.size(), -1);
  if (n == 0) return l;

  int zeilen = 1;
  bool obenSichtbar = false;
  for (const PanelEingang& e : eintraege) {
    if (!e.sichtbar) continue;
    zeilen = std::max(zeilen, e.zeile + 1);
    obenSichtbar = obenSichtbar || e.zeile == 0;
  }
  const int zeilenHoehe = H / zeilen;

  int x = 0;
  int letzterOben = -1;
  int transfer = -1;
  std::vector<int> oben;
  for (int i = 0; i < n; ++i) {
    const PanelEingang& e = eintraege[static_cast<std::size_t>(i)];
    if (!e.sichtbar) continue;
    const int breite = e.gespeicherteBreite > 0 ? e.gespeicherteBreite : StandardBreite(e.name, W);
    if (e.zeile != 0) {
      int hoehe = transferHoehe;
      if (obenAngehakt) hoehe = std::min(hoehe, H - 200);
      int top = H - hoehe;
      if (obenSichtbar) {
        l.splitter.push_back({{0, top - kSplitterDicke, breite, kSplitterDicke}, false, i});
      } else {
        hoehe = H;
        top = 0;
      }
      l.platz[static_cast<std::size_t>(i)] = Rechteck{0, top, breite, hoehe};
      transfer = i;
      continue;
    }
    if (letzterOben >= 0) {
      l.splitter.push_back({{x, 0, kSplitterDicke, zeilenHoehe}, true, i});
      x += kSplitterDicke;
      l.vorgaenger[static_cast<std::size_t>(i)] = letzterOben;
    }
    l.platz[static_cast<std::size_t>(i)] = Rechteck{x, 0, breite, zeilenHoehe};
    x += breite;
    letzterOben = i;
    oben.push_back(i);
  }

  auto splitterVor = [&l](int eintrag) -> Splitter* {
    for (Splitter& s : l.splitter)
      if (s.eintrag == eintrag) return &s;
    return nullptr;
  };

  // Too wide: every top-row view gives up its share of the excess.
  const int ueberschuss = x - W;
  if (ueberschuss > 0) {
    for (int i : oben) {
      Rechteck& r = *l.platz[static_cast<std::size_t>(i)];
      r.breite -= static_cast<int>(static_cast<double>(r.breite) / (W + ueberschuss) * ueberschuss);
    }
    int links = 0;
    bool erster = true;
    for (int i : oben) {
      Rechteck& r = *l.platz[static_cast<std::size_t>(i)];
      if (!erster) links += kSplitterDicke;
      r.x = links;
      if (Splitter* s = splitterVor(i)) s->platz.x = links - kSplitterDicke;
      links += r.breite;
      erster = false;
    }
  }

  // Heights: the whole area, or down to 6 pixels above the transfer view.
  const int obenHoehe = transfer >= 0 && obenSichtbar ? l.platz[static_cast<std::size_t>(transfer)]->y - kSplitterDicke
                                                      : H;
  for (int i : oben) {
    l.platz[static_cast<std::size_t>(i)]->hoehe = obenHoehe;
    if (Splitter* s = splitterVor(i)) s->platz.hoehe = obenHoehe;
  }

  if (!oben.empty()) {
    Rechteck& letzter = *l.platz[static_cast<std::size_t>(oben.back())];
    letzter.breite = W - letzter.x;
  }
  for (int i : oben) {
    if (i > PanelSendePlan) continue;
    l.zuSchreiben.emplace_back(eintraege[static_cast<std::size_t>(i)].name, l.platz[static_cast<std::size_t>(i)]->breite);
  }
  return l;
}

SplitterErgebnis SplitterLoslassen(const PanelLage& lage, const std::vector<PanelEingang>& eintraege,
                                   const Splitter& splitter, int d) {
  SplitterErgebnis ergebnis;
  const auto i = static_cast<std::size_t>(splitter.eintrag);
  if (i >= lage.platz.size() || !lage.platz[i]) return ergebnis;
  if (!splitter.senkrecht) {
    ergebnis.transferHoehe = lage.platz[i]->hoehe - d;
    return ergebnis;
  }
  const int j = lage.vorgaenger[i];
  if (j < 0 || !lage.platz[static_cast<std::size_t>(j)]) return ergebnis;
  ergebnis.breiten.emplace_back(eintraege[i].name, lage.platz[i]->breite - d);
  ergebnis.breiten.emplace_back(eintraege[static_cast<std::size_t>(j)].name,
                                lage.platz[static_cast<std::size_t>(j)]->breite + d);
  return ergebnis;
}

}  // namespace kavro::planner::weekplan
