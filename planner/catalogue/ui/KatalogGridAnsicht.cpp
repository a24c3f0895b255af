/*
 * Shows a KatalogGrid as a Qt table and passes mouse, wheel and key input to the marking engine.
 * The grid stays the owner of cells, widths, heights and the current row; model, delegate and
 * title row read from it while drawing, and the view copies sizes from it. Grid row 0 is the
 * title, so grid row r is view row r - 1 throughout. Input is written to the grid, then given to
 * the engine, and LageAnwenden brings the view in line with the result. Changes made to the grid
 * elsewhere need NeuLaden to show.
 */
#include "planner/catalogue/ui/KatalogGridAnsicht.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

#include "common/ui/FarbWert.h"
#include "common/ui/FensterHelferUi.h"
#include "planner/catalogue/KatalogTabellen.h"

namespace kavro::planner::catalogue::ui {

using common::TTabObjekt;

namespace {

// The room a column keeps after its widest text.
constexpr int kTextAbstand = 8;

QColor farbe(std::int32_t wert) { return common::ui::FarbeAusWert(static_cast<std::uint32_t>(wert)); }

// The 7-pixel sort mark: descending widest at the top, ascending widest at
// the bottom; line i runs from left + n to left + 7 - n, n growing on every
// odd line.
void sortMarkeZeichnen(QPainter& p, const QRect& r, SortMarke marke, std::int32_t wert) {
  if (marke == SortMarke::Keine) return;
  p.setPen(farbe(wert));
  // Centres the 7 pixels in the height: a title 21 pixels high leaves (21 - 7) / 2 = 7 above the
  // mark.
  const int oben = r.top() + (r.height() - 7) / 2;
  int n = 0;
  for (int i = 1; i <= 7; ++i) {
    if (i % 2 == 1) ++n;
    const int y = marke == SortMarke::Absteigend ? oben + i - 1 : oben + 7 - i;
    // For i = 1 and 2, n is 1 and the line runs from left + 1 to left + 6; for i = 5 and 6 it runs
    // from left + 3 to left + 4. At i = 7, n is 4 and 7 - 4 is less than 4, so nothing is drawn
    // and the mark has six visible lines.
    if (7 - n >= n) p.drawLine(r.left() + n, y, r.left() + 7 - n, y);
  }
}

void textZeichnen(QPainter& p, const QRect& r, const Zellbild& z, const QFont& basis) {
  if (z.Text.empty()) return;
  QFont f = basis;
  f.setBold(z.Fett);
  p.setFont(f);
  p.setPen(farbe(z.TextFarbe));
  const QString text = QString::fromStdString(z.Text);
  // An offset larger than the cell gives a width or height of 0 rather than a negative one.
  const QRect platz(r.left() + z.TextX, r.top() + z.TextY, std::max(0, r.width() - z.TextX),
                    std::max(0, r.height() - z.TextY));
  // A text wider than its cell ends at the cell's edge: it never runs into
  // the next column's text.
  p.save();
  p.setClipRect(r, Qt::IntersectClip);
  p.drawText(platz, (z.Zentriert ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop, text);
  p.restore();
}

}  // namespace

DragStarter QtDragStarter() {
  return [](QWidget* quelle, std::unique_ptr<QMimeData> daten) {
    auto* drag = new QDrag(quelle);
    // QDrag takes ownership of the data, hence the release. exec() returns only when the drag has
    // ended, so code after the starter runs after the drop.
    drag->setMimeData(daten.release());
    drag->exec(Qt::CopyAction | Qt::MoveAction);
  };
}

// ------------------------------------------------------------ model

KatalogModell::KatalogModell(KatalogGrid& grid, GridArt art, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), art_(art) {}

// The title row is not counted, and a grid without any rows gives 0 instead of -1. A valid parent
// has no children because this is a table, not a tree.
int KatalogModell::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(0, grid_.RowCount() - 1);
}

int KatalogModell::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.ColCount(); }

QVariant KatalogModell::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int zeile = GridZeile(index.row());
  if (role == Qt::DisplayRole) return QString::fromStdString(grid_.Cell(index.column(), zeile));
  if (role == Qt::ToolTipRole) {
    // The context is fetched for each tooltip, so it matches the state at that moment; without a
    // supplier a default one serves.
    const HoverKontext k = HoverKontextLiefern ? HoverKontextLiefern() : HoverKontext{};
    const HoverText h = HoverTextFuer(art_, grid_, zeile, index.column(), k);
    return h.Text.empty() ? QVariant() : QVariant(QString::fromStdString(h.Text));
  }
  return {};
}

