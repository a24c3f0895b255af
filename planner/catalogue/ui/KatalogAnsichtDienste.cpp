/*
 * Fills five hooks of KatalogDienste with lambdas that work on the catalogue window's grids,
 * splitter and marking engine. They hold a plain pointer to the window, so they may run only while
 * it exists. FarbenAktualisieren runs the hook it found before its own work; the other four
 * replace whatever was set.
 */
#include "planner/catalogue/ui/KatalogAnsichtDienste.h"

#include <QSplitter>

#include "common/cDaten.h"
#include "common/ui/SplitterFarbe.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/SpaltenBreitenLaden.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"

namespace kavro::planner::catalogue::ui {

void AnsichtDiensteEintragen(TBlockHinzufuegen& f, KatalogDienste& dienste) {
  TBlockHinzufuegen* fenster = &f;
  dienste.SpaltenBreitenLaden = [fenster](const std::string& panel, char ansicht) {
    const bool block = panel == "PanelKatalogBlock";
    if (!block && panel != "PanelKatalogDatei") return;
    KatalogGrid& grid = block ? fenster->katalog.grdBlock : fenster->katalog.grdGrafik;
    if (SpaltenBreitenLaden(grid, exchange::BenutzerEinstellungen::Offen(), ansicht, panel))
      (block ? fenster->grdBlock : fenster->grdGrafik)->SpaltenBreitenAnwenden();
  };
  dienste.InhaltName = [](std::int32_t inhaltNr) -> std::optional<std::string> {
    common::cDaten daten;
    if (!daten.LadenDatenID(inhaltNr)) return std::nullopt;
    return daten.Name;
  };
  // The window's splitters take Farbe2 whenever the colours were read; the
  // grids read theirs on every paint.
  dienste.FarbenAktualisieren = [fenster, vorher = dienste.FarbenAktualisieren] {
    // The earlier hook is held by copy, so registering a second time would chain the splitter
    // update twice.
    if (vorher) vorher();
    const KatalogFarben farben =
        exchange::Rufen(Hauptfenster().Farben, "HauptfensterDienste.Farben", KatalogFarben{});
    common::ui::SplitterFarbeSetzen(*fenster->Panel7, farben.Farbe2);
  };
  dienste.EPGBlock = [fenster]() -> std::int32_t {
    const KatalogGrid& g = fenster->katalog.grdBlock;
    // A marked heading wins wherever it stands; otherwise the first heading counts, and 0 means
    // there is none. Headings 7, 9 and 12 give 9 when 9 is marked, and 7 when none is.
    std::int32_t erster = 0;
    for (int r = 1; r < g.RowCount(); ++r) {
      const common::TTabObjekt* o = g.Objekt(r);
      if (!o || !o->block) continue;
      if (o->Markiert) return o->blockid;
      if (erster == 0) erster = o->blockid;
    }
    return erster;
  };
  dienste.BlockImKatalogZeigen = [fenster](std::int32_t blockID) {
    if (!fenster->Markierung) return;
    MarkierEngine& m = *fenster->Markierung;
    const KatalogGrid& g = fenster->katalog.grdBlock;
    // Row 0 is not searched, so 0 can stand for "not found".
    int zeile = 0;
    for (int r = 1; r < g.RowCount() && zeile == 0; ++r)
      if (const common::TTabObjekt* o = g.Objekt(r); o && o->block && o->blockid == blockID) zeile = r;
    if (zeile > 0) m.ZeilenSelektieren(GridArt::Block, zeile, zeile, true);
    // The key is set even when no row carries the block.
    m.blockselekt.Schluessel = blockID;
    m.GridSelektieren();
    if (fenster->grdBlock) fenster->grdBlock->update();
  };
}

}  // namespace kavro::planner::catalogue::ui
