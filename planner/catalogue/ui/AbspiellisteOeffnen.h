#pragma once
// The one play list window of the program, wired to the open plan: the
// chosen week plan's script in the working folder, the plan tables, the
// device clock.
namespace kavro::planner::catalogue::ui {

class TAbspielliste;

// Creates the window on first use and shows it.
void AbspiellisteZeigen();
// Empties and hides it (the plan was closed); nothing when it was never made.
void AbspiellisteSchliessen();
// Writes the window's place into [Abspielliste] of the per-PC settings (the
// main window's close); nothing when it was never made.
void AbspiellisteSichern();
// The window, or nullptr before its first showing.
TAbspielliste* Abspiellistenfenster();

}  // namespace kavro::planner::catalogue::ui
