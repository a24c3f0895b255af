// Measuring MPEG-2 video in a program stream: the sequence header check, GOP
// time codes, pictures after the last GOP, the clip length from them, and the
// length of an MPEG audio frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kavro::devicelink {

// Sequence header (00 00 01 B3) within the first blocks of a file: size and
// frame-rate code from the 4 bytes after the start code.
struct SeqHdrInfo {
    bool found = false;
    int width = 0;
    int height = 0;
    int rateCode = 0;
    bool accepted() const;  // 352/360/704/720 x 288/576 at code 3 (25 Hz)
};
SeqHdrInfo SeqHdrPruefen(const std::uint8_t* data, std::size_t size);

// Time code of a GOP header as frames at 25 per second; nothing when the
// 4 bytes are not a valid time code (marker bit, picture count below 32,
// low five bits clear).
std::optional<std::uint32_t> gopTimeCode(std::uint32_t v);

// Scanner over one clip; keeps the position of the last GOP it found.
class GopScanner {
public:
    GopScanner(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Time code in frames: with limit 0 the first valid one from `from`;
    // otherwise the last one up to the end of the 32 KiB block in which the
    // scan passes the limit (a negative limit: the end of the file). -1 when
    // none was found. `stoppedAt` is where the scan ended.
    std::int64_t GopZeitcode(std::size_t from, std::int64_t limit);
    // Pictures (I, P, B) from the last GOP to the end; without a GOP it reads
    // the clip number tag of a user-data field (00 00 01 B2 '@' digits '@').
    std::uint32_t BilderZaehlen();

    std::optional<std::size_t> lastGop() const { return lastGop_; }
    std::size_t stoppedAt() const { return stoppedAt_; }
    std::uint32_t numberTag() const { return numberTag_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::optional<std::size_t> lastGop_;
    std::size_t stoppedAt_ = 0;
    std::uint32_t numberTag_ = 0;
};

// Clip length in frames from its first and last GOP time codes; the lines
// "Start TC: ..." and "Start/End/Len TC: ..." go to `message`.
struct ClipLength {
    std::uint32_t frames = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t numberTag = 0;
};
// The length from the first GOP and the last GOP in the tail of the file.
ClipLength measureClipLength(const std::uint8_t* data, std::size_t size, std::size_t tail,
                             const std::function<std::string(std::uint32_t start)>& startLine,
                             const std::function<void(const std::string&)>& message);
ClipLength PsTimeCode(const std::uint8_t* data, std::size_t size, const std::function<void(const std::string&)>& message);
constexpr std::size_t kTimeCodeTail = 1310720;

// "hh:mm:ss:ff" form of a frame count as the status lines show it.
std::string framesText(std::uint32_t frames);

// Bytes of an MPEG audio frame from its 4-byte header (0 when the bit rate or
// the sampling rate is not valid).
std::uint32_t AudioFrameLength(const std::uint8_t* header);

// The length of the frame whose header is `header`: its own length when the
// header carries a frame sync and a valid length, else `clipLength`. Streams at
// 44.1 kHz pad single frames by a byte, so one length per clip drifts off the
// frame boundaries within a few frames.
std::uint32_t frameLengthAt(const std::uint8_t* header, std::uint32_t clipLength);

// Whole frames at the start of an audio byte run: frames are walked by their
// own headers; `frames` gets their number, the result is their bytes.
std::size_t wholeAudioFrames(const std::uint8_t* data, std::size_t size, std::uint32_t clipLength, std::uint32_t& frames);

// Position of the first 00 00 01 prefix, or `size` when there is none.
std::size_t firstStartCode(const std::uint8_t* data, std::size_t size);

}  // namespace kavro::devicelink
