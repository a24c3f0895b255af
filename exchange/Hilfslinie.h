#pragma once
// The helper line of the main window: blocks dropped on it start by hand on
// every player, at once or after the running clip or block. Sending the
// plan turns the line into a manual start: an instant command for all
// players, a plan entry with a negative Farbe (-yyyymmdd) and a pseudo block
// holding the started items (BlockID -(ID + 1)); the week-plan entries the
// manual start covers are skipped until the same weekday of the next week.
#include <chrono>
#include <functional>
#include <string>

namespace kavro::exchange {

// Sends the helper line of the plan state as a manual start and empties it.
// False with the error text when the instant script could not be made or
// sent; true (and nothing done) for an empty helper line.
bool HilfslinieSenden(std::string& fehler);

// The pause after a manual start (2 s, so that the device has taken it
// before the status is asked again). Empty: a plain sleep; tests put their own.
using HilfslinienPause = std::function<void(std::chrono::milliseconds)>;
void HilfslinienPauseSetzen(HilfslinienPause pause);

// What the plan panel does when the mouse moves over it.
struct MausBewegung {
  bool CursorZuruecksetzen = false;
  bool StatusLeeren = false;  // the three panels of the status bar
  bool HilfslinieVerbergen = false;
};
// Nothing while the main window suppresses mouse feedback; otherwise, with no
// mouse button or key held, reset the cursor and clear the status panels, and
// hide the helper line unless it is pinned.
MausBewegung Panel123MouseMove(bool tasteGehalten);

}  // namespace kavro::exchange
