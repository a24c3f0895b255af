#pragma once
// A catalogue grid on screen: a table model over the row model (KatalogGrid,
// title row 0 as the header), a delegate that paints what CellLook says, and
// the view that explains the cell under the pointer and starts drags.
//
// Drags go through an injectable DragStarter: a real one runs QDrag, tests
// record what would have been dragged (an offscreen drag ends at once).
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPoint>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <memory>

#include "planner/catalogue/CellLook.h"
#include "planner/catalogue/HoverTexte.h"
#include "planner/catalogue/KatalogGrid.h"
#include "planner/catalogue/MarkierEngine.h"
#include "planner/catalogue/ZiehenStart.h"
#include "planner/catalogue/ui/KatalogBilder.h"

class QMimeData;

namespace kavro::planner::catalogue::ui {

// Starts a drag of data from the grid; the default runs QDrag::exec.
using DragStarter = std::function<void(QWidget* quelle, std::unique_ptr<QMimeData> daten)>;
DragStarter QtDragStarter();

class KatalogModell : public QAbstractTableModel {
  Q_OBJECT
 public:
  KatalogModell(KatalogGrid& grid, GridArt art, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The row model changed (rebuilt): every row is read again.
  void NeuLaden();
  // Grid row of a model row (the title row 0 is the header).
  static int GridZeile(int modellZeile) { return modellZeile + 1; }

  KatalogGrid& Grid() { return grid_; }
  GridArt Art() const { return art_; }
  std::function<HoverKontext()> HoverKontextLiefern;

 private:
  KatalogGrid& grid_;
  GridArt art_;
};

// Paints a cell from CellLook: fills, pictures, thumbnail, text, frame; and
// writes the rebuilt hint back into the row. Thumbnails are read on a row's
// first draw; a row whose thumbnail changes its height asks for it.
class KatalogDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  KatalogDelegate(KatalogModell& modell, LogoListe& logos, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  std::function<ZellKontext()> KontextLiefern;

 signals:
  void ZeilenHoeheGeaendert(int gridZeile, int hoehe) const;

 private:
  void miniaturZeichnen(QPainter* p, const QRect& r, common::TTabObjekt& o, int gridZeile, bool blockGrid) const;
  KatalogModell& modell_;
  LogoListe& logos_;
};

// Paints a title cell as its Zellbild says: fill, sort mark, text.
void TitelZeichnen(QPainter& painter, const QRect& rect, const Zellbild& z, const QFont& schrift);

// The title row: colour 2 with the sort mark of the active column.
class KatalogKopf : public QHeaderView {
  Q_OBJECT
 public:
  KatalogKopf(KatalogModell& modell, QWidget* parent = nullptr);
  std::function<ZellKontext()> KontextLiefern;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  KatalogModell& modell_;
};

class KatalogGridAnsicht : public QTableView {
  Q_OBJECT
 public:
  KatalogGridAnsicht(KatalogGrid& grid, GridArt art, LogoListe& logos, QWidget* parent = nullptr);

  KatalogModell* Modell() const { return modell_; }
  KatalogDelegate* Delegate() const { return delegate_; }
  GridArt Art() const { return modell_->Art(); }

  // Rows, column widths and row heights read again from the row model.
  void NeuLaden();
  void SpaltenBreitenAnwenden();
  // Widens a column so that the widest of the sample texts, drawn bold as
  // on a heading row after the cell's indent, keeps a gap to the next
  // column's text; a narrower column stays as wide as it is. Widths the
  // operator stored are applied later and win.
  void SpalteFuerTexte(int spalte, const QStringList& muster, int einzug);
  void ZeilenHoehenAnwenden();
  // The row an in-cell editor stands in is at least that high on screen
  // (grid row, pixels; row 0: none), so that the editor's arrows do not
  // cover the rows above and below. The row model keeps its own height.
  void EditorZeileSetzen(int zeile, int hoehe);

  // The cell under the pointer (grid row, column); (0, -1) outside.
  int MausZeile = 0;
  int EditorZeile = 0;
  int EditorHoehe = 0;
  int MausSpalte = -1;
  QPoint MausDown;  // where the last button went down

  std::function<void(const HoverText&, int gridZeile, int spalte)> Hover;
  // The block drag's move box: day-column width and hour height.
  std::function<int()> TagesSpaltenBreite;
  std::function<int()> StundenPixel;
  // A block heading or marked items started to be dragged.
  std::function<void(ZiehArt, const KatalogZiehDaten&)> ZiehenBegonnen;
  // The drag ended (dropped or given up).
  std::function<void(ZiehArt)> ZiehenBeendet;
  DragStarter Starter;

  // The marking and activation of rows: mouse, keys, wheel and double click
  // go there (the view has no selection of its own). Title-row clicks come
  // from the header as row 0.
  MarkierEngine* Engine = nullptr;
  // Rows that fit below the title row.
  int SichtbareZeilen() const;
  // The view follows the row model's current row and top row.
  void LageAnwenden();
  // The rectangle of a cell of grid row zeile in the viewport.
  QRect ZellRechteck(int zeile, int spalte) const;
  static Umschalt UmschaltVon(Qt::KeyboardModifiers m, Qt::MouseButtons knoepfe);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* ziel, QEvent* e) override;

 private:
  void ziehen(ZiehArt art, Qt::MouseButtons knoepfe);
  std::pair<int, int> zelle(const QPoint& p) const;  // grid row, column; (-1, -1) outside
  KatalogModell* modell_;
  KatalogDelegate* delegate_;
  KatalogKopf* kopf_;
};

}  // namespace kavro::planner::catalogue::ui
