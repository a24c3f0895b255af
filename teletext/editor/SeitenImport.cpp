#include "teletext/editor/SeitenImport.h"

namespace kavro::teletext::editor {

ImportErgebnis SeitenImportieren(TTafelDatei& quelle, TTafelDatei& ziel, const std::vector<ImportZiel>& ziele) {
  ImportErgebnis erg;
  if (!quelle.IsOpen() || !ziel.IsOpen()) return erg;
  ziel.EnableCallback(false);
  const int letzter = std::min<int>(quelle.TopEintrag, static_cast<int>(ziele.size()) - 1);
  for (int i = 1; i <= letzter; ++i) {
    const ImportZiel& z = ziele[static_cast<std::size_t>(i)];
    if (!quelle.IsMarked(i) || z.Wahl == ImportZiel::Art::Keins) continue;
    quelle.GotoEntry(i);
    // A record that could not be read leaves the previous page in memory:
    // it must not be copied under this entry's target.
    if (quelle.AktEintrag != i || quelle.Tafel.key() != quelle.Index[static_cast<std::size_t>(i)].key()) continue;
    if (z.Wahl == ImportZiel::Art::Neu) {
      ziel.Tafel = quelle.Tafel;
      ziel.Zellen = quelle.Zellen;
      ziel.Tafel.TafelNr = KeyPage(z.Key);
      ziel.Tafel.UnterNr = KeySub(z.Key);
      if (auto r = ziel.AddPageUnsorted(); !r) {
        // The file is full; anything else is a write error the user must see.
        if (r.error().code == teletext::textnr::DateiVoll) erg.Voll = true;
        else erg.Fehler = r.error();
        break;
      }
      ++erg.Neu;
    } else {
      if (z.Eintrag < 1 || z.Eintrag > ziel.TopEintrag) continue;
      ziel.GotoEntry(z.Eintrag);
      const std::uint16_t nr = ziel.Tafel.TafelNr;
      const std::uint8_t unter = ziel.Tafel.UnterNr;
      ziel.Tafel = quelle.Tafel;
      ziel.Zellen = quelle.Zellen;
      ziel.Tafel.TafelNr = nr;
      ziel.Tafel.UnterNr = unter;
      ziel.UpdateIndexEntry();
      ziel.SavePage();
      ++erg.Ueberschrieben;
    }
  }
  ziel.SortIndex();
  ziel.SetLastPage();
  ziel.EnableCallback(true);
  return erg;
}

}  // namespace kavro::teletext::editor
