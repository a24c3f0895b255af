/*
 * Turns a picture into a short transport stream that replaces it as the run's input.
 * ConvertStillToTs runs ffmpeg once to probe, lets ParseProbeOutput fill size and aspect from the
 * captured report, derives a missing aspect, and only then builds the filter that depends on them.
 * The encode command is assembled once without an output and completed for one pass or two. The
 * analysis record is pointed at the new stream only after the encode has succeeded.
 */
#include "tools/mux/StillEncoding.h"

#include <fstream>
#include <sstream>

#include "tools/mux/FfmpegRun.h"
#include "tools/mux/MuxText.h"
#include "tools/mux/StillGeometry.h"
#include "tools/shared/FfmpegVersion.h"
#include "tools/shared/PictureDemuxer.h"

namespace kavro::mux {

namespace {

// The null device: ffmpeg decodes (or runs a first pass) and keeps nothing.
constexpr const char* kNullDevice = "/dev/null";

// A size word such as "1920x1080," (the last character is not examined).
void TrySizeWord(const std::string& w, TsAnalysis& a)
{
    // Every character but the last must be a digit or 'x', so ordinary words of the report leave
    // the size alone. The height is still parsed from the whole rest of the word, so "640x480"
    // without a comma keeps its final 0.
    if (w.size() < 2)
        return;
    size_t xAt = std::string::npos;
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        const signed char c = static_cast<signed char>(w[i]);
        if (c == 'x') {
            xAt = i;
            continue;
        }
        if (c <= '/' || c > '9')
            return;
    }
    // A word that starts with its only 'x' has no width and is refused.
    if (xAt == std::string::npos || xAt == 0)
        return;
    a.input_width = static_cast<uint16_t>(ParseNumber(w.substr(0, xAt)));
    a.input_height = static_cast<uint16_t>(ParseNumber(w.substr(xAt + 1)));
}

}  // namespace

// The flags are tested before the next word is taken, so reading ends right at the deciding word.
// For a picture that is its DAR; the size and SAR stand before it on ffmpeg's stream line.
ProbeFindings ParseProbeOutput(const std::string& text, TsAnalysis& a)
{
    ProbeFindings f;
    std::istringstream words(text);
    std::string w;
    while (!f.stop && !(f.is_image && f.dar_found) && !f.version_rejected && (words >> w)) {
        TrySizeWord(w, a);
        if (w == "version") {
            std::string v;
            words >> v;
            if (!kavro::tools::FfmpegVersionAccepted(v))
                f.version_rejected = true;
        } else if (w == "Input") {
            // In "Input #0, png_pipe, from ..." the index is skipped and the next word, comma
            // included, is the demuxer name.
            std::string skip, demuxer;
            words >> skip >> demuxer;
            f.is_image = kavro::tools::IsPictureDemuxer(demuxer);
            f.loops_as_stream = kavro::tools::PictureLoopsAsStream(demuxer);
        } else if (w == "[SAR") {
            std::string v;
            words >> v;
            a.input_sar = ParseRatio(v);
            f.sar_found = true;
        } else if (w == "DAR") {
            std::string v;
            words >> v;
            a.input_dar = ParseRatio(v);
            f.dar_found = true;
        } else if (w == "Output") {
            f.stop = true;
        }
    }
    return f;
}

// Adding the fraction once more before truncating does the rounding: 29.97 + 0.97 = 30.94 gives
// 30, 12.5 + 0.5 gives 13, and 25 stays 25.
int KeyFrameInterval(const std::string& frameRate)
{
    const double fps = ParseRatio(frameRate);
    const double whole = static_cast<double>(static_cast<long long>(fps));
    return static_cast<int>(fps + (fps - whole));
}

FfmpegCommand StillEncodeCommand(const std::string& program, const TsAnalysis& a, const MuxSettings& s,
                                 const std::string& filter, bool loopsAsStream)
{
    // The mux rate is 1.25 times the video rate, leaving room for audio and packet overhead:
    // 8000000 bit/s gives 8000k video and 10000k mux.
    const uint32_t k = s.video_bitrate / 1000;
    const uint32_t mux = s.video_bitrate / 800;
    FfmpegCommand c(program);
    // ffmpeg applies input options to the next "-i", so the frame rate and loop options must stay
    // between the silent source and the picture.
    c.args({"-f", "lavfi", "-i"}).quoted("aevalsrc=0");
    c.arg("-r").arg(s.frame_rate);
    if (loopsAsStream)
        c.args({"-stream_loop", "-1", "-i"}).path(a.input_path);
    else
        c.args({"-loop", "1", "-i"}).path(a.input_path);
    c.arg("-vf").quoted(filter);
    c.args({"-f", "mpegts", "-pes_payload_size", "0"});
    c.arg("-muxrate").arg(std::to_string(mux) + "k");
    // The first picture may fill the whole VBV buffer (one second at the bit
    // rate), which takes 0.8 s at the mux rate: the first PCR must come that
    // much before the picture's decoding time, or the picture arrives late.
    c.args({"-muxdelay", "1"});
    c.arg("-c:v").arg(s.hevc ? "libx265" : "libx264");
    c.arg("-aspect").arg(s.aspect);
    // Both inputs are endless, so "-t 1" is what ends the encode.
    c.args({"-t", "1", "-pix_fmt", "yuv420p", "-preset", "fast"});
    if (!s.progressive)
        c.args({"-flags", "ildct", "-top", "1"});
    c.arg(s.hevc ? "-x265-params" : "-x264opts");
    std::string opts = "bitrate=" + std::to_string(k) + ":vbv_maxrate=" + std::to_string(k) +
                       ":vbv_bufsize=" + std::to_string(k) + ":keyint=" +
                       std::to_string(KeyFrameInterval(s.frame_rate)) + ":fps=" + s.frame_rate +
                       ":videoformat=" + s.video_format + ":colorprim=" + s.colour + ":transfer=" + s.colour +
                       ":colormatrix=" + s.colour;
    opts += s.hevc ? ":hrd=1:aud=1:no-info=1" : ":nal-hrd=vbr:pic_struct=1:force-cfr";
    c.quoted(opts);
    c.arg("-c:a").arg(s.audio_codec);
    c.args({"-b:a", "32k", "-ar", "48000", "-ac", "2", "-threads", "auto", "-y"});
    return c;
}

