// Shared answer handling of the short device commands.
#pragma once

#include "devicelink/CoderLink.h"

namespace kavro::devicelink {

// Up to 10 receives, stopping early at an answer or at a user break
// (result target 255). True when an answer arrived.
bool receiveConfirmation(TCoderLink& link);

}  // namespace kavro::devicelink