QVariant KatalogModell::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return QString::fromStdString(grid_.Cell(section, 0));
  return {};
}

Qt::ItemFlags KatalogModell::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// An empty reset is enough, since the model holds no rows of its own: views drop what they know
// and ask the grid again. Sizes are not part of it; KatalogGridAnsicht::NeuLaden applies them
// afterwards.
void KatalogModell::NeuLaden() {
  beginResetModel();
  endResetModel();
}

// ------------------------------------------------------------ delegate

KatalogDelegate::KatalogDelegate(KatalogModell& modell, LogoListe& logos, QObject* parent)
    : QStyledItemDelegate(parent), modell_(modell), logos_(logos) {}

// Draws the row's thumbnail and adapts the row to it. The bytes are kept in the row object and the
// decoded picture in Qt's pixmap cache, so scrolling does not read or decode again as long as the
// cache holds the picture.
void KatalogDelegate::miniaturZeichnen(QPainter* p, const QRect& r, TTabObjekt& o, int gridZeile,
                                       bool blockGrid) const {
  // A failed read is stored as an empty string. That differs from "not read yet", so later paints
  // do not try the read again.
  if (!o.Miniatur) o.Miniatur = MiniaturLesen(o.DatenID).value_or(std::string());
  const QString schluessel = QStringLiteral("kavro_katalog_%1").arg(o.DatenID);
  QPixmap bild;
  if (!o.Miniatur->empty() && !QPixmapCache::find(schluessel, &bild)) {
    bild = MiniaturBild(*o.Miniatur);
    // Only a picture that could be decoded is cached. The cache may drop entries at any time; then
    // the bytes in the row object are decoded once more.
    if (!bild.isNull()) QPixmapCache::insert(schluessel, bild);
  }
  if (bild.isNull()) {
    // A picture that cannot be read is left out.
    if (blockGrid) ArtOhneMiniatur(o);
    return;
  }
  p->drawPixmap(r.left() + 5, r.top() + 5, bild);
  o.BildBreite = bild.width();
  // The row is the picture plus 5 pixels above and below: a picture 60 high gives a row of 70. The
  // comparison stops the signal once the height fits, otherwise each paint would cause another
  // one.
  if (bild.height() + 10 != o.ZeilenHoehe) {
    o.ZeilenHoehe = bild.height() + 10;
    modell_.Grid().SetRowHeight(gridZeile, o.ZeilenHoehe);
    emit ZeilenHoeheGeaendert(gridZeile, o.ZeilenHoehe);
  }
}

// CellLook decides what a cell looks like and this method only carries it out: background, then
// pictures, then text, then the frame on top.
void KatalogDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  KatalogGrid& grid = modell_.Grid();
  const int zeile = KatalogModell::GridZeile(index.row());
  const int spalte = index.column();
  const ZellKontext k = KontextLiefern ? KontextLiefern() : ZellKontext{};
  const Zellbild z = CellLook(grid, modell_.Art(), zeile, spalte, k);
  // Left to the standard delegate before the painter's state is saved, so this early return needs
  // no restore.
  if (z.Eigen) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  TTabObjekt* o = grid.Objekt(zeile);
  // The hint text is worked out along with the look and stored in the row as a side effect of
  // painting.
  if (o && z.HintNeu) o->Hint = z.Hint;

  const QRect r = option.rect;
  painter->save();
  painter->setClipRect(r);
  painter->fillRect(r, farbe(z.Hintergrund));
  for (const BildPlatz& b : z.Bilder) {
    if (b.Art == Bildart::Logo) {
      const QSize original = logos_.Originalgroesse(b.LogoNr);
      // The width is worked out from the original size before the scaled logo is requested, as it
      // depends on the cell's width and height and on the thumbnail setting.
      const int w = LogoBreite(original.width(), original.height(), r.height(), k.Thumbs, r.width());
      const QPixmap logo = logos_.Bild(b.LogoNr, w);
      if (!logo.isNull())
        painter->drawPixmap(r.left() + b.X, r.top() + LogoBildY(r.height(), logo.height(), k.Thumbs), logo);
      continue;
    }
    painter->drawPixmap(r.left() + b.X, r.top() + b.Y, KatalogBild(b.Art));
  }
  Zellbild text = z;
  if (z.Miniatur && o) {
    // The thumbnail is read on the row's first draw; the text then moves past it.
    miniaturZeichnen(painter, r, *o, zeile, modell_.Art() == GridArt::Block);
    // The look is asked for a second time because miniaturZeichnen may just have set BildBreite.
    // With the first answer, the text of a freshly read row would lie where it belongs without a
    // picture.
    text = CellLook(grid, modell_.Art(), zeile, spalte, k);
  }
  textZeichnen(*painter, r, text, option.font);
  if (z.Rahmen) common::ui::RahmenZeichnen(*painter, r, 1);
  painter->restore();
}