// The settings come by value because BuildStillFilter writes the inner frame size into them; the
// caller's copy stays untouched.
MuxStatus ConvertStillToTs(TsAnalysis& a, MuxSettings s)
{
    std::string program;
    if (auto st = FindFfmpeg(s, program); st.stopped())
        return st;
    const std::string capture = CapturePath(s);

    FfmpegCommand probe(program);
    probe.arg("-i").path(a.input_path).args({"-f", "null", "-y", kNullDevice});
    int status = 0;
    if (auto st = RunFfmpeg(s, probe, capture, "", status); st.stopped())
        return st;
    if (status != 0)
        return ReportFfmpegFailure(s, capture, true);

    std::ifstream report(capture, std::ios::binary);
    if (!report)
        return ReportFailure(s, 0x0005, capture);
    // The report is copied into memory because the encode runs below are given the same capture
    // path.
    std::ostringstream text;
    text << report.rdbuf();
    report.close();
    const ProbeFindings found = ParseProbeOutput(text.str(), a);
    if (found.version_rejected)
        return ReportFailure(s, 0x1002, "");
    if (!found.is_image)
        return ReportFailure(s, 0x0110, "");
    // Without a reported SAR the pixels count as square, and this must precede the DAR fallback,
    // which multiplies by it: 1920 * 1.0 / 1080 is about 1.78.
    if (!found.sar_found)
        a.input_sar = 1.0;
    if (!found.dar_found && a.input_height != 0)
        a.input_dar = a.input_width * a.input_sar / a.input_height;
    AppendLog(s, "\ninput: image file (" + std::to_string(a.input_width) + "x" + std::to_string(a.input_height) +
                     "; DAR=" + FormatGeneral(a.input_dar) + ")");

    std::string filter;
    if (auto st = BuildStillFilter(a, s, filter); st.stopped())
        return st;
    // This must follow BuildStillFilter, as the log line is worked out from the inner size set
    // there.
    const FfmpegCommand common = StillEncodeCommand(program, a, s, filter, found.loops_as_stream);
    LogStillConversion(a, s);

    const std::string statsBase = PassLogBase(s);
    if (!s.bitrate_given) {
        FfmpegCommand single = common;
        single.path(s.temp_path);
        AppendLog(s, single.text(capture));
        if (auto st = RunFfmpeg(s, single, capture, s.temp_path, status); st.stopped())
            return st;
    } else {
        FfmpegCommand pass1 = common;
        pass1.args({"-pass", "1", "-passlogfile"}).path(statsBase).arg(kNullDevice);
        AppendLog(s, pass1.text(capture));
        // Its status is not examined (pass 2 tells), but a full disk is.
        if (auto st = RunFfmpeg(s, pass1, capture, statsBase, status); st.stopped())
            return st;
        // Pass 2 reads the statistics pass 1 wrote, so both need the same base path and encoder
        // options; its status overwrites that of pass 1.
        FfmpegCommand pass2 = common;
        pass2.args({"-pass", "2", "-passlogfile"}).path(statsBase).path(s.temp_path);
        AppendLog(s, pass2.text(capture));
        if (auto st = RunFfmpeg(s, pass2, capture, s.temp_path, status); st.stopped())
            return st;
    }
    if (status != 0)
        return ReportFfmpegFailure(s, capture, true);

    // From here on, the record's input path names the temporary stream, not the picture.
    a.input_path = s.temp_path;
    a.input_converted = 1;
    RemoveQuietly(capture);
    if (s.bitrate_given) {
        // x264 leaves these; x265 on Debian's ffmpeg leaves none, which is fine.
        RemoveQuietly(statsBase + "-0.log");
        RemoveQuietly(statsBase + "-0.log.mbtree");
    }
    return {};
}

}  // namespace kavro::mux
