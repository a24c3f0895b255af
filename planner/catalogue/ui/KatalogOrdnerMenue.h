#pragma once
// The folder commands of the file grid's menu, the catalogue clipboard on
// both grids' menus, and the grids as drop targets, wired into the catalogue
// window: popGrafik shows what PopGrafikZustand says, its entries and the
// clipboard entries run here, a right-button drag in the block grid ends in
// the copy or move menu popBlockEinfuegen.
#include <QObject>

#include <memory>
#include <string>

#include "planner/catalogue/KatalogDrop.h"
#include "planner/catalogue/KatalogOrdner.h"
#include "planner/catalogue/KatalogZwischenablage.h"
#include "planner/catalogue/ShellDrop.h"

class QMenu;

namespace kavro::planner::catalogue::ui {

class TBlockHinzufuegen;
class KatalogBlockMenue;
class KatalogDropZiel;
class TBlockMove;
class EinstellungsPanelAnsicht;

class KatalogOrdnerMenue : public QObject {
 public:
  // Becomes a child of the window and chains itself into its command hooks.
  KatalogOrdnerMenue(TBlockHinzufuegen& fenster, KatalogBlockMenue& blockMenue);
  ~KatalogOrdnerMenue() override;

  KatalogOrdner& Ordner() { return *ordner_; }
  KatalogZwischenablage& Ablage() { return *ablage_; }
  KatalogDropZiel& DropZiel() { return *ziel_; }
  KatalogDrop& Drop() { return *drop_; }

  // Runs a folder or clipboard command by its entry name; false when it is
  // none of them.
  bool Ausfuehren(const std::string& befehl);
  void popGrafikPopup();

  // The copy or move menu after a right-button drag (three entries).
  QMenu* popBlockEinfuegen = nullptr;
  // The move box of a block heading dragged towards the week plan: made
  // ready when the drag starts, placed by the week plan's drag-over
  // (Fensterfabrik::VerschiebeBoxPlatzieren), hidden over the catalogue's
  // grids and put away when the drag ends.
  TBlockMove* BlockMove = nullptr;
  // The add-files panel under the workstation panel's title row.
  EinstellungsPanelAnsicht* panEinstellungen = nullptr;

 private:
  void neuGeladen();

  TBlockHinzufuegen& fenster_;
  std::unique_ptr<KatalogOrdner> ordner_;
  std::unique_ptr<KatalogZwischenablage> ablage_;
  std::unique_ptr<KatalogDrop> drop_;
  std::unique_ptr<ShellDrop> shell_;
  KatalogDropZiel* ziel_ = nullptr;
  int menueZeile_ = 0;          // the block-grid row of the right-button drop
  std::int32_t menueQuelle_ = 0;  // the block the drag began in
};

}  // namespace kavro::planner::catalogue::ui
