#pragma once
// Results of the program-stream analyser and the working state of one
// analysis. The unit loop and its parsers fill it, the report and the -check
// action read it, and the still-picture builder takes the header values of
// its one encoded frame from it. Positions are byte offsets from the start of
// the analysed file; a tick is one period of the 90 kHz clock.
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::conv::stream {

// A minimum starts here when its first value is about to be measured.
inline constexpr std::int32_t kMinimumStart = 2147483647;

struct PsAnalysis {
    // Positions kept while parsing.
    std::uint64_t ps_position = 0;
    std::uint64_t video_code_position = 0;
    std::uint64_t video_payload_position = 0;
    std::uint64_t last_pack_position = 0;
    std::uint64_t last_i_picture_position = 0;

    // Positions of the maxima and minima below.
    std::uint64_t max_pack_size_position = 0, min_pack_size_position = 0;
    std::uint64_t max_scr_interval_position = 0, min_scr_interval_position = 0;
    std::uint64_t max_pts_interval_position = 0, min_pts_interval_position = 0;
    std::uint64_t max_pts_scr_interval_position = 0, min_pts_scr_interval_position = 0;
    std::uint64_t max_gop_size_position = 0, min_gop_size_position = 0;

    // Counters.
    std::int32_t pack_count = 0;
    std::int32_t system_header_count = 0;
    std::int32_t video_packet_count = 0;
    std::int32_t audio_packet_count = 0;
    std::int32_t padding_packet_count = 0;
    std::int32_t other_packet_count = 0;
    std::int32_t audio_pts_count = 0, audio_dts_count = 0;
    std::int32_t video_pts_count = 0, video_dts_count = 0;
    std::int32_t sequence_header_count = 0;
    std::int32_t gop_header_count = 0, closed_gop_count = 0;
    std::int32_t i_picture_count = 0, p_picture_count = 0, b_picture_count = 0;
    std::uint32_t last_slice_number = 0;
    std::int32_t sequence_extension_count = 0;
    std::int32_t sequence_display_extension_count = 0;
    std::int32_t picture_coding_extension_count = 0;
    std::int32_t other_extension_count = 0;
    std::int32_t audio_frame_count = 0;

    // Maxima start at 0, minima at kMinimumStart when first measured.
    std::int32_t max_pack_size = 0, min_pack_size = 0;
    std::int32_t max_scr_interval = 0, min_scr_interval = 0;
    std::int32_t max_pts_interval = 0, min_pts_interval = 0;
    std::int32_t max_pts_scr_interval = 0, min_pts_scr_interval = 0;
    std::int32_t max_gop_size = 0, min_gop_size = 0;

    // Video properties of the first sequence header and extensions.
    bool constrained_parameters_flag = false;
    bool load_intra_quantiser_matrix = false;
    bool load_non_intra_quantiser_matrix = false;
    bool progressive_sequence = false;
    std::uint16_t profile = 0;
    std::uint16_t level = 0;
    std::uint16_t chroma_format = 0;
    std::uint16_t aspect_ratio_information = 0;
    std::uint16_t frame_rate_code = 0;
    std::int32_t horizontal_size = 0, vertical_size = 0;
    std::uint64_t bit_rate = 0;         // units of 400 bit/s
    std::uint64_t vbv_buffer_size = 0;  // units of 16 kbit
    std::uint16_t intra_dc_precision = 0;
    std::uint16_t picture_structure = 0;
    bool top_field_first = false;
    bool frame_pred_frame_dct = false;
    bool concealment_motion_vectors = false;
    bool q_scale_type = false;
    bool intra_vlc_format = false;
    bool alternate_scan = false;
    bool repeat_first_field = false;
    bool chroma_420_type = false;
    bool progressive_frame = false;
    bool composite_display_flag = false;  // never read from a stream

    // Multiplex properties.
    bool fixed_flag = false;
    bool program_end_code_seen = false;
    std::uint32_t program_mux_rate = 0;  // units of 50 bytes/s
    std::uint64_t last_scr = 0;          // SCR base, ticks
    std::uint64_t last_video_pts = 0;

    // Flags and time codes.
    bool is_sd = false, is_hd = false, is_uhd = false;
    bool sequence_headers_aligned = false;
    bool cbr_picture_seen = false;
    bool vbr_picture_seen = false;
    bool first_gop_closed = false;
    std::int32_t pictures_since_i = 0;
    std::int32_t first_time_code = 0, last_time_code = 0;  // frames at 25/s
    double frame_rate = 0;

    // Fields of the last MPEG audio frame header read.
    std::uint16_t audio_id = 0, audio_layer = 0, audio_bitrate_index = 0;
    std::uint16_t audio_sampling_frequency = 0, audio_padding_bit = 0;
    std::uint16_t audio_mode = 0, audio_mode_extension = 0;
    std::uint16_t audio_copyright = 0, audio_original = 0, audio_emphasis = 0;

    // Warning positions.
    std::uint64_t time_code_mismatch_position = 0;  // 0 = none
    std::vector<std::uint64_t> pts_below_scr_positions;
    std::vector<std::uint64_t> missing_picture_positions;
    std::vector<std::uint64_t> slice_error_positions;
    std::vector<std::uint64_t> missing_slice_positions;
    std::vector<std::uint64_t> audio_sync_error_positions;

    bool operator==(const PsAnalysis&) const = default;
};

}  // namespace kavro::conv::stream
