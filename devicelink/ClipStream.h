// The device-internal clip stream: blocks of exactly 32,768 bytes holding
// records, and after the last block one zero block of 2,048 bytes.
// Record: 0-1 the link constant as marker, 2-3 the record length including
// the 6-byte header, 4 the kind, 5 the header length (6); all low byte first.
//   'R' clip number (32 bits), first record of a video-only clip
//   'A' one audio PES packet of whole frames
//   'V' video bytes, always an even number
//   's' ends a block (more follow), 'x' ends the clip
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavro::devicelink {

constexpr std::size_t kClipBlock = 32768;
constexpr std::size_t kClipEndBlock = 2048;
constexpr std::size_t kRecordHeader = 6;

namespace RecordKinds {
constexpr std::uint8_t ClipNumber = 'R';
constexpr std::uint8_t Audio = 'A';
constexpr std::uint8_t Video = 'V';
constexpr std::uint8_t BlockEnd = 's';
constexpr std::uint8_t ClipEnd = 'x';
}  // namespace RecordKinds

// Builds 32 KiB blocks of records and hands each full block to `send`.
class ClipBlockWriter {
public:
    using Sink = std::function<bool(const std::uint8_t* data, std::size_t size)>;
    ClipBlockWriter(std::uint16_t marker, Sink send) : marker_(marker), send_(std::move(send)) { block_.reserve(kClipBlock); }

    std::size_t used() const { return block_.size(); }
    void record(std::uint8_t kind, const std::uint8_t* data, std::size_t size);
    void record(std::uint8_t kind, const std::vector<std::uint8_t>& data) { record(kind, data.data(), data.size()); }
    // Closes the block with 's' (or 'x' and 's' at the clip's end), fills it
    // with zeros and sends it. False when the sink refused.
    bool closeBlock(bool clipEnd);
    // Closes the block with the one end record given ('s' or 'x').
    bool closeBlockWith(std::uint8_t endKind);
    bool sendEndBlock();
    std::uint64_t bytesSent() const { return sent_; }

private:
    std::uint16_t marker_;
    Sink send_;
    std::vector<std::uint8_t> block_;
    std::uint64_t sent_ = 0;
};

// One record read back from a stream.
struct ClipRecord {
    std::uint8_t kind = 0;
    std::vector<std::uint8_t> data;
};

// The records of a clip stream in order; reading stops at 'x', at the first
// record whose marker or length does not fit, or at the end. `consistent` is
// false when the walk stopped inside the data.
struct ClipRecords {
    std::vector<ClipRecord> records;
    bool ended = false;      // an 'x' record was found
    bool consistent = true;  // every byte up to the end (or 'x') was accounted for
};
ClipRecords readClipRecords(const std::uint8_t* data, std::size_t size, std::uint16_t marker);

// True when a file already is a device-internal stream: the marker first and
// the first start code 00 00 01 E0 or C0.
bool isInternalClip(const std::uint8_t* data, std::size_t size, std::uint16_t marker);

// A program stream made of a clip stream's records: the pack header, the
// audio packets as they are, the video bytes cut into PES packets, then the
// closing pictures and the end code.
class ProgramStreamRebuilder {
public:
    std::vector<std::uint8_t> start() const;
    // Writes the 'A' and 'V' records of one stretch of records.
    void put(const ClipRecord& r, std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> finish() const;
};

}  // namespace kavro::devicelink
