/*
 * Takes input.path as a file, or with carousel set as the folder that must directly hold the named
 * file.
 */
#include "tools/conv/RunInputs.h"

#include <filesystem>

#include "tools/conv/stream/CarouselInput.h"
#include "tools/shared/SameFile.h"

namespace kavro::conv {

bool NamesARunInput(const InputInfo& input, bool carousel, const std::string& file)
{
    if (!carousel)
        return tools::SameFile(input.path, file);
    const std::filesystem::path named(file);
    // A bare "a.html" has an empty parent path, so "." stands in.
    const std::string folder = named.has_parent_path() ? named.parent_path().string() : ".";
    return tools::SameFile(input.path, folder) && stream::HasWebExtension(named.filename().string()).accepted;
}

}  // namespace kavro::conv
