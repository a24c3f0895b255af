/*
 * Lists the items of one block in a small window and keeps the row playing now marked. Laden lets
 * logik_ fetch the rows, writes them into grdDateien and moves the top rows into grdKopf, a second
 * view of the same model; after that timBlock asks logik_ once a second for the mark and redraws
 * when it changed. TDateienListe owns the windows by BlockID: Zeigen sets the fields in Logik()
 * before it calls Laden, and a window that closes takes itself out through beimSchliessen.
 */
#include "exchange/ui/TDateien.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/texts/MsgBox.h"

namespace kavro::exchange::ui {

namespace {

constexpr int kZeilenZugabe = 10;  // rows are this much higher than the default

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TDateien::TDateien(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("fDateien");
  grdDateien = new QTableWidget(this);
  grdDateien->setObjectName("grdDateien");
  grdDateien->setColumnCount(kBlockDateienSpalten);
  grdDateien->horizontalHeader()->hide();
  grdDateien->verticalHeader()->hide();
  grdDateien->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdDateien->setSelectionMode(QAbstractItemView::NoSelection);
  grdDateien->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  for (int s = 0; s < kBlockDateienSpalten; ++s) {
    const int breite = kBlockDateienBreiten[static_cast<std::size_t>(s)];
    grdDateien->setColumnWidth(s, breite);
    // A width of 0 stands for a hidden column; zeileZeichnen still fills its cells.
    grdDateien->setColumnHidden(s, breite == 0);
  }
  grdDateien->installEventFilter(this);

  grdKopf = new QTableView(this);
  grdKopf->setObjectName("grdKopf");
  // Cell texts and colours written through grdDateien show up here by themselves. Row heights,
  // column widths and hidden rows belong to the view and have to be set in both.
  grdKopf->setModel(grdDateien->model());
  grdKopf->horizontalHeader()->hide();
  grdKopf->verticalHeader()->hide();
  grdKopf->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdKopf->setSelectionMode(QAbstractItemView::NoSelection);
  // Keys stay with grdDateien, whose event filter handles Escape.
  grdKopf->setFocusPolicy(Qt::NoFocus);
  grdKopf->setFrameShape(QFrame::NoFrame);
  grdKopf->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grdKopf->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int s = 0; s < kBlockDateienSpalten; ++s) {
    grdKopf->setColumnWidth(s, grdDateien->columnWidth(s));
    grdKopf->setColumnHidden(s, grdDateien->isColumnHidden(s));
  }
  // Sideways the fixed rows go with the item rows.
  connect(grdDateien->horizontalScrollBar(), &QScrollBar::valueChanged, grdKopf->horizontalScrollBar(),
          &QScrollBar::setValue);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(grdKopf);
  layout->addWidget(grdDateien, 1);
  resize(420, 200);

