/*
 * Checks how group boxes wrap: the same three boxes are laid out at three parent widths, and each
 * position and the needed height are compared.
 */
#include "planner/weekplan/Gruppenboxen.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;

TEST(Gruppenboxen, BoxesFlowIntoNewLinesAtTheParentsEdge)
{
    // Boxes of 110, 210 and 60 pixels (widest child + 10).
    const std::vector<BoxMass> boxen = {{40, {50, 100}}, {60, {200}}, {30, {20, 50}}};
    // At width 200 the second box would end at 115 + 210 = 325, so it moves to x 5, y 40 + 5 = 45.
    const struct
    {
        int breite;
        std::vector<Rechteck> platz;
        int hoehe;
    } faelle[] = {
        {1000, {{0, 0, 110, 40}, {115, 0, 210, 60}, {330, 0, 60, 30}}, 65},
        {330, {{0, 0, 110, 40}, {115, 0, 210, 60}, {5, 65, 60, 30}}, 100},
        {200, {{0, 0, 110, 40}, {5, 45, 210, 60}, {5, 110, 60, 30}}, 145},
    };
    for (const auto& f : faelle) {
        const BoxenLage lage = GruppenboxenAnordnen(boxen, f.breite);
        EXPECT_EQ(lage.platz, f.platz) << f.breite;
        EXPECT_EQ(lage.benoetigteHoehe, f.hoehe) << f.breite;
    }
    EXPECT_EQ(GruppenboxenAnordnen({}, 100).benoetigteHoehe, 0);
}
