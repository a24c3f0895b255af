#pragma once
// Before another plan is opened: jobs still waiting in the transfer window
// are sent, dropped or keep the old plan open, as the operator chooses; then
// the open plan is closed.
namespace kavro::exchange {

// True when opening may go on. Asks (texts 2541/2547, caption 2548, Yes/No/
// Cancel) while the transfer window has jobs to send and a plan was opened:
// Yes runs them (false when some are left afterwards), No drops them, Cancel
// answers false. Then an open plan is closed and, when its closing ran
// without error, the session is reset.
bool ProofAuftrag();

// Jobs that a transfer run would still send: active and not done.
bool AuftraegeAnstehend();

}  // namespace kavro::exchange
