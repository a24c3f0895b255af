/*
 * Supplies the starting values of a run and overlays them with a row of the output format table.
 * Both Apply functions look the name up through FindFormat and edit the caller's record in place.
 * A row may leave fields alone, and these keep what the record already held, so the defaults have
 * to be set before a format is applied. The geometry call also reads bitrate_given, which
 * therefore has to be settled earlier.
 */
#include "tools/mux/MuxSettings.h"

#include <optional>

namespace kavro::mux {

namespace {

// One row of the output format table; an empty optional leaves the field alone.
struct FormatRow {
    const char* name;
    uint16_t width;
    uint16_t height;
    double sample_aspect;
    const char* aspect;        // nullptr: unchanged
    const char* video_format;  // nullptr: unchanged
    const char* colour;
    // Empty is not the same as false: the 1080-line rows keep whatever hevc and progressive were
    // before.
    std::optional<bool> hevc;
    std::optional<bool> progressive;
    const char* frame_rate;
    bool uhd_bitrate;  // the 2160-line formats raise the default bit rate
};

// Pixel shapes that stretch the stored size to the picture shape: 720/576 x 16/15 = 4:3 and
// 720/576 x 64/45 = 16:9; likewise 720/480 x 8/9 = 4:3 and 720/480 x 32/27 = 16:9.
constexpr double kPal = 16.0 / 15.0;
constexpr double kPalWide = 64.0 / 45.0;
constexpr double kNtsc = 8.0 / 9.0;
constexpr double kNtscWide = 32.0 / 27.0;

// PALw and NTSCw name no aspect, so the default 16:9 stays unless something changed it before.
// Rates are kept as text, which leaves 30000/1001 an exact fraction.
const FormatRow kFormats[] = {
    {"UHD", 3840, 2160, 1.0, nullptr, nullptr, "bt709", true, true, "25", true},
    {"2160p25", 3840, 2160, 1.0, nullptr, nullptr, "bt709", true, true, "25", true},
    {"2160p24", 3840, 2160, 1.0, nullptr, nullptr, "bt709", true, true, "24", true},
    {"2160p30", 3840, 2160, 1.0, nullptr, nullptr, "bt709", true, true, "30", true},
    {"HD1080", 1920, 1080, 1.0, nullptr, nullptr, "bt709", {}, {}, "25", false},
    {"1080i50", 1920, 1080, 1.0, nullptr, nullptr, "bt709", {}, {}, "25", false},
    {"1080i59", 1920, 1080, 1.0, nullptr, nullptr, "bt709", {}, {}, "30000/1001", false},
    {"1080i60", 1920, 1080, 1.0, nullptr, nullptr, "bt709", {}, {}, "30", false},
    {"HD720", 1280, 720, 1.0, nullptr, nullptr, "bt709", {}, true, "50", false},
    {"720p50", 1280, 720, 1.0, nullptr, nullptr, "bt709", {}, true, "50", false},
    {"720p59", 1280, 720, 1.0, nullptr, nullptr, "bt709", {}, true, "60000/1001", false},
    {"720p60", 1280, 720, 1.0, nullptr, nullptr, "bt709", {}, true, "60", false},
    {"PAL", 720, 576, kPal, "4:3", nullptr, "bt470bg", {}, {}, "25", false},
    {"PALw", 720, 576, kPalWide, nullptr, nullptr, "bt470bg", {}, {}, "25", false},
    {"NTSC", 720, 480, kNtsc, "4:3", "ntsc", "smpte170m", {}, {}, "30000/1001", false},
    {"NTSCw", 720, 480, kNtscWide, nullptr, "ntsc", "smpte170m", {}, {}, "30000/1001", false},
};

const FormatRow* FindFormat(const std::string& name)
{
    for (const auto& row : kFormats)
        if (name == row.name)
            return &row;
    return nullptr;
}

}  // namespace

MuxSettings DefaultMuxSettings()
{
    MuxSettings s;
    s.pmt_pid = 0x114;
    // Same PID as the video: BuildPmt announces video_pid as the PCR PID, so the two have to
    // agree.
    s.pcr_pid = 0x214;
    s.video_pid = 0x214;
    s.audio_pid = {0x314, 0x1314};
    s.mark_random_access = true;
    s.mark_mode = true;
    s.width = 1920;
    s.height = 1080;
    s.video_bitrate = 8000000;
    s.audio_bitrate = 192000;
    s.sample_aspect = 1.0;
    s.aspect = "16:9";
    s.frame_rate = "25";
    s.video_format = "pal";
    s.colour = "bt709";
    s.pcr_interval = 720;
    s.pcr_min_spacing = 4;
    s.mux_delay = 200;
    return s;
}

bool ApplyFormatGeometry(MuxSettings& s, const std::string& name)
{
    // Looked up before anything is written, so an unknown name leaves the record untouched.
    const FormatRow* row = FindFormat(name);
    if (!row)
        return false;
    s.width = row->width;
    s.height = row->height;
    s.sample_aspect = row->sample_aspect;
    // The null tests are needed because a std::string must not be assigned a null pointer.
    if (row->aspect)
        s.aspect = row->aspect;
    if (row->video_format)
        s.video_format = row->video_format;
    if (row->colour)
        s.colour = row->colour;
    if (row->hevc)
        s.hevc = *row->hevc;
    if (row->progressive)
        s.progressive = *row->progressive;
    if (row->frame_rate)
        s.frame_rate = row->frame_rate;
    // A bit rate the user gave wins; otherwise a 2160-line row lifts the default 8000000 to
    // 20000000.
    if (row->uhd_bitrate && !s.bitrate_given)
        s.video_bitrate = 20000000;
    return true;
}

bool ApplyFormatFrameRate(MuxSettings& s, const std::string& name)
{
    const FormatRow* row = FindFormat(name);
    if (!row)
        return false;
    // Assigned without a null test, so every row of the table must carry a rate.
    s.frame_rate = row->frame_rate;
    return true;
}

}  // namespace kavro::mux
