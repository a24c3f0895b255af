/*
 * Decodes a clip name from UTF-8 before measuring and cutting it; a name that fits is returned
 * unchanged.
 */
#include "exchange/ClipName.h"

#include "platform/TextCodec.h"

namespace kavro::exchange {

std::string ClipName(const std::string& name) {
  const std::u32string zeichen = platform::decodeUtf8(name);
  if (zeichen.size() <= ClipNameLaenge) return name;
  return platform::encodeUtf8(zeichen.substr(0, ClipNameLaenge - 1)) + "~";
}

}  // namespace kavro::exchange
