/*
 * Judges whether an input fits the coders and describes it in one line. CheckAction starts an
 * analysis record, and CheckErrors picks the rules by container and fills that record with picture
 * size and size class. Transport streams are then scanned for structural problems as well.
 * DescribeInput reads the filled record, so it has to come after the checks. Problems are gathered
 * as text and reported together at the end; an empty text means the input passed.
 */
#include "tools/conv/CheckAction.h"

#include <algorithm>
#include <utility>

#include "tools/conv/Console.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/RunLog.h"
#include "tools/shared/TsPacketStart.h"
#include "tools/shared/TsStructure.h"

namespace kavro::conv {

namespace {

using Size = std::pair<int, int>;

bool Listed(const Size& size, std::initializer_list<Size> sizes)
{
    return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

}  // namespace

PsAnalysis CheckStartRecord()
{
    PsAnalysis analysis;
    analysis.sequence_headers_aligned = true;  // until a header is found out of place
    return analysis;
}

std::string PrefixSemicolon(const std::string& text)
{
    return "; " + text;
}

// Sets the size class in the record even when the size is refused: 1280x720 under `formatSD` is
// marked HD and still reported as invalid.
std::string CheckPictureSize(PsAnalysis& a, const Settings& s)
{
    const Size size{a.horizontal_size, a.vertical_size};
    // Starts as true so that a size in none of the lists is refused; such a size also leaves the
    // class flags as they were.
    bool invalid = true;
    if (Listed(size, {{3840, 2160}, {2880, 2160}, {3200, 1800}, {2560, 1440}})) {
        a.is_uhd = true;
        invalid = s.formatHD || s.formatSD;
    } else if (Listed(size, {{1920, 1080}, {1440, 1080}, {1280, 1080}, {960, 1080}, {1280, 720}, {960, 720},
                             {640, 720}})) {
        a.is_hd = true;
        invalid = s.formatSD;
    } else if (Listed(size, {{720, 576}, {544, 576}, {480, 576}, {352, 576}, {352, 288}})) {
        a.is_sd = true;
        invalid = s.formatNTSC;
    } else if (Listed(size, {{720, 480}, {544, 480}, {480, 480}, {352, 480}, {352, 240}})) {
        a.is_sd = true;
        invalid = s.formatPAL;
    }
    if (!invalid)
        return "";
    return "invalid size " + std::to_string(size.first) + "x" + std::to_string(size.second) + "; ";
}

// Reads `is_sd`, so CheckPictureSize has to run on the record first. A size in no list counts as
// not SD here and gets the wider level and buffer limits.
std::string CheckMpeg2Stream(const PsAnalysis& a, const Settings& s)
{
    std::string errors;
    if (a.profile != 4 && a.profile != 5)
        errors += "invalid profile; ";
    // Level codes fall as the level rises: 10 is Low, 8 Main, 6 High 1440 and 4 High, so SD stops
    // at Main.
    const bool levelOk = a.is_sd ? (a.level == 10 || a.level == 8)
                                 : (a.level == 10 || a.level == 8 || a.level == 6 || a.level == 4);
    if (!levelOk)
        errors += "invalid level; ";
    const auto rate = a.frame_rate_code;
    // Code 3 is 25 Hz and is refused only for NTSC; 1, 2, 4 and 5 (23.976, 24, 29.97 and 30 Hz)
    // are refused only for PAL. Codes from 6 up (50 Hz and faster) fail in either case.
    const bool rateOk = rate == 3 ? !s.formatNTSC : (rate == 1 || rate == 2 || rate == 4 || rate == 5) && !s.formatPAL;
    if (!rateOk)
        errors += "invalid frame rate; ";
    const auto aspect = a.aspect_ratio_information;
    // 16:9 (code 3) fails only if the settings ask for code 2, and 4:3 (code 2) only if they ask
    // for 3. Square samples (code 1) fail whatever was asked.
    const bool aspectOk = aspect == 3 ? s.aspectCode != 2 : aspect == 2 && s.aspectCode != 3;
    if (!aspectOk)
        errors += "invalid aspect_ratio_info '" + std::to_string(aspect) + "'; ";
    // The VBV limits of Main Profile at Main Level and at High Level (units of 16 kbit).
    if (a.vbv_buffer_size > (a.is_sd ? 112u : 597u))
        errors += "buffer_size too big; ";
    // The field holds the header's code, not a rate in hertz.
    if (a.audio_sampling_frequency != 1)
        errors += "audio sampling frequency should be 48 kHz; ";
    return errors;
}

// Takes the size from the probe, as no stream analyser runs for these codecs. Storing it in the
// record also gives DescribeInput its size class.
std::string CheckH26xInput(PsAnalysis& a, const InputInfo& input, const Settings& s)
{
    a.horizontal_size = input.width;
    a.vertical_size = input.height;
    return CheckPictureSize(a, s);
}

std::string CheckMpeg2Input(PsAnalysis& a, const InputInfo& input, const Settings& s,
                            const ProgramStreamAnalyser& analyse)
{
    analyse(a, input, s);
    // Kept as a statement of its own: the operands of + have no fixed evaluation order, and
    // CheckMpeg2Stream needs the `is_sd` set here.
    const std::string size = CheckPictureSize(a, s);
    return size + CheckMpeg2Stream(a, s);
}

std::string DescribeInput(const PsAnalysis& a, const InputInfo& input)
{
    std::string text;
    const bool mpeg2 = input.videoCodec == "mpeg2video";
    const bool h26x = input.videoCodec == "h264" || input.videoCodec == "hevc";
    if (mpeg2)
        text += "MPEG2 ";
    else if (input.videoCodec == "h264")
        text += "H.264 ";
    else if (input.videoCodec == "hevc")
        text += "H.265 ";
    if (a.is_uhd)
        text += "UHD ";
    else if (a.is_hd)
        text += "HD ";
    else if (a.is_sd)
        text += "SD ";
    if (mpeg2 && a.horizontal_size == 0 && a.vertical_size == 0) {
        // Not analysed (MPEG-2 in a transport stream, a stream the rules
        // refused before): the probe's figures.
        const std::string aspect = input.aspectText.empty() ? "" : "; DAR " + input.aspectText;
        text += "(" + std::to_string(input.width) + "x" + std::to_string(input.height) + aspect + ")";
    } else if (mpeg2) {
        std::string aspect;
        // Codes outside 1 to 3 add no aspect to the text.
        switch (a.aspect_ratio_information) {
        case 1: aspect = "; PAR 1:1"; break;
        case 2: aspect = "; DAR 4:3"; break;
        case 3: aspect = "; DAR 16:9"; break;
        default: break;
        }
        text += "(" + std::to_string(a.horizontal_size) + "x" + std::to_string(a.vertical_size) + aspect + ")";
    } else if (h26x) {
        std::string aspect;
        // 720x576 with 16:11 samples comes to 20:11 over the full width, while its middle 704
        // samples make exactly 16:9, so the familiar figure is shown.
        if (input.aspectText == "20:11")
            aspect = "; 16:9";
        else if (!input.aspectText.empty())
            aspect = "; " + input.aspectText;
        text += "(" + std::to_string(input.width) + "x" + std::to_string(input.height) + aspect + ")";
    }
    if (input.audioCodec == "mp2")
        text += "; mp2";
    else if (input.audioCodec == "ac3")
        text += "; AC3";
    return text;
}

std::string CheckErrors(PsAnalysis& a, const InputInfo& input, const Settings& s, const ProgramStreamAnalyser& analyse)
{
    std::string errors;
    if (input.container == "mpeg") {
        const bool videoOk = input.videoCodec == "mpeg2video";
        const bool audioOk = input.audioCodec == "mp2";
        if (!videoOk)
            errors += "expected MPEG-2 video; ";
        if (!audioOk)
            errors += "expected MPEG-1 Layer II audio; ";
        // The analyser runs only if both codecs fit. Otherwise the record gets no size from here,
        // and DescribeInput can fall back on the probe's figures.
        if (videoOk && audioOk)
            errors += CheckMpeg2Input(a, input, s, analyse);
    } else if (input.container == "mpegts") {
        const bool h26x = input.videoCodec == "h264" || input.videoCodec == "hevc";
        if (!h26x)
            errors += "expected either H.264 of H.265 video; ";
        if (input.audioCodec != "mp2" && input.audioCodec != "ac3")
            errors += "expected either MPEG-1 Layer 2 audio or AC-3 audio; ";
        // MPEG-2 in a transport stream skips the size check, so its description carries no UHD, HD
        // or SD.
        if (h26x)
            errors += CheckH26xInput(a, input, s);
    } else {
        errors += "wrong container type; ";
    }
    return errors;
}

TransportStreamFindings FindInTransportStream(const InputInfo& input)
{
    if (input.container != "mpegts")
        return {};
    const auto structure = tools::ScanTsFile(input.path);
    TransportStreamFindings found;
    // The frame rate is compared only if the scan itself found nothing, so a structural problem
    // takes precedence.
    found.finding = structure.finding.empty() ? tools::FrameRateFinding(structure.video, input.frameRate)
                                              : structure.finding;
    // Without a known program nothing can be said about its sound, so the flag stays false.
    found.noDeviceAudio = structure.programKnown && !structure.deviceAudio;
    return found;
}

// At most one of the three transport stream problems is added, and a file that fails the packet
// start test is not scanned. The sound message is added only for mp2 and ac3, because CheckErrors
// has already given the same message for other codecs.
void CheckAction(InputInfo input, Settings s)
{
    PsAnalysis analysis = CheckStartRecord();
    std::string errors = CheckErrors(analysis, input, s, AnalyseForCheck);
    // ffmpeg finds its way into a stream cut mid-packet; the devices' stream
    // path (KavroMux) does not, so such a file is no sendable stream.
    if (input.container == "mpegts" && !tools::StartsWithTsPackets(input.path))
        errors += "TS packet sync missing at the start; ";
    else if (const auto found = FindInTransportStream(input); !found.finding.empty())
        errors += found.finding + "; ";
    else if (found.noDeviceAudio && (input.audioCodec == "mp2" || input.audioCodec == "ac3"))
        // KavroMux leaves such sound out (or a device could not decode it).
        errors += "expected either MPEG-1 Layer 2 audio or AC-3 audio; ";
    const std::string description = DescribeInput(analysis, input);
    ConOut() << description;
    WriteLog(s, description);
    if (errors.empty()) {
        ConOut() << "\n\nInput seems to be valid\n";
        WriteLog(s, "\n\nInput seems to be valid\n");
        return;
    }
    // Drops the "; " after the last message; the list cannot be empty here, because that case
    // returned above.
    errors.resize(errors.size() - 2);
    ReportError(s, kErrCheckFailed, errors);
}

}  // namespace kavro::conv
