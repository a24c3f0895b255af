/*
 * Implements the drop-down pick list: Umschalten places and opens it under an anchor widget or
 * closes it again, and every way out runs through Verstecken. A pick by key or mouse hides the
 * list first and then emits gewaehlt, so a receiver gets versteckt before the row number.
 */
#include "teletext/editor/ui/KopfListe.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kavro::teletext::editor {

TKopfListe::TKopfListe(QWidget* parent) : QListWidget(parent) {
  setMouseTracking(true);
  hide();
}

bool TKopfListe::Umschalten(QWidget* anker) {
  if (isVisible()) {
    Verstecken();
    return false;
  }
  // The list is placed in its parent's coordinates, so the anchor must lie somewhere inside that
  // parent.
  const QPoint p = anker->mapTo(parentWidget(), QPoint(0, anker->height()));
  setGeometry(p.x(), p.y(), std::max(sizeHintForColumn(0) + 2 * frameWidth() + 4, 60),
              count() * sizeHintForRow(0) + 2 * frameWidth());
  show();
  raise();
  setFocus();
  return true;
}

// Hiding takes the focus away, and focusOutEvent calls this again; the visibility test keeps
// versteckt from being emitted twice.
void TKopfListe::Verstecken() {
  if (!isVisible()) return;
  hide();
  emit versteckt();
}

void TKopfListe::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const int zeile = currentRow();
      Verstecken();
      if (zeile >= 0) emit gewaehlt(zeile);
      return;
    }
    case Qt::Key_Tab:
    case Qt::Key_Escape: Verstecken(); return;
    default: QListWidget::keyPressEvent(e);
  }
}

void TKopfListe::mouseMoveEvent(QMouseEvent* e) {
  const int zeile = row(itemAt(e->position().toPoint()));
  if (zeile >= 0) setCurrentRow(zeile);
}

void TKopfListe::mouseReleaseEvent(QMouseEvent* e) {
  const int zeile = row(itemAt(e->position().toPoint()));
  // Releasing on empty space picks nothing and leaves the list open.
  if (zeile < 0) return;
  Verstecken();
  emit gewaehlt(zeile);
}

void TKopfListe::focusOutEvent(QFocusEvent* e) {
  QListWidget::focusOutEvent(e);
  // A menu opening over it (its own menu item) is no leaving.
  if (e->reason() != Qt::PopupFocusReason) Verstecken();
}

}  // namespace kavro::teletext::editor
