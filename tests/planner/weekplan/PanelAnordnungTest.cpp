/*
 * Checks how the visible views share the view area: side by side in a top row, the transfer view
 * beneath them, with 6-pixel splitters between neighbours. The layout tests start from a list with
 * every view hidden, make some visible, give them stored widths and compare the rectangles that
 * PanelsAnordnen returns. A layout also names the widths to store, and a released splitter yields
 * new ones; two tests write such widths back into the list and lay out again, as the stored values
 * steer the next layout. The last test checks on its own when the clock has room for the date.
 */
#include "planner/weekplan/PanelAnordnung.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;

namespace {

// The six views, all hidden; widths 0 (defaults).
std::vector<PanelEingang> liste()
{
    std::vector<PanelEingang> e;
    // The position in the list must equal the view's constant, because the tests reach an entry
    // with e[PanelBlock] and the like. Only the transfer view gets row 1; the others share row 0.
    for (int i = 0; i < PanelAnzahl; ++i)
        e.push_back({kPanelNamen[static_cast<std::size_t>(i)], i == PanelUebertragung ? 1 : 0, false, 0});
    return e;
}

// Fetches a view's rectangle and fails the test if the view got none. It uses EXPECT because
// ASSERT cannot be used in a function that returns a value; the default rectangle lets the
// caller's comparisons go on without reading an empty optional.
Rechteck platz(const PanelLage& l, int i)
{
    EXPECT_TRUE(l.platz[static_cast<std::size_t>(i)].has_value()) << i;
    return l.platz[static_cast<std::size_t>(i)].value_or(Rechteck{});
}

}  // namespace

TEST(PanelAnordnung, ThePlanAloneFillsTheAreaWhateverItsStoredWidth)
{
    for (const int gespeichert : {0, 300, 5000}) {
        auto e = liste();
        e[PanelSendePlan].sichtbar = true;
        e[PanelSendePlan].gespeicherteBreite = gespeichert;
        const PanelLage l = PanelsAnordnen(e, 1000, 600, 150, true);
        EXPECT_EQ(platz(l, PanelSendePlan), (Rechteck{0, 0, 1000, 600})) << gespeichert;
        EXPECT_TRUE(l.splitter.empty());
        EXPECT_FALSE(l.platz[PanelBlock].has_value());
        // The width to store is the one laid out, so 0, 300 and 5000 are all replaced by 1000.
        // Stopping here on a wrong size keeps the index below valid.
        ASSERT_EQ(l.zuSchreiben.size(), 1u);
        EXPECT_EQ(l.zuSchreiben[0], (std::pair<std::string, int>{"PanelSendePlan", 1000}));
    }
}

TEST(PanelAnordnung, TransferUnderTheTopRowIsLimitedAndGetsASplitter)
{
    const struct
    {
        // Stored height and the height expected from it in an area 600 high: 150 fits and stays,
        // 500 is cut to 400, and 0 stays 0 instead of falling back to a default.
        int gespeichert, hoehe;
    } faelle[] = {{150, 150}, {500, 400}, {0, 0}};
    for (const auto& f : faelle) {
        auto e = liste();
        e[PanelSendePlan].sichtbar = true;
        e[PanelUebertragung].sichtbar = true;
        const PanelLage l = PanelsAnordnen(e, 1000, 600, f.gespeichert, true);
        const Rechteck transfer = platz(l, PanelUebertragung);
        EXPECT_EQ(transfer, (Rechteck{0, 600 - f.hoehe, 1000, f.hoehe})) << f.gespeichert;
        ASSERT_EQ(l.splitter.size(), 1u);
        EXPECT_FALSE(l.splitter[0].senkrecht);
        // The splitter takes its 6 pixels from the top row, not from the transfer view. With a
        // height of 150 the transfer view starts at 450, the splitter at 444, and the plan ends at
        // 444.
        EXPECT_EQ(l.splitter[0].platz, (Rechteck{0, transfer.y - 6, 1000, 6}));
        EXPECT_EQ(platz(l, PanelSendePlan).unten(), transfer.y - 6);
    }
    // Alone, the transfer view takes the whole area.
    auto e = liste();
    e[PanelUebertragung].sichtbar = true;
    const PanelLage l = PanelsAnordnen(e, 1000, 600, 150, false);
    EXPECT_EQ(platz(l, PanelUebertragung), (Rechteck{0, 0, 1000, 600}));
    EXPECT_TRUE(l.splitter.empty());
}

