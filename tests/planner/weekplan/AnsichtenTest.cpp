/*
 * Checks which of six panels are ticked for a view letter, given the user's settings and whether
 * the send plan is free. One table drives the test: each row sets both status switches anew on a
 * shared settings object, so no row depends on the one before.
 */
#include "planner/weekplan/Ansichten.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;

TEST(Ansichten, EachModeTicksItsViews)
{
    AnsichtEinstellungen ini;
    // Neighbouring values differ, so a swapped pair would show. Letter M returns this pattern, its
    // status tick included, except that the plan tick goes when the plan is not free.
    ini.individuell = {false, true, false, true, false, true};
    // Order: workstation, file, block, plan, status, transfer.
    const struct
    {
        const char* buchstabe;
        bool statusRedaktion, statusImport, sendeplanFrei;
        PanelHaken haken;
    } faelle[] = {
        {"R", true, false, true, {false, false, true, true, true, true}},
        {"R", false, false, true, {false, false, true, true, false, true}},
        {"I", true, false, true, {true, true, true, false, false, true}},
        {"I", true, true, true, {true, true, true, false, true, true}},
        {"M", true, false, true, {false, true, false, true, false, true}},
        {"M", true, false, false, {false, true, false, false, false, true}},
        {"X", true, false, true, {true, true, true, true, true, true}},
        {"X", true, false, false, {true, true, true, false, true, true}},
        {"Q", true, true, true, {false, false, false, false, false, true}},
        {"", true, true, true, {false, false, false, false, false, true}},
    };
    for (const auto& f : faelle) {
        ini.statusRedaktion = f.statusRedaktion;
        ini.statusImport = f.statusImport;
        EXPECT_EQ(AnsichtHaken(f.buchstabe, ini, f.sendeplanFrei), f.haken)
            << f.buchstabe << " R=" << f.statusRedaktion << " I=" << f.statusImport << " frei=" << f.sendeplanFrei;
    }
}
