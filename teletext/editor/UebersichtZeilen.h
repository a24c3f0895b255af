#pragma once
// The rows of the page overview: one row per page of the index, except that
// a run of sub-pages of one page number (sub-pages 1..127) is folded into
// one row standing for its first entry unless one of its entries is the
// current entry or marked. Pages .00 and movie pages (sub-page 128..255)
// always have a row of their own.
#include <vector>

#include "teletext/TafelIndex.h"

namespace kavro::teletext::editor {

enum class ZeilenArt {
  Einzel = 1,      // single page (sub-page 0)
  Untertafel = 2,  // one sub-page of an expanded group (indented)
  Gruppe = 3,      // folded group, stands for its first entry
  Movie = 4,       // movie page
};

struct UebersichtZeile {
  int Eintrag = 0;  // index entry the row stands for
  ZeilenArt Art = ZeilenArt::Einzel;
  friend bool operator==(const UebersichtZeile&, const UebersichtZeile&) = default;
};

struct UebersichtListe {
  std::vector<UebersichtZeile> Zeilen;
  int AktZeile = 0;  // row of the current entry (0 when it has none)
  int Markiert = 0;  // marked entries, folded ones included
};

// True for a movie page's sub-page (128..255).
inline bool IstMovieUnter(std::uint8_t unterNr) { return unterNr >= 0x80; }

// The rows for entries 1..letzter of `index` (entry 0 holds no page).
UebersichtListe ZeilenBauen(const std::vector<TafelIndexSatz>& index, int letzter, int aktEintrag);

}  // namespace kavro::teletext::editor
