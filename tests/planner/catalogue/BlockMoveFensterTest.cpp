// The move box offscreen: filled from a block drag's header, placed under
// the cursor, never taking input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "planner/KatalogZiehen.h"
#include "planner/catalogue/VerschiebeBox.h"
#include "planner/catalogue/ui/TBlockMove.h"

namespace kavro::planner::catalogue::test {
namespace {

TEST(BlockMove, FolgtDemCursorUndNimmtKeineEingabe) {
  if (!QApplication::instance()) {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  ui::TBlockMove box;
  EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(box.windowType(), Qt::ToolTip);
  // Nothing dragged: it stays hidden.
  box.Platzieren({300, 200}, "10:00:00");
  EXPECT_FALSE(box.isVisible());

  KatalogZiehDaten d;
  d.BlockID = 12;
  d.Dauer = 2 * 90'000;
  d.Name = "Wetter";
  d.Farbe = 0x0000FF;  // red as 0x00BBGGRR
  d.SchriftFarbe = 0xFFFFFF;
  d.BoxBreite = 120;
  d.BoxHoehe = VerschiebeBoxHoehe(29, d.Dauer);
  box.Vorbereiten(d, VerschiebeBoxBestimmen(d, KatalogFarben{}));
  EXPECT_EQ(box.size(), QSize(120, 58));
  EXPECT_EQ(box.palette().color(QPalette::Window), QColor(255, 0, 0));
  box.Platzieren({300, 200}, "10:15:00");
  EXPECT_TRUE(box.isVisible());
  EXPECT_EQ(box.pos(), QPoint(240, 210));
  EXPECT_EQ(box.lblBLockMoveLabel->text(), "10:15:00 Wetter");
  // Shown with its text, the box keeps its size; the label fills it.
  EXPECT_EQ(box.size(), QSize(120, 58));
  EXPECT_EQ(box.lblBLockMoveLabel->geometry(), QRect(0, 0, 120, 58));

  // A short block in a narrow column: the text is cut, the box stays small.
  d.BoxBreite = 30;
  d.BoxHoehe = VerschiebeBoxHoehe(29, 250);
  box.Vorbereiten(d, VerschiebeBoxBestimmen(d, KatalogFarben{}));
  box.Platzieren({300, 200}, "10:15:00");
  EXPECT_EQ(box.size(), QSize(30, 15));
  EXPECT_EQ(box.pos(), QPoint(285, 210));
  EXPECT_EQ(box.BlockID, 12);
  EXPECT_EQ(box.Dauer, 180'000);
  // Half an hour at 29 pixels an hour is 14 pixels by the scale: 15.
  EXPECT_EQ(VerschiebeBoxHoehe(29, 45'000), 15);
  box.Beenden();
  EXPECT_FALSE(box.isVisible());
  EXPECT_TRUE(box.sName.empty());
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
