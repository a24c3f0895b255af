/*
 * Checks the parser of MPEG-2 video elementary streams on streams built bit by bit. The builders
 * below make single units, which the tests join and pass to parse or directly to a VideoEsParser.
 * The parser records what it finds in a PsAnalysis, appends the units it keeps to a string and
 * reports problems through the context's warn function. Positions are byte offsets from the start
 * of the stream, so the tests work them out from the sizes of the units before.
 */
#include "tools/conv/stream/VideoEsParser.h"

#include "StreamTestSupport.h"
#include "tools/shared/BitVector.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;
using kavro::tools::BitVector;

namespace {

// Without the matrix this makes 96 bits, or 12 bytes. Width and height have 12 bits each, so
// larger sizes need the extension.
std::string sequenceHeader(int width, int height, bool intraMatrix = false)
{
    BitVector v;
    v.AppendBits(0x1B3, 32);
    v.AppendBits(width, 12);
    v.AppendBits(height, 12);
    v.AppendBits(2, 4);       // aspect 4:3
    v.AppendBits(3, 4);       // 25 frames/s
    // The field counts units of 400 bit/s: 20000 x 400 = 8000000.
    v.AppendBits(20000, 18);  // 8 Mbit/s
    v.AppendBits(1, 1);
    v.AppendBits(112, 10);
    v.AppendBits(0, 1);
    v.AppendBits(intraMatrix, 1);
    // The 64 matrix bytes start in the last bit of a byte, so they are not byte-aligned in the
    // stream.
    if (intraMatrix) v.AppendBytes(std::string(64, '\x10'));
    v.AppendBits(0, 1);
    return v.BitsToBytes();
}

std::string sequenceExtension(int horizontalExtension)
{
    BitVector v;
    v.AppendBits(0x1B5, 32);
    // Extension id 1 marks a sequence extension; the parser has to tell extensions apart by these
    // four bits.
    v.AppendBits(1, 4);
    v.AppendBits(0, 1);
    v.AppendBits(4, 3);  // main profile
    v.AppendBits(8, 4);  // main level
    v.AppendBits(0, 1);
    v.AppendBits(1, 2);  // 4:2:0
    // These two bits go above the 12 bits of the width in the sequence header.
    v.AppendBits(horizontalExtension, 2);
    v.AppendBits(0, 2);
    v.AppendBits(1, 12);  // bit_rate_extension
    v.AppendBits(1, 1);
    v.AppendBits(0, 8);
    v.AppendBits(0, 8);
    return v.BitsToBytes();
}

std::string gopHeader(int h, int m, int s, int p, bool closed)
{
    BitVector v;
    v.AppendBits(0x1B8, 32);
    v.AppendBits(0, 1);
    v.AppendBits(h, 5);
    v.AppendBits(m, 6);
    // The marker bit sits between minutes and seconds and is not part of the time code.
    v.AppendBits(1, 1);
    v.AppendBits(s, 6);
    v.AppendBits(p, 6);
    v.AppendBits(closed, 1);
    v.AppendBits(0, 1);
    return v.BitsToBytes();
}

// Type is 1 for I, 2 for P and 3 for B. A vbvDelay of 0xFFFF stands for variable bit rate. The
// fields fill exactly 8 bytes.
std::string pictureHeader(int temporalReference, int type, int vbvDelay = 0xFFFF)
{
    BitVector v;
    v.AppendBits(0x100, 32);
    v.AppendBits(temporalReference, 10);
    v.AppendBits(type, 3);
    v.AppendBits(vbvDelay, 16);
    v.AppendBits(0, 3);
    return v.BitsToBytes();
}

// A slice of 6 bytes whose start code carries its number n, counted from 1.
std::string slice(int n)
{
    return Hex("000001") + static_cast<char>(n) + Hex("F8 12");
}

// One picture of 20 bytes: the 8-byte header and two slices.
std::string picture(int temporalReference, int type, int vbvDelay = 0xFFFF)
{
    return pictureHeader(temporalReference, type, vbvDelay) + slice(1) + slice(2);
}

struct Parsed {
    PsAnalysis a;
    std::string passed;
    std::vector<std::string> warnings;
};

// Parses the stream in one piece; a sequence end code lets the last unit through.
Parsed parse(const std::string& stream)
{
    Parsed p;
    StreamContext context;
    // The function refers to p, which lives until parse returns. Codes are stored in decimal, so
    // 0x0410 appears as 1040.
    context.warn = [&](std::uint16_t code, const std::string& arg) {
        p.warnings.push_back(std::to_string(code) + ":" + arg);
    };
    VideoEsParser parser(p.a, context);
    ByteQueue buffer;
    // A unit is complete only once the next start code is seen. Nothing follows the end code
    // itself, so it does not appear in passed.
    buffer.append(stream + Hex("000001B7"));
    parser.ParseVideoEsBuffer(buffer, 0, &p.passed);
    return p;
}

}  // namespace

