/*
 * Converts text between UTF-8 and the code page of the link's settings; toDevice reports the
 * codec's error text under the caller's number, while fromDevice has no failure result.
 */
#include "devicelink/DeviceText.h"

#include "platform/TextCodec.h"

namespace kavro::devicelink {

std::optional<std::string> toDevice(TCoderLink& link, std::string_view utf8, int reportNr) {
    auto bytes = platform::encodeFromUtf8(utf8, link.settings().codePage);
    if (!bytes) {
        ReportLinkError(link, reportNr, bytes.error().text, false);
        return std::nullopt;
    }
    return bytes.value();
}

std::string fromDevice(const TCoderLink& link, std::string_view bytes) {
    return platform::decodeToUtf8(bytes, link.settings().codePage);
}

}  // namespace kavro::devicelink
