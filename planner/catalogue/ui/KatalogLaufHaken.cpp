#include "planner/catalogue/ui/KatalogLaufHaken.h"

#include <QTimer>

#include "exchange/PlanDienste.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"

namespace kavro::planner::catalogue::ui {

QTimer* LaufHakenEintragen(TBlockHinzufuegen& fenster, exchange::PlanDienste& dienste) {
  TBlockHinzufuegen* f = &fenster;
  Katalog* kat = &fenster.katalog;
  // A run reports a change after every item it enters; the grids are built
  // anew once the run gives the message loop a turn.
  auto* auffrischen = new QTimer(f);
  auffrischen->setObjectName("timKatalogAuffrischen");
  auffrischen->setSingleShot(true);
  auffrischen->setInterval(0);
  QObject::connect(auffrischen, &QTimer::timeout, f, [f] { f->KatalogeAktualisieren(); });
  dienste.KatalogGeaendert = [auffrischen] {
    if (!auffrischen->isActive()) auffrischen->start();
  };

  // An item joined a block: its heading's count and duration line, the
  // block's length in the plan days that hold it.
  dienste.BlockAnzahlAktualisieren = [f, kat](std::int32_t blockID) {
    kat->AnzahlImGridAktualisieren(kat->grdBlock, blockID);
    f->grdBlock->NeuLaden();
  };
  dienste.BlockDauerAktualisieren = [kat](std::int32_t blockID) { kat->BlockDauerAktualisieren(blockID); };
  // The usage marks of every row of the item, in whichever grid is shown.
  dienste.VerwendungAnzeigen = [f, kat](std::int32_t datenID) {
    kat->VerwendungAnzeigen(datenID, 0, GridWahl::Beide);
    f->grdBlock->NeuLaden();
    f->grdGrafik->NeuLaden();
  };
  // A logo or banner was sent: its special folder is refilled (or shown).
  dienste.SonderVerzeichnisLaden = [f, kat](bool anzeigen, std::int32_t verzeichnisID) {
    kat->SonderVerzeichnisLaden(anzeigen, verzeichnisID);
    f->grdGrafik->NeuLaden();
  };
  // Logo number nr is list entry nr + 1: its cached name and thumbnail are
  // read again when next drawn.
  dienste.LogoBildFreigeben = [f](std::int32_t logoNr) {
    f->ologoName.Freigeben(logoNr + 1);
    f->grdBlock->viewport()->update();
  };
  return auffrischen;
}

void LaufHakenLoesen(exchange::PlanDienste& dienste) {
  dienste.KatalogGeaendert = nullptr;
  dienste.BlockAnzahlAktualisieren = nullptr;
  dienste.BlockDauerAktualisieren = nullptr;
  dienste.VerwendungAnzeigen = nullptr;
  dienste.SonderVerzeichnisLaden = nullptr;
  dienste.LogoBildFreigeben = nullptr;
}

}  // namespace kavro::planner::catalogue::ui
