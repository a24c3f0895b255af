/*
 * Decodes H.264 and H.265 parameter sets and SEI messages bit by bit into the fields of one
 * TsAnalysis. Each public reader wraps the payload in an Rbsp and walks it strictly in syntax
 * order, because every field's position depends on the fields before it. Order matters between
 * calls too: video_stream_type has to be set before the VUI or an SEI is read, since it picks the
 * H.264 or H.265 branch. The SPS has to come before its picture-timing SEI, whose layout depends
 * on flags and lengths kept from the VUI. Nothing is returned: a short payload is reported and
 * leaves zeros in the remaining fields that are read.
 */
#include "tools/mux/ParameterSets.h"

#include <algorithm>
#include <ostream>

#include "tools/mux/MuxErrors.h"
#include "tools/mux/MuxText.h"
#include "tools/shared/BitVector.h"

namespace kavro::mux {

namespace {

using kavro::tools::BitVector;

// The RBSP of one NAL unit with the readers the syntax tables use. Running
// short is reported once per NAL unit; the reads then give 0, and `done()`
// lets the loops stop instead of counting on through a garbage count.
class Rbsp {
public:
    // `isRbsp`: the bytes are already free of emulation-prevention bytes.
    explicit Rbsp(const std::string& payload, bool isRbsp = false)
    {
        // The bytes are copied so that the caller's payload stays as it was.
        std::string bytes = payload;
        // Removal must happen exactly once. Data that comes out as 00 00 03 would lose its genuine
        // 03 in a second pass, and every later bit would shift by eight.
        if (!isRbsp)
            RemoveEmulationPrevention(bytes);
        bits_ = BitVector::FromBytes(bytes);
        // The handler captures this object's address, so an Rbsp has to stay where it was
        // constructed; the helpers therefore take it by reference.
        onShort_ = [this](uint16_t code) {
            if (!reported_)
                ReportUnknownFailure(code, "");
            reported_ = true;
        };
    }
    // Reads n bits as an unsigned number. A width of 0 gives 0 without touching the bits, so it
    // cannot count as a short read.
    uint32_t u(unsigned n) { return n == 0 ? 0 : bits_.ReadBits(n, onShort_); }
    uint8_t flag() { return static_cast<uint8_t>(u(1)); }
    uint32_t ue() { return bits_.ReadUe(onShort_); }
    int32_t se() { return bits_.ReadSe(onShort_); }
    // Drops n bits in steps of at most 32, the widest read used here: 88 goes as 32, 32 and 24. It
    // stops quietly when no bits are left; the next real read then reports the shortage.
    void skip(unsigned n)
    {
        while (n > 0 && !done()) {
            const unsigned step = std::min(n, 32u);
            (void)u(step);
            n -= step;
        }
    }
    // True after a short read and also when the last bit has just been used up, so a loop that
    // tests it ends in both cases.
    bool done() const { return reported_ || bits_.BitCount() == 0; }

private:
    BitVector bits_;
    kavro::tools::ShortReadHandler onShort_;
    bool reported_ = false;
};

// Keeps the low 16 bits: 65535 stays as it is, 65536 becomes 0. Counts stored this way therefore
// bound the loops below to 16-bit values, whatever a damaged stream holds.
uint16_t U16(uint32_t v)
{
    return static_cast<uint16_t>(v);
}

// Depends on the stream type taken from the PMT, not on anything in the NAL unit, so the PMT has
// to be read first.
bool IsHevc(const TsAnalysis& a)
{
    return a.video_stream_type == 0x24;
}

// Walks one list only to find where it ends, since its length in bits depends on its values. Once
// next becomes 0 no further deltas are coded and the remaining entries repeat last. A first delta
// of -8 gives (8 - 8) & 0xFF = 0, so that list consists of a single code.
void SkipAvcScalingList(Rbsp& r, int size)
{
    int last = 8;
    int next = 8;
    for (int j = 0; j < size && !r.done(); ++j) {
        if (next != 0)
            next = (last + r.se()) & 0xFF;  // mod 256
        if (next != 0)
            last = next;
    }
}

// Called for the NAL and then for the VCL parameters, both into the same fields. When a stream has
// both, the VCL values are the ones left, including the delay lengths that ParseAvcPicTiming uses.
void ParseHrdParameters(TsAnalysis& a, Rbsp& r)
{
    a.cpb_cnt_minus1 = U16(r.ue());
    a.bit_rate_scale = U16(r.u(4));
    a.cpb_size_scale = U16(r.u(4));
    a.bit_rate_value_minus1.clear();
    a.cpb_size_value_minus1.clear();
    a.cbr_flag.clear();
    // The count is stored minus one, so 0 still reads one entry. The index is 32 bits wide, which
    // lets the <= test end even at 65535.
    for (uint32_t i = 0; i <= a.cpb_cnt_minus1 && !r.done(); ++i) {
        a.bit_rate_value_minus1.push_back(r.ue());
        a.cpb_size_value_minus1.push_back(r.ue());
        a.cbr_flag.push_back(r.flag());
    }
    a.initial_cpb_removal_delay_length_minus1 = U16(r.u(5));
    a.cpb_removal_delay_length_minus1 = U16(r.u(5));
    a.dpb_output_delay_length_minus1 = U16(r.u(5));
    a.time_offset_length = U16(r.u(5));
}

// Both SPS readers call this last, so nothing after it depends on where it stops. A field behind a
// flag that is 0 is not written and keeps the value it had.
void ParseVui(TsAnalysis& a, Rbsp& r)
{
    a.aspect_ratio_info_present_flag = r.flag();
    if (a.aspect_ratio_info_present_flag) {
        a.aspect_ratio_idc = U16(r.u(8));
        // 255 is Extended_SAR: the ratio follows as explicit width and height. Other values are
        // table indexes with nothing more to read.
        if (a.aspect_ratio_idc == 255) {
            a.sar_width = U16(r.u(16));
            a.sar_height = U16(r.u(16));
        }
    }
    a.overscan_info_present_flag = r.flag();
    if (a.overscan_info_present_flag)
        a.overscan_appropriate_flag = r.flag();
    a.video_signal_type_present_flag = r.flag();
    if (a.video_signal_type_present_flag) {
        a.video_format = U16(r.u(3));
        a.video_full_range_flag = r.flag();
        a.colour_description_present_flag = r.flag();
        if (a.colour_description_present_flag) {
            a.colour_primaries = U16(r.u(8));
            a.transfer_characteristics = U16(r.u(8));
            a.matrix_coefficients = U16(r.u(8));
        }
    }
    a.chroma_loc_info_present_flag = r.flag();
    if (a.chroma_loc_info_present_flag) {
        a.chroma_sample_loc_type_top_field = U16(r.ue());
        a.chroma_sample_loc_type_bottom_field = U16(r.ue());
    }
    if (IsHevc(a)) {
        a.neutral_chroma_indication_flag = r.flag();
        a.field_seq_flag = r.flag();
        a.frame_field_info_present_flag = r.flag();
        a.default_display_window_flag = r.flag();
        if (a.default_display_window_flag) {
            a.def_disp_win_left_offset = U16(r.ue());
            a.def_disp_win_right_offset = U16(r.ue());
            a.def_disp_win_top_offset = U16(r.ue());
            a.def_disp_win_bottom_offset = U16(r.ue());
        }
    }
    a.timing_info_present_flag = r.flag();
    if (a.timing_info_present_flag) {
        a.num_units_in_tick = r.u(32);
        a.time_scale = r.u(32);
        a.fixed_frame_rate_flag = r.flag();
    }
    // The H.265 branch ends here, leaving the HRD and bitstream restriction fields untouched.
    if (IsHevc(a))
        return;
    a.nal_hrd_parameters_present_flag = r.flag();
    if (a.nal_hrd_parameters_present_flag)
        ParseHrdParameters(a, r);
    a.vcl_hrd_parameters_present_flag = r.flag();
    if (a.vcl_hrd_parameters_present_flag)
        ParseHrdParameters(a, r);
    // The flag is coded only if at least one HRD block was present; reading it regardless would
    // shift pic_struct_present_flag, which decides how the picture-timing SEI is read.
    if (a.nal_hrd_parameters_present_flag || a.vcl_hrd_parameters_present_flag)
        a.low_delay_hrd_flag = r.flag();
    a.pic_struct_present_flag = r.flag();
    a.bitstream_restriction_flag = r.flag();
    if (a.bitstream_restriction_flag) {
        a.motion_vectors_over_pic_boundaries_flag = r.flag();
        a.max_bytes_per_pic_denom = U16(r.ue());
        a.max_bits_per_mb_denom = U16(r.ue());
        a.log2_max_mv_length_horizontal = U16(r.ue());
        a.log2_max_mv_length_vertical = U16(r.ue());
        a.max_num_reorder_frames = U16(r.ue());
        a.max_dec_frame_buffering = U16(r.ue());
    }
}

// Shared by the VPS and the SPS of H.265, which write the same general_ fields, so the one parsed
// last wins. The general part takes 96 bits: 8 for space, tier and profile, 32 compatibility
// flags, 4 source flags, 44 skipped and 8 for the level.
void ParseProfileTierLevel(TsAnalysis& a, Rbsp& r, uint32_t maxSubLayersMinus1)
{
    a.general_profile_space = U16(r.u(2));
    a.general_tier_flag = U16(r.u(1));
    a.general_profile_idc = U16(r.u(5));
    for (auto& f : a.general_profile_compatibility_flag)
        f = r.flag();
    a.general_progressive_source_flag = r.flag();
    a.general_interlaced_source_flag = r.flag();
    a.general_non_packed_constraint_flag = r.flag();
    a.general_frame_only_constraint_flag = r.flag();
    r.skip(44);
    a.general_level_idc = U16(r.u(8));
    // With a single sub-layer there are neither presence flags nor filler bits, so the structure
    // ends with the level.
    if (maxSubLayersMinus1 == 0)
        return;
    uint8_t profilePresent[8] = {};
    uint8_t levelPresent[8] = {};
    const uint32_t n = std::min<uint32_t>(maxSubLayersMinus1, 7);
    for (uint32_t i = 0; i < n; ++i) {
        profilePresent[i] = r.flag();
        levelPresent[i] = r.flag();
    }
    // Fills the flag pairs up to eight. With n = 2 the loop above reads 4 bits and this one drops
    // 12, always 16 together, which keeps what follows aligned.
    for (uint32_t i = n; i < 8; ++i)
        r.skip(2);
    for (uint32_t i = 0; i < n; ++i) {
        // A sub-layer's profile block is the general one without its level, 96 - 8 = 88 bits, and
        // its level takes 8 more. Each part is there only if its own flag was set.
        if (profilePresent[i])
            r.skip(88);
        if (levelPresent[i])
            r.skip(8);
    }
}

// Moves past the scaling lists without keeping them, because the SPS fields behind them can only
// be found by decoding every code.
void SkipHevcScalingListData(Rbsp& r)
{
    for (int sizeId = 0; sizeId < 4; ++sizeId) {
        const int matrices = sizeId == 3 ? 2 : 6;
        for (int m = 0; m < matrices && !r.done(); ++m) {
            // A flag of 0 means the matrix is copied from another one, so a single delta follows
            // instead of coefficients.
            if (!r.flag()) {
                (void)r.ue();  // scaling_list_pred_matrix_id_delta
                continue;
            }
            // Gives 16 coefficients for sizeId 0 and 64 for the others: larger matrices are sent
            // as 8x8 and scaled up, with the DC value coded separately from sizeId 2 on.
            const int coefNum = std::min(64, 1 << (4 + 2 * sizeId));
            if (sizeId > 1)
                (void)r.se();  // scaling_list_dc_coef_minus8
            for (int i = 0; i < coefNum && !r.done(); ++i)
                (void)r.se();
        }
    }
}

// Reads a message whose emulation-prevention bytes ParseSeiMessages has already removed, hence the
// true passed to Rbsp.
void ParseAvcPicTiming(TsAnalysis& a, const std::string& payload)
{
    Rbsp r(payload, true);
    // The two delays exist only with HRD parameters, and their widths come from there. A stored
    // length of 23 means a read of 24 bits, of which U16 keeps the low 16.
    if (a.nal_hrd_parameters_present_flag || a.vcl_hrd_parameters_present_flag) {
        a.cpb_removal_delay = U16(r.u(a.cpb_removal_delay_length_minus1 + 1u));
        a.dpb_output_delay = U16(r.u(a.dpb_output_delay_length_minus1 + 1u));
    }
    if (a.pic_struct_present_flag) {
        const int16_t value = static_cast<int16_t>(r.u(4));
        // While frame_count is 2 the value is only compared with the stored one and sets
        // pic_struct_changed; at any other count it replaces the stored one.
        if (a.frame_count == 2)
            a.pic_struct_changed = value != a.pic_struct ? 1 : 0;
        else
            a.pic_struct = value;
    }
}

// pic_struct is the first element of the H.265 message, so the rest is left unread.
void ParseHevcPicTiming(TsAnalysis& a, const std::string& payload)
{
    Rbsp r(payload, true);
    if (a.frame_field_info_present_flag)
        a.pic_struct = static_cast<int16_t>(r.u(4));
}

}  // namespace

void ParseAvcSps(TsAnalysis& a, const std::string& payload)
{
    Rbsp r(payload);
    a.profile_idc = U16(r.u(8));
    a.constraint_set0_flag = r.flag();
    a.constraint_set1_flag = r.flag();
    a.constraint_set2_flag = r.flag();
    a.constraint_set3_flag = r.flag();
    r.skip(4);
    a.level_idc = U16(r.u(8));
    a.seq_parameter_set_id = U16(r.ue());
    // The profiles whose SPS carries the chroma format, bit depths and scaling
    // matrices (ITU-T H.264 7.3.2.1.1), and 144, the former High 4:4:4.
    static constexpr uint16_t kChromaProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135, 144};
    if (std::find(std::begin(kChromaProfiles), std::end(kChromaProfiles), a.profile_idc) !=
        std::end(kChromaProfiles)) {
        a.chroma_format_idc = U16(r.ue());
        if (a.chroma_format_idc == 3)
            a.separate_colour_plane_flag = r.flag();
        a.bit_depth_luma_minus8 = U16(r.ue());
        a.bit_depth_chroma_minus8 = U16(r.ue());
        a.qpprime_y_zero_transform_bypass_flag = r.flag();
        a.seq_scaling_matrix_present_flag = r.flag();
        if (a.seq_scaling_matrix_present_flag) {
            *Console().out << "WARNING seq_scaling_matrix_present_flag is set TRUE" << '\n';
            for (int i = 0; i < 8; ++i)
                if (r.flag())
                    SkipAvcScalingList(r, i < 6 ? 16 : 64);
        }
    }
    a.log2_max_frame_num_minus4 = U16(r.ue());
    a.pic_order_cnt_type = U16(r.ue());
    // Type 2 carries no further fields, so neither branch runs for it.
    if (a.pic_order_cnt_type == 0) {
        a.log2_max_pic_order_cnt_lsb_minus4 = U16(r.ue());
    } else if (a.pic_order_cnt_type == 1) {
        a.delta_pic_order_always_zero_flag = r.flag();
        a.offset_for_non_ref_pic = r.se();
        a.offset_for_top_to_bottom_field = r.se();
        a.num_ref_frames_in_pic_order_cnt_cycle = U16(r.ue());
        a.offset_for_ref_frame.clear();
        for (uint32_t i = 0; i < a.num_ref_frames_in_pic_order_cnt_cycle && !r.done(); ++i)
            a.offset_for_ref_frame.push_back(r.se());
    }
    a.max_num_ref_frames = U16(r.ue());
    a.gaps_in_frame_num_value_allowed_flag = r.flag();
    a.pic_width_in_mbs_minus1 = U16(r.ue());
    a.pic_height_in_map_units_minus1 = U16(r.ue());
    a.frame_mbs_only_flag = r.flag();
    // The size is counted in 16-sample macroblocks: 119 gives (119 + 1) * 16 = 1920. Cropping
    // offsets are stored below but not subtracted, so 1080-line video usually shows 1088 here.
    a.pic_width = static_cast<uint16_t>((a.pic_width_in_mbs_minus1 + 1u) * 16u);
    // Without frame_mbs_only_flag a map unit covers two macroblock rows, hence the factor 2: (2 -
    // 0) * (33 + 1) * 16 = 1088, the same as (2 - 1) * (67 + 1) * 16 for frame-only coding.
    a.pic_height = static_cast<uint16_t>((2u - a.frame_mbs_only_flag) * (a.pic_height_in_map_units_minus1 + 1u) * 16u);
    if (!a.frame_mbs_only_flag)
        a.mb_adaptive_frame_field_flag = r.flag();
    a.direct_8x8_inference_flag = r.flag();
    a.frame_cropping_flag = r.flag();
    if (a.frame_cropping_flag) {
        a.frame_crop_left_offset = U16(r.ue());
        a.frame_crop_right_offset = U16(r.ue());
        a.frame_crop_top_offset = U16(r.ue());
        a.frame_crop_bottom_offset = U16(r.ue());
    }
    a.vui_parameters_present_flag = r.flag();
    if (a.vui_parameters_present_flag)
        ParseVui(a, r);
}