// ------------------------------------------------------------ title row

KatalogKopf::KatalogKopf(KatalogModell& modell, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), modell_(modell) {
  setSectionsClickable(true);
  setHighlightSections(false);
}

void TitelZeichnen(QPainter& painter, const QRect& rect, const Zellbild& z, const QFont& schrift) {
  painter.save();
  painter.setClipRect(rect);
  painter.fillRect(rect, farbe(z.Hintergrund));
  sortMarkeZeichnen(painter, rect, z.Marke, z.MarkeFarbe);
  // Moves the top edge down by 2 pixels, so the title text sits lower than the cell's text offset
  // alone would put it.
  textZeichnen(painter, rect.adjusted(0, 2, 0, 0), z, schrift);
  painter.restore();
}

void KatalogKopf::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const ZellKontext k = KontextLiefern ? KontextLiefern() : ZellKontext{};
  // Titles use the same CellLook as the cells, with row 0.
  TitelZeichnen(*painter, rect, CellLook(modell_.Grid(), modell_.Art(), 0, logicalIndex, k), font());
}

// ------------------------------------------------------------ view

KatalogGridAnsicht::KatalogGridAnsicht(KatalogGrid& grid, GridArt art, LogoListe& logos, QWidget* parent)
    : QTableView(parent) {
  modell_ = new KatalogModell(grid, art, this);
  delegate_ = new KatalogDelegate(*modell_, logos, this);
  kopf_ = new KatalogKopf(*modell_, this);
  setHorizontalHeader(kopf_);
  setModel(modell_);
  setItemDelegate(delegate_);
  verticalHeader()->hide();
  // Qt would otherwise enforce a minimum from the style and make low rows higher than the grid
  // asks for.
  verticalHeader()->setMinimumSectionSize(0);
  kopf_->setDefaultSectionSize(KatalogGrid::StandardHoehe);
  kopf_->setMinimumSectionSize(0);
  setShowGrid(false);
  setFocusPolicy(Qt::ClickFocus);  // not a tab stop
  // Without tracking, Qt reports moves only while a button is held, and the hover text needs them
  // without one.
  setMouseTracking(true);
  // Marking is kept by the engine and drawn by the delegate; a selection by Qt would be a second,
  // competing state.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  // Clicks on the titles arrive at the header's viewport and would not reach this view's mouse
  // handlers.
  kopf_->viewport()->installEventFilter(this);
  // A title cell resized by the pointer: the row model keeps the width (the
  // mouse-up on the title row stores them all).
  connect(kopf_, &QHeaderView::sectionResized, this, [this](int spalte, int, int neu) {
    auto& breiten = modell_->Grid().ColWidths;
    // The signal also fires for widths set by code, which merely writes the same value back. A
    // width of 0, as reported when a column is hidden, is not stored.
    if (spalte >= 0 && spalte < static_cast<int>(breiten.size()) && neu > 0)
      breiten[static_cast<std::size_t>(spalte)] = neu;
  });
  // Queued because the signal is sent from within paint(): the row is resized only after painting
  // is over, not in the middle of it.
  connect(delegate_, &KatalogDelegate::ZeilenHoeheGeaendert, this,
          [this](int gridZeile, int hoehe) { setRowHeight(gridZeile - 1, hoehe); }, Qt::QueuedConnection);
  NeuLaden();
}

// The reset comes first, so that widths and heights are applied to the new number of rows and
// columns.
void KatalogGridAnsicht::NeuLaden() {
  modell_->NeuLaden();
  SpaltenBreitenAnwenden();
  ZeilenHoehenAnwenden();
}

// A width of 0 or less hides the column, and so does a missing entry in ColWidths.
void KatalogGridAnsicht::SpaltenBreitenAnwenden() {
  const KatalogGrid& g = modell_->Grid();
  for (int c = 0; c < g.ColCount(); ++c) {
    const int w = c < static_cast<int>(g.ColWidths.size()) ? g.ColWidths[static_cast<std::size_t>(c)] : 0;
    setColumnHidden(c, w <= 0);
    if (w > 0) setColumnWidth(c, w);
  }
}

