#pragma once
// Before another plan is opened: jobs still waiting in the transfer window
// are sent, dropped or keep the old plan open, as the operator chooses; then
// the open plan is closed.
namespace kavro::exchange {

// True when opening may go on. Asks (texts 2541/2547, caption 2548, Yes/No/
// Cancel) while the transfer window has jobs to send and a plan was opened:
// Yes runs them (false, saying which failed and why the plan stays open,
// when some are left afterwards), No drops them, Cancel answers false. Then
// an open plan is closed (its closing send saves and sends it) and the
// session is reset; a plan whose closing failed stays open and answers
// false. While the program ends, a failed closing asks whether to end and
// keep the changes in the archive for the next opening (PlanBehalten.h) or
// to stay. An end nobody attends (ProgrammEndeLage.h) asks
// nothing: waiting jobs are not run (device updates are the closing send's
// work, other jobs are dropped and logged) and a failed closing keeps.
bool ProofAuftrag();

// Drops the device updates of the list that wait: the closing send of the
// plan sends its data itself.
void GeraeteUpdatesEntfernen();

// Jobs that a transfer run would still send: active and not done.
bool AuftraegeAnstehend();

}  // namespace kavro::exchange
