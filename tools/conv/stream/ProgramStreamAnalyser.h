#pragma once
// Program-stream analyser (ISO/IEC 13818-1): walks pack headers, system
// headers and PES packets, hands the video payload (stream_id 0xE0) to the
// video elementary-stream parser and the audio payload (0xC0) to the MPEG
// audio frame parser, and gathers counters, properties, extremes with their
// file positions and warning positions in a PsAnalysis.
//
// The parsers take the file in 65536-byte chunks, read from disk in larger
// blocks; units are cut from the front of the program-stream buffer, so
// memory holds about one block and one unit.
#include "tools/conv/stream/ByteQueue.h"
#include "tools/conv/stream/PsAnalysis.h"
#include "tools/conv/stream/StreamContext.h"
#include "tools/conv/stream/VideoEsParser.h"

#include <string>

namespace kavro::conv::stream {

inline constexpr std::size_t kPsChunkSize = 65536;
// Bytes read from the file at once (bench_convstream compares sizes).
inline constexpr std::size_t kPsReadSize = 1 << 20;

// What a unit parser says about the unit at the front of the buffer.
struct UnitResult {
    bool needMore = false;  // incomplete: the buffer is left as it was
    StreamStatus error;     // a stopping error (0x0405, 0x0412)
};

class ProgramStreamAnalyser {
public:
    ProgramStreamAnalyser(PsAnalysis& analysis, const StreamContext& context);

    // Consumes every complete unit at the front of the buffer.
    StreamStatus ParsePsBuffer(ByteQueue& buffer);

    UnitResult ParsePackHeader(ByteQueue& buffer);
    UnitResult ParseSystemHeader(ByteQueue& buffer);
    UnitResult ParsePesPacket(ByteQueue& buffer);
    StreamStatus ParseAudioFrames();

private:
    PsAnalysis& a_;
    const StreamContext& ctx_;
    VideoEsParser video_;
    ByteQueue video_es_buffer_;
    ByteQueue audio_es_buffer_;
};

// Analyses the file into the (zeroed) record. detailed reads the whole file
// with a progress figure; otherwise reading stops after the first chunk by
// whose end an I picture and an audio frame were counted. A file that cannot
// be opened leaves the record as it was.
StreamStatus AnalyseProgramStream(PsAnalysis& analysis, const StreamContext& context, bool detailed,
                                  const std::string& fileName);
// The same, reading readSize bytes (at least one chunk) from the file at once;
// the results do not depend on it.
StreamStatus AnalyseProgramStream(PsAnalysis& analysis, const StreamContext& context, bool detailed,
                                  const std::string& fileName, std::size_t readSize);

}  // namespace kavro::conv::stream
