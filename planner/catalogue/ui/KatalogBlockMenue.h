#pragma once
// The block commands on the catalogue window's block menu: the entries it
// lacks are added (new block, out of the week plan, delete from the device),
// the menu shows what PopBlockZustand says when it opens, a key runs its
// command only where the menu would offer it, and the removals show their
// progress in the progress box TLoeschen.
#include <QObject>

#include <memory>
#include <string>

#include "planner/catalogue/KatalogBlockBefehle.h"
#include "planner/catalogue/KatalogEntfernen.h"

class QAction;

namespace kavro::exchange::ui {
class TLoeschen;
}

namespace kavro::planner::catalogue::ui {

class TBlockHinzufuegen;

class KatalogBlockMenue : public QObject {
  Q_OBJECT
 public:
  // Becomes a child of the window and chains itself into its command hooks
  // (commands it does not own go on to the hooks set before).
  explicit KatalogBlockMenue(TBlockHinzufuegen& fenster);
  ~KatalogBlockMenue() override;

  KatalogEntfernen& Entfernen() { return *entfernen_; }
  KatalogBlockBefehle& Befehle() { return *befehle_; }
  // The progress box hooks the removals use (wired to TLoeschen).
  LoeschBox& Box() { return box_; }
  // The progress box, created on first use.
  exchange::ui::TLoeschen& Loeschbox();

  // Applies the menu state to popBlock (its OnPopup).
  void popBlockPopup();
  // Runs one of the block commands by its entry name; false when the entry
  // is not one of them.
  bool Ausfuehren(const std::string& befehl);
  // Whether the command may run now (the menu would offer it).
  bool Erlaubt(const std::string& befehl) const;

  // Empties a catalogue grid: rows, row objects and thumbnails; the logo
  // records go as well.
  void GridLeeren(KatalogGrid& grid);

 protected:
  // A key in the block grid finds its entry in the state of the row it is
  // pressed on, not of the row the menu last opened on (a hidden entry is a
  // disabled one, whose key does nothing).
  bool eventFilter(QObject* ziel, QEvent* e) override;

 private:
  QAction* eintrag(const std::string& name) const;
  void boxVerdrahten();
  void neuGeladen();

  TBlockHinzufuegen& fenster_;
  LoeschBox box_;
  std::unique_ptr<KatalogEntfernen> entfernen_;
  std::unique_ptr<KatalogBlockBefehle> befehle_;
  exchange::ui::TLoeschen* loeschbox_ = nullptr;
};

}  // namespace kavro::planner::catalogue::ui
