#pragma once
// Bytes of a stream received but not yet consumed (the program-stream buffer,
// an elementary-stream buffer). Units are cut from the front without copying
// the rest; the consumed front is dropped only when room is needed at the end.
// It also remembers how far the search for the start code that ends the front
// unit got, so a large unit arriving in small pieces is scanned once.
//
// A reader may fill the queue straight from a file (prepare/commit) with more
// bytes than the parsers should see at once: committed bytes stay hidden until
// revealed, so a large read can be handed to the parsers in the same steps as
// a run of small reads would be.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kavro::conv::stream {

class ByteQueue {
public:
    // The visible bytes.
    std::size_t size() const { return visible_ - head_; }
    std::string_view view() const { return std::string_view(data_.get() + head_, visible_ - head_); }
    // Appends visible bytes (after any hidden ones, which it reveals first).
    void append(std::string_view bytes);
    // Removes the first count visible bytes (all when count exceeds the size).
    void consume(std::size_t count);
    // Removes every visible byte.
    void clear();

    // Room for count bytes at the end; write into it and commit what was written.
    char* prepare(std::size_t count);
    // Adds count bytes written at prepare's pointer, hidden.
    void commit(std::size_t count) { end_ += count; }
    std::size_t hidden() const { return end_ - visible_; }
    // Makes up to count hidden bytes visible; returns how many it revealed.
    std::size_t reveal(std::size_t count);

    // Offset (from the front) where the search for the next 00 00 01 may go on.
    std::size_t scanFrom() const { return scan_; }
    void setScanFrom(std::size_t offset) { scan_ = offset; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t head_ = 0;
    std::size_t visible_ = 0;
    std::size_t end_ = 0;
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
