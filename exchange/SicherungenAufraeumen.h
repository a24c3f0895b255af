#pragma once
// Whether the plan opening may delete surplus backup folders of a device:
// without the prompt (the setting "Sicherung" Nachfrage off) always; with it
// only when the operator confirms the prompt of the settings room.
#include <cstdint>

namespace kavro::exchange {

bool SicherungenLoeschenErlaubt(std::int32_t zuViele);

}  // namespace kavro::exchange
