#include "tools/conv/stream/VideoEsParser.h"

#include "tools/conv/stream/HexText.h"
#include "tools/conv/stream/Extremes.h"
#include "tools/shared/BitVector.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <stdexcept>

namespace kavro::conv::stream {

using kavro::tools::BitVector;

namespace {

// The bits of a unit after its start code.
BitVector bodyBits(std::string_view unit)
{
    return BitVector::FromBytes(unit.substr(4));
}

}  // namespace

// The rates are whole numbers without their fractions, so code 4 gives 29. Codes from 9 up give
// -1, which ParseSequenceHeader takes as a sign to keep the frame rate it had.
double FrameRateForCode(std::uint16_t frameRateCode)
{
    static const double kRates[] = {0, 23, 24, 25, 29, 30, 50, 59, 60};
    return frameRateCode < 9 ? kRates[frameRateCode] : -1;
}

void VideoEsParser::ParseVideoEsBuffer(ByteQueue& buffer, std::uint64_t startPosition, std::string* passedOn)
{
    for (;;) {
        // A start code has four bytes; fewer wait for the next call.
        if (buffer.size() <= 3) return;
        const std::string_view bytes = buffer.view();
        const std::uint32_t code = StartCodeAt(bytes);
        if (ctx_.dev && ctx_.out && a_.video_code_position > a_.ps_position)
            *ctx_.out << "\t0x" << HexText(a_.video_code_position, 8) << ": 0x" << HexText(code, 8) << '\n';

        std::size_t removed = 0;
        if (code >= 0x100 && code <= 0x1FF) {
            // The search starts at 1 at the earliest so that it does not find the unit's own start
            // code, and otherwise where the last call stopped, so that a long unit arriving in
            // pieces is not searched from its beginning each time.
            std::size_t next = FindStartCodePrefix(bytes, std::max<std::size_t>(1, buffer.scanFrom()));
            if (next == std::string_view::npos) {
                if (bytes.size() < kMaxVideoUnit) {
                    // The last two bytes may be the 00 00 of a prefix whose 01 is still to come,
                    // so they are searched again: with 100 bytes in the queue the next search
                    // starts at 98.
                    buffer.setScanFrom(bytes.size() - 2);
                    return;
                }
                next = bytes.size() - 3;  // cut an endless unit
            }
            const std::string_view unit = bytes.substr(0, next);
            // The dispatcher stands first in the condition because it must run for its records
            // even when nothing is collected. The unit is a view into the queue, so it has to be
            // copied before consume.
            if (DispatchVideoUnit(unit, code) && passedOn) passedOn->append(unit);
            buffer.consume(next);
            removed = next;
        } else {
            ctx_.Warn(kErrStartCodeExpected, "0x" + HexText(a_.video_code_position, 0));
            // No prefix can lie at offset 0 here, or the code would have been in range, so a
            // prefix that is found always moves the queue forward.
            const std::size_t next = FindStartCodePrefix(bytes, 0);
            if (next == std::string_view::npos) {
                buffer.clear();
                continue;
            }
            buffer.consume(next);
            removed = next;
        }
        // A nonzero startPosition replaces the running position once, after the first removal;
        // later removals add to it. With 0x1000 and removals of 12 and 8 bytes the positions are
        // 0x100C and 0x1014. The first unit is still dispatched under the old position.
        if (startPosition != 0) {
            a_.video_code_position = startPosition + removed;
            startPosition = 0;
        } else {
            a_.video_code_position += removed;
        }
    }
}

// Returns whether the unit belongs in the passed-on stream. User data, sequence error codes,
// reserved codes and extensions other than the sequence and picture coding ones are dropped.
bool VideoEsParser::DispatchVideoUnit(std::string_view unit, std::uint32_t startCode)
{
    switch (startCode) {
    case 0x100:
        ParsePictureHeader(unit);
        return true;
    case 0x1B0:
    case 0x1B1:
    case 0x1B6:
    case 0x1B2:
    case 0x1B4:
        return false;
    case 0x1B3:
        // Only the first header is parsed. ParseSequenceExtension adds its high bits to the stored
        // sizes and rates, so reading a later header again would overwrite the sums. The alignment
        // check still covers each one.
        if (a_.sequence_header_count == 0) ParseSequenceHeader(unit);
        if (a_.video_code_position != a_.video_payload_position) a_.sequence_headers_aligned = false;
        ++a_.sequence_header_count;
        return true;
    case 0x1B5: {
        // The extension's kind is in the top four bits after the start code. A unit that ends
        // before them gets -1 and is counted among the other extensions.
        const int id = unit.size() > 4 ? static_cast<unsigned char>(unit[4]) >> 4 : -1;
        if (id == 1) {
            if (a_.sequence_extension_count == 0) ParseSequenceExtension(unit);
            ++a_.sequence_extension_count;
            return true;
        }
        if (id == 8) {
            if (a_.picture_coding_extension_count == 0) ParsePictureCodingExtension(unit);
            ++a_.picture_coding_extension_count;
            return true;
        }
        if (id == 2)
            ++a_.sequence_display_extension_count;
        else
            ++a_.other_extension_count;
        return false;
    }
    case 0x1B7:
        return true;
    case 0x1B8:
        ParseGopHeader(unit);
        return true;
    default:  // slices, and every other code counts as one
        CheckSlice(startCode);
        return true;
    }
}

void VideoEsParser::CheckSlice(std::uint32_t startCode)
{
    // After slice 5, slice 6 is in order, 7 is noted as a gap, and 5 again or anything lower as an
    // error. Taking n as the new last number reports a gap once, not at each slice that follows.
    const std::uint32_t n = startCode & 0xFF;
    const std::uint32_t expected = a_.last_slice_number + 1;
    if (n > expected) a_.missing_slice_positions.push_back(a_.video_code_position);
    if (n < expected) a_.slice_error_positions.push_back(a_.video_code_position);
    a_.last_slice_number = n;
}

// A header cut short is counted by the dispatcher but leaves the record as it
// was: every field is read into locals first and stored only when all were there.
void VideoEsParser::ParseSequenceHeader(std::string_view unit)
{
    // TakeBits signals a lack of bits with out_of_range, which is caught here so that a damaged
    // unit does not end the analysis.
    try {
        BitVector v = bodyBits(unit);
        const auto horizontal = v.TakeBits(12);
        const auto vertical = v.TakeBits(12);
        const auto aspect = v.TakeBits(4);
        const auto rate = v.TakeBits(4);
        const auto bitRate = v.TakeBits(18);
        v.TakeBits(1);
        const auto vbv = v.TakeBits(10);
        const bool constrained = v.TakeBits(1);
        const bool loadIntra = v.TakeBits(1);
        if (loadIntra)
            for (int i = 0; i < 8; ++i) v.TakeBits(64);  // the intra quantiser matrix
        const bool loadNonIntra = v.TakeBits(1);

        a_.horizontal_size = static_cast<std::int32_t>(horizontal);
        a_.vertical_size = static_cast<std::int32_t>(vertical);
        a_.aspect_ratio_information = static_cast<std::uint16_t>(aspect);
        a_.frame_rate_code = static_cast<std::uint16_t>(rate);
        a_.bit_rate = bitRate;
        a_.vbv_buffer_size = vbv;
        a_.constrained_parameters_flag = constrained;
        a_.load_intra_quantiser_matrix = loadIntra;
        a_.load_non_intra_quantiser_matrix = loadNonIntra;
        const double fps = FrameRateForCode(a_.frame_rate_code);
        if (fps >= 0) a_.frame_rate = fps;
    } catch (const std::out_of_range&) {
    }
}

void VideoEsParser::ParseSequenceExtension(std::string_view unit)
{
    try {
        BitVector v = bodyBits(unit);
        v.TakeBits(5);  // identifier and the escape bit
        const auto profile = v.TakeBits(3);
        const auto level = v.TakeBits(4);
        const bool progressive = v.TakeBits(1);
        const auto chroma = v.TakeBits(2);
        const auto hExt = v.TakeBits(2);
        const auto vExt = v.TakeBits(2);
        const auto rateExt = v.TakeBits(12);
        v.TakeBits(1);
        const auto vbvExt = v.TakeBits(8);

        a_.profile = static_cast<std::uint16_t>(profile);
        a_.level = static_cast<std::uint16_t>(level);
        a_.progressive_sequence = progressive;
        a_.chroma_format = static_cast<std::uint16_t>(chroma);
        // The extension carries the bits above the header's 12-bit sizes, 18-bit rate and 10-bit
        // buffer size, hence 4096, the shift by 18 and 1024. A width of 5120 comes as 1024 in the
        // header and 1 here.
        a_.horizontal_size += static_cast<std::int32_t>(hExt * 4096);
        a_.vertical_size += static_cast<std::int32_t>(vExt * 4096);
        a_.bit_rate += rateExt << 18;
        a_.vbv_buffer_size += vbvExt * 1024;
    } catch (const std::out_of_range&) {
    }
}

void VideoEsParser::ParsePictureCodingExtension(std::string_view unit)
{
    try {
        BitVector v = bodyBits(unit);
        v.TakeBits(4 + 16);  // identifier and the four f_codes
        const auto dcPrecision = v.TakeBits(2);
        const auto structure = v.TakeBits(2);
        bool flags[9];
        for (bool& f : flags) f = v.TakeBits(1);

        a_.intra_dc_precision = static_cast<std::uint16_t>(dcPrecision);
        a_.picture_structure = static_cast<std::uint16_t>(structure);
        a_.top_field_first = flags[0];
        a_.frame_pred_frame_dct = flags[1];
        a_.concealment_motion_vectors = flags[2];
        a_.q_scale_type = flags[3];
        a_.intra_vlc_format = flags[4];
        a_.alternate_scan = flags[5];
        a_.repeat_first_field = flags[6];
        a_.chroma_420_type = flags[7];
        a_.progressive_frame = flags[8];
    } catch (const std::out_of_range&) {
    }
}

void VideoEsParser::ParsePictureHeader(std::string_view unit)
{
    std::uint16_t temporalReference = 0;
    std::uint32_t type = 0;
    std::uint32_t vbvDelay = 0;
    try {
        BitVector v = bodyBits(unit);
        temporalReference = static_cast<std::uint16_t>(v.TakeBits(10));
        type = static_cast<std::uint32_t>(v.TakeBits(3));
        vbvDelay = static_cast<std::uint32_t>(v.TakeBits(16));
    } catch (const std::out_of_range&) {
        return;
    }

    // A vbv_delay of 0xFFFF marks variable bit rate. Both flags can end up set when a stream mixes
    // the two kinds.
    if (vbvDelay == 0xFFFF)
        a_.vbr_picture_seen = true;
    else
        a_.cbr_picture_seen = true;

    if (type == 1) {
        a_.last_i_picture_position = a_.video_code_position;
        if (a_.i_picture_count > 0) {
            TrackExtremes(a_.pictures_since_i, 0, a_.max_gop_size, a_.max_gop_size_position, a_.min_gop_size,
                          a_.min_gop_size_position, a_.video_code_position);
            // Temporal references count from 0, so a complete group of 12 pictures has 11 as its
            // highest. Eleven pictures with a highest reference of 11 mean that one is missing.
            if (static_cast<std::uint16_t>(a_.pictures_since_i) != max_temporal_reference_ + 1)
                a_.missing_picture_positions.push_back(a_.video_code_position);
        } else {
            a_.min_gop_size = kMinimumStart;
        }
        a_.pictures_since_i = 0;
        max_temporal_reference_ = 0;
        ++a_.i_picture_count;
    } else if (type == 2) {
        ++a_.p_picture_count;
    } else if (type == 3) {
        ++a_.b_picture_count;
    }
    if (temporalReference > max_temporal_reference_) max_temporal_reference_ = temporalReference;
    a_.last_slice_number = 0;
    ++a_.pictures_since_i;
}

void VideoEsParser::ParseGopHeader(std::string_view unit)
{
    // A GOP header cut short is not counted, unlike a sequence header, because the count is raised
    // at the end of this method.
    if (unit.size() < 8) return;
    const auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(unit[i])); };
    // The time code fields cross byte borders, with a marker bit between minutes and seconds. The
    // bytes 00 08 25 40 give 1 second and 10 pictures, closed, which makes t 35 at 25 pictures a
    // second.
    const int hours = (b(4) >> 2) & 0x1F;
    const int minutes = (b(4) & 0x03) * 16 + (b(5) >> 4);
    const int seconds = (b(5) & 0x07) * 8 + (b(6) >> 5);
    const int pictures = (b(6) & 0x1F) * 2 + (b(7) >> 7);
    const bool closedGop = (b(7) >> 6) & 1;

    const std::int32_t t = hours * 90000 + minutes * 1500 + seconds * 25 + pictures;
    if (closedGop) ++a_.closed_gop_count;
    if (a_.gop_header_count == 0) {
        a_.first_gop_closed = closedGop;
        a_.first_time_code = t;
    }
    a_.last_time_code = t;
    // The time elapsed since the first time code must equal the pictures counted before this
    // header: after a first group of 12 the second header must be 12 later. Only the first
    // mismatch is kept, with 0 meaning none so far.
    if (a_.time_code_mismatch_position == 0 &&
        t - a_.first_time_code != a_.i_picture_count + a_.p_picture_count + a_.b_picture_count)
        a_.time_code_mismatch_position = a_.video_code_position;
    ++a_.gop_header_count;
}

VideoFileResult AnalyseVideoStreamFile(PsAnalysis& analysis, const StreamContext& context,
                                       const std::string& fileName)
{
    VideoFileResult result;
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        result.status = StreamError{kErrTempVideoOpen, fileName};
        return result;
    }
    VideoEsParser parser(analysis, context);
    ByteQueue buffer;
    char chunk[2048];
    for (;;) {
        file.read(chunk, sizeof chunk);
        const std::streamsize got = file.gcount();
        buffer.append(std::string_view(chunk, static_cast<std::size_t>(got)));
        parser.ParseVideoEsBuffer(buffer, 0, &result.stream);
        // A short read means the end of the file. When the length is a multiple of 2048, one more
        // pass reads nothing and ends the loop.
        if (got < static_cast<std::streamsize>(sizeof chunk)) break;
    }
    // A unit is complete only when the next start code follows, so the last one is still in the
    // queue. It is added as it stands, neither parsed nor filtered; without it the collected
    // stream would lose its end.
    result.stream += buffer.view();
    return result;
}

}  // namespace kavro::conv::stream
