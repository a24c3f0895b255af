#pragma once
// A block's three EPG texts (title, subtitle, description) as one fragment
// of the EPG file's CSV line: each in double quotes, separated by commas.
#include <string>

namespace kavro::common {
class cBlock;
}

namespace kavro::exchange {

// '"title","subtitle","description"'; an empty text is replaced by the
// block's name. Each text is cleaned for the EPG in the installation's code
// page (a line feed becomes the character of byte 138, '"' that of byte
// 159, other control characters and the characters of bytes 128-159 a
// blank). UTF-8. No block gives an empty text.
std::string EPGDaten(const common::cBlock* block);

}  // namespace kavro::exchange
