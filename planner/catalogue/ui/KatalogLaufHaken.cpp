#include "planner/catalogue/ui/KatalogLaufHaken.h"

#include <QTimer>

#include "common/Log.h"
#include "exchange/PlanDienste.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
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

  // The transfer window's folder and block choices and its check whether a
  // number is taken by a catalogue item.
  dienste.KatalogVerzeichnisse = [kat] { return kat->VerzeichnisListe(); };
  dienste.KatalogBloecke = [kat] { return kat->BlockListe(); };
  dienste.KatalogDatenVorhanden = [](std::int32_t datenID) { return Katalog::DatenVorhanden(datenID); };

  // The file properties dialog steps through the grid it was opened from
  // and writes back what it stored.
  const auto ansicht = [f](bool blockGrid) { return blockGrid ? f->grdBlock : f->grdGrafik; };
  dienste.KatalogDatenUmbenennen = [f, kat](std::int32_t datenID, const std::string& name) {
    std::string fehler;
    if (!kat->DateiNameAendern(datenID, name, &fehler))
      common::LogSchreiben("fDatei: item " + std::to_string(datenID) + " keeps its name: " + fehler);
    f->grdBlock->viewport()->update();
    f->grdGrafik->viewport()->update();
  };
  dienste.KatalogGridZeilenAnzahl = [kat](bool blockGrid) {
    return (blockGrid ? kat->grdBlock : kat->grdGrafik).RowCount();
  };
  dienste.KatalogGridZeileAktuell = [kat](bool blockGrid) { return (blockGrid ? kat->grdBlock : kat->grdGrafik).Row; };
  dienste.KatalogGridZeileLesen = [kat](bool blockGrid, int zeile) { return kat->ZeileLesen(blockGrid, zeile); };
  // The marking moves with the dialog: rows von..bis are marked, and unless
  // flag keeps them the other rows lose their marks, so what the grid shows
  // marked is the item the dialog shows.
  dienste.ZeilenSelektieren = [f, ansicht](bool blockGrid, int von, bool flag, int bis) {
    if (!f->Markierung) return;
    const GridArt art = blockGrid ? GridArt::Block : GridArt::Datei;
    if (!flag) f->Markierung->MarkierungenAufheben(art, std::min(von, bis), std::max(von, bis));
    f->Markierung->ZeilenSelektieren(art, von, bis, true);
    ansicht(blockGrid)->viewport()->update();
  };
  dienste.KatalogGridZeileSetzen = [kat, ansicht](bool blockGrid, int zeile) {
    KatalogGrid& g = blockGrid ? kat->grdBlock : kat->grdGrafik;
    if (zeile < 1 || zeile >= g.RowCount()) return;
    g.Row = zeile;
    ansicht(blockGrid)->LageAnwenden();
  };
  dienste.KatalogZeileAktualisieren = [kat, ansicht](bool blockGrid, int zeile, std::int32_t zeit,
                                                     const std::string& name) {
    kat->ZeileAktualisieren(blockGrid, zeile, zeit, name);
    ansicht(blockGrid)->viewport()->update();
  };
  dienste.KatalogDateiZeitenSetzen = [f, kat](std::int32_t datenID, std::int32_t zeit) {
    kat->DateiZeitenSetzen(datenID, zeit);
    f->grdGrafik->viewport()->update();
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
  dienste.KatalogVerzeichnisse = nullptr;
  dienste.KatalogBloecke = nullptr;
  dienste.KatalogDatenVorhanden = nullptr;
  dienste.KatalogDatenUmbenennen = nullptr;
  dienste.KatalogGridZeilenAnzahl = nullptr;
  dienste.KatalogGridZeileAktuell = nullptr;
  dienste.KatalogGridZeileLesen = nullptr;
  dienste.ZeilenSelektieren = nullptr;
  dienste.KatalogGridZeileSetzen = nullptr;
  dienste.KatalogZeileAktualisieren = nullptr;
  dienste.KatalogDateiZeitenSetzen = nullptr;
}

}  // namespace kavro::planner::catalogue::ui
