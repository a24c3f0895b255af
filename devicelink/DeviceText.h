// Names and texts on the wire are in the link's Windows code page; inside the
// programs they are UTF-8.
#pragma once

#include "devicelink/CoderLink.h"

#include <optional>
#include <string>
#include <string_view>

namespace kavro::devicelink {

// UTF-8 -> wire bytes; a character the code page cannot hold is reported
// under the report number and gives nothing (nothing is sent then).
std::optional<std::string> toDevice(TCoderLink& link, std::string_view utf8, int reportNr);
// Wire bytes -> UTF-8.
std::string fromDevice(const TCoderLink& link, std::string_view bytes);

}  // namespace kavro::devicelink