void ParseHevcVps(TsAnalysis& a, const std::string& payload)
{
    Rbsp r(payload);
    a.vps_video_parameter_set_id = U16(r.u(4));
    a.vps_base_layer_flags = U16(r.u(2));
    a.vps_max_layers_minus1 = U16(r.u(6));
    a.vps_max_sub_layers_minus1 = U16(r.u(3));
    a.vps_temporal_id_nesting_flag = r.flag();
    // Passes over the 16 reserved bits in front of the profile data.
    r.skip(16);
    ParseProfileTierLevel(a, r, a.vps_max_sub_layers_minus1);
    a.vps_sub_layer_ordering_info_present_flag = r.flag();
    // With the flag at 0 only one set of values is coded, so the loop starts at its last index and
    // runs once. Otherwise every pass overwrites the fields, leaving those of the highest
    // sub-layer.
    for (uint32_t i = a.vps_sub_layer_ordering_info_present_flag ? 0 : a.vps_max_sub_layers_minus1;
         i <= a.vps_max_sub_layers_minus1 && !r.done(); ++i) {
        a.vps_max_dec_pic_buffering_minus1 = U16(r.ue());
        a.vps_max_num_reorder_pics = U16(r.ue());
        a.vps_max_latency_increase_plus1 = U16(r.ue());
    }
    a.vps_max_layer_id = U16(r.u(6));
    // Set 0 has no flags in the stream, so the loop starts at 1. With vps_max_layer_id 5 and two
    // sets in all, it drops one group of 6 bits.
    a.vps_num_layer_sets_minus1 = U16(r.ue());
    // layer_id_included_flag[i][j] for every further layer set: skipped, so
    // the timing fields that follow are read from their own position.
    for (uint32_t i = 1; i <= a.vps_num_layer_sets_minus1 && !r.done(); ++i)
        r.skip(a.vps_max_layer_id + 1u);
    a.vps_timing_info_present_flag = r.flag();
    if (a.vps_timing_info_present_flag) {
        a.vps_num_units_in_tick = r.u(32);
        a.vps_time_scale = r.u(32);
    }
}

