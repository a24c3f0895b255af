/*
 * Turns the results of a finished pass into readable text. The analysis supplies what was found in
 * the input, the settings what the output was given, and differences between the two become the
 * change lines. BuildReport only reads both and returns a string, using the small formatters above
 * it; WriteReport passes that string to the log. The pass must be over first, since it still
 * corrects the frame count near its end.
 */
#include "tools/mux/TsReport.h"

#include <cstdio>

#include "tools/mux/MuxErrors.h"
#include "tools/mux/MuxText.h"

namespace kavro::mux {

namespace {

// Ticks run at 90 kHz, so dividing by 90 gives whole milliseconds: 900000 becomes the duration of
// 10000 ms, followed by "(900000)".
std::string Clock(uint64_t ticks)
{
    return FormatDuration(static_cast<uint32_t>(ticks / 90)) + " (" + std::to_string(ticks) + ")";
}

// Gives lower-case digits without a prefix or padding; callers write the 0x themselves.
std::string Hex(unsigned v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

// pic_struct carries two facts: 1 and 2 add PAFF, 3 and 4 MBAFF, while odd values mean tff and
// even ones bff. So 3 on an interlaced stream gives "interlaced - MBAFF (tff)"; values outside 1
// to 4, such as -1, add nothing.
std::string ScanText(const TsAnalysis& a)
{
    std::string t = a.frame_mbs_only_flag == 1 ? "progressive" : "interlaced";
    const int ps = a.pic_struct;
    if (ps == 1 || ps == 2)
        t += " - PAFF";
    if (ps == 3 || ps == 4)
        t += " - MBAFF";
    if (ps == 1 || ps == 3)
        t += " (tff)";
    if (ps == 2 || ps == 4)
        t += " (bff)";
    return t;
}

}  // namespace

std::string BuildReport(const TsAnalysis& a, const MuxSettings& s)
{
    std::string r = "\n";
    const uint32_t durationMs = static_cast<uint32_t>(a.duration_ms);
    if (a.video_stream_type != 0) {
        r += "timing:    " + std::to_string(a.num_units_in_tick) + "/" + std::to_string(a.time_scale) + "\n";
        r += "pic_size:  " + std::to_string(a.pic_width) + " x " + std::to_string(a.pic_height) + "\n";
        r += "scan type: " + ScanText(a) + "\n";
        r += "duration:  " + FormatDuration(durationMs) + " (" + std::to_string(a.frame_count) + " frames / " +
             FormatFps(a.fps) + " fps)\n";
    } else {
        // Without counted audio frames, the PES count of the first audio stream stands in.
        const int32_t frames = a.audio_frame_count > 0 ? a.audio_frame_count : a.audio_pes_count[0];
        r += "duration:  " + FormatDuration(durationMs) + " (" + std::to_string(frames) + " audio frames)\n";
    }
    r += "first PCR: " + Clock(a.first_pcr) + "\n";
    r += "last vPCR: " + Clock(a.last_video_pcr) + "\n";
    r += "last  PCR: " + Clock(a.last_pcr) + "\n";
    r += "max PCRd:  " + std::to_string(a.max_pcr_interval / 90) + "ms (" + std::to_string(a.max_pcr_interval) + ")\n";
    r += "first PTS: " + Clock(s.video_stream_type != 0 ? a.first_video_pts : a.first_audio_pts) + "\n";
    r += "next  PTS: " + Clock(a.next_pts) + "\n";

    if (a.video_stream_type != 0) {
        const uint64_t end = s.passthrough ? a.last_pcr : a.last_video_pcr;
        const uint64_t t = (end - a.first_pcr) / 90;
        const uint64_t d = static_cast<uint64_t>(a.duration_ms);
        if (t > d)
            r += "\nWARNING: transfer time is longer than duration (+" + std::to_string(t - d) + "ms)";
        // The 4000 ms allowance is added to t because d - 4000 would wrap for short streams. With
        // d = 10000, t = 6000 stays silent and t = 5999 reports 4001ms.
        if (t + 4000 < d)
            r += "\nWARNING: transfer time is much shorter than duration (" + std::to_string(d - t) + "ms)";
        if (a.pic_struct == -1)
            r += "\nWARNING: Picture Timing SEI not present in the stream.";
    }
    if (a.rai_seen == 0)
        r += "\nWARNING: no random_access_indicator found in the stream.";
    if (s.marks_inserted)
        r += "\ninserted random_access_indicator(s) - mode " + std::to_string(s.mark_mode ? 1 : 0);
    for (int i = 0; i < 2; ++i) {
        if (a.audio_stream_type[i] != s.audio_stream_type[i])
            r += "\nchanged audio_stream_type from 0x" + Hex(a.audio_stream_type[i]) + " to 0x" +
                 Hex(s.audio_stream_type[i]);
        if (a.audio_stream_id[i] != s.audio_stream_id[i])
            r += "\nchanged audio_stream_id from 0x" + Hex(a.audio_stream_id[i]) + " to 0x" +
                 Hex(s.audio_stream_id[i]);
    }
    // Warnings and change lines end without a line break, the landmark lines with one: either way one empty
    // line stands before the closing mark.
    r += r.ends_with('\n') ? "\n--> Done" : "\n\n--> Done";
    return r;
}

void WriteReport(const TsAnalysis& a, const MuxSettings& s)
{
    AppendLog(s, BuildReport(a, s));
}

}  // namespace kavro::mux
