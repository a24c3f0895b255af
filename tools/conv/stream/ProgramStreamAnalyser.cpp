/*
 * Walks an MPEG-2 program stream and fills a PsAnalysis record with counts, extremes and the
 * positions of errors. AnalyseProgramStream feeds the file chunk by chunk into a ByteQueue, and
 * ParsePsBuffer picks a parser by the start code at its front. A unit parser consumes one whole
 * unit, or leaves the queue alone and asks for more bytes or reports an error. PES payloads move
 * on to a video and an audio queue, where data split across packets is joined again. ParsePsBuffer
 * alone advances ps_position, after the unit parser returns, so inside a parser it is the start of
 * the current unit.
 */
#include "tools/conv/stream/ProgramStreamAnalyser.h"

#include "tools/conv/stream/AudioFrameHeader.h"
#include "tools/conv/stream/Extremes.h"
#include "tools/conv/stream/HexText.h"
#include "tools/conv/stream/PsHeaders.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>

namespace kavro::conv::stream {

namespace {

// A system header longer than its 16-bit header_length allows cannot be one;
// the walk over its stream entries ends there so a run of bytes with the top
// bit set cannot hold the buffer forever.
constexpr std::size_t kMaxSystemHeader = 6 + 65535;

}  // namespace

// The video parser gets the same record and context, so its counts land beside those of the
// program stream.
ProgramStreamAnalyser::ProgramStreamAnalyser(PsAnalysis& analysis, const StreamContext& context)
    : a_(analysis), ctx_(context), video_(analysis, context)
{
}

// Measures the pack before this one: its size and SCR interval are known once the next header
// arrives, and are recorded at the earlier pack's position. With packs at 0 and 2048, the second
// call notes 2048 bytes at position 0. The last pack has no successor and is closed in
// AnalyseProgramStream.
UnitResult ProgramStreamAnalyser::ParsePackHeader(ByteQueue& buffer)
{
    const std::string_view bytes = buffer.view();
    const auto header = ReadPackHeader(bytes);
    if (!header || bytes.size() < header->size()) return {true, {}};
    // A pack header of another kind ends the analysis, leaving the record and the queue as they
    // were.
    if (!header->mpeg2) return {false, StreamError{kErrNoMpeg2Ps, {}}};

    a_.program_mux_rate = header->program_mux_rate;
    const std::uint64_t scr = header->scr_base;
    if (a_.pack_count > 0) {
        TrackExtremes(static_cast<std::int64_t>(scr), static_cast<std::int64_t>(a_.last_scr), a_.max_scr_interval,
                      a_.max_scr_interval_position, a_.min_scr_interval, a_.min_scr_interval_position,
                      a_.last_pack_position);
        TrackExtremes(static_cast<std::int64_t>(a_.ps_position), static_cast<std::int64_t>(a_.last_pack_position),
                      a_.max_pack_size, a_.max_pack_size_position, a_.min_pack_size, a_.min_pack_size_position,
                      a_.last_pack_position);
    } else {
        // The first pack has no predecessor to measure against, so it just gives both minima their
        // starting value.
        a_.min_pack_size = kMinimumStart;
        a_.min_scr_interval = kMinimumStart;
    }
    // These must follow the tracking above, which still needs the values of the previous pack.
    a_.last_scr = scr;
    a_.last_pack_position = a_.ps_position;
    ++a_.pack_count;
    buffer.consume(header->size());
    return {};
}

// Finds the end by walking the stream entries instead of reading header_length: 12 fixed bytes,
// then 3 bytes for each entry whose first byte has the top bit set. With such bytes at 12 and 15
// and a clear one at 18, the header is 18 bytes long.
UnitResult ProgramStreamAnalyser::ParseSystemHeader(ByteQueue& buffer)
{
    const std::string_view bytes = buffer.view();
    std::size_t end = 12;
    for (;;) {
        // The byte after the header must be present too, as it is what ends the walk; a header
        // that exactly fills the queue waits for more. This also guarantees that byte 9 exists
        // below.
        if (end >= bytes.size()) return {true, {}};
        if (!(static_cast<unsigned char>(bytes[end]) & 0x80) || end >= kMaxSystemHeader) break;
        end += 3;
    }
    // Byte 9 holds audio_bound in its upper six bits, then fixed_flag, then one more flag, so the
    // wanted bit is bit 1.
    a_.fixed_flag = (static_cast<unsigned char>(bytes[9]) >> 1) & 1;
    ++a_.system_header_count;
    buffer.consume(end);
    return {};
}

// Waits until the whole packet is in the queue, then records its time stamps and hands the payload
// to the matching elementary-stream parser. Packets of other streams are counted and skipped.
UnitResult ProgramStreamAnalyser::ParsePesPacket(ByteQueue& buffer)
{
    const std::string_view bytes = buffer.view();
    const auto header = ReadPesHeader(bytes);
    if (!header || bytes.size() < header->packetSize()) return {true, {}};
    const std::string_view packet = bytes.substr(0, header->packetSize());
    const std::uint8_t id = header->stream_id;
    const bool followed = (id == kVideoStreamId || id == kAudioStreamId) && header->fits;

    if (followed && id == kVideoStreamId) {
        a_.video_payload_position = a_.ps_position + header->payloadOffset();
        if (header->pts_flag) {
            const std::uint64_t pts = header->pts;
            // An interval needs an earlier PTS, while the distance to the SCR below can be taken
            // from the first one on.
            if (a_.video_pts_count > 0)
                TrackExtremes(static_cast<std::int64_t>(pts), static_cast<std::int64_t>(a_.last_video_pts),
                              a_.max_pts_interval, a_.max_pts_interval_position, a_.min_pts_interval,
                              a_.min_pts_interval_position, a_.ps_position);
            TrackExtremes(static_cast<std::int64_t>(pts), static_cast<std::int64_t>(a_.last_scr),
                          a_.max_pts_scr_interval, a_.max_pts_scr_interval_position, a_.min_pts_scr_interval,
                          a_.min_pts_scr_interval_position, a_.ps_position);
            if (pts < a_.last_scr) a_.pts_below_scr_positions.push_back(a_.ps_position);
            // Set after the tracking, which compares against the previous PTS.
            a_.last_video_pts = pts;
            ++a_.video_pts_count;
        }
        if (header->dts_flag) ++a_.video_dts_count;
        // Bytes left in the queue came from earlier packets. The position of the first one is
        // counted back from this payload as if they lay directly before it: 3 bytes left and a
        // payload at 5000 give 4997. With an empty queue start stays 0 and video_code_position
        // takes the payload's position instead.
        std::uint64_t start = 0;
        if (video_es_buffer_.size() == 0)
            a_.video_code_position = a_.video_payload_position;
        else
            start = a_.video_payload_position - video_es_buffer_.size();
        video_es_buffer_.append(packet.substr(header->payloadOffset()));
        video_.ParseVideoEsBuffer(video_es_buffer_, start, nullptr);
        ++a_.video_packet_count;
    } else if (followed) {
        if (header->pts_flag) ++a_.audio_pts_count;
        if (header->dts_flag) ++a_.audio_dts_count;
        audio_es_buffer_.append(packet.substr(header->payloadOffset()));
        // On an error the packet stays in the queue uncounted, so ps_position still points at it.
        if (StreamStatus error = ParseAudioFrames()) return {false, error};
        ++a_.audio_packet_count;
    } else if (id == kPaddingStreamId) {
        ++a_.padding_packet_count;
    } else {
        ++a_.other_packet_count;  // other streams, and 0xE0/0xC0 packets too short for their header
    }
    // Done last because packet is a view into this queue.
    buffer.consume(packet.size());
    return {};
}

// Takes whole frames off the audio queue and leaves an incomplete one for the next payload, whose
// call reads that frame's header again. The header fields in the record are those of the latest
// header read.
StreamStatus ProgramStreamAnalyser::ParseAudioFrames()
{
    while (audio_es_buffer_.size() > 3) {
        const std::string_view bytes = audio_es_buffer_.view();
        const AudioFrameHeader h = ReadAudioFrameHeader(bytes);
        // A wrong syncword is noted with the position of the packet, not of the frame, and reading
        // goes on.
        if (h.syncword != 0xFFF) a_.audio_sync_error_positions.push_back(a_.ps_position);
        a_.audio_id = h.id;
        a_.audio_layer = h.layer;
        a_.audio_bitrate_index = h.bitrate_index;
        a_.audio_sampling_frequency = h.sampling_frequency;
        a_.audio_padding_bit = h.padding_bit;
        a_.audio_mode = h.mode;
        a_.audio_mode_extension = h.mode_extension;
        a_.audio_copyright = h.copyright;
        a_.audio_original = h.original;
        a_.audio_emphasis = h.emphasis;
        const std::uint32_t length = AudioFrameLength(h);
        // A length of 0 would consume nothing and keep this loop running forever.
        if (length == 0) return StreamError{kErrCorruptAudioHeader, {}};
        if (bytes.size() < length) break;
        ++a_.audio_frame_count;
        audio_es_buffer_.consume(length);
    }
    return std::nullopt;
}

// Handles units until the queue runs short or an error occurs. Returning no error means "append
// more and call again"; the unfinished unit is still at the front.
StreamStatus ProgramStreamAnalyser::ParsePsBuffer(ByteQueue& buffer)
{
    for (;;) {
        if (buffer.size() < 4) return std::nullopt;
        const std::string_view bytes = buffer.view();
        const std::uint32_t code = StartCodeAt(bytes);
        if (ctx_.dev && ctx_.out) *ctx_.out << "0x" << HexText(a_.ps_position, 8) << ": 0x" << HexText(code, 8) << '\n';

        if (code < 0x100 || code > 0x1FF) {
            // Not a start code: skip silently up to the next prefix; without one,
            // only the last bytes can still begin one.
            std::size_t next = FindStartCodePrefix(bytes, 0);
            const bool found = next != std::string_view::npos;
            // Three bytes may be the beginning of a start code that the next chunk completes: of
            // 10 bytes without a prefix, 7 go. At least 4 are present here, so something is
            // consumed.
            if (!found) next = bytes.size() - 3;
            buffer.consume(next);
            a_.ps_position += next;
            if (!found) return std::nullopt;
            continue;
        }

        const std::size_t before = buffer.size();
        UnitResult result;
        if (code == 0x1BA) {
            result = ParsePackHeader(buffer);
        } else if (code == 0x1BB) {
            result = ParseSystemHeader(buffer);
        } else if (code == 0x1B9) {
            // The end code does not stop the walk; whatever follows is parsed as usual.
            a_.program_end_code_seen = true;
            buffer.consume(4);
        } else if (code >= 0x1BC) {
            result = ParsePesPacket(buffer);
        } else {
            // Codes 0x100 to 0x1B8 belong inside a video payload, so a sequence header (0x1B3) at
            // this level ends the analysis. The error carries the position.
            return StreamError{kErrUnknownStartCode, "0x" + HexText(a_.ps_position, 0)};
        }
        // Counts what was really consumed, which is 0 when the parser asked for more, and does so
        // before the error return so that the position holds in both cases.
        a_.ps_position += before - buffer.size();
        if (result.error) return result.error;
        if (result.needMore) return std::nullopt;
    }
}

StreamStatus AnalyseProgramStream(PsAnalysis& analysis, const StreamContext& context, bool detailed,
                                  const std::string& fileName)
{
    return AnalyseProgramStream(analysis, context, detailed, fileName, kPsReadSize);
}

StreamStatus AnalyseProgramStream(PsAnalysis& analysis, const StreamContext& context, bool detailed,
                                  const std::string& fileName, std::size_t readSize)
{
    std::ifstream file(fileName, std::ios::binary);
    // A file that cannot be opened gives no error here and leaves the record untouched.
    if (!file) return std::nullopt;
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    if (end < 0) return std::nullopt;  // no length (a folder, a pipe): nothing to read
    const auto length = static_cast<std::uint64_t>(end);
    file.seekg(0);
    // A block smaller than a chunk is raised to the chunk size, so a small readSize cannot
    // multiply the reads.
    readSize = std::max(readSize, kPsChunkSize);

    analysis.min_pts_interval = kMinimumStart;
    analysis.min_pts_scr_interval = kMinimumStart;
    const std::uint64_t chunksTotal = length / kPsChunkSize;
    std::uint64_t progress = 0;
    // No real percentage has this value, so 0% is printed on the first round.
    std::uint64_t shownPercent = ~std::uint64_t{0};
    std::uint64_t readPosition = 0;  // bytes handed to the parsers
    std::uint64_t filePosition = 0;  // bytes read from the file
    bool fileEnded = false;
    ProgramStreamAnalyser analyser(analysis, context);
    ByteQueue buffer;
    StreamStatus status;

    // The file is read in large blocks, but the parsers get it one chunk at a
    // time: the quick check stops after a chunk and an error stops the
    // progress figures after one, whatever the block size.
    for (;;) {
        // progress grows by 100 per chunk, so dividing by the chunk total gives percent: with 200
        // chunks the second one reaches 1%. A file shorter than one chunk has a total of 0 and
        // shows no figures.
        if (detailed && chunksTotal != 0 && context.out && progress / chunksTotal != shownPercent) {
            shownPercent = progress / chunksTotal;
            *context.out << '\r' << shownPercent << '%' << std::flush;
        }
        // When the length is an exact multiple of the chunk size, one more round with size 0
        // follows and shows 100%.
        const bool last = length < readPosition + kPsChunkSize;
        const std::size_t size = last ? static_cast<std::size_t>(length - readPosition) : kPsChunkSize;
        // hidden() counts bytes read but not yet shown to the parsers, so the disk is read when
        // they no longer fill a chunk.
        while (buffer.hidden() < size && !fileEnded) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(readSize, length - filePosition));
            file.read(buffer.prepare(want), static_cast<std::streamsize>(want));
            const auto got = static_cast<std::size_t>(file.gcount());
            buffer.commit(got);
            filePosition += got;
            fileEnded = got < want || filePosition == length;
        }
        const std::size_t got = buffer.reveal(size);
        readPosition += got;
        status = analyser.ParsePsBuffer(buffer);
        if (status) break;
        if (!detailed && analysis.i_picture_count > 0 && analysis.audio_frame_count > 0) break;
        progress += 100;
        if (last || got < size) break;
    }

    // No further header will close the last pack and the last GOP, so both are measured here. With
    // the last pack at 4096 and a closing end code at 6144, ps_position is 6148 and the size 6144
    // - 4096 = 2048. After an error this is skipped.
    if (!status) {
        const std::uint64_t end = analysis.ps_position - (analysis.program_end_code_seen ? 4 : 0);
        TrackExtremes(static_cast<std::int64_t>(end), static_cast<std::int64_t>(analysis.last_pack_position),
                      analysis.max_pack_size, analysis.max_pack_size_position, analysis.min_pack_size,
                      analysis.min_pack_size_position, analysis.last_pack_position);
        TrackExtremes(analysis.pictures_since_i, 0, analysis.max_gop_size, analysis.max_gop_size_position,
                      analysis.min_gop_size, analysis.min_gop_size_position, analysis.last_i_picture_position);
        if (detailed && context.out) *context.out << "\n\n";
    }
    return status;
}

}  // namespace kavro::conv::stream
