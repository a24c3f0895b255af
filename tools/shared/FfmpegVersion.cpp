#include "tools/shared/FfmpegVersion.h"

#include <cstdlib>

namespace kavro::tools {

std::vector<std::string> AcceptedFfmpegVersions()
{
    std::vector<std::string> prefixes;
    if (const char* setting = std::getenv(kFfmpegVersionsVariable)) {
        std::string current;
        for (const char* p = setting;; ++p) {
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
    if (prefixes.empty())
        prefixes = {"N-69835-g03adafb", "5.1."};
    return prefixes;
}

bool FfmpegVersionAccepted(std::string_view versionWord)
{
    for (const auto& prefix : AcceptedFfmpegVersions())
        if (versionWord.substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

}  // namespace kavro::tools
