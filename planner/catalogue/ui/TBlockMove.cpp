#include "planner/catalogue/ui/TBlockMove.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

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
  // Painted in its own colour, never its parent's: red until a block is set.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::red);
  setPalette(p);
  resize(143, 50);
  lblBLockMoveLabel = new QLabel(this);
  lblBLockMoveLabel->setObjectName("lblBLockMoveLabel");
  lblBLockMoveLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(lblBLockMoveLabel);
}

void TBlockMove::Vorbereiten(const KatalogZiehDaten& d) {
  BlockID = d.BlockID;
  Dauer = d.Dauer;
  sName = d.Name;
  QPalette p = palette();
  p.setColor(QPalette::Window, Farbe(d.Farbe));
  p.setColor(QPalette::WindowText, Farbe(d.SchriftFarbe));
  setPalette(p);
  lblBLockMoveLabel->setPalette(p);
  resize(d.BoxBreite > 0 ? d.BoxBreite : 143, d.BoxHoehe > 0 ? d.BoxHoehe : 50);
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

}  // namespace kavro::planner::catalogue::ui