TEST(PanelAnordnung, TooWideViewsShrinkInProportionAndTheLastStretches)
{
    auto e = liste();
    for (int i : {PanelBlock, PanelSendePlan, PanelSendeStatus})
        e[static_cast<std::size_t>(i)].sichtbar = true;
    e[PanelBlock].gespeicherteBreite = 600;
    e[PanelSendePlan].gespeicherteBreite = 900;
    e[PanelSendeStatus].gespeicherteBreite = 300;
    // 600 + 6 + 900 + 6 + 300 = 1812 in 1000: an excess of 812.
    const PanelLage l = PanelsAnordnen(e, 1000, 500, 150, true);
    const Rechteck block = platz(l, PanelBlock), plan = platz(l, PanelSendePlan), status = platz(l, PanelSendeStatus);
    // Each view gives up its share of the excess, and the cast drops the fraction of that share:
    // 600 loses 268 and becomes 332, 900 loses 403 and becomes 497.
    EXPECT_EQ(block.breite, 600 - static_cast<int>(600.0 / 1812 * 812));
    EXPECT_EQ(plan.breite, 900 - static_cast<int>(900.0 / 1812 * 812));
    EXPECT_EQ(block.x, 0);
    EXPECT_EQ(plan.x, block.rechts() + 6);
    EXPECT_EQ(status.x, plan.rechts() + 6);
    // The last view takes what is left, which absorbs the rounding and the splitters' part of the
    // excess: it starts at 332 + 6 + 497 + 6 = 841 and is 159 wide.
    EXPECT_EQ(status.rechts(), 1000);
    ASSERT_EQ(l.splitter.size(), 2u);
    EXPECT_EQ(l.splitter[0].platz, (Rechteck{block.rechts(), 0, 6, 500}));
    EXPECT_EQ(l.splitter[1].platz, (Rechteck{plan.rechts(), 0, 6, 500}));
    // The predecessor is the visible view directly to the left, and -1 marks the first one.
    EXPECT_EQ(l.vorgaenger[PanelSendeStatus], PanelSendePlan);
    EXPECT_EQ(l.vorgaenger[PanelSendePlan], PanelBlock);
    EXPECT_EQ(l.vorgaenger[PanelBlock], -1);
    // The status view's width is not kept; the others are.
    ASSERT_EQ(l.zuSchreiben.size(), 2u);
    EXPECT_EQ(l.zuSchreiben[0].second, block.breite);
    EXPECT_EQ(l.zuSchreiben[1].second, plan.breite);
}

TEST(PanelAnordnung, NarrowViewsKeepTheirWidthsAndDefaults)
{
    auto e = liste();
    e[PanelArbeitsplatz].sichtbar = true;
    e[PanelSendeStatus].sichtbar = true;
    e[PanelSendePlan].sichtbar = true;
    e[PanelSendePlan].gespeicherteBreite = 500;
    const PanelLage l = PanelsAnordnen(e, 2000, 700, 150, true);
    // Nothing has to shrink here: the first view has no stored width and gets its default of 376,
    // the plan starts after the splitter at 382 and ends at 882, and the status view stretches
    // from 888 to the right edge.
    EXPECT_EQ(platz(l, PanelArbeitsplatz), (Rechteck{0, 0, 376, 700}));
    EXPECT_EQ(platz(l, PanelSendePlan), (Rechteck{382, 0, 500, 700}));
    EXPECT_EQ(platz(l, PanelSendeStatus), (Rechteck{888, 0, 2000 - 888, 700}));
}

