#pragma once
// TZtBrowser: the page list of the editor's overview window. Equally high
// rows drawn by the owner (the `OnPaint` callback draws into the off-screen
// image), two cursors (a framed row with a pointer, and a pointer), its own
// vertical scroll bar, and a frame whose colour shows the focus. The rules
// live in ZtBrowserModell.
#include <QColor>
#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <functional>

#include "teletext/ZtBrowserModell.h"

namespace kavro::teletext {

class TZtBrowser : public QWidget {
  Q_OBJECT
 public:
  explicit TZtBrowser(QWidget* parent = nullptr);

  ZtBrowserModell& Modell() { return modell_; }
  QScrollBar* ScrollBar() const { return bar_; }

  QColor Cursor1Color = Qt::black;
  QColor Cursor2Color = Qt::red;
  QColor SelectColor = QColor(0, 0, 128);  // drawn by the owner

  void SetItemHeight(int hoehe);
  void SetScrollBarWidth(int breite);
  int ScrollBarWidth() const { return barBreite_; }
  void SetColors(QColor c1, QColor c2, QColor select);
  void UpdateScrollBar();
  // The image the owner draws the rows into.
  QImage& GetBitmapCanvas() { return bild_; }

  // Draws the item rows into the image (the owner's drawing).
  std::function<void(TZtBrowser&, QPainter&)> OnPaint;
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  ZtBrowserModell modell_;
  QScrollBar* bar_ = nullptr;
  QImage bild_;
  int barBreite_ = 20;
  bool inResize_ = false;
};

}  // namespace kavro::teletext
