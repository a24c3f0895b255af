#pragma once
// The two catalogue grids (and the folder choice) as drop targets: rows
// dragged inside the catalogue (the catalogue's private MIME type) and files
// from the file manager (text/uri-list). Drag-over asks dropDecision or
// ShellDragOver and shows the status text; a drop carries it out through
// KatalogDrop or ShellDrop and reloads both grids.
#include <QObject>
#include <QPoint>

#include <functional>
#include <string>
#include <vector>

#include "planner/catalogue/DropEntscheidung.h"
#include "planner/catalogue/ShellDrop.h"

class QComboBox;
class QMimeData;
class QDropEvent;

namespace kavro::planner::catalogue {
class Katalog;
class MarkierEngine;
class KatalogDrop;
class KatalogOrdner;
}  // namespace kavro::planner::catalogue

namespace kavro::planner::catalogue::ui {

class KatalogGridAnsicht;

class KatalogDropZiel : public QObject {
 public:
  KatalogDropZiel(KatalogGridAnsicht& block, KatalogGridAnsicht& datei, Katalog& katalog, MarkierEngine& markierung,
                  KatalogDrop& drop, ShellDrop& shell, KatalogOrdner& ordner, QObject* parent = nullptr);

  // The folder choice takes file-grid rows and files too.
  void VerzeichnisWahlAnmelden(QComboBox* wahl);

  // Status bar panel 0; by default the main window's.
  std::function<void(const std::string&)> Status;
  // edtBildNr during a file drag, and the proposed number it starts from.
  std::function<void(std::int32_t)> BildNrZeigen;
  std::function<std::int32_t()> VorgeschlageneNr;
  // The week plan's move box is hidden while a block drag is over a grid.
  std::function<void()> BlockMoveVerbergen;
  // The in-cell editors go before anything is dropped on the block grid.
  std::function<void()> EditorenVerbergen;
  // After a drop that changed rows (both grids are reloaded before).
  std::function<void()> Geaendert;

  // The last decision of a catalogue drag (for the status and tests).
  DropErgebnis Letzte;
  // What a file-manager drop depends on now.
  ShellLage ShellLageJetzt() const { return shellLage(); }

 protected:
  bool eventFilter(QObject* ziel, QEvent* e) override;

 private:
  bool gridEreignis(KatalogGridAnsicht& ziel, QEvent* e);
  bool wahlEreignis(QEvent* e);
  // A shell drag over a target: accepted or refused by the decision; true
  // when it is the drop itself and the caller files the paths now.
  bool shellAnnehmen(QDropEvent& de, const ShellDragErgebnis& r, const std::vector<std::string>& pfade, bool drop);
  bool katalogZiehen(const QMimeData* m, ZiehQuelle& q) const;
  int zeileBei(KatalogGridAnsicht& ziel, const QPoint& p) const;
  ShellLage shellLage() const;
  static std::vector<std::string> Pfade(const QMimeData* m);
  void status(const std::string& text);
  void neuLaden();

  KatalogGridAnsicht& block_;
  KatalogGridAnsicht& datei_;
  Katalog& katalog_;
  MarkierEngine& markierung_;
  KatalogDrop& drop_;
  ShellDrop& shell_;
  KatalogOrdner& ordner_;
  QComboBox* wahl_ = nullptr;
};

}  // namespace kavro::planner::catalogue::ui