// Widens a column so that the sample texts fit, and never narrows it. Hidden columns and invalid
// numbers are left alone. The new width goes into the grid as well, so the next NeuLaden keeps it.
void KatalogGridAnsicht::SpalteFuerTexte(int spalte, const QStringList& muster, int einzug) {
  auto& breiten = modell_->Grid().ColWidths;
  if (spalte < 0 || spalte >= static_cast<int>(breiten.size()) || breiten[static_cast<std::size_t>(spalte)] <= 0) return;
  QFont fett = font();
  // Measured in bold because textZeichnen can draw a cell in bold, which usually needs more room.
  fett.setBold(true);
  const QFontMetrics masse(fett);
  int noetig = 0;
  // With an indent of 20 and a text 50 wide this gives 20 + 50 + 8 = 78: a column of 60 grows to
  // 78, one of 90 stays.
  for (const QString& t : muster) noetig = std::max(noetig, einzug + masse.horizontalAdvance(t) + kTextAbstand);
  int& breite = breiten[static_cast<std::size_t>(spalte)];
  if (breite >= noetig) return;
  breite = noetig;
  setColumnWidth(spalte, breite);
}

// A grid height of 0 or less hides the row. Rows shown again get their height after being
// unhidden.
void KatalogGridAnsicht::ZeilenHoehenAnwenden() {
  const KatalogGrid& g = modell_->Grid();
  for (int r = 1; r < g.RowCount(); ++r) {
    int h = g.RowHeight(r);
    setRowHidden(r - 1, h <= 0);
    // The row with an open editor is at least as high as the editor, but only on screen: the
    // grid's own height stays as it was and returns when the editor row changes. A hidden row is
    // not opened by this.
    if (h > 0 && r == EditorZeile) h = std::max(h, EditorHoehe);
    if (h > 0) setRowHeight(r - 1, h);
  }
}

// Does nothing if neither value changes, which spares a pass over all rows.
void KatalogGridAnsicht::EditorZeileSetzen(int zeile, int hoehe) {
  if (EditorZeile == zeile && EditorHoehe == hoehe) return;
  EditorZeile = zeile;
  EditorHoehe = hoehe;
  ZeilenHoehenAnwenden();
}

Umschalt KatalogGridAnsicht::UmschaltVon(Qt::KeyboardModifiers m, Qt::MouseButtons knoepfe) {
  Umschalt s;
  s.Shift = m & Qt::ShiftModifier;
  s.Ctrl = m & Qt::ControlModifier;
  s.Alt = m & Qt::AltModifier;
  s.Links = knoepfe & Qt::LeftButton;
  s.Rechts = knoepfe & Qt::RightButton;
  s.Mitte = knoepfe & Qt::MiddleButton;
  return s;
}

// A point outside the cells gives -1 for both, which keeps it apart from row 0, the title. Callers
// therefore test for a row above 0 before they move the grid's position.
std::pair<int, int> KatalogGridAnsicht::zelle(const QPoint& p) const {
  const QModelIndex i = indexAt(p);
  if (!i.isValid()) return {-1, -1};
  return {KatalogModell::GridZeile(i.row()), i.column()};
}

// An estimate from the default row height, not from the real heights: a viewport 400 high with a
// default of 20 counts as 20 rows. Both limits of 1 prevent a division by zero and a page of no
// rows.
int KatalogGridAnsicht::SichtbareZeilen() const {
  return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
}

// Takes a grid row, so the title row 0 yields an invalid index and with it an empty rectangle.
QRect KatalogGridAnsicht::ZellRechteck(int zeile, int spalte) const {
  return visualRect(modell_->index(zeile - 1, spalte));
}

// Called after the engine has acted. Heights go first because the engine may have shown or hidden
// rows, and scrolling has to reckon with the new layout. A current row outside the data rows
// scrolls nothing.
void KatalogGridAnsicht::LageAnwenden() {
  ZeilenHoehenAnwenden();
  const KatalogGrid& g = modell_->Grid();
  if (g.Row >= 1 && g.Row < g.RowCount()) {
    const QModelIndex i = modell_->index(g.Row - 1, std::max(0, g.Col));
    if (i.isValid()) scrollTo(i);
  }
  viewport()->update();
}

