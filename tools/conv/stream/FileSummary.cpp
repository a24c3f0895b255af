/*
 * Turns a finished PsAnalysis record into report text. One function per section builds its own
 * string from its own copy of the record, so the sections share no state and can be called alone
 * or in any order; BuildFileSummary joins them. Small helpers pad the labels, look up table names
 * and format numbers, with "-" standing for a value that has no name or cannot be computed.
 * Nothing is printed here: the caller gets the string and decides where it goes.
 */
#include "tools/conv/stream/FileSummary.h"

#include "tools/conv/stream/AudioFrameHeader.h"
#include "tools/conv/stream/HexText.h"

#include <cstdio>
#include <cstdlib>

namespace kavro::conv::stream {

namespace {

// The width includes the space between label and value, so a label of 28 or more characters would
// run straight into its value.
constexpr std::size_t kLabelWidth = 28;

// Table entry 0 belongs to profile value 1, so lookups must pass first = 1. The order of the names
// is the meaning; an entry added or moved shifts the others.
const char* const kProfileNames[] = {"High", "Spatially Scalable", "SNR Scalable", "Main", "Simple"};  // 1..5
// The "-" entries fill the values 5, 7 and 9 so that the index stays value - 4.
const char* const kLevelNames[] = {"High", "-", "High 1440", "-", "Main", "-", "Low"};                 // 4..10
const char* const kAspectRatioNames[] = {"forbidden", "SAR 1:1", "4:3", "16:9", "2,21:1"};            // 0..4
const char* const kFrameRateNames[] = {"forbidden", "23,976", "24", "25", "29,97",
                                       "30",        "50",     "59,94", "60"};  // 0..8

// The table arrives as a bare pointer, so first and count have to match it exactly; the range test
// is all that keeps value - first inside it. For a level of 8 with first 4 and count 7 the index
// is 4, "Main"; a level of 11 gives "-".
std::string name(const char* const* table, int first, int count, int value)
{
    return value >= first && value < first + count ? table[value - first] : "-";
}

// Pads on the right and does not shorten: a label that is too long is written whole.
std::string line(const std::string& label, const std::string& value)
{
    std::string out = label;
    if (out.size() < kLabelWidth) out.append(kLabelWidth - out.size(), ' ');
    return out + value + "\n";
}

// The record keeps its counters as signed 32-bit numbers, but they are shown as unsigned, so one
// that has passed 2147483647 still prints as a positive count (-1 would show as 4294967295).
std::string u32(std::int32_t value)
{
    return std::to_string(static_cast<std::uint32_t>(value));
}

// General notation with the given significant digits ("%g").
std::string general(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

// Two digits are the minimum, not a limit: 7 gives "07" and 120 gives "120".
std::string twoDigits(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u", value);
    return text;
}

// Whole milliseconds, a comma and one digit of tenths.
std::string ticksAsTenths(std::int32_t ticks)
{
    // Widened first, because the magnitude of the lowest 32-bit value does not fit in 32 bits.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(ticks));
    // The sign is written apart from the number, since -45 ticks have 0 whole milliseconds and
    // would lose it. The remainder is at most 89, so dividing by 9 gives a single digit, cut off
    // rather than rounded: -3003 ticks are 33 ms and 33 ticks left, "-33,3".
    return std::string(ticks < 0 ? "-" : "") + std::to_string(magnitude / 90) + "," +
           std::to_string((magnitude % 90) / 9);
}

}  // namespace

// Splits the time by taking whole hours, minutes and seconds off in turn, each from what the step
// before left over. One frame at 25/s leaves 0.04 s, "00:00:00.040"; 90000 frames give
// "01:00:00.000".
std::string FormatFrameTime(std::uint32_t frames, double rate)
{
    // Guards the division; callers pass 0 for an unknown rate and rely on getting "-" back.
    if (rate == 0) return "-";
    const double t = frames / rate;
    const auto hours = static_cast<std::uint16_t>(static_cast<std::uint64_t>(t / 3600));
    const double t1 = t - hours * 3600.0;
    const auto minutes = static_cast<unsigned>(t1 / 60);
    const double t2 = t1 - minutes * 60.0;
    const auto seconds = static_cast<unsigned>(t2);
    std::string ms = general((t2 - seconds) * 1000, 6);
    // "%g" writes no leading zeros, so 40 ms arrives as "40" and would read as 400 ms after the
    // point without the fill.
    if (ms.size() < 3) ms.insert(0, 3 - ms.size(), '0');
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds) + "." + ms;
}

// Rounds to three significant digits and drops trailing zeros: 3003 ticks give "33.4" and 3600
// give "40". From 1000 ms on, "%g" changes to an exponent, so 90000 ticks give "1e+03".
std::string FormatTicksAsMs(std::int32_t ticks)
{
    return general(ticks / 90.0, 3);
}

// The PTS and DTS counts are parts of the packet count before them. A video or audio packet too
// short for its own header is counted by the analyser under other packets.
std::string FormatProgramStreamSection(PsAnalysis a)
{
    std::string out = "program stream:\n";
    out += line("- packs:", u32(a.pack_count));
    out += line("- sytem_packs:", u32(a.system_header_count));
    out += line("- video packets:", u32(a.video_packet_count) + " (" + u32(a.video_pts_count) + " with PTS; " +
                                        u32(a.video_dts_count) + " with DTS)");
    out += line("- audio packets:", u32(a.audio_packet_count) + " (" + u32(a.audio_pts_count) + " with PTS; " +
                                        u32(a.audio_dts_count) + " with DTS)");
    out += line("- padding packets:", u32(a.padding_packet_count));
    out += line("- other packets:", u32(a.other_packet_count));
    out += line("- MPEG_program_end_code:", a.program_end_code_seen ? "1" : "0");
    return out + "\n";
}

std::string FormatVideoSection(PsAnalysis a)
{
    std::string out = "video stream counter:\n";
    out += line("- sequence_header:",
                u32(a.sequence_header_count) + " (" + (a.sequence_headers_aligned ? "" : "not ") + "aligned)");
    out += line("- sequence_ext:", u32(a.sequence_extension_count));
    out += line("- sequence_display_ext:", u32(a.sequence_display_extension_count));
    out += line("- gop_header:", u32(a.gop_header_count) + " (" + u32(a.closed_gop_count) + " closed" +
                                     (a.first_gop_closed ? " incl. the 1st one" : "") + ")");
    out += line("- picture_coding_ext:", u32(a.picture_coding_extension_count));
    out += line("- I frames:", u32(a.i_picture_count));
    out += line("- P frames:", u32(a.p_picture_count));
    out += line("- B frames:", u32(a.b_picture_count));
    out += line("- other extensions:", u32(a.other_extension_count));
    out += "\nvideo stream properties:\n";
    // Added as unsigned numbers, matching how the counters are shown and keeping the sum clear of
    // signed overflow.
    const std::uint32_t pictures = static_cast<std::uint32_t>(a.i_picture_count) +
                                   static_cast<std::uint32_t>(a.p_picture_count) +
                                   static_cast<std::uint32_t>(a.b_picture_count);
    // The duration comes from the number of pictures counted and the frame rate, not from time
    // stamps.
    out += line("- duration:", FormatFrameTime(pictures, a.frame_rate));
    out += line("- image_size:", u32(a.horizontal_size) + "x" + u32(a.vertical_size));
    out += line("- profile and level:",
                name(kProfileNames, 1, 5, a.profile) + "@" + name(kLevelNames, 4, 7, a.level));
    out += line("- aspect_ratio:", name(kAspectRatioNames, 0, 5, a.aspect_ratio_information) + " (" +
                                       std::to_string(a.aspect_ratio_information) + ")");
    out += line("- frame_rate:",
                name(kFrameRateNames, 0, 9, a.frame_rate_code) + " (" + std::to_string(a.frame_rate_code) + ")");
    // A kind is named when just one of the two was seen. With both the field stays blank here and
    // FormatWarningsSection reports the contradiction; with neither there is nothing to say.
    const char* rateKind = a.cbr_picture_seen && !a.vbr_picture_seen   ? " (CBR)"
                           : a.vbr_picture_seen && !a.cbr_picture_seen ? " (VBR)"
                                                                       : "";
    // bit_rate counts units of 400 bit/s. Multiplying before the integer division keeps precision:
    // 15000 gives 6000 kbps.
    out += line("- bitrate:", std::to_string(a.bit_rate * 4 / 10) + " kbps" + rateKind);
    // The field counts units of 16 Kibit, which is 2 KiB: 112 prints as "224 KiB (112)".
    out += line("- vbv_buffer_size:",
                std::to_string(a.vbv_buffer_size * 2) + " KiB (" + std::to_string(a.vbv_buffer_size) + ")");
    return out + "\n";
}

// Positions are file offsets from the analysis, for finding the spot in a hex editor. The PTS
// intervals are cut to tenths with a comma while the other intervals are rounded to three digits,
// so 3600 ticks read "40,0" in one line and "40" in another.
std::string FormatMaxMinSection(PsAnalysis a)
{
    const auto at = [](std::uint64_t position) { return " (0x" + HexText(position) + ")"; };
    std::string out = "max / min (pos):\n";
    out += line("- max pack_size:", std::to_string(a.max_pack_size) + " Byte" + at(a.max_pack_size_position));
    out += line("- min pack_size:", std::to_string(a.min_pack_size) + " Byte" + at(a.min_pack_size_position));
    out += line("- max scr_interval:", FormatTicksAsMs(a.max_scr_interval) + " ms" + at(a.max_scr_interval_position));
    out += line("- min scr_interval:", FormatTicksAsMs(a.min_scr_interval) + " ms" + at(a.min_scr_interval_position));
    out += line("- max pts_interval:", ticksAsTenths(a.max_pts_interval) + " ms" + at(a.max_pts_interval_position));
    out += line("- min pts_interval:", ticksAsTenths(a.min_pts_interval) + " ms" + at(a.min_pts_interval_position));
    out += line("- max pts_scr_interval:",
                FormatTicksAsMs(a.max_pts_scr_interval) + " ms" + at(a.max_pts_scr_interval_position));
    out += line("- min pts_scr_interval:",
                FormatTicksAsMs(a.min_pts_scr_interval) + " ms" + at(a.min_pts_scr_interval_position));
    out += line("- max gop_size:", std::to_string(a.max_gop_size) + at(a.max_gop_size_position));
    out += line("- min gop_size:", std::to_string(a.min_gop_size) + at(a.min_gop_size_position));
    return out + "\n";
}

std::string FormatAudioSection(PsAnalysis a)
{
    std::string out = "audio stream properties:\n";
    // One recorded sync error is enough to drop the audio properties, because the header fields
    // behind them could then be arbitrary bits.
    if (!a.audio_sync_error_positions.empty()) return out + "- this stream ISN'T MPEG-1 Layer 2\n";
    out += "- MPEG-1 Layer 2\n";
    // A field outside its table (bitrate_index 15, sampling_frequency 3) shows "-".
    const std::int32_t rate = LayerTwoBitRate(a.audio_bitrate_index);
    const std::int32_t fs = SamplingRate(a.audio_sampling_frequency);
    out += line("- audio frames:", u32(a.audio_frame_count));
    // A Layer 2 frame holds 1152 samples, so fs / 1152.0 is the frame rate; the decimal constant
    // avoids an integer division. 1000 frames at 48000 Hz last 24 s. Rate 0 makes the duration
    // "-".
    out += line("- duration:", FormatFrameTime(static_cast<std::uint32_t>(a.audio_frame_count),
                                               fs > 0 ? fs / 1152.0 : 0.0));
    out += line("- sampling_rate:", fs > 0 ? general(fs / 1000, 6) + " kHz" : "-");
    out += line("- bit_rate:", rate >= 0 ? std::to_string(rate / 1000) + " kbps" : "-");
    return out + "\n";
}

// Collects the lines first and adds the heading at the end, so a record without warnings gives an
// empty string and no bare "WARNINGS:".
std::string FormatWarningsSection(PsAnalysis a)
{
    std::string lines;
    const auto add = [&lines](const std::string& text) { lines += text + "\n"; };
    if (!a.pts_below_scr_positions.empty())
        add("- PTS < SCR; this happens " + std::to_string(a.pts_below_scr_positions.size()) +
            " times, 1st time at 0x" + HexText(a.pts_below_scr_positions.front()));
    // Time codes are held as frames at 25/s whatever the video's own rate, hence the fixed 25.0.
    if (a.first_time_code != 0)
        add("- video stream offset " + FormatFrameTime(static_cast<std::uint32_t>(a.first_time_code), 25.0) +
            " (according to time_code in the 1st gop_header)");
    if (!a.first_gop_closed) add("- 1st gop isn't closed");
    // The case of both kinds comes first, as the two tests after it look at one flag each and
    // would otherwise blame the system header.
    if (a.cbr_picture_seen && a.vbr_picture_seen)
        add("- vbv_delay isn't used correct --> video stream is neither CBR nor VBR");
    else if (a.cbr_picture_seen && !a.fixed_flag)
        add("- video stream is CBR coded, but system_header indicated VBR");
    else if (a.vbr_picture_seen && a.fixed_flag)
        add("- video stream is VBR coded, but system_header indicated CBR");
    // Position 0 means that no mismatch was recorded.
    if (a.time_code_mismatch_position != 0)
        add("- time_code didn't match the pic_counter at 0x" + HexText(a.time_code_mismatch_position));
    if (a.missing_picture_positions.size() == 1)
        add("- there is a pic missing (temporal_reference) at 0x" + HexText(a.missing_picture_positions.front()));
    else if (a.missing_picture_positions.size() > 1)
        add("- there are pics missing (temporal_reference); " + std::to_string(a.missing_picture_positions.size()) +
            " times, 1st at 0x" + HexText(a.missing_picture_positions.front()));
    if (a.slice_error_positions.size() == 1)
        add("- there is probably a pic missing (slice error) at 0x" + HexText(a.slice_error_positions.front()));
    else if (a.slice_error_positions.size() > 1)
        add("- there are probably pics missing (slice error); " + std::to_string(a.slice_error_positions.size()) +
            " times, 1st at 0x" + HexText(a.slice_error_positions.front()));
    if (!a.missing_slice_positions.empty())
        add("- missing slice(s); " + std::to_string(a.missing_slice_positions.size()) + " times; 1st at 0x" +
            HexText(a.missing_slice_positions.front()));
    return lines.empty() ? std::string() : "WARNINGS:\n" + lines + "\n";
}

// The order of the calls is the order of the report. Each section ends its own text, so nothing is
// put between them.
std::string BuildFileSummary(PsAnalysis analysis)
{
    return "File Summary:\n\n" + FormatProgramStreamSection(analysis) + FormatVideoSection(analysis) +
           FormatMaxMinSection(analysis) + FormatAudioSection(analysis) + FormatWarningsSection(analysis);
}

}  // namespace kavro::conv::stream
