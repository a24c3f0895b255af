// The panel widths on resizing and the splitter rules of the catalogue window.
#include <gtest/gtest.h>

#include "planner/catalogue/KatalogLayout.h"

namespace kavro::planner::catalogue {
namespace {

struct LayoutFall {
  int client;
  bool datei;
  bool arbeitsplatz;
  PanelBreiten erwartet;
};

TEST(KatalogLayoutTest, PanelBreitenNachFenstergroesse) {
  const LayoutFall faelle[] = {
      // The workstation panel raises a 700-pixel client to 860; the thirds
      // would leave the block panel below its 350.
      {700, true, true, {860, 350, 255, 255}},
      {860, true, true, {860, 350, 255, 255}},
      {1200, true, true, {1200, 400, 400, 400}},
      {1000, true, true, {1000, 350, 317, 333}},
      // Block panel alone: the whole width, at least 350.
      {200, false, false, {350, 350, 0, 0}},
      {900, false, false, {900, 900, 0, 0}},
      // Block and file panel: a third for the block panel, the rest for the file panel.
      {900, true, false, {900, 350, 550, 0}},
      {1500, true, false, {1500, 500, 1000, 0}},
      // Block and workstation panel without the file panel.
      {700, false, true, {860, 574, 0, 286}},
  };
  for (const LayoutFall& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.client << " datei=" << f.datei << " arbeitsplatz=" << f.arbeitsplatz);
    const PanelBreiten b = KatalogLayout(f.client, f.datei, f.arbeitsplatz);
    EXPECT_EQ(b.Client, f.erwartet.Client);
    EXPECT_EQ(b.Block, f.erwartet.Block);
    EXPECT_EQ(b.Datei, f.erwartet.Datei);
    EXPECT_EQ(b.Arbeitsplatz, f.erwartet.Arbeitsplatz);
    EXPECT_EQ(b.Block + b.Datei + b.Arbeitsplatz, b.Client);
  }
}

TEST(KatalogLayoutTest, BlockSplitterSchnapptUnter350Zurueck) {
  EXPECT_EQ(BlockPanelNachSplitter(300, 8), 350);
  EXPECT_TRUE(BlockPanelSchnappt(300, 8));
  EXPECT_EQ(BlockPanelNachSplitter(342, 8), 342);
  EXPECT_FALSE(BlockPanelSchnappt(342, 8));  // 342 + 8 = 350: not below
  EXPECT_EQ(BlockPanelNachSplitter(342, 7), 350);
  EXPECT_EQ(BlockPanelNachSplitter(500, 8), 500);
}

TEST(KatalogLayoutTest, ArbeitsplatzSplitter) {
  // A file panel narrower than 255 hands its space to the workstation panel.
  EXPECT_EQ(ArbeitsplatzNachSplitter(1200, 400, 200, 300, 4, 0), 1200 - 255 - 400 - 8);
  // A workstation panel below 255 grows back to 255.
  EXPECT_EQ(ArbeitsplatzNachSplitter(1200, 400, 500, 200, 4, 0), 255);
  EXPECT_EQ(ArbeitsplatzNachSplitter(1200, 400, 500, 300, 4, 0), 300);
}

TEST(KatalogLayoutTest, NamensspalteNimmtDenRest) {
  // Block grid widths: 0, 23, name, 50, 80, 80, 40, 20, 20, 0 -> others 313.
  const std::vector<int> block{0, 23, 150, 50, 80, 80, 40, 20, 20, 0, 0};
  EXPECT_EQ(NameSpaltenBreite(600, block, 2), 600 - 313 - 20);
  EXPECT_EQ(NameSpaltenBreite(514, block, 2), 514 - 313 - 20);
  // 313 + 200 = 513 is not below 513: both scroll bars, the name keeps its width.
  EXPECT_EQ(NameSpaltenBreite(513, block, 2), -1);
  EXPECT_EQ(NameSpaltenBreite(300, block, 2), -1);
}

}  // namespace
}  // namespace kavro::planner::catalogue
