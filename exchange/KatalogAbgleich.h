#pragma once
// The catalogue side of a reconciliation: a placeholder ("blind") item made
// from the device memory entry of a number, and the deletion of an item by
// its number. A number of 0 or less is refused: the item class deletes by
// its filter when it has no number, which would take rows it was never asked
// for.
#include <cstdint>
#include <string>

namespace kavro::exchange {

// A blind item n named name, with picture/video flag, duration, format and
// sub number of the device memory entry of n; saved into the content table.
// False when n is not a valid number or there is no content table.
bool BlindDatenAnlegen(std::int32_t nr, const std::string& name);

// Deletes item n with its block rows and folder links (DatenLoeschen);
// imPlan tells whether the plan used it. False for n <= 0 (nothing deleted)
// and when the data store refused.
bool DatenNachNrLoeschen(std::int32_t nr, bool& imPlan);

}  // namespace kavro::exchange
