#pragma once
// MPEG-2 video elementary-stream header parsing (ISO/IEC 13818-2).
//
// The stream is cut into units, each from one start code (00 00 01 xx) to the
// next. The parser reads the sequence header, sequence extension, picture
// coding extension, GOP header and picture header into a PsAnalysis, counts
// the other extensions, checks slice numbering and keeps the warnings of the
// report. It drops user data, sequence display extensions, other extensions,
// reserved and sequence error units from what it passes on.
#include "tools/conv/stream/ByteQueue.h"
#include "tools/conv/stream/PsAnalysis.h"
#include "tools/conv/stream/StreamContext.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kavro::conv::stream {

class VideoEsParser {
public:
    VideoEsParser(PsAnalysis& analysis, const StreamContext& context) : a_(analysis), ctx_(context) {}

    // Consumes every complete unit at the front of the buffer and appends the
    // units passed on, in order, to passedOn when given; the last unit waits
    // for the start code after it. startPosition (0 = none) is the file
    // position of the buffer's first byte when the caller has just appended
    // a new payload.
    void ParseVideoEsBuffer(ByteQueue& buffer, std::uint64_t startPosition, std::string* passedOn);

    // Parses one complete unit; true when it is passed on.
    bool DispatchVideoUnit(std::string_view unit, std::uint32_t startCode);

    void ParseSequenceHeader(std::string_view unit);
    void ParseSequenceExtension(std::string_view unit);
    void ParsePictureCodingExtension(std::string_view unit);
    void ParsePictureHeader(std::string_view unit);
    void ParseGopHeader(std::string_view unit);

    std::uint16_t max_temporal_reference() const { return max_temporal_reference_; }

private:
    void CheckSlice(std::uint32_t startCode);

    PsAnalysis& a_;
    const StreamContext& ctx_;
    std::uint16_t max_temporal_reference_ = 0;
};

// A unit that grows past this size without a following start code is cut
// there, so memory stays bounded on a stream that never starts a new unit.
inline constexpr std::size_t kMaxVideoUnit = 16 * 1024 * 1024;

// Reads a bare video elementary-stream file in 2048-byte chunks through the
// parser into the (zeroed) record; returns the units passed on followed by
// the bytes left at the end. Fails with 0x0403 when the file cannot be opened.
struct VideoFileResult {
    std::string stream;
    StreamStatus status;
};
VideoFileResult AnalyseVideoStreamFile(PsAnalysis& analysis, const StreamContext& context,
                                       const std::string& fileName);

// Frames per second by frame_rate_code as whole numbers; -1 for codes 9-15.
double FrameRateForCode(std::uint16_t frameRateCode);

}  // namespace kavro::conv::stream
