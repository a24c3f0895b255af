/*
 * Shows the left margin of the current page as a ruler strip and lets the user change it. Mouse
 * and arrow keys each work out a column and pass it to the editor's ChangeLeftMargin; the widget
 * keeps no margin of its own. Repainting follows the editor's signals, and the background colour
 * shows whether the ruler has the focus.
 */
#include "teletext/editor/ui/RandLineal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "teletext/editor/SeitenEigenschaften.h"

namespace kavro::teletext::editor {

TRandLineal::TRandLineal(TEditor& editor, QWidget* parent) : QWidget(parent), ed_(editor) {
  setObjectName("MarginBox");
  setFocusPolicy(Qt::ClickFocus);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  connect(&ed_, &TEditor::kopfGeaendert, this, qOverload<>(&QWidget::update));
  connect(&ed_, &TEditor::seiteGeaendert, this, qOverload<>(&QWidget::update));
}

QSize TRandLineal::sizeHint() const {
  const TTafelAnzeige& a = ed_.Anzeige();
  // Characters of 12 by 20 pixels give a strip of 254 by 25.
  return {21 * a.CharW() + 2, a.CharH() + 5};
}

void TRandLineal::paintEvent(QPaintEvent*) {
  QPainter p(this);
  ed_.Anzeige().DrawMarginRuler(p);
}

void TRandLineal::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !ed_.DateiOffen() || ed_.MoviePageLocked()) return;
  setFocus();
  ed_.ChangeLeftMargin(LinealSpalte(e->position().toPoint().x(), ed_.Anzeige().CharW()));
}

void TRandLineal::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton) || !hasFocus()) return;
  // A drag can leave the widget on the left and deliver a negative x, which counts as 0.
  ed_.ChangeLeftMargin(LinealSpalte(std::max(0, e->position().toPoint().x()), ed_.Anzeige().CharW()));
}

void TRandLineal::keyPressEvent(QKeyEvent* e) {
  if (e->key() != Qt::Key_Left && e->key() != Qt::Key_Right) {
    // Any key but left and right asks through this signal to return to the page.
    emit zurSeite();
    return;
  }
  const auto neu = LinealSchritt(ed_.Anzeige().Tafel.Rand, e->key() == Qt::Key_Right);
  // No value means there is no step further that way, so the margin stays.
  if (!neu) {
    if (ed_.Beep) ed_.Beep();
    return;
  }
  ed_.ChangeLeftMargin(*neu);
}

void TRandLineal::focusInEvent(QFocusEvent* e) {
  // As the background is filled automatically, changing the role is enough to change the colour.
  setBackgroundRole(QPalette::Base);
  QWidget::focusInEvent(e);
}

void TRandLineal::focusOutEvent(QFocusEvent* e) {
  setBackgroundRole(QPalette::Button);
  QWidget::focusOutEvent(e);
}

}  // namespace kavro::teletext::editor
