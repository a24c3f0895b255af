#include "tools/conv/FfmpegCommand.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <cstdio>

#include "platform/RunTermination.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/Geometry.h"
#include "tools/shared/PictureDemuxer.h"
#include "tools/shared/TextHelpers.h"

namespace kavro::conv {

namespace {

std::string Two(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u", value);
    return text;
}

// The quantiser as ffmpeg gets it: 3 significant digits from 10 on, else 2.
std::string QuantiserText(double q)
{
    return tools::FormatGeneral(q, q >= 10.0 ? 3 : 2);
}

void Append(std::vector<std::string>& args, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        args.emplace_back(w);
}

}  // namespace

std::optional<FfmpegKind> FfmpegKindFor(const std::string& outputPath)
{
    if (outputPath.size() < 3)
        return std::nullopt;
    const std::string ext = outputPath.substr(outputPath.size() - 3);
    if (ext == "txt")
        return FfmpegKind::Probe;
    if (ext == "jpg" || ext == "png" || ext == "pam")
        return FfmpegKind::Picture;
    if (ext == "m2v")
        return FfmpegKind::RawVideo;
    if (ext == "mpg")
        return FfmpegKind::ProgramStream;
    return std::nullopt;
}

std::optional<std::string> SnapshotPictureType(const std::string& outputPath)
{
    std::string ext = std::filesystem::path(outputPath).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".jpg" || ext == ".jpeg")
        return "jpg";
    if (ext == ".png" || ext == ".pam")
        return ext.substr(1);
    return std::nullopt;
}

std::string SnapshotWorkName(const std::string& outputPath)
{
    const auto type = SnapshotPictureType(outputPath);
    if (!type)
        return {};
    return platform::workNameFor(std::filesystem::path(outputPath).replace_extension("." + *type)).string();
}

std::string SeekTime(std::uint32_t startFrame)
{
    const std::uint64_t t = std::uint64_t{startFrame} + 1;
    const std::uint64_t hours = t / 90000;
    const std::uint64_t minutes = t / 1500 - 60 * hours;
    const std::uint64_t seconds = t / 25 - 60 * (60 * hours + minutes);
    const std::uint64_t hundredths = 4 * (t % 25);
    return Two(static_cast<unsigned>(hours)) + ":" + Two(static_cast<unsigned>(minutes)) + ":" +
           Two(static_cast<unsigned>(seconds)) + "." + Two(static_cast<unsigned>(hundredths));
}

std::string PictureFilter(const InputInfo& input, const Settings& s)
{
    const unsigned W = s.width, H = s.height, AW = s.adjustWidth, AH = s.adjustHeight;
    unsigned SW = input.width, SH = input.height;
    if (W == 0 || H == 0)
        return {};
    const long double SAR = input.sar, PAR = s.par;
    long sw = 0, sh = 0, vw = 0, vh = 0;
    bool cropPart = false;
    if (s.logoMode) {
        sw = AW, sh = AH, vw = AW, vh = AH;
    } else if (SW == 0 || SH == 0) {
        return {};  // no picture to fit: ffmpeg reports what is missing
    } else if (s.sameAspect) {
        sw = TruncToU16(SAR * ((AH * SW) / SH) / PAR), sh = AH, vw = sw, vh = AH;
    } else if (s.crop) {
        sw = TruncToU16(SAR * ((SW * AH) / SH) / PAR), sh = AH, vw = AW, vh = AH;
        cropPart = true;
    } else {
        sw = AW, sh = TruncToU16(((AW * SH) / SW) / SAR * PAR), vw = AW, vh = sh;
    }
    // A border inside the allowed limits can still leave a strip too thin for the fitted picture (a 4:3
    // input in a half-resolution frame with a 287-pixel border fits 0 columns): ffmpeg would read a
    // size of 0 as "keep the input's" and draw over the border.
    if (s.border != 0 && (sw < 1 || sh < 1))
        ReportError(s, kErrBorderTooWide,
                    std::to_string(s.border) + "px in " + std::to_string(W) + "x" + std::to_string(H));
    std::string filter;
    if (sw < static_cast<long>(SW >> 5)) {
        // Lanczos over a very large reduction: shrink by 32 first, as often as needed.
        const unsigned long L = 32ul * static_cast<unsigned long>(sw);
        while (SW > L) {
            SW = static_cast<std::uint16_t>(SW >> 5);
            SH = static_cast<std::uint16_t>(SH >> 5);
            filter += "scale=" + std::to_string(SW) + ":" + std::to_string(SH) + ":flags=lanczos, ";
        }
    }
    filter += "scale=" + std::to_string(sw) + ":" + std::to_string(sh) + ":flags=lanczos";
    if (cropPart)
        filter += " ,crop=" + std::to_string(AW) + ":" + std::to_string(AH);
    const long px = (static_cast<long>(W) - vw) / 2;
    const long py = (static_cast<long>(H) - vh) / 2;
    // The pad step always brings the picture to the full frame.
    if (px != 0 || py != 0 || vw != static_cast<long>(W) || vh != static_cast<long>(H)) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06x", static_cast<unsigned>(s.borderColour & 0xFFFFFF));
        filter += ", pad=" + std::to_string(W) + ":" + std::to_string(H) + ":" + std::to_string(px) + ":" +
                  std::to_string(py) + ":" + colour;
    }
    return filter;
}

