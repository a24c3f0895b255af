/*
 * Plain storage for what the parameter-set readers decode: one aggregate serves both H.264 and
 * H.265, with no methods and no checks of its own. Every member has a default, so a fresh object
 * is all zeros and empty vectors except for frame_mbs_only_flag and pic_struct. A syntax element
 * has one slot however often it occurs in a stream, so a later write replaces the earlier value.
 * Present flags tell whether the fields they guard were coded or still hold their defaults.
 */
#pragma once
// The H.264 and H.265 parameter-set, VUI, HRD and picture-timing fields that
// the readers of ParameterSets.cpp fill. Each field carries its syntax
// element's name; flags are byte-wide, ue(v) and short fixed-width values
// 16-bit (truncated when larger).
#include <array>
#include <cstdint>
#include <vector>

namespace kavro::mux {

// Assigning VideoParameters{} resets everything at once, including the vectors, pic_struct and the
// run memory in num_delta_pocs; reusing an object without that keeps old values in any field not
// written again.
struct VideoParameters {
    // H.264 sequence parameter set (chroma_format_idc, the bit depths,
    // log2_max_pic_order_cnt_lsb_minus4 and vui_parameters_present_flag are
    // shared with H.265)
    uint16_t profile_idc = 0;
    uint8_t constraint_set0_flag = 0;
    uint8_t constraint_set1_flag = 0;
    uint8_t constraint_set2_flag = 0;
    uint8_t constraint_set3_flag = 0;
    // Ten times the level number, so 41 is level 4.1; general_level_idc of H.265 uses a factor of
    // 30 instead.
    uint16_t level_idc = 0;
    uint16_t seq_parameter_set_id = 0;
    // Also sets the unit of the cropping offsets: with 1 (4:2:0) a horizontal step is two luma
    // samples, with 3 (4:4:4) it is one.
    uint16_t chroma_format_idc = 0;
    uint8_t separate_colour_plane_flag = 0;
    // Stored as coded, less 8: 0 means 8-bit samples and 2 means 10-bit.
    uint16_t bit_depth_luma_minus8 = 0;
    uint16_t bit_depth_chroma_minus8 = 0;
    uint8_t qpprime_y_zero_transform_bypass_flag = 0;
    uint8_t seq_scaling_matrix_present_flag = 0;
    // frame_num is coded in this value plus 4 bits, so 0 gives 4 bits and a wrap at 16.
    uint16_t log2_max_frame_num_minus4 = 0;
    // Selects which of the following fields count: type 0 uses log2_max_pic_order_cnt_lsb_minus4,
    // type 1 the delta and offset fields, type 2 neither.
    uint16_t pic_order_cnt_type = 0;
    uint16_t log2_max_pic_order_cnt_lsb_minus4 = 0;
    uint8_t delta_pic_order_always_zero_flag = 0;
    int32_t offset_for_non_ref_pic = 0;
    int32_t offset_for_top_to_bottom_field = 0;
    uint16_t num_ref_frames_in_pic_order_cnt_cycle = 0;
    // Holds the signed offsets of one order-count cycle; it starts empty, so check its size before
    // indexing.
    std::vector<int32_t> offset_for_ref_frame;
    uint16_t max_num_ref_frames = 0;
    uint8_t gaps_in_frame_num_value_allowed_flag = 0;
    // Width in 16-sample macroblocks, less one: 119 gives 120 * 16 = 1920 luma samples before
    // cropping.
    uint16_t pic_width_in_mbs_minus1 = 0;
    // Frame height also depends on frame_mbs_only_flag: 67 with the flag set gives 68 * 16 = 1088
    // rows, and 33 with it clear gives 34 * 2 * 16 = 1088 as well.
    uint16_t pic_height_in_map_units_minus1 = 0;
    // Starts at 1 so that the height factor (2 - flag) is 1 until a parameter set says otherwise.
    uint8_t frame_mbs_only_flag = 1;
    uint8_t mb_adaptive_frame_field_flag = 0;
    uint8_t direct_8x8_inference_flag = 0;
    uint8_t frame_cropping_flag = 0;
    // The four offsets are in crop units, not samples. For 4:2:0 frame-only video a vertical unit
    // is two rows, so a bottom offset of 4 trims 1088 rows to 1080.
    uint16_t frame_crop_left_offset = 0;
    uint16_t frame_crop_right_offset = 0;
    uint16_t frame_crop_top_offset = 0;
    uint16_t frame_crop_bottom_offset = 0;
    uint8_t vui_parameters_present_flag = 0;