TEST(PanelAnordnung, DraggedSplittersGiveTheWidthsAndHeightToStore)
{
    auto e = liste();
    e[PanelBlock].sichtbar = e[PanelSendePlan].sichtbar = e[PanelUebertragung].sichtbar = true;
    e[PanelBlock].gespeicherteBreite = 400;
    const PanelLage l = PanelsAnordnen(e, 1300, 700, 150, true);
    ASSERT_EQ(l.splitter.size(), 2u);
    // The order of the two splitters in the list is left open, so they are told apart by
    // direction.
    const Splitter senkrecht = l.splitter[0].senkrecht ? l.splitter[0] : l.splitter[1];
    const Splitter waagrecht = l.splitter[0].senkrecht ? l.splitter[1] : l.splitter[0];
    const SplitterErgebnis r = SplitterLoslassen(l, e, senkrecht, 40);
    ASSERT_EQ(r.breiten.size(), 2u);
    // The view right of the splitter comes first, then the left one. The plan had stretched to
    // 1300 - 406 = 894, so moving the splitter by 40 leaves it 854 while the block view grows from
    // 400 to 440.
    EXPECT_EQ(r.breiten[0], (std::pair<std::string, int>{"PanelSendePlan", 1300 - 406 - 40}));
    EXPECT_EQ(r.breiten[1], (std::pair<std::string, int>{"PanelKatalogBlock", 440}));
    EXPECT_FALSE(r.transferHoehe);

    // Laid out again with the stored widths, both moved by 40.
    e[PanelBlock].gespeicherteBreite = r.breiten[1].second;
    e[PanelSendePlan].gespeicherteBreite = r.breiten[0].second;
    const PanelLage neu = PanelsAnordnen(e, 1300, 700, 150, true);
    // The stored widths fill the area exactly, 440 + 6 + 854 = 1300, so the second layout neither
    // shrinks nor stretches them.
    EXPECT_EQ(platz(neu, PanelBlock).breite, platz(l, PanelBlock).breite + 40);
    EXPECT_EQ(platz(neu, PanelSendePlan).breite, platz(l, PanelSendePlan).breite - 40);

    const SplitterErgebnis h = SplitterLoslassen(l, e, waagrecht, -30);
    EXPECT_TRUE(h.breiten.empty());
    // A negative distance moves the splitter up and makes the transfer view taller: 150 + 30 =
    // 180.
    EXPECT_EQ(h.transferHoehe, 180);
}

