#include "tools/mux/ParameterSets.h"

#include <gtest/gtest.h>

#include "support/MuxTestSupport.h"

namespace kavro::mux {
namespace {

using test::CapturedConsole;

// Bytes from a string of '0'/'1' (blanks ignored), padded with zero bits,
// with emulation-prevention bytes inserted as an encoder would.
std::string FromBits(const std::string& prefix, std::string bits)
{
    std::erase(bits, ' ');
    bits.append((8 - bits.size() % 8) % 8, '0');
    std::string raw = prefix;
    for (size_t i = 0; i < bits.size(); i += 8)
        raw += static_cast<char>(std::stoi(bits.substr(i, 8), nullptr, 2));
    std::string out;
    int zeros = 0;
    for (char c : raw) {
        if (zeros >= 2 && static_cast<uint8_t>(c) <= 3) {
            out += '\x03';
            zeros = 0;
        }
        out += c;
        zeros = c == 0 ? zeros + 1 : 0;
    }
    return out;
}

// num_units_in_tick 1, time_scale 50, fixed_frame_rate_flag 1
const std::string kTiming1Over50 = std::string(31, '0') + "1" + std::string(26, '0') + "110010" + "1";

TEST(AvcSps, HighProfileWithScalingMatrix)
{
    CapturedConsole console;
    TsAnalysis a = DefaultTsAnalysis();
    const std::string sps = FromBits(std::string("\x64\x00\x28", 3),
                                     "1 010 1 1 0 1"              // id, chroma 1, depths, bypass, matrix
                                     " 1 000010001 0000000"       // list 0: delta -8 ends it; lists 1-7 absent
                                     " 1 1 1 010 0"               // frame_num, poc 0, lsb, 1 ref, gaps
                                     " 0000001111000 0000001000100"  // 120 x 68 macroblocks
                                     " 1 1 1 1 1 1 00101"         // frame_mbs_only, direct, crop 0/0/0/4
                                     " 1 0 0 0 0 1" +             // VUI: timing only
                                         kTiming1Over50 + " 0 0 1 0 1");
    ParseAvcSps(a, sps);
    EXPECT_EQ(console.out(), "WARNING seq_scaling_matrix_present_flag is set TRUE\n");
    EXPECT_EQ(console.err(), "");
    EXPECT_EQ(a.profile_idc, 100);
    EXPECT_EQ(a.level_idc, 40);
    EXPECT_EQ(a.chroma_format_idc, 1);
    EXPECT_EQ(a.pic_width, 1920);
    EXPECT_EQ(a.pic_height, 1088);  // cropping is not applied
    EXPECT_EQ(a.frame_crop_bottom_offset, 4);
    EXPECT_EQ(a.num_units_in_tick, 1u);
    EXPECT_EQ(a.time_scale, 50u);
    EXPECT_EQ(a.fixed_frame_rate_flag, 1);
    EXPECT_EQ(a.pic_struct_present_flag, 1);
}

TEST(AvcSps, HighPredictiveProfileCarriesTheChromaPart)
{
    CapturedConsole console;
    TsAnalysis a = DefaultTsAnalysis();
    // profile 244 (what x264 picks for 4:4:4 input): chroma_format_idc 3 and the rest
    ParseAvcSps(a, FromBits(std::string("\xF4\x00\x28", 3),
                            "1 00100 0 1 1 0 0 1 1 1 010 0 0000001111000 0000001000100 1 1 0 0"));
    EXPECT_EQ(a.chroma_format_idc, 3);
    EXPECT_EQ(a.pic_width, 1920);
    EXPECT_EQ(a.pic_height, 1088);
    EXPECT_EQ(console.err(), "");
}

TEST(AvcSps, InterlacedHeight)
{
    CapturedConsole console;
    TsAnalysis a = DefaultTsAnalysis();
    // Main profile: no chroma part; frame_mbs_only 0 and mb_adaptive 1.
    ParseAvcSps(a, FromBits(std::string("\x4D\x00\x28", 3),
                            "1 1 1 1 010 0 0000001111000 00000100010 0 1 1 0 0"));
    EXPECT_EQ(a.pic_height_in_map_units_minus1, 33);
    EXPECT_EQ(a.frame_mbs_only_flag, 0);
    EXPECT_EQ(a.mb_adaptive_frame_field_flag, 1);
    EXPECT_EQ(a.pic_height, 1088);
}

TEST(AvcSps, TruncatedSetReportsOnceAndEnds)
{
    CapturedConsole console;
    TsAnalysis a = DefaultTsAnalysis();
    // A count of offsets near 2^32 and then nothing: the reader must stop.
    ParseAvcSps(a, FromBits(std::string("\x42\x00\x1E", 3), "1 1 010 1 0 1 00000000000000000000000000000001"));
    EXPECT_EQ(console.err(), "\n--> ERROR 0xffff (unknown)\n");
}

TEST(Sei, BufferingPeriodPictureTimingRecoveryPoint)
{
    TsAnalysis a = DefaultTsAnalysis();
    a.video_stream_type = 0x1B;
    a.pic_struct_present_flag = 1;
    // type 0 size 1, type 1 size 1 (pic_struct 1 in the top 4 bits), type 6 size 1, trailing bits
    ParseSeiMessages(a, std::string("\x00\x01\x80\x01\x01\x10\x06\x01\x84\x80", 10));
    EXPECT_EQ(a.pic_struct, 1);
    EXPECT_EQ(a.recovery_point_seen, 1);
    // The second counted frame compares instead of storing.
    a.frame_count = 2;
    ParseSeiMessages(a, std::string("\x01\x01\x20\x80", 4));
    EXPECT_EQ(a.pic_struct, 1);
    EXPECT_EQ(a.pic_struct_changed, 1);
}

TEST(Sei, PictureTimingWithHrdDelays)
{
    TsAnalysis a = DefaultTsAnalysis();
    a.video_stream_type = 0x1B;
    a.nal_hrd_parameters_present_flag = 1;
    a.cpb_removal_delay_length_minus1 = 7;
    a.dpb_output_delay_length_minus1 = 7;
    a.pic_struct_present_flag = 1;
    ParseSeiMessages(a, std::string("\x01\x03\x02\x04\x30\x80", 6));
    EXPECT_EQ(a.cpb_removal_delay, 2);
    EXPECT_EQ(a.dpb_output_delay, 4);
    EXPECT_EQ(a.pic_struct, 3);
}

TEST(Sei, HevcPictureTimingAndCutMessages)
{
    TsAnalysis a = DefaultTsAnalysis();
    a.video_stream_type = 0x24;
    a.frame_field_info_present_flag = 1;
    ParseSeiMessages(a, std::string("\x01\x01\x20\x80", 4));
    EXPECT_EQ(a.pic_struct, 2);
    ParseSeiMessages(a, std::string("\xFF\xFF\x05\x30\x01", 5));  // a size past the end: no crash
    EXPECT_EQ(a.pic_struct, 2);
}

}  // namespace
}  // namespace kavro::mux
