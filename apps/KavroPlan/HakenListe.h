#pragma once
// Every hook of the planning program's seams (the device operations' hooks,
// the main window's, the catalogue's, the settings dialog's, the transfer
// window's and the window factory's), and the hooks of the settings dialog's
// pages, one entry each. The start-up's wiring
// must fill all of them: the program logs any it left empty, and the wiring
// test fails on it. A member added to a seam is added here too (the test
// compares this list with the seams' headers).
#include <string>
#include <vector>

namespace kavro::planner::settings::ui {
class TGeraeteKonfiguration;
}

namespace kavro::kavroplan {

struct Haken
{
    std::string name;  // "<seam>.<member>", as the callers name it
    bool verdrahtet = false;
};

// The hooks with their state now.
std::vector<Haken> SeamHaken();
// The hooks the settings dialog's pages call outside themselves.
std::vector<Haken> EinstellungsHaken(const planner::settings::ui::TGeraeteKonfiguration& dialog);

// The names of the hooks left empty, the settings dialog's with it when given.
std::vector<std::string> UnverdrahteteHaken(const planner::settings::ui::TGeraeteKonfiguration* dialog = nullptr);

}  // namespace kavro::kavroplan
