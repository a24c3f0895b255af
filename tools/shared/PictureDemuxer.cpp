/*
 * Classifies a demuxer name by exact match or suffix after dropping one trailing comma, so both
 * questions accept the same spellings.
 */
#include "tools/shared/PictureDemuxer.h"

namespace kavro::tools {

namespace {

std::string_view WithoutComma(std::string_view name)
{
    if (!name.empty() && name.back() == ',')
        name.remove_suffix(1);
    return name;
}

}  // namespace

bool IsPictureDemuxer(std::string_view name)
{
    name = WithoutComma(name);
    // The length test rejects a bare "_pipe".
    return name == "image2" || name == "gif" || (name.size() > 5 && name.ends_with("_pipe"));
}

bool PictureLoopsAsStream(std::string_view name)
{
    return WithoutComma(name) == "gif";
}

}  // namespace kavro::tools