std::vector<std::string> SplitArguments(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

bool QuotePath(std::string& path)
{
    if (path.find(' ') == std::string::npos)
        return false;
    path = '"' + path + '"';
    return true;
}

std::string OrdinalSuffix(unsigned n)
{
    if (n % 100 >= 10 && n % 100 <= 19)
        return "th";
    switch (n % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}

std::optional<FfmpegCommand> BuildFfmpegCommand(const std::string& program, const std::string& stderrPath,
                                                const std::string& outputPath, const InputInfo& input,
                                                const Settings& s, const std::string& extraArgs)
{
    const auto kind = FfmpegKindFor(outputPath);
    if (!kind)
        return std::nullopt;
    std::string qProgram = program, qStderr = stderrPath, qInput = input.path, qOutput = outputPath;
    const bool programQuoted = QuotePath(qProgram);
    QuotePath(qStderr);
    QuotePath(qInput);
    QuotePath(qOutput);

    FfmpegCommand cmd{*kind, {"-y", "-i", input.path}, {}};
    std::string text = qProgram + " -y -i " + qInput;
    auto finish = [&](const std::string& errTarget) {
        text += " >NUL 2>" + errTarget;
        if (programQuoted)
            text = '"' + text + '"';
        cmd.logText = text;
    };
    if (*kind == FfmpegKind::Probe) {
        finish(qOutput);
        return cmd;
    }

    // The start of a snapshot or a still taken from a clip: given before the
    // input, ffmpeg seeks in it instead of decoding every picture up to there
    // (as exact: it decodes from the key picture before the point).
    const bool seeks = s.startFrame != 0 && (*kind == FfmpegKind::Picture ||
                                             (*kind == FfmpegKind::RawVideo && extraArgs.empty()));
    if (seeks) {
        const std::string t = SeekTime(s.startFrame);
        cmd.args = {"-y", "-ss", t, "-i", input.path};
        text = qProgram + " -y -ss " + t + " -i " + qInput;
    }

    // Pieces shared by the picture and video commands.
    const std::string filter = PictureFilter(input, s);
    auto addFilter = [&] {
        if (filter.empty())
            return;
        cmd.args.insert(cmd.args.end(), {"-vf", filter});
        text += " -vf \"" + filter + "\"";
    };
    auto addAspect = [&] {
        if (s.aspectCode == 0)
            return;
        const char* ratio = s.aspectCode == 2 ? "4:3" : "16:9";
        cmd.args.insert(cmd.args.end(), {"-aspect", ratio});
        text += std::string(" -aspect ") + ratio;
    };
    auto addRateControl = [&] {
        if (s.quantiser != 0.0) {
            const std::string q = QuantiserText(s.quantiser);
            cmd.args.insert(cmd.args.end(), {"-qmin", q, "-qmax", q});
            text += " -qmin " + q + " -qmax " + q;
        } else if (s.bitRate != 0) {
            const std::string b = std::to_string(s.bitRate);
            // The largest VBV buffers of MPEG-2 Main Profile at High and at Main Level.
            const std::string n = s.formatHD ? "9781248" : "1835008";
            cmd.args.insert(cmd.args.end(), {"-vb", b, "-minrate", b, "-maxrate", b, "-bufsize", n});
            text += " -vb " + b + " -minrate " + b + " -maxrate " + b + " -bufsize " + n;
        }
    };
    auto addExtra = [&] {
        const auto words = SplitArguments(extraArgs);
        cmd.args.insert(cmd.args.end(), words.begin(), words.end());
        text += extraArgs;
    };
    auto addWords = [&](std::initializer_list<const char*> words) {
        Append(cmd.args, words);
        for (const char* w : words)
            text += std::string(" ") + w;
    };

    // A snapshot or still is taken from the described video stream.
    auto addVideoMap = [&] {
        if (!input.videoStream.empty())
            addWords({"-map", input.videoStream.c_str()});
    };

    switch (*kind) {
    case FfmpegKind::Picture:
        addVideoMap();
        if (extraArgs.empty())
            addFilter();
        addWords({"-f", "image2", "-vframes", "1"});
        addExtra();
        addWords({"-an"});
        if (outputPath.ends_with("pam"))
            addWords({"-pix_fmt", input.pixelFormat == "rgba64be" ? "rgba64be" : "rgba"});
        break;
    case FfmpegKind::RawVideo:
        if (!extraArgs.empty()) {
            addExtra();
        } else {
            addVideoMap();
            addWords({"-f", "rawvideo", "-vcodec", "mpeg2video"});
            addFilter();
            addRateControl();
            addWords({"-pix_fmt", "yuv420p", "-r", s.formatNTSC ? "30000/1001" : "25", "-flags", "ilme", "-top", "1"});
            if (s.doStill)
                addWords({"-vframes", "1"});
            else
                addWords({"-bf", "2", "-flags", "ilme"});
            addAspect();
        }
        addWords({"-an"});
        break;
    case FfmpegKind::ProgramStream:
        // A clip without sound gets silence as long as its picture: the check refuses a
        // program stream without audio, and the devices expect one. A single picture stays as it is.
        // The streams converted are the ones the probe described, named: ffmpeg's own
        // choice (the largest picture, say, or another program's) may be another stream
        // than the one the log describes and the frame was fitted to.
        if (input.audioCodec.empty() && !input.videoCodec.empty() && !tools::IsPictureDemuxer(input.container)) {
            const std::string video = input.videoStream.empty() ? "0:V:0" : input.videoStream;
            addWords({"-f", "lavfi", "-i", "anullsrc=channel_layout=stereo:sample_rate=48000"});
            addWords({"-map", video.c_str(), "-map", "1:a:0", "-shortest"});
        } else if (!input.videoStream.empty()) {
            addWords({"-map", input.videoStream.c_str()});
            if (!input.audioStream.empty())
                addWords({"-map", input.audioStream.c_str()});
        }
        // An NTSC format plays 29.97 pictures a second: a clip at 25 would be refused by
        // the check and by the devices' NTSC players.
        addWords({"-threads", "2", "-f", "vob", "-vcodec", "mpeg2video", "-bf", "2", "-flags", "ilme", "-r",
                  s.formatNTSC ? "30000/1001" : "25", "-sws_flags", "lanczos"});
        addFilter();
        addAspect();
        addRateControl();
        addExtra();
        break;
    case FfmpegKind::Probe:
        break;
    }
    cmd.args.push_back(outputPath);
    text += " " + qOutput;
    finish(qStderr);
    return cmd;
}

}  // namespace kavro::conv
