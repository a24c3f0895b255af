// The weekday menu: single days, today only, the whole week.
#include "planner/weekplan/WochentagAnsicht.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;

namespace {
// Checks which of the eight columns the weekday menu shows and which it asks to have built. Spalte
// and NeuZuBauen count columns from 1, while the menu calls count days from 0 for Monday, so day 2
// is column 3.
std::string spalten(const WochentagAnsicht& a) {
  std::string s;
  for (int k = 1; k <= 8; ++k) s += a.Spalte(k) ? 'x' : '.';
  return s;
}
}  // namespace

TEST(WochentagAnsicht, HidingTodaysWeekdayHidesColumnEightUnlessTold) {
  WochentagAnsicht a;
  a.TagSichtbar(2, false, false, 2);  // today is Wednesday
  EXPECT_EQ(spalten(a), "xx.xxxx.");
  EXPECT_FALSE(a.Tick(2));
  a.TagSichtbar(2, true, false, 2);
  EXPECT_EQ(spalten(a), "xxxxxxxx");
  // Fetching the list also empties it, as the next call shows.
  EXPECT_EQ(a.NeuZuBauen(), std::vector<int>{3});
  EXPECT_TRUE(a.NeuZuBauen().empty());

  a.TagSichtbar(4, false, false, 2);  // another day leaves column 8 alone
  EXPECT_EQ(spalten(a), "xxxx.xxx");
  a.TagSichtbar(2, false, true, 2);
  EXPECT_EQ(spalten(a), "xx.x.xxx");
  // Column 8 counts as well: five weekdays plus that one.
  EXPECT_EQ(a.SichtbareSpalten(), 6);
  EXPECT_TRUE(a.NeuZuBauen().empty());  // hiding builds nothing
}

TEST(WochentagAnsicht, TodayOnlyAndTheWholeWeekAgain) {
  WochentagAnsicht a;
  a.TagSichtbar(6, false, false, 0);
  a.NurHeute(0);  // Monday
  EXPECT_EQ(spalten(a), "x.......");
  EXPECT_EQ(a.Ticks(), (std::array<bool, 7>{true, false, false, false, false, false, false}));
  EXPECT_EQ(a.SichtbareSpalten(), 1);
  a.NeuZuBauen();
  a.GanzeWoche(0);
  EXPECT_EQ(spalten(a), "xxxxxxxx");
  // Column 1 is listed although it was visible all along; column 8 is not.
  EXPECT_EQ(a.NeuZuBauen(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(AMenue(3), 3);
  EXPECT_EQ(AMenue(7), 0);
  EXPECT_EQ(AMenue(-1), 0);
}
