#pragma once
// Where the block files window opens from the plan: under the point where
// the plan's block menu opened, or - when it would reach below the screen's
// work area - above the plan's block panel; never past the screen's right
// edge.
#include <cstdint>

#include "planner/weekplan/TagesGrid.h"

namespace kavro::planner::weekplan {

struct DateienFensterMasse {
  int MenueY = 0;             // screen y where the plan's pop-up menu last opened
  int Breite = 0, Hoehe = 0;  // the files window
  int ArbeitsflaecheUnten = 0;  // bottom of the screen's work area
  int BildschirmBreite = 0;
  int HauptLinks = 0, HauptOben = 0;  // the main window
  int ScrollBox1Oben = 0;
  int PanBlockLinks = 0, PanBlockOben = 0;
};

struct FensterPunkt {
  int Links = 0, Oben = 0;
  friend bool operator==(const FensterPunkt&, const FensterPunkt&) = default;
};

FensterPunkt DateienFensterLage(const DateienFensterMasse& m);

// A filler row or one without a plan entry has no files window.
bool DateienFensterFuer(const TTabellenObject* zelle);

}  // namespace kavro::planner::weekplan
