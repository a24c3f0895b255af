#include "planner/catalogue/ui/KatalogAnsichtDienste.h"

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
}

}  // namespace kavro::planner::catalogue::ui
