// The zoom box, the zoom pictures, the scroll bar and the mouse wheel.
#include "planner/weekplan/PlanZoom.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kavro::planner::weekplan;

TEST(PlanZoom, TypedZoomAndZoomPictures) {
  struct Fall {
    const char* text;
    std::int32_t aktuell, zoom, plus, minus;
  };
  const std::vector<Fall> faelle = {
      {"0", 5, 1, 1, 1},        {"1", 5, 1, 2, 1},      {"8", 3, 8, 9, 7},   {"abc", 5, 5, 6, 4},
      {"", 4, 4, 5, 3},         {" 12 ", 1, 12, 13, 11}, {"-3", 7, 1, 1, 1}, {"3x", 2, 2, 3, 1},
      {"99999999999", 6, 6, 7, 5},  {"30000", 2, kZoomGrenze, kZoomGrenze, kZoomGrenze},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(ZoomAusText(f.text, f.aktuell), f.zoom);
    EXPECT_EQ(ZoomSchritt(f.text, 1, f.aktuell), f.plus);
    EXPECT_EQ(ZoomSchritt(f.text, -1, f.aktuell), f.minus);
  }
}

TEST(PlanZoom, ScrollStepAndRange) {
  for (auto [zoom, schritt] : std::vector<std::pair<int, int>>{{1, 24}, {2, 12}, {3, 12}, {5, 24}, {10, 60}, {20, 120}})
    EXPECT_EQ(KleineAenderung(zoom), schritt) << zoom;

  const ScrollBereich gross = ScrollBerechnen(24 * 29 * 3 + 25, 500, 60, 560, 3);
  EXPECT_TRUE(gross.Sichtbar);
  EXPECT_EQ(gross.Maximum, 24 * 29 * 3 + 25 + 60 - 560);
  EXPECT_EQ(gross.Schritt, 12);
  EXPECT_EQ(ScrollBegrenzen(-5, gross), 0);
  EXPECT_EQ(ScrollBegrenzen(99999, gross), gross.Maximum);

  const ScrollBereich klein = ScrollBerechnen(400, 500, 60, 560, 1);
  EXPECT_FALSE(klein.Sichtbar);
  EXPECT_EQ(ScrollBegrenzen(300, klein), 0);
}

TEST(PlanZoom, CtrlWheelUpZoomsAndScrollsDownOnlyZoomsOut) {
  const RadWirkung hoch = RadUeberGrid(true, true, 10);
  EXPECT_EQ(hoch.Zoom, 1);
  EXPECT_EQ(hoch.Scroll, -60);
  const RadWirkung runter = RadUeberGrid(false, true, 10);
  EXPECT_EQ(runter.Zoom, -1);
  EXPECT_EQ(runter.Scroll, 0);
  const RadWirkung einfach = RadUeberGrid(false, false, 1);
  EXPECT_EQ(einfach.Zoom, 0);
  EXPECT_EQ(einfach.Scroll, 24);
  EXPECT_EQ(RadUeberGrid(true, false, 1).Zoom, 0);
}

TEST(PlanZoom, AnchorKeepsSelectionOrScaledPositionOrNow) {
  const std::int32_t std6 = 6 * 90000;
  // The earliest selected start, at the new zoom: 6:00 at zoom 2 = 6 x 58.
  EXPECT_EQ(ZoomAnker({std6 * 2, std6}, 40, 1, 2, 0), 6 * 58);
  // Selections beyond a day count as the day's end.
  EXPECT_EQ(ZoomAnker({9 * 2160000}, 40, 1, 1, 0), 24 * 29);
  // No selection: the scroll position scaled.
  EXPECT_EQ(ZoomAnker({}, 300, 3, 6, 0), 600);
  // At the top: the current time.
  EXPECT_EQ(ZoomAnker({}, 0, 3, 1, std6), 6 * 29);
  EXPECT_EQ(MitteScroll(1000, 400), 800);
}

#include "planner/weekplan/TagesKopfLage.h"

TEST(TagesKopfLage, TodayFirstSeparatorAfterSundayColumnEightLast) {
  const std::array<bool, 8> alle{true, true, true, true, true, true, true, true};
  // Wednesday: We Th Fr Sa Su | Mo Tu [We+7]
  const KopfLage mi = KoepfeAnordnen(40, 100, alle, 2);
  EXPECT_EQ(mi.Links, (std::array<std::int32_t, 8>{561, 661, 40, 140, 240, 340, 440, 761}));
  EXPECT_EQ(mi.StrichLinks, 540);
  EXPECT_EQ(mi.Rechts, 861);
  // Monday: no wrap, the separator stands before column 8.
  const KopfLage mo = KoepfeAnordnen(40, 100, alle, 0);
  EXPECT_EQ(mo.StrichLinks, 740);
  EXPECT_EQ(mo.Links[7], 761);
  // Sunday hidden: the separator follows Saturday; hidden columns get -1.
  std::array<bool, 8> ohneSo = alle;
  ohneSo[6] = ohneSo[7] = false;
  const KopfLage sa = KoepfeAnordnen(40, 100, ohneSo, 2);
  EXPECT_EQ(sa.StrichLinks, 440);
  EXPECT_EQ(sa.Links[6], -1);
  EXPECT_EQ(sa.Links[7], -1);
  EXPECT_EQ(sa.Links[0], 461);
  // Nothing shown: no separator.
  EXPECT_EQ(KoepfeAnordnen(40, 100, {}, 3).StrichLinks, -1);

  EXPECT_EQ(Spaltenbreite(861, 40, 8, false, 16), 100);
  EXPECT_EQ(Spaltenbreite(877, 40, 8, true, 16), 99);
  EXPECT_EQ(Spaltenbreite(10, 40, 8, false, 16), 1);
  EXPECT_EQ(Spaltenbreite(500, 40, 0, false, 16), 439);
}
