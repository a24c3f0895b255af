#include "teletext/ui/ZtBrowser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

namespace kavro::teletext {
namespace {

TEST(ZtBrowser, GrowsToOneRowAndPaintsOncePerUpdate) {
  TZtBrowser b;
  int paints = 0;
  b.OnPaint = [&](TZtBrowser&, QPainter& p) {
    ++paints;
    p.fillRect(QRect(10, 0, 20, 20), Qt::blue);
  };
  b.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
  QCoreApplication::processEvents();
  paints = 0;

  b.Modell().BeginUpdate();
  b.Modell().SetMax(100);
  b.Modell().SetTopItem(2);
  b.Modell().SetCursor1Pos(3);
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 0);
  b.Modell().EndUpdate();
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(b.ScrollBar()->isVisible());

  // Too low for one row: the control takes one row's height.
  b.resize(62, 10);
  EXPECT_EQ(b.height(), 20);
  b.SetItemHeight(40);
  EXPECT_EQ(b.height(), 40);
  EXPECT_EQ(b.Modell().RowsShown(), 1);

  // The cursor row is framed in the cursor colour while focused.
  b.resize(62, 200);
  b.SetItemHeight(20);
  b.Modell().SetTopItem(0);
  b.Modell().SetCursor1Pos(1);
  b.setFocus();
  QCoreApplication::processEvents();
  b.repaint();
  const QImage& bild = b.GetBitmapCanvas();
  EXPECT_EQ(bild.pixel(bild.width() - 1, 21 + 5), QColor(Qt::black).rgb());
  EXPECT_EQ(bild.pixel(4, 20 + 10), QColor(Qt::black).rgb());  // the pointer

  // A press on the scroll bar focuses the browser first.
  b.Modell().SetMax(100);
  b.UpdateScrollBar();
  b.clearFocus();
  QWidget anderes;
  anderes.show();
  anderes.setFocus();
  QTest::mouseClick(b.ScrollBar(), Qt::LeftButton, {}, QPoint(b.ScrollBarWidth() / 2, b.height() - 5));
  EXPECT_TRUE(b.hasFocus());
}

}  // namespace
}  // namespace kavro::teletext