TEST(VideoEsParser, SequenceHeaderAndExtension)
{
    const Parsed p = parse(sequenceHeader(1024, 576) + sequenceExtension(1) + sequenceHeader(720, 480) +
                           sequenceExtension(0));
    EXPECT_EQ(p.a.horizontal_size, 5120);  // 1024 + 1 x 4096; later headers change nothing
    EXPECT_EQ(p.a.vertical_size, 576);
    EXPECT_EQ(p.a.aspect_ratio_information, 2);
    EXPECT_EQ(p.a.frame_rate_code, 3);
    EXPECT_EQ(p.a.frame_rate, 25);
    // The extension supplies the bits above the 18 of the header.
    EXPECT_EQ(p.a.bit_rate, 20000u + (1u << 18));
    EXPECT_EQ(p.a.vbv_buffer_size, 112u);
    EXPECT_EQ(p.a.profile, 4);
    EXPECT_EQ(p.a.level, 8);
    EXPECT_EQ(p.a.chroma_format, 1);
    EXPECT_EQ(p.a.sequence_header_count, 2);
    EXPECT_EQ(p.a.sequence_extension_count, 2);

    const Parsed matrix = parse(sequenceHeader(720, 576, true));
    EXPECT_TRUE(matrix.a.load_intra_quantiser_matrix);
    EXPECT_EQ(matrix.a.horizontal_size, 720);

    // A header cut short is counted but not read.
    const Parsed cut = parse(sequenceHeader(720, 576).substr(0, 8));
    EXPECT_EQ(cut.a.sequence_header_count, 1);
    EXPECT_EQ(cut.a.horizontal_size, 0);
}

TEST(VideoEsParser, GopTimeCodes)
{
    const Parsed p = parse(gopHeader(1, 2, 3, 4, true));
    // 1 h 2 min 3 s are 3723 s; at 25 pictures per second plus 4 that makes 93079. There is no
    // sequence header here, so this also shows the rate used without one.
    EXPECT_EQ(p.a.first_time_code, 93079);
    EXPECT_TRUE(p.a.first_gop_closed);
    EXPECT_EQ(p.a.closed_gop_count, 1);

    // Consecutive time codes from 00:00:10:00: no mismatch.
    std::string consecutive;
    for (int g = 0; g < 3; ++g) {
        // Each GOP has 12 pictures and the time code grows by 12, so the codes run 250, 262, 274.
        consecutive += gopHeader(0, 0, 10, g * 12, false);
        for (int i = 0; i < 12; ++i) consecutive += picture(i, i == 0 ? 1 : 2);
    }
    const Parsed c = parse(consecutive);
    EXPECT_EQ(c.a.first_time_code, 250);
    EXPECT_EQ(c.a.last_time_code, 274);
    EXPECT_FALSE(c.a.first_gop_closed);
    // Zero stands for no mismatch found.
    EXPECT_EQ(c.a.time_code_mismatch_position, 0u);
    EXPECT_EQ(c.a.gop_header_count, 3);

    // Two GOPs of 12 whose time codes differ by 13: the second GOP header is
    // recorded, and a later mismatch changes nothing.
    std::string gop1 = gopHeader(0, 0, 0, 0, true);
    for (int i = 0; i < 12; ++i) gop1 += picture(i, i == 0 ? 1 : 2);
    std::string gop2;
    for (int i = 0; i < 12; ++i) gop2 += picture(i, i == 0 ? 1 : 2);
    // The second header says 13 after 12 pictures. The third, at 5 s, does not fit either, but the
    // first position found is kept.
    const std::string stream = gop1 + gopHeader(0, 0, 0, 13, true) + gop2 + gopHeader(0, 0, 5, 0, true);
    const Parsed m = parse(stream);
    EXPECT_EQ(m.a.time_code_mismatch_position, gop1.size());
}