  timBlock = new QTimer(this);
  timBlock->setObjectName("timBlock");
  timBlock->setInterval(1000);
  connect(timBlock, &QTimer::timeout, this, [this] { timBlockTimer(); });
}

void TDateien::Laden() {
  texts::LetzteAktionSetzen("TDateien.Laden BlockID: " + std::to_string(logik_.BlockID));
  if (!logik_.Laden()) {
    hide();
    timBlock->stop();
    return;
  }
  const int zeilen = static_cast<int>(logik_.Zeilen.size());
  grdDateien->clearContents();
  grdDateien->setRowCount(zeilen);
  // An earlier load left the fixed rows hidden, and a hidden row reports height 0, which
  // festeZeilenAnwenden would copy into grdKopf.
  for (int z = 0; z < zeilen; ++z) grdDateien->setRowHidden(z, false);
  for (int z = 0; z < zeilen; ++z) zeileZeichnen(z);
  festeZeilenAnwenden();
  grdDateien->clearSelection();
  grdDateien->setCurrentItem(nullptr);
  timBlockTimer();
  timBlock->start();
  show();
  raise();
  activateWindow();
  grdDateien->setFocus();
}

void TDateien::zeileZeichnen(int zeile) {
  const BlockDateienZeile& z = logik_.Zeilen[static_cast<std::size_t>(zeile)];
  const bool kopf = zeile < kBlockDateienErsteZeile;
  const bool aktuell = !kopf && z.Objekt.Aktuell;
  int hoehe = grdDateien->verticalHeader()->defaultSectionSize() + kZeilenZugabe;
  for (int s = 0; s < kBlockDateienSpalten; ++s) {
    QTableWidgetItem* item = grdDateien->item(zeile, s);
    if (!item) {
      item = new QTableWidgetItem;
      grdDateien->setItem(zeile, s, item);
    }
    item->setText(q(z.Zellen[static_cast<std::size_t>(s)]));
    QFont f = grdDateien->font();
    f.setBold(kopf);
    item->setFont(f);
    item->setBackground(aktuell ? QColor(Qt::red) : QColor(Qt::white));
    item->setForeground(aktuell ? QColor(Qt::white) : QColor(Qt::black));
  }
  if (zeile == kBlockDateienKopfzeile) {
    // The heading's open state stands where the catalogue draws its
    // plus or minus picture.
    grdDateien->item(zeile, 1)->setText(z.Objekt.Minus ? QStringLiteral("\u2212") : QStringLiteral("+"));
  }
  // The picture is fetched until the cell holds one; later redraws change text and colours and
  // keep the row's present height. A picture 60 pixels high makes a row of 60 + 10 = 70. Without a
  // usable picture the default height plus 10 stays, and the next redraw asks again.
  if (!kopf && !grdDateien->item(zeile, 2)->data(Qt::DecorationRole).isValid()) {
    const std::string& jpeg = logik_.Thumbnail(zeile);
    QImage bild;
    if (!jpeg.empty() && bild.loadFromData(QByteArray::fromStdString(jpeg))) {
      grdDateien->item(zeile, 2)->setData(Qt::DecorationRole, QPixmap::fromImage(bild));
      hoehe = bild.height() + kZeilenZugabe;
    }
  } else if (!kopf) {
    hoehe = grdDateien->rowHeight(zeile);
  }
  grdDateien->setRowHeight(zeile, hoehe);
}

// Divides the rows between the two views: the first fest rows show in grdKopf, the others in
// grdDateien. With no rows fest is 0 and grdKopf disappears.
void TDateien::festeZeilenAnwenden() {
  const int zeilen = grdDateien->rowCount();
  // With items the heading is fixed too; alone it is the last row anyway.
  const int fest = std::min(zeilen, zeilen > kBlockDateienErsteZeile ? kBlockDateienErsteZeile : 1);
  int hoehe = 0;
  for (int z = 0; z < zeilen; ++z) {
    const bool oben = z < fest;
    grdKopf->setRowHidden(z, !oben);
    if (oben) {
      // The height is read before the row is hidden below, since a hidden row reports 0.
      grdKopf->setRowHeight(z, grdDateien->rowHeight(z));
      hoehe += grdDateien->rowHeight(z);
    }
    grdDateien->setRowHidden(z, oben);
  }
  grdKopf->setFixedHeight(hoehe);
  grdKopf->setVisible(fest > 0);
}

// An estimate from the height of a row without a picture. The max calls keep the divisor and the
// result at 1 or more, even while the viewport is lower than one row.
int TDateien::sichtbareZeilen() const {
  const int hoehe = grdDateien->verticalHeader()->defaultSectionSize() + kZeilenZugabe;
  return std::max(1, grdDateien->viewport()->height() / std::max(1, hoehe));
}

void TDateien::timBlockTimer() {
  const BlockDateien::Marke m = logik_.MarkeAktualisieren(isVisible());
  if (!m.Geaendert) return;
  // The row that loses the mark and the row that gets it both need new colours, so the item rows
  // are redrawn together.
  for (int z = kBlockDateienErsteZeile; z < grdDateien->rowCount(); ++z) zeileZeichnen(z);
  // oben is the topmost row in sight; without a target from BlockDateienScrollZiel the list stays
  // where it is.
  const int oben = grdDateien->rowAt(0);
  if (const auto ziel = BlockDateienScrollZiel(m.Zeile, oben, sichtbareZeilen(), grdDateien->rowCount()))
    grdDateien->scrollToItem(grdDateien->item(*ziel, 2), QAbstractItemView::PositionAtTop);
  grdDateien->viewport()->update();
}

bool TDateien::eventFilter(QObject* objekt, QEvent* e) {
  if (objekt == grdDateien && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    // Hiding is not closing: the window stays in the list with its timer running, and Zeigen can
    // bring it back.
    hide();
    return true;
  }
  return QWidget::eventFilter(objekt, e);
}

void TDateien::closeEvent(QCloseEvent* e) {
  timBlock->stop();
  QWidget::closeEvent(e);
  // Called last, because the callback set in Zeigen schedules this window for deletion.
  if (beimSchliessen) beimSchliessen(logik_.BlockID);
}

TDateien* TDateienListe::Zeigen(std::int32_t id, std::int32_t blockID, std::int32_t beginn, std::int32_t tag,
                                bool laufend, const std::string& name) {
  if (blockID == 0) return nullptr;
  // An open window is brought forward as it is; the other arguments of this call are not taken
  // over.
  if (TDateien* offen = Fenster(blockID)) {
    offen->show();
    offen->raise();
    offen->activateWindow();
    return offen;
  }
  auto fenster = std::make_unique<TDateien>();
  TDateien* f = fenster.get();
  f->setWindowTitle(q(name));
  BlockDateien& l = f->Logik();
  l.ID = id;
  l.BlockID = blockID;
  l.Beginn = beginn;
  l.Tag = tag;
  l.LaufenderBlock = laufend;
  f->beimSchliessen = [this](std::int32_t geschlossen) {
    auto it = fenster_.find(geschlossen);
    if (it == fenster_.end()) return;
    // The window is inside its own close handler: it goes once that returns.
    it->second.release()->deleteLater();
    // release() has emptied the pointer, so erasing the entry does not destroy the window itself.
    fenster_.erase(it);
  };
  fenster_[blockID] = std::move(fenster);
  f->Laden();
  // The window is in the list even when Laden found nothing and hid it, so the caller gets it in
  // that case too.
  return f;
}

TDateien* TDateienListe::Fenster(std::int32_t blockID) const {
  const auto it = fenster_.find(blockID);
  return it == fenster_.end() ? nullptr : it->second.get();
}

bool TDateienListe::EinesSichtbar() const {
  for (const auto& [nr, f] : fenster_)
    if (f && f->isVisible()) return true;
  return false;
}

// The windows remain in fenster_, so Anzahl does not change; EinesSichtbar looks at visibility
// instead.
void TDateienListe::AlleVerbergen() {
  for (const auto& [nr, f] : fenster_)
    if (f) f->hide();
}

}  // namespace kavro::exchange::ui
