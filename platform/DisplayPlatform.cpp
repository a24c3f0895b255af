/*
 * Decides from three environment variables whether Qt needs a fallback platform; the lookup is
 * passed in, so the decision itself does not depend on the real environment.
 */
#include "platform/DisplayPlatform.h"

#include <cstdlib>

namespace kavro::platform {

std::optional<std::string> fallbackDisplayPlatform(const std::function<std::string(const char*)>& variable)
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!variable(name).empty())
            return std::nullopt;
    }
    return std::string("offscreen");
}

void chooseDisplayPlatform()
{
    const auto platform = fallbackDisplayPlatform([](const char* name) {
        // getenv returns null for an unset variable, and a std::string cannot be built from null.
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    });
    if (platform)
        ::setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
}

}  // namespace kavro::platform
