/*
 * Decides whether an ffmpeg version word is acceptable by comparing it with prefixes from an
 * environment variable or the built-in defaults.
 */
#include "tools/shared/FfmpegVersion.h"

#include <cstdlib>

namespace kavro::tools {

std::vector<std::string> DefaultFfmpegVersions()
{
    return {"N-69835-g03adafb", "5.1."};
}

std::vector<std::string> AcceptedFfmpegVersions()
{
    std::vector<std::string> prefixes;
    if (const char* setting = std::getenv(kFfmpegVersionsVariable)) {
        std::string current;
        for (const char* p = setting;; ++p) {
            // The terminating zero counts as a separator, so the last prefix is stored before the
            // loop ends. Spaces are dropped: "5.1.; ,6." gives "5.1." and "6.".
            if (*p == ';' || *p == ',' || *p == '\0') {
                if (!current.empty())
                    prefixes.push_back(current);
                current.clear();
                if (*p == '\0')
                    break;
            } else if (*p != ' ') {
                current += *p;
            }
        }
    }
    // Also covers a setting that holds only separators or spaces.
    if (prefixes.empty())
        prefixes = DefaultFfmpegVersions();
    return prefixes;
}

bool FfmpegVersionAccepted(std::string_view versionWord, const std::vector<std::string>& accepted)
{
    // The final dot of a prefix matters: "5.1." accepts 5.1.6 but not 5.10.
    for (const auto& prefix : accepted)
        if (!prefix.empty() && versionWord.starts_with(prefix))
            return true;
    return false;
}

bool FfmpegVersionAccepted(std::string_view versionWord)
{
    return FfmpegVersionAccepted(versionWord, AcceptedFfmpegVersions());
}

}  // namespace kavro::tools