void KatalogGridAnsicht::mousePressEvent(QMouseEvent* e) {
  // Stored before anything else: mouseMoveEvent measures the drag distance from this point, and
  // KatalogDropZiel finds the dragged row by it.
  MausDown = e->position().toPoint();
  setFocus(Qt::MouseFocusReason);
  const auto [zeile, spalte] = zelle(MausDown);
  KatalogGrid& g = modell_->Grid();
  if (zeile > 0) {
    g.Row = zeile;
    g.Col = spalte;
  }
  // Tells the grid which cell is at the top left. columnAt and rowAt give -1 where there is no
  // cell, hence the lower limits of 0 for the column and 1 for the first data row.
  g.LeftCol = std::max(0, columnAt(0));
  g.TopRow = std::max(1, KatalogModell::GridZeile(rowAt(0)));
  if (Engine) {
    Engine->MausRunter(Art(), UmschaltVon(e->modifiers(), e->buttons() | e->button()), MausDown.x(), MausDown.y(),
                       spalte, zeile);
    LageAnwenden();
  }
  // The base keeps the drag machinery; it selects nothing.
  QTableView::mousePressEvent(e);
}

void KatalogGridAnsicht::mouseReleaseEvent(QMouseEvent* e) {
  // The base class finishes its own mouse handling first, since the engine's answer may change
  // rows and scroll the view.
  QTableView::mouseReleaseEvent(e);
  if (!Engine) return;
  const QPoint p = e->position().toPoint();
  const auto [zeile, spalte] = zelle(p);
  Engine->MausHoch(Art(), p.x(), p.y(), spalte, zeile);
  LageAnwenden();
}

void KatalogGridAnsicht::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!Engine) {
    QTableView::mouseDoubleClickEvent(e);
    return;
  }
  const QPoint p = e->position().toPoint();
  const auto [zeile, spalte] = zelle(p);
  // The position is set before the engine is told, because Doppelklick receives no row of its own.
  KatalogGrid& g = modell_->Grid();
  if (zeile > 0) {
    g.Row = zeile;
    g.Col = spalte;
  }
  Engine->Doppelklick(Art());
  // The mouse-down that follows a double click elsewhere; it is swallowed.
  Engine->MausRunter(Art(), UmschaltVon(e->modifiers(), e->buttons() | e->button()), p.x(), p.y(), spalte, zeile);
  LageAnwenden();
}

namespace {
int tastenCode(int qtTaste) {
  switch (qtTaste) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Taste::Enter;
    case Qt::Key_Escape: return Taste::Esc;
    case Qt::Key_PageUp: return Taste::BildHoch;
    case Qt::Key_PageDown: return Taste::BildRunter;
    case Qt::Key_End: return Taste::Ende;
    case Qt::Key_Home: return Taste::Pos1;
    case Qt::Key_Up: return Taste::Hoch;
    case Qt::Key_Down: return Taste::Runter;
    default: return 0;
  }
}
}  // namespace

// Keys without a code in tastenCode, and all keys when there is no engine, keep Qt's usual
// behaviour. The others are accepted here and do not reach the table, which would otherwise move
// its own current cell.
void KatalogGridAnsicht::keyPressEvent(QKeyEvent* e) {
  const int taste = tastenCode(e->key());
  if (!Engine || taste == 0) {
    QTableView::keyPressEvent(e);
    return;
  }
  Engine->TasteRunter(Art(), taste, GridLage{SichtbareZeilen()});
  e->accept();
}

void KatalogGridAnsicht::keyReleaseEvent(QKeyEvent* e) {
  const int taste = tastenCode(e->key());
  // While a key is held, Qt can report releases marked as auto-repeat. They are skipped, so
  // TasteHoch runs once, when the key is really let go.
  if (!Engine || taste == 0 || e->isAutoRepeat()) {
    QTableView::keyReleaseEvent(e);
    return;
  }
  Engine->TasteHoch(Art(), taste, UmschaltVon(e->modifiers(), Qt::NoButton));
  LageAnwenden();
  e->accept();
}

void KatalogGridAnsicht::wheelEvent(QWheelEvent* e) {
  if (!Engine) {
    QTableView::wheelEvent(e);
    return;
  }
  const bool runter = e->angleDelta().y() < 0;
  Engine->Rad(Art(), runter, GridLage{SichtbareZeilen()});
  QScrollBar* leiste = verticalScrollBar();
  // Moves one scroll bar step per wheel event, however large its delta is. The base class is not
  // called, as it would scroll a second time.
  leiste->setValue(leiste->value() + (runter ? 1 : -1));
  viewport()->update();
  e->accept();
}

