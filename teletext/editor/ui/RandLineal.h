#pragma once
// TRandLineal: the margin ruler above the page box. A click or a drag sets
// the current page's left margin to the column under the mouse; Left and
// Right step it (a beep at 0 and 16); any other key goes back to the page.
#include <QWidget>
#include <functional>

#include "teletext/editor/Editor.h"

namespace kavro::teletext::editor {

class TRandLineal : public QWidget {
  Q_OBJECT
 public:
  explicit TRandLineal(TEditor& editor, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 signals:
  void zurSeite();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  TEditor& ed_;
};

}  // namespace kavro::teletext::editor
