/*
 * Finds out what kind of file the input is and makes a transport stream of it when it is not one
 * already. PrepareInput keeps a transport stream as it is, sends MP3 to ConvertMp3ToTs and
 * everything else to the still encoder. After an MP3 conversion `input_path` names the temporary
 * stream instead of the user's file. The conversion overwrites `temp_path`, and PrepareInput does
 * not check that name itself, so ClaimTemporaryStream and the refusals belong before it.
 */
#include "tools/mux/InputPreparation.h"

#include <filesystem>
#include <cerrno>
#include <cstring>
#include <fstream>


#include "tools/mux/FfmpegCommand.h"
#include "tools/mux/FfmpegRun.h"
#include "tools/mux/MuxText.h"
#include "tools/mux/StillEncoding.h"
#include "tools/shared/SameFile.h"
#include "tools/shared/TsPacketStart.h"

namespace kavro::mux {

namespace {

// The input opened for reading; a folder (which Linux lets a stream open)
// counts as an input that cannot be opened.
bool OpenInput(const std::string& path, std::ifstream& in)
{
    // If the query itself fails the answer is false, and the open below decides.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return false;
    in.open(path, std::ios::binary);
    return static_cast<bool>(in);
}

}  // namespace

// The stream is opened only to report an unreadable input as 0x0003; the packet check works from
// the path. `result` is set only when the status is not stopped.
MuxStatus IsTransportStream(const std::string& path, const MuxSettings& s, bool& result)
{
    std::ifstream in;
    if (!OpenInput(path, in))
        return ReportFailure(s, 0x0003, path);
    result = kavro::tools::StartsWithTsPackets(path);
    return {};
}

MuxStatus IsMp3File(const std::string& path, const MuxSettings& s, bool& result)
{
    std::ifstream in;
    if (!OpenInput(path, in))
        return ReportFailure(s, 0x0003, path);
    // Filled beforehand so that an input shorter than three bytes is not compared with
    // uninitialised memory.
    char buf[3] = {'X', 'X', 'X'};
    in.read(buf, 3);
    const std::string head(buf, 3);
    // The shift drops the third byte: FF FB 90 becomes 0xFFFB.
    const uint64_t sync = FromBigEndianBytes(head) >> 8;
    // An ID3 tag stands before the first frame. Otherwise the sync of MPEG-1 Layer III (0xFFFB) or
    // Layer II (0xFFFD), both without CRC, is accepted.
    result = head == "ID3" || sync == 0xFFFB || sync == 0xFFFD;
    return {};
}

FfmpegCommand Mp3Command(const std::string& program, const TsAnalysis& a, const MuxSettings& s)
{
    FfmpegCommand c(program);
    c.arg("-i").path(a.input_path);
    // The format is named outright, so the ending of `temp_path` does not matter, and -vn leaves
    // out an embedded cover picture.
    c.args({"-f", "mpegts", "-vn", "-c:a", "mp2", "-pes_payload_size", "0", "-ar", "48000"});
    c.arg("-b:a").arg(std::to_string(s.audio_bitrate));
    // ffmpeg expects seconds here: a delay of 700 becomes 0.7.
    c.arg("-muxdelay").arg(FormatGeneral(s.mux_delay / 1000.0));
    // With -y ffmpeg replaces an existing `temp_path` without asking.
    c.args({"-ac", "2", "-y"});
    c.path(s.temp_path);
    return c;
}

MuxStatus ConvertMp3ToTs(TsAnalysis& a, MuxSettings s)
{
    std::string program;
    if (auto st = FindFfmpeg(s, program); st.stopped())
        return st;
    AppendLog(s, "\ninput: mp3 file");
    const std::string capture = CapturePath(s);
    const FfmpegCommand command = Mp3Command(program, a, s);
    AppendLog(s, command.text(capture));
    int status = 0;
    if (auto st = RunFfmpeg(s, command, capture, s.temp_path, status); st.stopped())
        return st;
    // The capture is still needed here, so it is removed only after a successful run.
    if (status != 0)
        return ReportFfmpegFailure(s, capture, false);
    // Changed only after success; on a failure `input_path` still names the user's file.
    a.input_path = s.temp_path;
    a.input_converted = 1;
    RemoveQuietly(capture);
    return {};
}

// The caller passes the code, so one check can serve different output files.
MuxStatus RefuseWritingOverInput(const std::string& input, const std::string& file, uint16_t code,
                                 const MuxSettings& s)
{
    if (kavro::tools::SameFile(input, file))
        return ReportFailure(s, code, file + " (the input file itself)");
    return {};
}

MuxStatus ClaimTemporaryStream(const MuxSettings& s, kavro::tools::TemporaryHold& claim)
{
    // The hold KavroConv takes on its "-t" too: a name either program holds is
    // refused by both, a file of the user's under one of the run's names is
    // never written over, and what a killed run left is taken over.
    auto hold = kavro::tools::TemporaryHold::Take(s.temp_path, EncoderFiles(s));
    if (!hold.held()) {
        const bool system = hold.refusal() == kavro::tools::TemporaryHold::Refusal::System;
        return ReportFailure(s, 0x0005, hold.refusedName() + (system ? ": " + hold.reason() : " (" + hold.reason() + ")"));
    }
    // Handed over only once the hold is taken; after a refusal `claim` is as it was.
    claim = std::move(hold);
    return {};
}

// A log that was given up is not being written, so there is nothing to protect and the comparison
// is left out.
MuxStatus RefuseWritingOverLog(const std::string& file, uint16_t code, const MuxSettings& s)
{
    if (!Console().log_unusable && kavro::tools::SameFile(s.log_path, file))
        return ReportFailure(s, code, file + " (the log file itself)");
    return {};
}

// The order of the tests decides: an input is looked at as MP3 only when it does not start with
// transport packets.
MuxStatus PrepareInput(TsAnalysis& a, MuxSettings s)
{
    bool isTs = false;
    if (auto st = IsTransportStream(a.input_path, s, isTs); st.stopped())
        return st;
    if (isTs) {
        AppendLog(s, "\ninput: TS file");
        return {};
    }
    bool isMp3 = false;
    if (auto st = IsMp3File(a.input_path, s, isMp3); st.stopped())
        return st;
    if (isMp3)
        return ConvertMp3ToTs(a, s);
    // Whatever is left is taken for a still picture without a test here, so an unknown format has
    // to fail in the still encoder.
    return ConvertStillToTs(a, s);
}

}  // namespace kavro::mux
