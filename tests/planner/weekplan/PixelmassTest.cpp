#include "planner/weekplan/Pixelmass.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;

TEST(Pixelmass, TimesBecomeWholeMinutesOnTheHourScale)
{
  const struct {
    std::int64_t frames;
    std::int32_t zoom, pixel;
  } faelle[] = {
      {0, 1, 0},          {1499, 1, 0},        {3000, 1, 0},  // two minutes: 0.97 px
      {90000, 1, 29},     {900000, 1, 290},    {901500, 1, 290},
      {900000, 2, 580},   {2160000, 1, 696},   {2160000, 3, 2088},
  };
  for (const auto& f : faelle) EXPECT_EQ(ZeitInPixel(f.frames, f.zoom), f.pixel) << f.frames << " x" << f.zoom;
  EXPECT_EQ(ZeitTextInPixel("10:00:00:00", 1), 290);
  EXPECT_EQ(ZeitTextInPixel("10:00:xx:00", 1), 0);
  EXPECT_EQ(TagesHoehe(1), 706);
  EXPECT_EQ(TagesHoehe(2), 1402);
}

TEST(Pixelmass, MinuteUnderThePointer)
{
  // Zoom 1: an hour row is 28 pixels and its grid line 1; a day grid's top
  // row is 10 pixels above the time column's first row.
  const struct {
    bool zeitspalte;
    std::int32_t y, zoom, minute;
  } faelle[] = {
      {false, 10, 1, 0},           {false, 37, 1, 57},  // 27 of 28 pixels
      {false, 38, 1, 60},          // the grid line at the bottom of hour 0: 01:00
      {false, 10 + 5 * 29 + 14, 1, 5 * 60 + 30},
      {false, 5, 1, 0},            // in the top row
      {false, 10 + 24 * 29, 1, 1439},
      {true, 28, 1, 60},           {true, 57, 2, 60}, {true, 58 + 57, 2, 120},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(MinutenAnPosition(f.zeitspalte, f.y, f.zoom), f.minute) << f.y << (f.zeitspalte ? " time" : " grid");
  EXPECT_EQ(MinutenAnZeitspalte(28, 1), 60);
}
