/*
 * Patches a file in one forward pass, writing each hit found in the buffered chunk straight back
 * at its file offset, so a failure midway leaves the earlier replacements in place.
 */
#include "tools/conv/ReplaceInFile.h"

#include <algorithm>
#include <fstream>

namespace kavro::conv {

std::optional<std::size_t> ReplaceInFile(const std::string& path, const std::string& searched,
                                         const std::string& written)
{
    const std::size_t L = searched.size();
    // Unequal lengths would shift the bytes behind a hit, so they count as zero replacements and
    // the file is not opened.
    if (L == 0 || written.size() != L)
        return 0;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return std::nullopt;
    file.seekg(0, std::ios::end);
    const auto S = static_cast<std::uint64_t>(file.tellg());
    std::string chunk(kReplaceChunk, '\0');
    std::size_t count = 0;
    std::uint64_t P = 0;
    while (true) {
        const bool last = P + kReplaceChunk > S;
        const std::size_t length = last ? static_cast<std::size_t>(S - P) : kReplaceChunk;
        file.seekg(static_cast<std::streamoff>(P));
        file.read(chunk.data(), static_cast<std::streamsize>(length));
        if (static_cast<std::size_t>(file.gcount()) != length)
            return std::nullopt;
        const std::string_view view(chunk.data(), length);
        for (std::size_t i = view.find(searched); i != std::string_view::npos; i = view.find(searched, i + L)) {
            ++count;
            file.seekp(static_cast<std::streamoff>(P + i));
            file.write(written.data(), static_cast<std::streamsize>(L));
            if (!file)
                return std::nullopt;
        }
        if (last || length < L)
            break;
        // With L = 4 the second chunk starts at 262144 - 4 + 1 = 262141, rereading three bytes:
        // too few to hold a whole earlier hit.
        P += length - L + 1;
    }
    // Writes may still be buffered; flushing brings out a late failure before the count is
    // returned.
    file.flush();
    if (!file)
        return std::nullopt;
    return count;
}

}  // namespace kavro::conv
