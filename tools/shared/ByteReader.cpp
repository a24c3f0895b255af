/*
 * Each reading method tests has() before touching pos_, so a short read only sets failed_ and the
 * cursor never passes the end, which keeps remaining() from wrapping.
 */
#include "tools/shared/ByteReader.h"

namespace kavro::tools {

std::uint64_t ByteReader::readBE(std::size_t count)
{
    if (!has(count)) {
        failed_ = true;
        return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes_[pos_ + i]);
    pos_ += count;
    return value;
}

std::string_view ByteReader::bytes(std::size_t count)
{
    if (!has(count)) {
        failed_ = true;
        return {};
    }
    // The result points into the caller's buffer and must not outlive it.
    const std::string_view out = bytes_.substr(pos_, count);
    pos_ += count;
    return out;
}

bool ByteReader::skip(std::size_t count)
{
    if (!has(count)) {
        failed_ = true;
        return false;
    }
    pos_ += count;
    return true;
}

}  // namespace kavro::tools