bool KatalogGridAnsicht::eventFilter(QObject* ziel, QEvent* e) {
  // Clicks on the title row reach the marking as row 0.
  if (Engine && ziel == kopf_->viewport() &&
      (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)) {
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint p = m->position().toPoint();
    const int spalte = kopf_->logicalIndexAt(p);
    if (e->type() == QEvent::MouseButtonPress)
      Engine->MausRunter(Art(), UmschaltVon(m->modifiers(), m->buttons() | m->button()), p.x(), p.y(), spalte, 0);
    else
      Engine->MausHoch(Art(), p.x(), p.y(), spalte, 0);
  }
  // The click is passed on even after the engine has seen it, so the header can still resize its
  // columns.
  return QTableView::eventFilter(ziel, e);
}

// Updates the hover text first, then checks whether a held button has moved far enough for a drag.
// MausZeile and MausSpalte are 0 and -1 outside the cells.
void KatalogGridAnsicht::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const QModelIndex i = indexAt(p);
  MausZeile = i.isValid() ? KatalogModell::GridZeile(i.row()) : 0;
  MausSpalte = i.isValid() ? i.column() : -1;
  const HoverKontext k = modell_->HoverKontextLiefern ? modell_->HoverKontextLiefern() : HoverKontext{};
  const HoverText h = i.isValid() ? HoverTextFuer(Art(), modell_->Grid(), MausZeile, MausSpalte, k) : HoverText{};
  if (Hover) Hover(h, MausZeile, MausSpalte);

  const Qt::MouseButtons knoepfe = e->buttons();
  if (knoepfe & (Qt::LeftButton | Qt::RightButton)) {
    MausZustand m;
    m.Links = knoepfe & Qt::LeftButton;
    m.Rechts = knoepfe & Qt::RightButton;
    // Signed distances from the press: down at (40, 10) and now at (52, 13) gives 12 and 3. The
    // decision also gets the platform's own drag threshold.
    m.Dx = p.x() - MausDown.x();
    m.Dy = p.y() - MausDown.y();
    m.Zeile = MausZeile;
    m.SystemSchwelle = QApplication::startDragDistance();
    const ZiehArt art = ZiehenEntscheiden(modell_->Grid(), Art(), m);
    if (art != ZiehArt::Keine) {
      ziehen(art, knoepfe);
      // The base class must not see this move, or it could begin a drag of its own after ours.
      return;
    }
  }
  QTableView::mouseMoveEvent(e);
}

// Packs the drag into the catalogue's private MIME type and runs it. A heading drag carries data
// worked out from its row; any other drag names just the source grid and the button.
void KatalogGridAnsicht::ziehen(ZiehArt art, Qt::MouseButtons knoepfe) {
  KatalogZiehDaten d;
  if (art == ZiehArt::Block) {
    d = BlockZiehDaten(modell_->Grid(), MausZeile, !(knoepfe & Qt::LeftButton),
                       TagesSpaltenBreite ? TagesSpaltenBreite() : 0, StundenPixel ? StundenPixel() : 29);
  } else {
    d.Quelle = Art() == GridArt::Block ? KatalogQuelle::BlockGrid : KatalogQuelle::DateiGrid;
    d.Koepfe = false;
    // 1 is the left button and 2 the right; with both held, the left one counts. KatalogDropZiel
    // compares against this 2.
    d.Knopf = knoepfe & Qt::LeftButton ? 1 : 2;
  }
  // The plan reads Alt as it was when the drag began.
  d.Alt = QGuiApplication::keyboardModifiers() & Qt::AltModifier;
  if (ZiehenBegonnen) ZiehenBegonnen(art, d);
  auto mime = std::make_unique<QMimeData>();
  const std::string kopf = KatalogZiehenKodieren(d);
  mime->setData(QString::fromLatin1(kKatalogMimeTyp), QByteArray(kopf.data(), static_cast<qsizetype>(kopf.size())));
  // Without a starter of its own the view uses Qt's. The const reference keeps the temporary
  // function alive until the end of this method.
  const DragStarter& s = Starter ? Starter : QtDragStarter();
  s(this, std::move(mime));
  // With Qt's starter the drag is over at this point, whether it was dropped or cancelled; the
  // callback is not told which.
  if (ZiehenBeendet) ZiehenBeendet(art);
}

}  // namespace kavro::planner::catalogue::ui
