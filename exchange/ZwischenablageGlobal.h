#pragma once
// The catalogue clipboard's program-wide copy: the items of the last copy or
// cut in the catalogue, which the main window's status grid pastes from as
// well. Nr is the DatenID, Zeit the display time; DatenBlockID and BlockID
// name the source row (a block row, or a folder with DatenBlockID 0).
#include <vector>

#include "common/Records.h"

namespace kavro::exchange {

std::vector<common::DatenArray>& ZwischenablageGlobal();

}  // namespace kavro::exchange
