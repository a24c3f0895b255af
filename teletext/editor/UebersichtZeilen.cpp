/*
 * Turns the index into display rows in one pass. An entry outside a group gives one row; a run of
 * neighbouring sub-pages is read to its end first, because a mark or the current entry anywhere in
 * it decides how the whole run is shown.
 */
#include "teletext/editor/UebersichtZeilen.h"

#include <algorithm>

#include "teletext/TafelSatz.h"

namespace kavro::teletext::editor {

namespace {

bool InGruppe(const TafelIndexSatz& e) { return e.UnterNr >= 1 && e.UnterNr <= 127; }

}  // namespace

UebersichtListe ZeilenBauen(const std::vector<TafelIndexSatz>& index, int letzter, int aktEintrag) {
  UebersichtListe l;
  const int n = std::min<int>(letzter, static_cast<int>(index.size()) - 1);
  int i = 1;
  while (i <= n) {
    const TafelIndexSatz& e = index[static_cast<std::size_t>(i)];
    if (!InGruppe(e)) {
      if (e.Flags & flag::Markiert) ++l.Markiert;
      if (i == aktEintrag) l.AktZeile = static_cast<int>(l.Zeilen.size());
      l.Zeilen.push_back({i, IstMovieUnter(e.UnterNr) ? ZeilenArt::Movie : ZeilenArt::Einzel});
      ++i;
      continue;
    }
    int ende = i;
    while (ende < n && index[static_cast<std::size_t>(ende + 1)].TafelNr == e.TafelNr &&
           InGruppe(index[static_cast<std::size_t>(ende + 1)]))
      ++ende;
    bool offen = false;
    // No early exit once offen is set: Markiert needs each marked entry of the run.
    for (int k = i; k <= ende; ++k) {
      const bool markiert = index[static_cast<std::size_t>(k)].Flags & flag::Markiert;
      if (markiert) ++l.Markiert;
      offen = offen || markiert || k == aktEintrag;
    }
    if (offen) {
      for (int k = i; k <= ende; ++k) {
        if (k == aktEintrag) l.AktZeile = static_cast<int>(l.Zeilen.size());
        l.Zeilen.push_back({k, ZeilenArt::Untertafel});
      }
    } else {
      l.Zeilen.push_back({i, ZeilenArt::Gruppe});
    }
    // With entries 201.01, 201.02, 202.01 the first run ends at 2 and the scan goes on at 3.
    i = ende + 1;
  }
  return l;
}

}  // namespace kavro::teletext::editor
