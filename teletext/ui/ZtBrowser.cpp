/*
 * Puts the row model on screen: scroll bar movements go into the model as positions, and its
 * redraw callback is bound to update. Painting first matches bar and image to the model, lets the
 * owner draw the rows, then lays cursors and frame over them. Heights are negotiated, as the model
 * may answer a requested height with another one that the widget then takes.
 */
#include "teletext/ui/ZtBrowser.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace kavro::teletext {

namespace {
// Replaces both cursor colours and the frame colour while neither the browser nor its bar has the
// focus.
const QColor kOhneFokus(0x80, 0x80, 0x80);
}

TZtBrowser::TZtBrowser(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->setFocusPolicy(Qt::NoFocus);
  bar_->setRange(0, 20);
  bar_->setPageStep(9);
  modell_.Neuzeichnen = [this] { update(); };
  // A press on the bar gives the browser the focus first, then scrolls.
  connect(bar_, &QScrollBar::sliderPressed, this, [this] {
    if (!hasFocus()) setFocus();
  });
  // Clicks on the arrows or the groove do not emit sliderPressed. This signal comes before the new
  // value is passed on, so the focus still precedes the scrolling.
  connect(bar_, &QScrollBar::actionTriggered, this, [this](int) {
    if (!hasFocus()) setFocus();
  });
  connect(bar_, &QScrollBar::valueChanged, this, [this](int v) { modell_.SetPosition(v); });
  resize(62, 202);
}

void TZtBrowser::SetItemHeight(int hoehe) {
  const int h = modell_.SetItemHeight(hoehe, height());
  if (h != height()) resize(width(), h);
  bar_->setPageStep(std::max(1, modell_.LargeChange()));
}

void TZtBrowser::SetScrollBarWidth(int breite) {
  // Widths outside 8 to 99 are ignored and the old one stays.
  if (breite < 8 || breite > 99) return;
  barBreite_ = breite;
  UpdateScrollBar();
  modell_.Changed();
}

void TZtBrowser::SetColors(QColor c1, QColor c2, QColor select) {
  Cursor1Color = c1;
  Cursor2Color = c2;
  SelectColor = select;
  modell_.Changed();
}

void TZtBrowser::UpdateScrollBar() {
  // Range before value, because setValue clamps to the range in force.
  bar_->setRange(modell_.Min(), modell_.Max());
  bar_->setValue(modell_.Position());
  bar_->setGeometry(width() - barBreite_, 0, barBreite_, height());
  bar_->setVisible(modell_.ScrollBarVisible());
  // With a width of 62 and a bar of 20 the image is 42 wide. isVisible is also false while the
  // browser itself is hidden; the call in paintEvent then corrects the size.
  const int w = bar_->isVisible() ? width() - barBreite_ : width();
  // At least 1 by 1, since a QPainter cannot draw on a null image.
  if (bild_.width() != std::max(1, w) || bild_.height() != std::max(1, height())) {
    bild_ = QImage(std::max(1, w), std::max(1, height()), QImage::Format_RGB32);
  }
}

void TZtBrowser::resizeEvent(QResizeEvent*) {
  // The resize below would otherwise enter this handler again.
  if (inResize_) return;
  const int h = modell_.SetHeight(height());
  if (h != height()) {
    inResize_ = true;
    resize(width(), h);
    inResize_ = false;
  }
  bar_->setPageStep(std::max(1, modell_.LargeChange()));
  UpdateScrollBar();
}

void TZtBrowser::mousePressEvent(QMouseEvent*) {
  // A click on an unfocused control only focuses it.
  if (!hasFocus()) {
    setFocus();
    return;
  }
  if (OnClick) OnClick();
}

void TZtBrowser::focusInEvent(QFocusEvent*) { modell_.Changed(); }
void TZtBrowser::focusOutEvent(QFocusEvent*) { modell_.Changed(); }

void TZtBrowser::paintEvent(QPaintEvent*) {
  // Must run before the painter opens, because it may replace bild_.
  UpdateScrollBar();
  const bool fokus = hasFocus() || bar_->hasFocus();
  const int ih = modell_.ItemHeight();
  {
    QPainter p(&bild_);
    p.fillRect(bild_.rect(), Qt::white);
    if (OnPaint) OnPaint(*this, p);
    auto pointer = [&](int row, QColor farbe, bool rahmen) {
      // With rows 20 high, row 2 gives t = 41, b = 58 and the tip at m = 49.
      const int t = row * ih + 1;
      const int b = (row + 1) * ih - 2;
      const int m = (t + b) / 2;
      p.setPen(farbe);
      p.setBrush(farbe);
      p.drawPolygon(QPolygon({QPoint(2, t), QPoint(7, m), QPoint(2, b)}));
      if (rahmen) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(2, t), QPoint(bild_.width() - 1, b)));
      }
    };
    const int r1 = modell_.Cursor1Row();
    const int r2 = modell_.Cursor2Row();
    // Cursors scrolled out of view are skipped. The second is drawn later and so lies on top in a
    // shared row.
    if (r1 >= 0 && r1 < modell_.RowsShown()) pointer(r1, fokus ? Cursor1Color : kOhneFokus, true);
    if (r2 >= 0 && r2 < modell_.RowsShown()) pointer(r2, fokus ? Cursor2Color : kOhneFokus, false);
    p.setPen(fokus ? Cursor1Color : kOhneFokus);
    p.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel past the size, hence the -1.
    p.drawRect(bild_.rect().adjusted(0, 0, -1, -1));
  }
  QPainter w(this);
  w.drawImage(0, 0, bild_);
}

}  // namespace kavro::teletext