TEST(VideoEsParser, SliceNumbering)
{
    // at is the index of the slice whose position must be recorded.
    struct Case { std::vector<int> slices; std::size_t missing, errors; std::size_t at; };
    const Case cases[] = {
        {{1, 2, 3}, 0, 0, 0},
        {{1, 2, 4}, 1, 0, 2},  // slice 4 skips 3
        {{1, 2, 2}, 0, 1, 2},  // the second slice 2
    };
    for (const auto& c : cases) {
        std::string stream = pictureHeader(0, 1);
        std::vector<std::size_t> positions;
        for (int n : c.slices) {
            // Taken before the slice is added, so it is the offset of its start code: 8, 14 and
            // 20.
            positions.push_back(stream.size());
            stream += slice(n);
        }
        const Parsed p = parse(stream);
        ASSERT_EQ(p.a.missing_slice_positions.size(), c.missing);
        ASSERT_EQ(p.a.slice_error_positions.size(), c.errors);
        if (c.missing) {
            EXPECT_EQ(p.a.missing_slice_positions[0], positions[c.at]);
        }
        if (c.errors) {
            EXPECT_EQ(p.a.slice_error_positions[0], positions[c.at]);
        }
    }
}

TEST(VideoEsParser, PictureCountsAndMissingPictures)
{
    // I B B P B B in coded order with temporal references 2 0 1 5 3 4, then an I picture.
    const int refs[] = {2, 0, 1, 5, 3, 4};
    const int types[] = {1, 3, 3, 2, 3, 3};
    std::string gop;
    for (int i = 0; i < 6; ++i) gop += picture(refs[i], types[i], i == 3 ? 1234 : 0xFFFF);
    const Parsed p = parse(gop + picture(2, 1));
    EXPECT_EQ(p.a.i_picture_count, 2);
    EXPECT_EQ(p.a.p_picture_count, 1);
    EXPECT_EQ(p.a.b_picture_count, 4);
    EXPECT_TRUE(p.a.missing_picture_positions.empty());
    EXPECT_EQ(p.a.max_gop_size, 6);
    EXPECT_EQ(p.a.min_gop_size, 6);
    EXPECT_EQ(p.a.max_gop_size_position, gop.size());
    EXPECT_EQ(p.a.last_i_picture_position, gop.size());
    EXPECT_EQ(p.a.pictures_since_i, 1);
    // Both flags are set because one picture has a vbv delay of 1234 and the others 0xFFFF.
    EXPECT_TRUE(p.a.vbr_picture_seen);
    EXPECT_TRUE(p.a.cbr_picture_seen);

    // One B picture lost: the next I picture is recorded.
    std::string lost;
    for (int i = 0; i < 6; ++i)
        if (i != 4) lost += picture(refs[i], types[i]);
    const Parsed l = parse(lost + picture(2, 1));
    ASSERT_EQ(l.a.missing_picture_positions.size(), 1u);
    EXPECT_EQ(l.a.missing_picture_positions[0], lost.size());
}