    // H.265 sequence parameter set
    uint16_t sps_video_parameter_set_id = 0;
    uint16_t sps_max_sub_layers_minus1 = 0;
    uint8_t sps_temporal_id_nesting_flag = 0;
    uint16_t sps_seq_parameter_set_id = 0;
    uint8_t sps_separate_colour_plane_flag = 0;
    // Already in luma samples, unlike the macroblock counts of H.264, so neither a factor of 16
    // nor a plus one applies.
    uint16_t pic_width = 0;
    uint16_t pic_height = 0;
    uint8_t conformance_window_flag = 0;
    // Counted in chroma samples like the H.264 crop: with 4:2:0 an offset of 4 removes 8 luma rows
    // or columns.
    uint16_t conf_win_left_offset = 0;
    uint16_t conf_win_right_offset = 0;
    uint16_t conf_win_top_offset = 0;
    uint16_t conf_win_bottom_offset = 0;
    uint8_t sps_sub_layer_ordering_info_present_flag = 0;
    // The syntax can repeat this and the next two values for each sub-layer; these scalars have
    // room for one set only.
    uint16_t sps_max_dec_pic_buffering_minus1 = 0;
    uint16_t sps_max_num_reorder_pics = 0;
    uint16_t sps_max_latency_increase_plus1 = 0;
    // Log2 sizes add up: 0 here means 8x8 blocks, and a following difference of 3 makes the
    // largest coding block 64x64.
    uint16_t log2_min_luma_coding_block_size_minus3 = 0;
    uint16_t log2_diff_max_min_luma_coding_block_size = 0;
    uint16_t log2_min_luma_transform_block_size_minus2 = 0;
    uint16_t log2_diff_max_min_luma_transform_block_size = 0;
    uint16_t max_transform_hierarchy_depth_inter = 0;
    uint16_t max_transform_hierarchy_depth_intra = 0;
    uint8_t scaling_list_enabled_flag = 0;
    uint8_t sps_scaling_list_data_present_flag = 0;
    uint8_t amp_enabled_flag = 0;
    uint8_t sample_adaptive_offset_enabled_flag = 0;
    uint8_t pcm_enabled_flag = 0;
    uint16_t pcm_sample_bit_depth_luma_minus1 = 0;
    uint16_t pcm_sample_bit_depth_chroma_minus1 = 0;
    uint16_t log2_min_pcm_luma_coding_block_size_minus3 = 0;
    uint16_t log2_diff_max_min_pcm_luma_coding_block_size = 0;
    uint8_t pcm_loop_filter_disabled_flag = 0;
    uint16_t num_short_term_ref_pic_sets = 0;
    uint8_t long_term_ref_pics_present_flag = 0;
    uint16_t num_long_term_ref_pics_sps = 0;
    uint8_t sps_temporal_mvp_enabled_flag = 0;
    uint8_t strong_intra_smoothing_enabled_flag = 0;
    // When set, a reference picture set is coded relative to an earlier one, and the number of
    // entries to parse then depends on num_delta_pocs.
    uint8_t inter_ref_pic_set_prediction_flag = 0;
    uint16_t num_negative_pics = 0;
    uint16_t num_positive_pics = 0;

