#pragma once
// The one play list window of the program, wired to the open plan: the
// chosen week plan's script in the working folder, the plan tables, the
// device clock.
namespace kavro::planner::catalogue::ui {

class TAbspielliste;

// Creates the window on first use and shows it.
void AbspiellisteZeigen();
// Keeps its place and size in the per-PC settings ([Abspielliste]); nothing
// when it was never made.
void AbspiellisteSichern();
// Empties and hides it (the plan was closed); nothing when it was never made.
void AbspiellisteSchliessen();
// The window, or nullptr before its first showing.
TAbspielliste* Abspiellistenfenster();

}  // namespace kavro::planner::catalogue::ui
