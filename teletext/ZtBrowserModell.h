#pragma once
// The rules of the page list browser, apart from its widget: equally high
// rows, the first and last visible item, two cursors (the current item and
// the other end of a selection), the scroll range, and when to repaint.
// Painting is switched off between BeginUpdate and EndUpdate; EndUpdate
// repaints once.
#include <functional>

namespace kavro::teletext {

class ZtBrowserModell {
 public:
  // Asked to repaint (the widget calls update()).
  std::function<void()> Neuzeichnen;

  int ItemHeight() const { return itemHeight_; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  int Cursor1Pos() const { return cursor1_; }
  int Cursor2Pos() const { return cursor2_; }
  int RowsShown() const { return rows_; }
  int TopItem() const { return top_; }
  int BottomItem() const { return top_ + rows_ - 1; }
  // Screen rows of the cursors (item - top item).
  int Cursor1Row() const { return cursor1_ - top_; }
  int Cursor2Row() const { return cursor2_ - top_; }
  bool PaintingEnabled() const { return painting_; }
  // The scroll bar is needed when items lie beyond the visible rows.
  bool ScrollBarVisible() const { return BottomItem() < max_ || top_ > min_; }
  // The large step of the scroll bar.
  int LargeChange() const { return rows_ - 1; }

  // Item height (values of 18 or less are ignored); returns the control
  // height to use (one row's height when fewer than one row fits).
  int SetItemHeight(int hoehe, int controlHoehe);
  // A new control height: the rows shown follow; returns the height to use.
  int SetHeight(int controlHoehe);
  void SetTopItem(int item);
  void SetBottomItem(int item);
  void SetMax(int wert);
  void SetMin(int wert);
  void SetPosition(int wert);
  void SetCursor1Pos(int item);
  void SetCursor2Pos(int item);
  // A property that only needs a repaint (colours).
  void Changed() { repaint(); }
  void BeginUpdate() { painting_ = false; }
  void EndUpdate();

 private:
  void repaint();
  bool nearVisible(int item) const { return item >= top_ - 1 && item <= BottomItem() + 1; }

  int itemHeight_ = 20;
  int min_ = 0;
  int max_ = 20;
  int position_ = 0;
  int cursor1_ = 0;
  int cursor2_ = 0;
  int rows_ = 10;
  int top_ = 0;
  bool painting_ = true;
};

}  // namespace kavro::teletext
