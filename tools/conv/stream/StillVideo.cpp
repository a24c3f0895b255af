#include "tools/conv/stream/StillVideo.h"

#include "tools/shared/BitVector.h"

#include <ostream>

namespace kavro::conv::stream {

using kavro::tools::BitVector;

namespace {

// The explicit length 4 is needed because these codes contain zero bytes, at which a plain C
// string would end.
const std::string kPictureStartCode("\x00\x00\x01\x00", 4);
const std::string kGroupStartCode("\x00\x00\x01\xB8", 4);
const std::string kUserDataStartCode("\x00\x00\x01\xB2", 4);

// macroblock_address_increment codes 1..33 of ISO/IEC 13818-2 Table B-1:
// {code, length}.
struct Vlc {
    // Leading zeros belong to a code: 0b011 for increment 2 and 0b0011 for increment 4 have the
    // same value 3 and differ only in length.
    std::uint16_t code;
    std::uint8_t length;
};
constexpr Vlc kAddressIncrement[34] = {
    {0, 0},       {0b1, 1},           {0b011, 3},         {0b010, 3},         {0b0011, 4},
    {0b0010, 4},  {0b00011, 5},       {0b00010, 5},       {0b0000111, 7},     {0b0000110, 7},
    {0b00001011, 8},  {0b00001010, 8},  {0b00001001, 8},  {0b00001000, 8},    {0b00000111, 8},
    {0b00000110, 8},  {0b0000010111, 10}, {0b0000010110, 10}, {0b0000010101, 10}, {0b0000010100, 10},
    {0b0000010011, 10}, {0b0000010010, 10}, {0b00000100011, 11}, {0b00000100010, 11},
    {0b00000100001, 11}, {0b00000100000, 11}, {0b00000011111, 11}, {0b00000011110, 11},
    {0b00000011101, 11}, {0b00000011100, 11}, {0b00000011011, 11}, {0b00000011010, 11},
    {0b00000011001, 11}, {0b00000011000, 11},
};
constexpr Vlc kMacroblockEscape = {0b00000001000, 11};

// A motion-compensated, not coded macroblock of a P frame picture with the
// vector (0, 0): macroblock_type 001, frame_motion_type 10, two motion codes 1.
void appendZeroVectorMacroblock(BitVector& v)
{
    v.AppendBits(0b001, 3);
    v.AppendBits(0b10, 2);
    v.AppendBits(1, 1);
    v.AppendBits(1, 1);
}

}  // namespace

std::string StillUserDataText(const std::string& versionText)
{
    return "Kavro - KavroConv ver" + versionText + "; encoded with ffmpeg";
}

void InsertUserData(std::string& es, const std::string& versionText, std::uint64_t stillTransferTime,
                    std::ostream* out)
{
    const std::size_t picture = es.find(kPictureStartCode);
    if (picture != std::string::npos) es.insert(picture, kUserDataStartCode + StillUserDataText(versionText));

    if (out) {
        // 90 ticks make a millisecond: 100000 bytes in 45000 ticks are 500 ms, 1600000 bit/s and
        // 1600 kbps. Below 90 ticks the rate is given as 0 instead of dividing by zero. The size
        // includes the text just inserted.
        const std::uint64_t ms = stillTransferTime / 90;
        const std::uint64_t rate = ms ? static_cast<std::uint64_t>(es.size()) * 8000 / ms : 0;
        *out << "bitrate = " << rate / 1000 << " kbps\n";
    }

    // SetClosedGop takes a 16-bit position, so the limit below keeps the cast from cutting off a
    // larger offset.
    const std::size_t gop = es.find(kGroupStartCode);
    // The GOP header lies near the start; a stream without one keeps its flags.
    if (gop != std::string::npos && gop <= 0xFFFF) SetClosedGop(es, static_cast<std::uint16_t>(gop));
}

void SetClosedGop(std::string& es, std::uint16_t position)
{
    // The eighth byte of the GOP header holds closed_gop in bit 0x40 and broken_link in 0x20, so
    // 0xA0 becomes 0xC0; the other bits stay.
    const std::size_t at = static_cast<std::size_t>(position) + 7;
    if (at >= es.size()) return;
    unsigned char b = static_cast<unsigned char>(es[at]);
    b = static_cast<unsigned char>((b | 0x40) & ~0x20);
    es[at] = static_cast<char>(b);
}

std::string MakePPictureHeaders(const PsAnalysis& a)
{
    BitVector header;
    header.AppendBits(0x00000100, 32);
    header.AppendBits(0, 10);       // temporal_reference
    header.AppendBits(2, 3);        // picture_coding_type P
    header.AppendBits(0xFFFF, 16);  // vbv_delay
    header.AppendBits(0, 1);        // full_pel_forward_vector
    header.AppendBits(7, 3);        // forward_f_code
    header.AppendBits(0, 1);        // extra_bit_picture

    // Start codes must lie on byte boundaries, so the header and the extension are separate
    // vectors, each filled up on its own: 66 bits become 9 bytes in both.
    BitVector extension;
    extension.AppendBits(0x000001B5, 32);
    extension.AppendBits(8, 4);
    extension.AppendBits(1, 4);
    extension.AppendBits(1, 4);
    extension.AppendBits(15, 4);
    extension.AppendBits(15, 4);
    extension.AppendBits(a.intra_dc_precision, 2);
    extension.AppendBits(a.picture_structure, 2);
    extension.AppendBits(a.top_field_first, 1);
    extension.AppendBits(0, 1);  // frame_pred_frame_dct: the slices use frame motion types
    extension.AppendBits(a.concealment_motion_vectors, 1);
    extension.AppendBits(a.q_scale_type, 1);
    extension.AppendBits(a.intra_vlc_format, 1);
    extension.AppendBits(a.alternate_scan, 1);
    extension.AppendBits(a.repeat_first_field, 1);
    extension.AppendBits(a.chroma_420_type, 1);
    extension.AppendBits(a.progressive_frame, 1);
    extension.AppendBits(a.composite_display_flag, 1);

    return header.BitsToBytes() + extension.BitsToBytes();
}

std::string MakeSkippedSliceBody(std::uint16_t lastIncrement)
{
    BitVector v;
    v.AppendBits(31, 5);  // quantiser_scale_code
    v.AppendBits(0, 1);   // extra_bit_slice
    // MPEG-2 does not allow the first or the last macroblock of a slice to be skipped, so these
    // two are coded and the address increment jumps over those between.
    v.AppendBits(kAddressIncrement[1].code, kAddressIncrement[1].length);
    appendZeroVectorMacroblock(v);
    // In a row of 45 macroblocks lastIncrement is 44, written as one escape for 33 and the code
    // for 11. The loop leaves 33 itself alone, as it has its own code and a remainder of 0 has
    // none.
    unsigned n = lastIncrement;
    while (n > 33) {
        v.AppendBits(kMacroblockEscape.code, kMacroblockEscape.length);
        n -= 33;
    }
    if (n >= 1) v.AppendBits(kAddressIncrement[n].code, kAddressIncrement[n].length);
    appendZeroVectorMacroblock(v);
    return v.BitsToBytes();
}

std::string MakeSkippedSlices(const PsAnalysis& a)
{
    // Partly filled macroblocks count as whole ones: 576 lines give 36 rows, 1080 give 68.
    const int rows = (a.vertical_size + 15) / 16;
    const int columns = (a.horizontal_size + 15) / 16;
    const std::string body = MakeSkippedSliceBody(static_cast<std::uint16_t>(columns > 0 ? columns - 1 : 0));
    std::string slices;
    for (int r = 1; r <= rows; ++r) {
        slices += std::string("\x00\x00\x01", 3);
        slices.push_back(static_cast<char>(r & 0xFF));
        slices += body;
    }
    return slices;
}

std::string MakeSkippedPPicture(const PsAnalysis& analysis)
{
    return MakePPictureHeaders(analysis) + MakeSkippedSlices(analysis);
}

void SetTemporalReference(std::string& picture, int number)
{
    if (picture.size() < 6) return;
    // The ten bits span two bytes: number 5 puts 1 in the first and 01 in the top two bits of the
    // second, whose lower six bits hold the picture type and the start of vbv_delay.
    picture[4] = static_cast<char>((number >> 2) & 0xFF);
    picture[5] = static_cast<char>(((static_cast<unsigned char>(picture[5]) & 0x3F) | (number << 6)) & 0xFF);
}

}  // namespace kavro::conv::stream
