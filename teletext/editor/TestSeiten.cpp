/*
 * Adds test pages by building each one in the file object's current page and appending it.
 * NaechsteTestSeite steps the key and ends the loop with 0.
 */
#include "teletext/editor/TestSeiten.h"

#include <algorithm>

#include "teletext/editor/SeitenRegeln.h"

namespace kavro::teletext::editor {

PageKey NaechsteTestSeite(PageKey key) {
  int page = KeyPage(key);
  int sub = KeySub(key) + 10;
  // 201.90 gives sub 100, so the next page is 202.10; after 532.90 comes 533, which ends the run.
  if (sub > 99) {
    ++page;
    sub = 10;
  }
  if (page >= 533 || page > 899) return 0;
  return MakePageKey(static_cast<std::uint16_t>(page), static_cast<std::uint8_t>(sub));
}

int TestSeitenErzeugen(TTafelDatei& datei, const EditorKonfig& k, const std::function<void(PageKey)>& angelegt) {
  if (!datei.IsOpen() || datei.NurLesen()) return 0;
  // The loop overwrites the current page in memory, so it is saved first.
  datei.SavePage();
  datei.EnableCallback(false);
  int anzahl = 0;
  for (PageKey key = MakePageKey(201, 10); key != 0; key = NaechsteTestSeite(key)) {
    const std::string titel = (std::string(kAutoCreateTitel) + PageNrToStr(key)).substr(0, 24);
    NeueSeite(datei.Tafel, datei.Zellen, k, key, titel);
    // The title also stands in the top row, from its second column.
    for (std::size_t i = 0; i < titel.size(); ++i) datei.Zellen[1 + i].Zeichen = static_cast<std::uint8_t>(titel[i]);
    if (!datei.AddPageUnsorted()) break;
    ++anzahl;
    if (angelegt) angelegt(key);
  }
  datei.SortIndex();
  datei.SetLastPage();
  datei.EnableCallback(true);
  return anzahl;
}

}  // namespace kavro::teletext::editor
