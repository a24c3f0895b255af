#include "teletext/ZtBrowserModell.h"

#include <gtest/gtest.h>

namespace kavro::teletext {
namespace {

struct Zaehler {
  ZtBrowserModell m;
  int paints = 0;
  Zaehler() { m.Neuzeichnen = [this] { ++paints; }; }
};

TEST(ZtBrowserModell, ItemHeightRules) {
  Zaehler z;
  EXPECT_EQ(z.m.SetItemHeight(18, 202), 202);
  EXPECT_EQ(z.m.ItemHeight(), 20);
  EXPECT_EQ(z.paints, 0);
  EXPECT_EQ(z.m.SetItemHeight(19, 202), 202);
  EXPECT_EQ(z.m.ItemHeight(), 19);
  EXPECT_EQ(z.m.RowsShown(), 10);
  EXPECT_EQ(z.m.LargeChange(), 9);
  EXPECT_EQ(z.paints, 1);
  // 30 pixels with rows of 40: one row, the control grows to 40.
  EXPECT_EQ(z.m.SetItemHeight(40, 30), 40);
  EXPECT_EQ(z.m.RowsShown(), 1);
  EXPECT_EQ(z.m.SetHeight(130), 130);
  EXPECT_EQ(z.m.RowsShown(), 3);
  EXPECT_EQ(z.m.BottomItem(), 2);
}

TEST(ZtBrowserModell, RangeAndCursors) {
  Zaehler z;
  z.m.SetMax(0);  // not above Min: unchanged, but repainted
  EXPECT_EQ(z.m.Max(), 20);
  EXPECT_EQ(z.paints, 1);
  z.m.SetMin(30);
  EXPECT_EQ(z.m.Min(), 0);
  z.m.SetPosition(25);  // outside the range: ignored, no repaint
  EXPECT_EQ(z.m.Position(), 0);
  EXPECT_EQ(z.paints, 2);
  EXPECT_TRUE(z.m.ScrollBarVisible());  // items 10..20 lie below
  z.m.SetTopItem(5);
  EXPECT_EQ(z.m.BottomItem(), 14);
  z.m.SetBottomItem(20);
  EXPECT_EQ(z.m.TopItem(), 11);
  const int vorher = z.paints;
  z.m.SetCursor1Pos(10);  // one above the top: repainted
  z.m.SetCursor2Pos(2);   // far outside: not
  EXPECT_EQ(z.paints, vorher + 1);
  EXPECT_EQ(z.m.Cursor1Row(), -1);
  z.m.SetMax(9);  // items 0..9 fill the ten rows
  z.m.SetTopItem(0);
  EXPECT_FALSE(z.m.ScrollBarVisible());
}

TEST(ZtBrowserModell, OnePaintPerUpdatePair) {
  Zaehler z;
  z.m.EndUpdate();  // not begun: nothing
  EXPECT_EQ(z.paints, 0);
  z.m.BeginUpdate();
  z.m.SetTopItem(3);
  z.m.SetMax(50);
  z.m.SetCursor1Pos(4);
  z.m.Changed();
  EXPECT_EQ(z.paints, 0);
  z.m.EndUpdate();
  EXPECT_EQ(z.paints, 1);
}

}  // namespace
}  // namespace kavro::teletext
