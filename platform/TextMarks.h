#pragma once
// Text for files that must take whatever a line holds (log and protocol
// lines): UTF-8 -> bytes of a code page where a character the page cannot hold
// is written as "<U+XXXX>", so it is seen, never lost in a '?'.
#include "platform/TextCodec.h"

#include <string>
#include <string_view>

namespace kavro::platform {

std::string encodeWithMarks(std::string_view utf8, CodePage page);

}  // namespace kavro::platform
