#include "planner/catalogue/ui/TBlockMove.h"

#include <QLabel>
#include <QPalette>

namespace kavro::planner::catalogue::ui {

namespace {
QColor Farbe(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
}  // namespace

TBlockMove::TBlockMove(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput) {
  setObjectName("BlockMove");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Painted in its own colour, never its parent's.
  setAutoFillBackground(true);
  // No layout: a layout would widen the box to its label's text and raise
  // it to the text's height, while the box must keep the day column's width
  // and the block's height.
  lblBLockMoveLabel = new QLabel(this);
  lblBLockMoveLabel->setObjectName("lblBLockMoveLabel");
  lblBLockMoveLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblBLockMoveLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  aussehenSetzen(VerschiebeBoxAussehen{});
}

void TBlockMove::aussehenSetzen(const VerschiebeBoxAussehen& a) {
  QPalette p = palette();
  p.setColor(QPalette::Window, Farbe(a.Farbe));
  p.setColor(QPalette::WindowText, Farbe(a.SchriftFarbe));
  setPalette(p);
  lblBLockMoveLabel->setPalette(p);
  setFixedSize(a.Breite, a.Hoehe);
  lblBLockMoveLabel->setGeometry(rect());
}

void TBlockMove::Vorbereiten(const KatalogZiehDaten& d, const VerschiebeBoxAussehen& aussehen) {
  BlockID = d.BlockID;
  Dauer = d.Dauer;
  sName = d.Name;
  aussehenSetzen(aussehen);
}

void TBlockMove::Platzieren(const QPoint& cursorGlobal, const QString& zeit) {
  if (sName.empty()) return;  // no block is being dragged
  move(cursorGlobal.x() - width() / 2, cursorGlobal.y() + 10);
  lblBLockMoveLabel->setText(zeit + " " + QString::fromStdString(sName));
  show();
}

void TBlockMove::Beenden() {
  hide();
  sName.clear();
}

void TBlockMove::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  lblBLockMoveLabel->setGeometry(rect());
}

}  // namespace kavro::planner::catalogue::ui
