#pragma once
// The play list's look-ups over the open plan's tables, the device memory
// list and the device's settings.
#include <cstdint>

#include "planner/catalogue/Abspielliste.h"

namespace kavro::planner::catalogue {

// For the week plan of SenderID (0-based player; channel plans count as
// player 1): contents, plan entries, blocks, colours, standard picture,
// script version and audio switches.
AbspielNachschlag AbspielNachschlagAusTabellen(std::int32_t senderID);

}  // namespace kavro::planner::catalogue
