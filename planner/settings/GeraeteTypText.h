#pragma once
// The device type text of the settings dialog, built from what is known of a
// device: model (from its device code, else its controller kind), memory size,
// "(Virtuell)" and the player kind, e.g. "QUNA 4 Profi Player: H.265".
#include <cstdint>
#include <string>

#include "common/Records.h"

namespace kavro::planner::settings {

// devCode, controlerArt and clustergroesse as the device or its record give
// them (any unknown value adds nothing); virtuell: the device works without
// a connection. The player kind is appended only after a model or a size.
std::string GeraeteTypText(std::int32_t controlerArt, std::int32_t clustergroesse, std::int32_t devCode,
                           bool virtuell, common::TPlayerTyp player);

}  // namespace kavro::planner::settings