TEST(VideoEsParser, DroppedUnitsAndGarbage)
{
    const std::string userData = Hex("000001B2") + "hello";
    // The upper four bits of the first byte are the extension id: 2 is the sequence display
    // extension, 3 the quantiser matrix extension. Both are counted but not passed on, and user
    // data is dropped too.
    const std::string displayExtension = Hex("000001B5 23 05 05 05");
    const std::string matrixExtension = Hex("000001B5 31 22 33");
    const std::string kept = sequenceHeader(720, 576) + sequenceExtension(0) + gopHeader(0, 0, 0, 0, true) +
                             Hex("000001B5 8F FF F3 41 80") + picture(0, 1);
    const std::string stream = sequenceHeader(720, 576) + sequenceExtension(0) + displayExtension +
                               gopHeader(0, 0, 0, 0, true) + userData + Hex("000001B5 8F FF F3 41 80") +
                               matrixExtension + picture(0, 1);
    const Parsed p = parse(stream);
    EXPECT_EQ(p.passed, kept);
    EXPECT_EQ(p.a.sequence_display_extension_count, 1);
    EXPECT_EQ(p.a.other_extension_count, 1);
    EXPECT_EQ(p.a.picture_coding_extension_count, 1);
    EXPECT_EQ(p.a.intra_dc_precision, 0);
    // Comes from the F3 byte: after the last f_code the bits 00 are the DC precision and 11 the
    // frame structure.
    EXPECT_EQ(p.a.picture_structure, 3);
    // 41 80: tff 0, fpfd 1, cmv 0, qst 0, ivf 0, as 0, rff 0, c420 1, pf 1
    EXPECT_FALSE(p.a.top_field_first);
    EXPECT_TRUE(p.a.frame_pred_frame_dct);
    EXPECT_FALSE(p.a.intra_vlc_format);
    EXPECT_TRUE(p.a.chroma_420_type);
    EXPECT_TRUE(p.a.progressive_frame);
    EXPECT_TRUE(p.warnings.empty());

    // Bytes before the first start code are dropped with one warning that gives their position;
    // the rest is kept unchanged.
    const Parsed g = parse("garbage!" + kept);
    EXPECT_EQ(g.passed, kept);
    ASSERT_EQ(g.warnings.size(), 1u);
    EXPECT_EQ(g.warnings[0], "1040:0x0");
}

TEST(VideoEsParser, UnitsSplitOverPiecesKeepTheirPositions)
{
    const std::string stream = sequenceHeader(720, 576) + gopHeader(0, 0, 0, 0, true) + picture(0, 1) + picture(1, 2);
    const Parsed whole = parse(stream);

    PsAnalysis a;
    StreamContext context;
    std::ostringstream trace;
    context.dev = true;
    context.out = &trace;
    VideoEsParser parser(a, context);
    ByteQueue buffer;
    std::string passed;
    const std::string all = stream + Hex("000001B7");
    // Pieces of 5 bytes split start codes: that of the GOP header, at 12 to 15, lies in two
    // pieces. The same buffer has to be used for each call, as it holds the unfinished unit in
    // between.
    for (std::size_t at = 0; at < all.size(); at += 5) {
        buffer.append(all.substr(at, 5));
        parser.ParseVideoEsBuffer(buffer, 0, &passed);
    }
    EXPECT_EQ(passed, whole.passed);
    // The position must count from the start of the stream, not from the start of the buffer or
    // the piece.
    EXPECT_EQ(a.last_i_picture_position, whole.a.last_i_picture_position);
    EXPECT_EQ(a.p_picture_count, 1);
    // The first unit (position 0) is not traced; the GOP header is, with its position.
    EXPECT_NE(trace.str().find("\t0x0000000c: 0x000001b8\n"), std::string::npos) << trace.str();
}

TEST(VideoEsParser, BareVideoFile)
{
    ScratchDir dir("videofile");
    const std::string head = sequenceHeader(720, 576) + gopHeader(0, 0, 0, 0, false);
    // The 5000 filler bytes contain no start code, so they belong to slice 2 and make one long
    // unit.
    const std::string tail = picture(0, 1) + std::string(5000, '\x33') + slice(3) + Hex("000001B7");
    const std::string stream = "xx" + head + Hex("000001B2 41") + tail;
    WriteAll(dir / "f.m2v", stream);
    PsAnalysis a;
    std::vector<std::string> warnings;
    StreamContext context;
    context.warn = [&](std::uint16_t code, const std::string& arg) { warnings.push_back(std::to_string(code) + arg); };
    const VideoFileResult r = AnalyseVideoStreamFile(a, context, (dir / "f.m2v").string());
    ASSERT_FALSE(r.status);
    EXPECT_EQ(r.stream, head + tail);  // garbage and user data dropped, the end code passed on
    EXPECT_EQ(a.horizontal_size, 720);
    EXPECT_EQ(a.i_picture_count, 1);
    // The code 1040 and the position 0x0 are joined without a separator.
    EXPECT_EQ(warnings, std::vector<std::string>{"10400x0"});

    const VideoFileResult missing = AnalyseVideoStreamFile(a, context, (dir / "none.m2v").string());
    ASSERT_TRUE(missing.status);
    // A file that cannot be opened gives a status with its path, not a warning.
    EXPECT_EQ(missing.status->code, 0x0403);
    EXPECT_EQ(missing.status->argument, (dir / "none.m2v").string());
}