// The five top-row views of "Individuell" in the view area of a 1280-pixel
// wide window: none gets less than its narrowest width, and the view that
// was hidden (F12 off) comes back at least that wide, although the views
// left beside it stored the widths they stretched to meanwhile.
TEST(PanelAnordnung, NoViewGetsLessThanItsNarrowestWidth)
{
    const int W = 1212;
    const int mindest[] = {250, 150, 180, 420, 150};
    auto e = liste();
    for (int i = 0; i < PanelUebertragung; ++i) {
        e[static_cast<std::size_t>(i)].sichtbar = true;
        e[static_cast<std::size_t>(i)].mindestBreite = mindest[i];
    }
    e[PanelUebertragung].sichtbar = true;

    // Reads the visible views from e as it stands at the call, so e must still match the layout
    // passed in. Going from left to right it checks that no view overlaps the one before and that
    // the last ends at the area's edge.
    const auto pruefen = [&](const PanelLage& l, const char* was) {
        SCOPED_TRACE(was);
        int rechts = 0;
        for (int i = 0; i < PanelUebertragung; ++i) {
            if (!e[static_cast<std::size_t>(i)].sichtbar)
                continue;
            const Rechteck r = platz(l, i);
            EXPECT_GE(r.breite, mindest[i]) << i;
            EXPECT_GE(r.x, rechts) << i;
            rechts = r.rechts();
        }
        EXPECT_EQ(rechts, W);
        EXPECT_EQ(l.breite, W);
    };
    // Plays the part of the settings: widths are matched by name and kept for the next layout,
    // while views not named keep their old value.
    const auto speichern = [&e](const PanelLage& l) {
        for (const auto& [name, breite] : l.zuSchreiben)
            for (PanelEingang& p : e)
                if (p.name == name)
                    p.gespeicherteBreite = breite;
    };
    // The defaults (376 x 3 + 800 + 150 + 4 splitters = 2102) shrink.
    const PanelLage erst = PanelsAnordnen(e, W, 650, 150, true);
    pruefen(erst, "defaults");
    EXPECT_EQ(platz(erst, PanelSendeStatus).breite, 150);
    speichern(erst);

    // F12 off: the plan stretches to the right edge and stores that width.
    e[PanelSendeStatus].sichtbar = false;
    const PanelLage ohne = PanelsAnordnen(e, W, 650, 150, true);
    pruefen(ohne, "status hidden");
    speichern(ohne);
    // Makes sure the case is real: only if the plan stored a larger width while stretched is there
    // an excess when the status view returns.
    ASSERT_GT(e[PanelSendePlan].gespeicherteBreite, platz(erst, PanelSendePlan).breite);

    // F12 on: without its narrowest width the status view came back at
    // 150 - 150 / (1212 + 156) x 156 = 133 pixels.
    e[PanelSendeStatus].sichtbar = true;
    const PanelLage wieder = PanelsAnordnen(e, W, 650, 150, true);
    pruefen(wieder, "status shown again");
    EXPECT_EQ(platz(wieder, PanelSendeStatus).breite, 150);
    // The counter-check on a copy: with the same stored widths but no narrowest width, the status
    // view does fall below 150, so it is that limit which holds it above.
    auto ohneMindest = e;
    ohneMindest[PanelSendeStatus].mindestBreite = 0;
    EXPECT_LT(platz(PanelsAnordnen(ohneMindest, W, 650, 150, true), PanelSendeStatus).breite, 150);

    // A width stored below the narrowest one (a splitter dragged far) is raised.
    e[PanelBlock].gespeicherteBreite = 40;
    pruefen(PanelsAnordnen(e, W, 650, 150, true), "stored too narrow");
}

TEST(PanelAnordnung, WhenTheNarrowestWidthsDoNotFitTheViewsTakeMoreThanTheArea)
{
    auto e = liste();
    for (int i : {PanelArbeitsplatz, PanelSendePlan, PanelSendeStatus}) {
        e[static_cast<std::size_t>(i)].sichtbar = true;
        e[static_cast<std::size_t>(i)].mindestBreite = 300;
    }
    const PanelLage l = PanelsAnordnen(e, 800, 600, 150, false);
    EXPECT_EQ(platz(l, PanelArbeitsplatz), (Rechteck{0, 0, 300, 600}));
    EXPECT_EQ(platz(l, PanelSendePlan), (Rechteck{306, 0, 300, 600}));
    EXPECT_EQ(platz(l, PanelSendeStatus), (Rechteck{612, 0, 300, 600}));
    // The layout reports the width it needs, 3 x 300 + 2 x 6 = 912, although the area has only
    // 800; the views run past the right edge instead of being squeezed.
    EXPECT_EQ(l.breite, 912);
}

TEST(PanelAnordnung, ThePlansClockShowsTheDateWhereThePlanHasTheRoom)
{
    const struct
    {
        // The date shows once the plan is at least as wide as its narrowest width plus the date:
        // 430 + 70 = 500 is enough, 499 is not. A date width of zero or less asks for no extra
        // room.
        int plan, mindest, datum;
        bool mitDatum;
    } faelle[] = {{600, 430, 70, true}, {500, 430, 70, true}, {499, 430, 70, false}, {430, 430, 70, false},
                  {430, 430, 0, true},  {430, 430, -5, true}};
    for (const auto& f : faelle)
        EXPECT_EQ(UhrMitDatum(f.plan, f.mindest, f.datum), f.mitDatum) << f.plan << " " << f.datum;
}
