/*
 * Fills the template list and checks a typed number; NummerPruefen first parses the text and then
 * asks the file whether the key may be created.
 */
#include "teletext/editor/NeueSeiteWahl.h"

namespace kavro::teletext::editor {

std::vector<Vorlage> VorlagenListe(const TTafelDatei& datei) {
  std::vector<Vorlage> liste{{kKeineVorlage, 0}};
  // The list starts with the entry for no template, so it may grow to 1001 items.
  for (int i = 1; i <= datei.LetzterEintrag && liste.size() <= kVorlagenMax; ++i) {
    const TafelIndexSatz& e = datei.Index[static_cast<std::size_t>(i)];
    if (e.TafelNr < 900 || (e.Flags & flag::MovieSeite)) continue;
    liste.push_back({PageNrToStr(e.key()) + ": " + TitelText(e.Titel), i});
  }
  return liste;
}

platform::Result<PageKey> NummerPruefen(const std::string& text, const TTafelDatei& datei) {
  const auto nr = StrToPageNr(text);
  if (!nr) return ZtFehler(kTextUngueltigeNr, text);
  const PageKey key = MakePageKey(nr->page, nr->sub);
  if (auto c = datei.CheckNewPage(key); !c) return c.error();
  return key;
}

}  // namespace kavro::teletext::editor
