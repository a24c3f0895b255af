#pragma once
// Bytes of a stream received but not yet consumed (the program-stream buffer,
// an elementary-stream buffer). Units are cut from the front without copying
// the rest; the consumed front is dropped now and then. It also remembers how
// far the search for the start code that ends the front unit got, so a large
// unit arriving in small pieces is scanned once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavro::conv::stream {

class ByteQueue {
public:
    std::size_t size() const { return data_.size() - head_; }
    std::string_view view() const { return std::string_view(data_).substr(head_); }
    void append(std::string_view bytes) { data_.append(bytes); }
    // Removes the first count bytes (all when count exceeds the size).
    void consume(std::size_t count);
    void clear();

    // Offset (from the front) where the search for the next 00 00 01 may go on.
    std::size_t scanFrom() const { return scan_; }
    void setScanFrom(std::size_t offset) { scan_ = offset; }

private:
    std::string data_;
    std::size_t head_ = 0;
    std::size_t scan_ = 0;
};

// The first four bytes as a big-endian value (the caller checks there are four).
inline std::uint32_t StartCodeAt(std::string_view bytes)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 8) |
           static_cast<unsigned char>(bytes[3]);
}

// Offset of the first 00 00 01 at or after from, or npos.
std::size_t FindStartCodePrefix(std::string_view bytes, std::size_t from);

}  // namespace kavro::conv::stream
