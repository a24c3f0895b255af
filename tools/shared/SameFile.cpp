#include "tools/shared/SameFile.h"

#include <filesystem>

namespace kavro::tools {

bool SameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    // equivalent() needs both files; a file still to be made is compared by
    // the path it would get.
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
    if (ec)
        return false;
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return !ec && pa == pb;
}

}  // namespace kavro::tools
