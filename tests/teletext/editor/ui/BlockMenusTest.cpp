#include "teletext/editor/ui/BlockMenus.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kavro::teletext::editor {
namespace {

TEST(BlockMenus, ShortMenuColourClickAndButtons) {
  TBlockMenuForm m(true, false, false, 0);
  m.FarbKlick(QPoint(4 * 24 + 2, 4 * 20 + 2));  // foreground yellow (column 4) on yellow: beep, stays
  EXPECT_TRUE(m.Ergebnis().Leer());
  m.FarbKlick(QPoint(4 * 24 + 2, 1 * 20 + 2));  // yellow on blue
  EXPECT_EQ(m.Ergebnis(), (BlockWahl{0x4300, 0x887F}));
  EXPECT_FALSE(m.findChild<QPushButton*>("RastBtn")->isEnabled());
  EXPECT_FALSE(m.findChild<QPushButton*>("UTBtn")->isEnabled());
  m.findChild<QPushButton*>("BlinkBtn")->click();
  EXPECT_EQ(m.Ergebnis(), (BlockWahl{2, 0xFFFD}));
}

TEST(BlockMenus, ShortMenuWithoutBlackHasSevenColumns) {
  TBlockMenuForm m(false, true, true, 1);
  EXPECT_EQ(m.FarbTabelle()->width(), 7 * 24);
  m.FarbKlick(QPoint(2, 2));  // first column is blue now, on black
  EXPECT_EQ(m.Ergebnis(), (BlockWahl{0x0400, 0x887F}));
  EXPECT_TRUE(m.findChild<QPushButton*>("RastBtn")->isEnabled());
}

TEST(BlockMenus, LongMenuStripSetsTheColoursAndChecksUseColor) {
  TBlockMenuLang m(false, false, false, 0x43);
  m.StreifenKlick(QPoint(2, 5));  // upper half, black: not allowed as foreground
  EXPECT_FALSE(m.findChild<QCheckBox*>("UseColor")->isChecked());
  m.StreifenKlick(QPoint(6 * 20 + 2, 5));   // red foreground
  m.StreifenKlick(QPoint(5 * 20 + 2, 30));  // magenta background
  EXPECT_TRUE(m.findChild<QCheckBox*>("UseColor")->isChecked());
  ASSERT_TRUE(m.Uebernehmen());
  EXPECT_EQ(LangErgebnis(m.Auswahl()), (BlockWahl{0x5100, 0x887F}));
}

}  // namespace
}  // namespace kavro::teletext::editor