    // VUI (both standards)
    uint8_t aspect_ratio_info_present_flag = 0;
    uint16_t aspect_ratio_idc = 0;
    // sar_width and sar_height are coded only when aspect_ratio_idc is 255; other codes stand for
    // predefined ratios.
    uint16_t sar_width = 0;
    uint16_t sar_height = 0;
    uint8_t overscan_info_present_flag = 0;
    uint8_t overscan_appropriate_flag = 0;
    uint8_t video_signal_type_present_flag = 0;
    uint16_t video_format = 0;
    uint8_t video_full_range_flag = 0;
    uint8_t colour_description_present_flag = 0;
    // The default 0 is not the code for "unspecified", which is 2, so test
    // colour_description_present_flag before using these three values.
    uint16_t colour_primaries = 0;
    uint16_t transfer_characteristics = 0;
    uint16_t matrix_coefficients = 0;
    uint8_t chroma_loc_info_present_flag = 0;
    uint16_t chroma_sample_loc_type_top_field = 0;
    uint16_t chroma_sample_loc_type_bottom_field = 0;
    uint8_t timing_info_present_flag = 0;
    // Kept at 32 bits because both values are coded that wide. In H.264 a frame normally spans two
    // ticks, so 1001 and 60000 give 60000 / (2 * 1001), about 29.97 frames per second. Both start
    // at 0, so check before dividing.
    uint32_t num_units_in_tick = 0;
    uint32_t time_scale = 0;
    uint8_t fixed_frame_rate_flag = 0;  // H.265: vui_poc_proportional_to_timing_flag
    uint8_t nal_hrd_parameters_present_flag = 0;
    uint8_t vcl_hrd_parameters_present_flag = 0;
    uint8_t low_delay_hrd_flag = 0;
    uint8_t pic_struct_present_flag = 0;
    uint8_t bitstream_restriction_flag = 0;
    uint8_t motion_vectors_over_pic_boundaries_flag = 0;
    uint16_t max_bytes_per_pic_denom = 0;
    uint16_t max_bits_per_mb_denom = 0;
    uint16_t log2_max_mv_length_horizontal = 0;
    uint16_t log2_max_mv_length_vertical = 0;
    uint16_t max_num_reorder_frames = 0;
    uint16_t max_dec_frame_buffering = 0;
    uint8_t neutral_chroma_indication_flag = 0;
    uint8_t field_seq_flag = 0;
    uint8_t frame_field_info_present_flag = 0;
    uint8_t default_display_window_flag = 0;
    uint16_t def_disp_win_left_offset = 0;
    uint16_t def_disp_win_right_offset = 0;
    uint16_t def_disp_win_top_offset = 0;
    uint16_t def_disp_win_bottom_offset = 0;

    // HRD (H.264); the NAL and VCL parameters write the same fields
    uint16_t cpb_cnt_minus1 = 0;
    uint16_t bit_rate_scale = 0;
    uint16_t cpb_size_scale = 0;
    // The three vectors run in parallel, one entry per CPB. A rate is (value + 1) << (6 +
    // bit_rate_scale): 15624 with scale 0 is 15625 * 64 = 1,000,000 bits per second.
    std::vector<uint32_t> bit_rate_value_minus1;
    std::vector<uint32_t> cpb_size_value_minus1;
    std::vector<uint8_t> cbr_flag;
    // These lengths give the bit widths of the picture timing delays, 23 meaning 24 bits, so the
    // sequence parameter set has to be read before a picture timing message can be parsed.
    uint16_t initial_cpb_removal_delay_length_minus1 = 0;
    uint16_t cpb_removal_delay_length_minus1 = 0;
    uint16_t dpb_output_delay_length_minus1 = 0;
    uint16_t time_offset_length = 0;

    // Picture timing
    uint16_t cpb_removal_delay = 0;
    uint16_t dpb_output_delay = 0;
    // Signed because 0 is itself a valid pic_struct, a whole frame.
    int16_t pic_struct = -1;  // -1: no picture timing SEI seen

    // H.265 video parameter set
    uint16_t vps_video_parameter_set_id = 0;
    uint16_t vps_base_layer_flags = 0;
    uint16_t vps_max_layers_minus1 = 0;
    uint16_t vps_max_sub_layers_minus1 = 0;
    uint8_t vps_temporal_id_nesting_flag = 0;
    uint8_t vps_sub_layer_ordering_info_present_flag = 0;
    uint16_t vps_max_dec_pic_buffering_minus1 = 0;
    uint16_t vps_max_num_reorder_pics = 0;
    uint16_t vps_max_latency_increase_plus1 = 0;
    uint16_t vps_max_layer_id = 0;
    uint16_t vps_num_layer_sets_minus1 = 0;
    uint8_t vps_timing_info_present_flag = 0;
    uint32_t vps_num_units_in_tick = 0;
    uint32_t vps_time_scale = 0;

    // H.265 profile_tier_level, general part
    uint16_t general_profile_space = 0;
    uint16_t general_tier_flag = 0;
    uint16_t general_profile_idc = 0;
    // Indexed by profile number; the braces matter, since without them a default-initialised array
    // would hold indeterminate values.
    std::array<uint8_t, 32> general_profile_compatibility_flag{};
    uint8_t general_progressive_source_flag = 0;
    uint8_t general_interlaced_source_flag = 0;
    uint8_t general_non_packed_constraint_flag = 0;
    uint8_t general_frame_only_constraint_flag = 0;
    uint16_t general_level_idc = 0;

    // Run memory of the H.265 SPS reader: NumDeltaPocs of the latest
    // explicitly coded short-term reference picture set.
    uint16_t num_delta_pocs = 0;
};

}  // namespace kavro::mux
