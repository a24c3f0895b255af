/*
 * Makes framed pictures act as buttons by sinking or raising the frame and keeping the pressed
 * state in its "Tag" property.
 */
#include "common/ui/KnopfPanel.h"

#include <QFrame>
#include <QLabel>
#include <QStatusBar>

namespace kavro::common {
namespace {
QFrame* rahmen(QLabel* bild) { return bild ? qobject_cast<QFrame*>(bild->parentWidget()) : nullptr; }
}  // namespace

void KnopfPanelDruecken(QLabel* bild) {
  if (QFrame* f = rahmen(bild)) {
    f->setProperty("Tag", 1);
    f->setFrameShadow(QFrame::Sunken);
  }
}

void KnopfPanelLoslassen(QLabel* bild) {
  if (QFrame* f = rahmen(bild)) {
    f->setProperty("Tag", 0);
    f->setFrameShadow(QFrame::Raised);
  }
}

void KnopfPanelUeberfahren(QLabel* bild, QStatusBar* status) {
  QFrame* f = rahmen(bild);
  // Hovering must not raise a pressed button; a picture whose parent is no QFrame is skipped.
  if (!f || f->property("Tag").toInt() == 1) return;
  f->setFrameShadow(QFrame::Raised);
  if (status) status->showMessage(bild->toolTip());
}

}  // namespace kavro::common
