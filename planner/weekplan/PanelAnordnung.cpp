/*
 * Turns the list of views and their stored widths into rectangles, splitters and widths to store.
 * PanelsAnordnen first places the visible views at their wanted widths from left to right; if the
 * row is too wide it shrinks them, has MindestBreitenWahren restore the narrowest widths, and
 * places them again. The final heights and the stretch of the last view follow. SplitterLoslassen
 * needs that layout together with the same entry list, since both are indexed by entry.
 */
#include "planner/weekplan/PanelAnordnung.h"

#include <algorithm>

namespace kavro::planner::weekplan {

// flaeche matters for the transfer view alone, which is why MindestBreite can pass 0 for the
// status view.
int StandardBreite(const std::string& name, int flaeche) {
  if (name == kPanelNamen[PanelSendePlan]) return 800;
  if (name == kPanelNamen[PanelSendeStatus]) return 150;
  if (name == kPanelNamen[PanelUebertragung]) return flaeche;
  return 376;
}

namespace {

// The views shrunk in proportion may still overrun the area (the splitters
// do not shrink) and some may lie below their narrowest width: those get it
// back, and what the row is still too wide comes first from the last view
// (which reaches the right edge anyway), then from the others in proportion
// to their room above their own narrowest width.
void MindestBreitenWahren(PanelLage& l, const std::vector<PanelEingang>& eintraege, const std::vector<int>& oben,
                          int W) {
  auto breite = [&l](int i) -> int& { return l.platz[static_cast<std::size_t>(i)]->breite; };
  auto mindest = [&eintraege](int i) { return eintraege[static_cast<std::size_t>(i)].mindestBreite; };
  int gesamt = kSplitterDicke * (static_cast<int>(oben.size()) - 1);
  for (int i : oben) {
    breite(i) = std::max(breite(i), mindest(i));
    gesamt += breite(i);
  }
  int fehlt = gesamt - W;
  if (fehlt <= 0) return;
  const int letzter = oben.back();
  const int vomLetzten = std::min(fehlt, std::max(0, breite(letzter) - mindest(letzter)));
  breite(letzter) -= vomLetzten;
  fehlt -= vomLetzten;
  // With rooms of 200 and 50 pixels and 12 to take, the shares are 9 and 2; for the last pixel
  // both shares are 0 and it comes from the roomier view. Rounding down keeps the sum from passing
  // fehlt, and a round takes at least one pixel or returns, so the loop ends.
  while (fehlt > 0) {
    long long raum = 0;
    for (int i : oben) raum += std::max(0, breite(i) - mindest(i));
    if (raum <= 0) return;  // every view at its narrowest: the area scrolls
    int genommen = 0;
    for (int i : oben) {
      const int frei = std::max(0, breite(i) - mindest(i));
      const int anteil = std::min(frei, static_cast<int>(frei * static_cast<long long>(fehlt) / raum));
      breite(i) -= anteil;
      genommen += anteil;
    }
    // Shares rounded down to nothing: a pixel at a time from the geraeumigster.
    if (genommen == 0) {
      int geraeumigster = oben.front();
      for (int i : oben)
        if (breite(i) - mindest(i) > breite(geraeumigster) - mindest(geraeumigster)) geraeumigster = i;
      --breite(geraeumigster);
      genommen = 1;
    }
    fehlt -= genommen;
  }
}

}  // namespace

int MindestBreite(const std::string& name) {
  return name == kPanelNamen[PanelSendeStatus] ? StandardBreite(name, 0) : 0;
}

bool UhrMitDatum(int planBreite, int mindestNurZeit, int mehrMitDatum) {
  return planBreite >= mindestNurZeit + std::max(0, mehrMitDatum);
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
  // Provisional: the heights of the top row and its splitters are replaced by obenHoehe further
  // down.
  const int zeilenHoehe = H / zeilen;

  int x = 0;
  int letzterOben = -1;
  int transfer = -1;
  std::vector<int> oben;
  for (int i = 0; i < n; ++i) {
    const PanelEingang& e = eintraege[static_cast<std::size_t>(i)];
    if (!e.sichtbar) continue;
    const int breite =
        std::max(e.gespeicherteBreite > 0 ? e.gespeicherteBreite : StandardBreite(e.name, W), e.mindestBreite);
    if (e.zeile != 0) {
      int hoehe = transferHoehe;
      // Keeps 200 pixels for the top row: with H 600 and a stored height of 500 the view gets 400,
      // and its splitter sits at 194.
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

  // The pointer goes into l.splitter, so nothing may be added there while it is in use.
  auto splitterVor = [&l](int eintrag) -> Splitter* {
    for (Splitter& s : l.splitter)
      if (s.eintrag == eintrag) return &s;
    return nullptr;
  };

  // Too wide: every top-row view gives up its share of the excess.
  const int ueberschuss = x - W;
  // x includes the splitters, which do not shrink. With W 1000 and widths 800 and 376 the row is
  // 1182 wide, 182 too many: the views give up 123 and 57, which leaves 677 + 6 + 319 = 1002, and
  // MindestBreitenWahren takes the last 2 from the right view if its narrowest width allows.
  if (ueberschuss > 0) {
    for (int i : oben) {
      Rechteck& r = *l.platz[static_cast<std::size_t>(i)];
      r.breite -= static_cast<int>(static_cast<double>(r.breite) / (W + ueberschuss) * ueberschuss);
    }
    MindestBreitenWahren(l, eintraege, oben, W);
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

  l.breite = W;
  if (!oben.empty()) {
    // In an area of 1500 a last view starting at 806 gets at least 694. When the row does not fit,
    // its right edge sets l.breite instead.
    Rechteck& letzter = *l.platz[static_cast<std::size_t>(oben.back())];
    letzter.breite = std::max(letzter.breite, W - letzter.x);
    l.breite = std::max(W, letzter.rechts());
  }
  // i is compared with a panel constant, so the entries must be in panel-list order. This runs
  // after the stretch, so the stretched width is the one handed on.
  for (int i : oben) {
    if (i > PanelSendePlan) continue;
    l.zuSchreiben.emplace_back(eintraege[static_cast<std::size_t>(i)].name, l.platz[static_cast<std::size_t>(i)]->breite);
  }
  return l;
}

// A positive d moves the splitter right or down: widths 677 and 317 with d 20 become 697 and 297,
// their sum unchanged, while the transfer view loses d in height. Nothing is limited here;
// PanelsAnordnen applies the narrowest widths to what it is given. A hidden or unknown entry gives
// an empty result.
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
