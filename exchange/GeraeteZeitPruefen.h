#pragma once
// The device clock check of opening a plan: the device's clock is read (the
// PC clock stands in without a connection) into GeraeteZeit, and set from
// the PC when the device sets its clock automatically and is more than 5
// seconds off, or when its clock could not be read at all.
#include <optional>

#include "common/Records.h"

namespace kavro::exchange {

// A plan entry of today (the weekday of `jetzt`) starts between the two
// times, in either order (bounds included). Reads the open plan table.
bool PlanEintragImZeitraum(common::DatumZeit jetzt, common::DatumZeit geraeteZeit);

// True when the device clock was set.
bool GeraeteZeitPruefen();

}  // namespace kavro::exchange
