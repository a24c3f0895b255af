#pragma once
// What the settings room offers the others through the seams; the program
// calls this once at start-up.
namespace kavro::planner::settings {

// Fills the hooks of exchange::PlanDienste that the settings dialog answers
// (the redundancy list text, the reconnect after the redundancy dialogs, the
// device memory reconciliation).
void EinstellungenVerdrahten();

}  // namespace kavro::planner::settings
