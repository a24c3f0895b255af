/*
 * Checks the window helpers that work on plain numbers, so no window or display is needed. Colours
 * are split into parts, a window position is pulled back onto a list of monitors, a grid's last
 * column is sized from the space left over, and a highlight frame is returned as a list of lines.
 * The expected values are worked out by hand from the inputs beside them.
 */
#include "common/FensterHelfer.h"

#include <gtest/gtest.h>

using namespace kavro::common;

TEST(FensterHelfer, ColourParts)
{
    // Red sits in the lowest byte and blue in the third, so 0x00336699 gives red 0x99 and blue
    // 0x33.
    const FarbRecord f = FarbeZerlegen(0x00336699);
    EXPECT_EQ(f.rot, 0x99);
    EXPECT_EQ(f.gruen, 0x66);
    EXPECT_EQ(f.blau, 0x33);
    EXPECT_EQ(f.wert, 0x00336699u);
    const FarbRecord g = FarbeAnpassen(f);
    EXPECT_EQ(g.wert, f.wert);
    EXPECT_EQ(g.rot, f.rot);
}

TEST(FensterHelfer, WindowStaysOnTheMonitors)
{
    const std::vector<Rechteck> einer = {{0, 0, 1920, 1080}};
    const std::vector<Rechteck> zwei = {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}};
    struct Fall { const std::vector<Rechteck>* monitore; int links; int oben; int linksNeu; int obenNeu; };
    // The window is 800 by 600. Too far right or down, it ends at the monitor's edge: 1920 - 800 =
    // 1120 and 1080 - 600 = 480. Too far left with two monitors, it stops at -1280, the left edge
    // of the second one.
    const Fall faelle[] = {
        {&einer, -5000, 100, 0, 100},    {&einer, 100, 100, 100, 100},    {&einer, 3000, 2000, 1120, 480},
        {&einer, 1920, 1080, 1920, 1080}, {&einer, 50, -20, 50, 0},        {&zwei, -1000, 10, -1000, 10},
        {&zwei, -5000, 10, -1280, 10},    {&zwei, 2500, 10, 1120, 10},
    };
    for (const auto& f : faelle) {
        int links = f.links;
        int oben = f.oben;
        FensterPositionPruefen(*f.monitore, 800, 600, links, oben);
        EXPECT_EQ(links, f.linksNeu) << f.links;
        EXPECT_EQ(oben, f.obenNeu) << f.oben;
    }
}

TEST(FensterHelfer, LastGridColumnTakesTheRest)
{
    GridMasse g;
    g.spaltenBreiten = {50, 100, 100, 80};
    g.zeilenHoehen = {20, 20, 20};
    g.festeSpalten = 1;
    g.ersteSichtbareSpalte = 1;
    g.linienBreite = 1;
    g.breite = 500;
    g.hoehe = 200;
    GridAnpassung a = GridSpaltenBerechnen(g);
    // The fixed column counts 50 without a grid line, the other two 100 + 1 each, which leaves 248
    // of 500. Three rows of 21 pixels fit in 200, so no scroll bar is due.
    EXPECT_EQ(a.letzteSpalteBreite, 500 - (50 + 101 + 101));
    EXPECT_EQ(a.rollbalken, Rollbalken::Keine);

    g.zeilenHoehen.assign(20, 20);  // 20 rows of 21 pixels do not fit in 200
    EXPECT_EQ(GridSpaltenBerechnen(g).rollbalken, Rollbalken::Senkrecht);

    g.breite = 200;  // the columns before the last need 253 pixels
    a = GridSpaltenBerechnen(g);
    // No room is left for the last column, and -1 reports that instead of a negative width.
    EXPECT_EQ(a.letzteSpalteBreite, -1);
    EXPECT_EQ(a.rollbalken, Rollbalken::Beide);

    g.breite = 500;
    g.ersteSichtbareSpalte = 3;  // scrolled to the last column: only the fixed one counts
    EXPECT_EQ(GridSpaltenBerechnen(g).letzteSpalteBreite, 450);
    g.linienBreite = 0;
    g.ersteSichtbareSpalte = 1;
    EXPECT_EQ(GridSpaltenBerechnen(g).letzteSpalteBreite, 500 - 250);
    EXPECT_EQ(GridSpaltenBerechnen(GridMasse{}).letzteSpalteBreite, -1);
}

TEST(FensterHelfer, HighlightFrameLines)
{
    const int w = 2;
    const auto linien = RahmenLinien(10, 20, 100, 40, w);
    int schwarz = 0;
    std::vector<RahmenLinie> striche;
    for (const auto& l : linien) {
        if (l.weiss)
            striche.push_back(l);
        else
            ++schwarz;
        EXPECT_GE(l.x1, 10);
        EXPECT_GE(l.y1, 20);
        EXPECT_LE(l.x2, 10 + 100);
        EXPECT_LE(l.y2, 20 + 40);
    }
    // Each pass draws four black sides, and there are w + 1 passes: 12 lines here.
    EXPECT_EQ(schwarz, 4 * (w + 1));
    // Along the top edge of the first pass: dashes at x = 15, 25, 35, ... (every w + 8), 4 pixels long.
    std::vector<int> oben;
    for (const auto& s : striche) {
        if (s.y1 == 20 && s.y2 == 20)
            oben.push_back(s.x1);
        // Both ends belong to the dash, so a difference of 3 means 4 pixels. One of the two terms
        // is 0, as a dash is either level or upright.
        EXPECT_EQ((s.x2 - s.x1) + (s.y2 - s.y1), 3);
    }
    ASSERT_GE(oben.size(), 2u);
    EXPECT_EQ(oben[0], 15);
    EXPECT_EQ(oben[1], 25);
    EXPECT_LE(oben.size(), 100u / 8);
    EXPECT_LE(oben.back() + 3, 10 + 100 - w);
    EXPECT_TRUE(RahmenLinien(0, 0, 4, 4, 0).size() == 4);  // too small for dashes
}
