/*
 * Pins the readout of a page cell: a German description of its character and attributes, a hex
 * form of attribute word and character, and a position counted from 1. A cell is a plain value
 * here, so the checks need no setup and no order of calls.
 */
#include "teletext/editor/AbfrageModus.h"

#include <gtest/gtest.h>

namespace kavro::teletext::editor {
namespace {

TEST(AbfrageModus, CellTextAndCodes) {
  struct Fall {
    TafelZelle zelle;
    const char* text;
    const char* code;
  };
  const Fall faelle[] = {
      {{'A', 0x4300}, "Text Gelb auf Blau ", "4300:41"},
      {{194, 0x0700}, "Text (EOL) Wei\u00df auf Schwarz ", "0700:C2"},
      {{192, 0x0700}, "Text (FDH) Wei\u00df auf Schwarz ", "0700:C0"},
      {{193, 0x0700}, "Text (TSP) Wei\u00df auf Schwarz ", "0700:C1"},
      {{12, 0x0700}, "Text (STZ) Wei\u00df auf Schwarz ", "0700:0C"},
      {{0x7F, 0x0230}, "Grafik gerastert Gr\u00fcn auf Schwarz ", "0230:7F"},
      {{0x7F, 0x0210}, "Grafik Gr\u00fcn auf Schwarz ", "0210:7F"},
      {{'x', 0x0720}, "Text Wei\u00df auf Schwarz ", "0720:78"},  // separated without mosaic
      {{'B', 0x1607}, "Text Cyan auf Rot blink gro\u00df verdeckt ", "1607:42"},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(AbfrageText(f.zelle), f.text);
    EXPECT_EQ(AbfrageCode(f.zelle), f.code);
  }
  // The cell index counts from 0 along rows of 40, the readout from 1: 81 is 2 * 40 + 1, hence row
  // 3, column 2.
  EXPECT_EQ(AbfragePosition(0), "1:1");
  EXPECT_EQ(AbfragePosition(81), "3:2");
}

TEST(AbfrageModus, ColourPairMarksEqualColours) {
  EXPECT_EQ(FarbPaarText(3, 4, 140), "Gelb auf Blau");
  EXPECT_EQ(FarbPaarText(4, 4, 90), "Blau auf Blau !!?");
}

}  // namespace
}  // namespace kavro::teletext::editor