void ParseHevcSps(TsAnalysis& a, const std::string& payload)
{
    Rbsp r(payload);
    a.sps_video_parameter_set_id = U16(r.u(4));
    a.sps_max_sub_layers_minus1 = U16(r.u(3));
    a.sps_temporal_id_nesting_flag = r.flag();
    ParseProfileTierLevel(a, r, a.sps_max_sub_layers_minus1);
    a.sps_seq_parameter_set_id = U16(r.ue());
    a.chroma_format_idc = U16(r.ue());
    if (a.chroma_format_idc == 3)
        a.sps_separate_colour_plane_flag = r.flag();
    // H.265 codes the size directly in luma samples. The conformance window is kept apart and not
    // subtracted.
    a.pic_width = U16(r.ue());
    a.pic_height = U16(r.ue());
    a.conformance_window_flag = r.flag();
    if (a.conformance_window_flag) {
        a.conf_win_left_offset = U16(r.ue());
        a.conf_win_right_offset = U16(r.ue());
        a.conf_win_top_offset = U16(r.ue());
        a.conf_win_bottom_offset = U16(r.ue());
    }
    a.bit_depth_luma_minus8 = U16(r.ue());
    a.bit_depth_chroma_minus8 = U16(r.ue());
    a.log2_max_pic_order_cnt_lsb_minus4 = U16(r.ue());
    a.sps_sub_layer_ordering_info_present_flag = r.flag();
    // Same scheme as in the VPS: one pass or one for each sub-layer, and the highest sub-layer's
    // values remain.
    for (uint32_t i = a.sps_sub_layer_ordering_info_present_flag ? 0 : a.sps_max_sub_layers_minus1;
         i <= a.sps_max_sub_layers_minus1 && !r.done(); ++i) {
        a.sps_max_dec_pic_buffering_minus1 = U16(r.ue());
        a.sps_max_num_reorder_pics = U16(r.ue());
        a.sps_max_latency_increase_plus1 = U16(r.ue());
    }
    a.log2_min_luma_coding_block_size_minus3 = U16(r.ue());
    a.log2_diff_max_min_luma_coding_block_size = U16(r.ue());
    a.log2_min_luma_transform_block_size_minus2 = U16(r.ue());
    a.log2_diff_max_min_luma_transform_block_size = U16(r.ue());
    a.max_transform_hierarchy_depth_inter = U16(r.ue());
    a.max_transform_hierarchy_depth_intra = U16(r.ue());
    a.scaling_list_enabled_flag = r.flag();
    if (a.scaling_list_enabled_flag) {
        a.sps_scaling_list_data_present_flag = r.flag();
        if (a.sps_scaling_list_data_present_flag)
            SkipHevcScalingListData(r);
        else
            ReportUnknownFailure(0xFFFF, "");
    }
    a.amp_enabled_flag = r.flag();
    a.sample_adaptive_offset_enabled_flag = r.flag();
    a.pcm_enabled_flag = r.flag();
    if (a.pcm_enabled_flag) {
        a.pcm_sample_bit_depth_luma_minus1 = U16(r.u(4));
        a.pcm_sample_bit_depth_chroma_minus1 = U16(r.u(4));
        a.log2_min_pcm_luma_coding_block_size_minus3 = U16(r.ue());
        a.log2_diff_max_min_pcm_luma_coding_block_size = U16(r.ue());
        a.pcm_loop_filter_disabled_flag = r.flag();
    }
    a.num_short_term_ref_pic_sets = U16(r.ue());
    for (uint32_t i = 0; i < a.num_short_term_ref_pic_sets && !r.done(); ++i) {
        // Set 0 is never predicted (the flag is inferred 0 there).
        a.inter_ref_pic_set_prediction_flag = i >= 1 ? r.flag() : 0;
        if (a.inter_ref_pic_set_prediction_flag) {
            ReportUnknownFailure(0xFFFF, "");
            (void)r.flag();  // delta_rps_sign
            (void)r.ue();    // abs_delta_rps_minus1
            for (uint32_t j = 0; j <= a.num_delta_pocs && !r.done(); ++j)
                if (!r.flag())     // used_by_curr_pic_flag
                    (void)r.flag();  // use_delta_flag
        } else {
            a.num_negative_pics = U16(r.ue());
            a.num_positive_pics = U16(r.ue());
            // Kept because a predicted set that directly follows codes one flag group for each of
            // these pictures and one more: 2 negative and 1 positive give 3, so its loop runs four
            // times.
            a.num_delta_pocs = static_cast<uint16_t>(a.num_negative_pics + a.num_positive_pics);
            for (uint32_t j = 0; j < a.num_negative_pics && !r.done(); ++j) {
                (void)r.ue();    // delta_poc_s0_minus1
                (void)r.flag();  // used_by_curr_pic_s0_flag
            }
            for (uint32_t j = 0; j < a.num_positive_pics && !r.done(); ++j) {
                (void)r.ue();
                (void)r.flag();
            }
        }
    }
    a.long_term_ref_pics_present_flag = r.flag();
    if (a.long_term_ref_pics_present_flag) {
        a.num_long_term_ref_pics_sps = U16(r.ue());
        // The dropped picture order count is as wide as the count's low part, 4 bits more than the
        // stored value: a stored 4 means 8 bits.
        for (uint32_t i = 0; i < a.num_long_term_ref_pics_sps && !r.done(); ++i) {
            (void)r.u(a.log2_max_pic_order_cnt_lsb_minus4 + 4u);
            (void)r.flag();
        }
    }
    a.sps_temporal_mvp_enabled_flag = r.flag();
    a.strong_intra_smoothing_enabled_flag = r.flag();
    a.vui_parameters_present_flag = r.flag();
    if (a.vui_parameters_present_flag)
        ParseVui(a, r);
}

