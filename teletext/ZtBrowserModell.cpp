/*
 * Keeps the scroll range, cursors and visible rows of the list and asks for a repaint through
 * Neuzeichnen. Setters store their values even while painting is off, as only repaint() looks at
 * that switch. BeginUpdate does not nest: the first EndUpdate turns painting on again.
 */
#include "teletext/ZtBrowserModell.h"

#include <algorithm>

namespace kavro::teletext {

void ZtBrowserModell::repaint() {
  if (painting_ && Neuzeichnen) Neuzeichnen();
}

int ZtBrowserModell::SetItemHeight(int hoehe, int controlHoehe) {
  if (hoehe <= 18) return controlHoehe;
  itemHeight_ = hoehe;
  // Needs the new item height, because SetHeight divides by it.
  const int h = SetHeight(controlHoehe);
  repaint();
  return h;
}

int ZtBrowserModell::SetHeight(int controlHoehe) {
  rows_ = controlHoehe / itemHeight_;
  if (rows_ == 0) {
    rows_ = 1;
    return itemHeight_;
  }
  return controlHoehe;
}

void ZtBrowserModell::SetTopItem(int item) {
  top_ = item;
  repaint();
}

void ZtBrowserModell::SetBottomItem(int item) {
  // The inverse of BottomItem: item 14 at the bottom of 10 rows puts item 5 on top.
  top_ = item - rows_ + 1;
  repaint();
}

void ZtBrowserModell::SetMax(int wert) {
  if (wert > min_) {
    max_ = wert;
    position_ = std::min(position_, max_);
  }
  repaint();
}

void ZtBrowserModell::SetMin(int wert) {
  if (wert < max_) {
    min_ = wert;
    position_ = std::max(position_, min_);
  }
  repaint();
}

void ZtBrowserModell::SetPosition(int wert) {
  // A value out of range is ignored, not clamped.
  if (wert < min_ || wert > max_) return;
  position_ = wert;
  repaint();
}

void ZtBrowserModell::SetCursor1Pos(int item) {
  cursor1_ = item;
  if (nearVisible(item)) repaint();
}

void ZtBrowserModell::SetCursor2Pos(int item) {
  cursor2_ = item;
  if (nearVisible(item)) repaint();
}

void ZtBrowserModell::EndUpdate() {
  if (painting_) return;
  painting_ = true;
  repaint();
}

}  // namespace kavro::teletext
