#pragma once
// In-place replacement of a byte pattern throughout a file, in 256 KiB
// chunks that overlap by the pattern length less one, so an occurrence that
// crosses a chunk border is found once. Used by "-replace" to turn the
// square-sample aspect of 1920x1080 25 Hz MPEG-2 sequence headers into 16:9.
#include <cstddef>
#include <optional>
#include <string>

namespace kavro::conv {

inline constexpr std::size_t kReplaceChunk = 262144;

// Replaces every occurrence of `searched` by `written` (same length); returns
// the count. None when the file cannot be opened for reading and writing (it
// is left alone) or a read or write fails.
std::optional<std::size_t> ReplaceInFile(const std::string& path, const std::string& searched, const std::string& written);

}  // namespace kavro::conv
