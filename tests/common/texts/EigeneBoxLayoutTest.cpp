/*
 * Checks the geometry of the own message box as plain arithmetic. Each test fills an
 * EigeneBoxMasse with measured text, picture and caption sizes, passes it to EigeneBoxAnordnen and
 * compares the rectangles it returns. No window is opened here, so the numbers do not depend on
 * fonts or a screen.
 */
#include "common/texts/EigeneBoxLayout.h"

#include <gtest/gtest.h>

using namespace kavro::texts;

namespace {

TEST(EigeneBoxLayout, OneLineTextGivesTheFixedHeight)
{
    // Both captions are narrower than the button minimum of 100, and the text of 150 needs less
    // than the button row, so the row sets the width: 260.
    EigeneBoxMasse m;
    m.tastenTextBreiten = {20, 30};
    m.textBreite = 150;
    m.textHoehe = 13;
    m.checkSichtbar = true;
    EigeneBoxLage l = EigeneBoxAnordnen(m);
    EXPECT_EQ(l.hoehe, 151);
    EXPECT_EQ(l.check.y, 40);
    // Two buttons of at least 100 with 20 before, between and after.
    EXPECT_EQ(l.breite, 100 + 100 + 20 * 2 + 20);
    ASSERT_EQ(l.tasten.size(), 2u);
    EXPECT_EQ(l.tasten[0].x, 20);
    // 140 is the left margin of 20, the first button of 100 and the gap of 20.
    EXPECT_EQ(l.tasten[1].x, 140);
    EXPECT_EQ(l.tasten[0].breite, 100);
    EXPECT_EQ(l.tasten[0].unten(), l.hoehe - 10);
    EXPECT_EQ(l.check.breite, l.breite - 2 * l.check.x);
    EXPECT_EQ(l.bild.rechts(), l.breite - 20);
}

// The whole caption shows in the title bar: a long caption widens the box
// past what its text and buttons need, a short one does not.
TEST(EigeneBoxLayout, TheTitleBarCaptionWidensTheBox)
{
    EXPECT_EQ(TitelMindestBreite(0), 0);
    EigeneBoxMasse m;
    m.tastenTextBreiten = {20};
    m.textBreite = 100;
    m.textHoehe = 13;
    // titelBreite is still unset here, so this is the width that text and button need alone, the
    // baseline for both caption cases.
    const int ohneTitel = EigeneBoxAnordnen(m).breite;
    m.titelBreite = 20;
    EXPECT_EQ(EigeneBoxAnordnen(m).breite, ohneTitel);
    m.titelBreite = 400;
    const EigeneBoxLage l = EigeneBoxAnordnen(m);
    EXPECT_EQ(l.breite, TitelMindestBreite(400));
    EXPECT_GT(l.breite, 400);
    EXPECT_EQ(l.bild.rechts(), l.breite - 20);
}

TEST(EigeneBoxLayout, LongCaptionWidensItsButton)
{
    EigeneBoxMasse m;
    m.tastenTextBreiten = {150};
    m.textHoehe = 13;
    EigeneBoxLage l = EigeneBoxAnordnen(m);
    ASSERT_EQ(l.tasten.size(), 1u);
    // The caption of 150 gets 20 more for its padding, which exceeds the minimum of 100.
    EXPECT_EQ(l.tasten[0].breite, 170);
}

TEST(EigeneBoxLayout, TallTextMovesTheCheckBoxesDown)
{
    EigeneBoxMasse m;
    m.tastenTextBreiten = {10};
    m.textHoehe = 60;
    m.checkHoehe = 17;
    m.checkSichtbar = true;
    EigeneBoxLage l = EigeneBoxAnordnen(m);
    // With a text height of 60 the check box no longer sits at the fixed 40 of the one-line case
    // but 10 below the text.
    EXPECT_EQ(l.check.y, l.text.unten() + 10);
    EXPECT_EQ(l.hoehe, l.check.unten() + 70);
    m.check2Sichtbar = true;
    // The second check box follows the first without a gap, and the 70 below now counts from the
    // second one.
    l = EigeneBoxAnordnen(m);
    EXPECT_EQ(l.check2.y, l.check.unten());
    EXPECT_EQ(l.hoehe, l.check2.unten() + 70);
}

TEST(EigeneBoxLayout, WideTextSpreadsTheButtonsEvenly)
{
    EigeneBoxMasse m;
    m.tastenTextBreiten = {10, 10};
    m.textBreite = 400;
    m.textHoehe = 13;
    m.bildBreite = 32;
    EigeneBoxLage l = EigeneBoxAnordnen(m);
    EXPECT_EQ(l.breite, 400 + 32 + 60);
    // The box is 492 wide; less two buttons of 100 that leaves 292, and integer division by three
    // gives gaps of 97. The buttons then start at 97 and 294.
    int abstand = (l.breite - 200) / 3;
    ASSERT_EQ(l.tasten.size(), 2u);
    EXPECT_EQ(l.tasten[0].x, abstand);
    EXPECT_EQ(l.tasten[1].x, abstand + 100 + abstand);
}

}  // namespace