// Splits the NAL unit into its messages and passes on the picture timing; for a recovery point
// only the fact that it occurred is kept. Throughout, at stays no larger than rest.size(), so the
// subtraction in the loop condition cannot wrap.
void ParseSeiMessages(TsAnalysis& a, const std::string& payload)
{
    std::string rest = payload;
    RemoveEmulationPrevention(rest);
    size_t at = 0;
    while (rest.size() - at > 2) {
        uint32_t type = 0;
        // Type and size are each a sum of bytes that goes on while the byte is 0xFF: FF 05 means
        // 255 + 5 = 260.
        while (at < rest.size()) {
            const uint8_t b = static_cast<uint8_t>(rest[at++]);
            type += b;
            if (b != 0xFF)
                break;
        }
        uint32_t size = 0;
        while (at < rest.size()) {
            const uint8_t b = static_cast<uint8_t>(rest[at++]);
            size += b;
            if (b != 0xFF)
                break;
        }
        // A size larger than what is left yields a shortened message, which is still parsed.
        const std::string message = rest.substr(std::min(at, rest.size()), size);
        if (type == 1) {
            if (IsHevc(a))
                ParseHevcPicTiming(a, message);
            else
                ParseAvcPicTiming(a, message);
        } else if (type == 6) {
            a.recovery_point_seen = 1;
        }
        // Stops when the message reaches or passes the end; this test keeps the addition below
        // within the buffer.
        if (size >= rest.size() - std::min(at, rest.size()))
            break;
        at += size;
    }
}

}  // namespace kavro::mux
