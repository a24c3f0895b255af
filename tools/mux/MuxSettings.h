#pragma once
// The settings record of one KavroMux run: options, values the format option
// derives, and the output stream parameters that the PMT reader decides.
// The program flow fills it with the defaults, the command-line parser with
// the options; every later stage reads it (by reference) or works on its own
// copy (by value).
#include <array>
#include <cstdint>
#include <string>

namespace kavro::mux {

inline constexpr const char* kMuxVersionText = "1.1.17";

struct MuxSettings {
    uint16_t pmt_pid = 0;
    uint16_t pcr_pid = 0;
    uint16_t video_pid = 0;
    std::array<uint16_t, 2> audio_pid{};
    std::array<uint16_t, 20> anc_pid{};
    bool passthrough = false;
    bool mark_random_access = false;
    bool mark_mode = false;
    bool marks_inserted = false;
    std::array<uint16_t, 2> audio_stream_id{};
    uint16_t video_stream_type = 0;
    std::array<uint16_t, 2> audio_stream_type{};
    bool crop = false;
    bool bitrate_given = false;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t inner_width = 0;
    uint16_t inner_height = 0;
    uint16_t border = 0;
    uint32_t video_bitrate = 0;
    uint32_t audio_bitrate = 0;
    double sample_aspect = 0.0;
    std::string aspect;
    std::string frame_rate;
    std::string video_format;
    std::string colour;
    bool hevc = false;
    bool progressive = false;
    uint32_t border_colour = 0;
    uint64_t pcr_interval = 0;
    uint64_t pcr_min_spacing = 0;
    uint16_t mux_delay = 0;
    std::string output_path;
    std::string temp_path;
    std::string log_path;
    std::string audio_codec;

    // Program constants of the run (fixed once the command line is read).
    std::string program_folder;
    std::string version_line;
};

// A zero record with the program flow's defaults set.
MuxSettings DefaultMuxSettings();

// Applies the geometry row of the format table named `name` (case-sensitive).
// Returns false, changing nothing, when no row has that name.
bool ApplyFormatGeometry(MuxSettings& settings, const std::string& name);

// Sets `frame_rate` from the format table's rate column. False when unknown.
bool ApplyFormatFrameRate(MuxSettings& settings, const std::string& name);

}  // namespace kavro::mux
