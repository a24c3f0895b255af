#pragma once
// Small look-ups and deletions on the plan entries (cBlockZeiten) that the
// helper line and the manual start share.

#include <cstdint>
#include <vector>

#include "common/DatenFilter.h"

namespace kavro::exchange {

// The IDs of the plan entries that pass the filter, in table order.
std::vector<std::int32_t> EintragsIDs(const common::Filter& f);

// Deletes a manual or helper-line entry together with the copy of its items
// (the rows under BlockID -(id + 1)).
void EintragMitKopieLoeschen(std::int32_t id);

}  // namespace kavro::exchange
