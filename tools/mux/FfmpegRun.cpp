/*
 * Looks up ffmpeg, runs a command and turns what happened into a status and log entries. A caller
 * calls FindFfmpeg, builds its command with the program found, calls RunFfmpeg and then checks the
 * exit status too, since a failed run does not by itself stop there. ReportFfmpegFailure reads the
 * capture file back, so that file must not be removed before it. The names of the working files
 * are derived from `temp_path`.
 */
#include "tools/mux/FfmpegRun.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Process.h"
#include "tools/mux/MuxText.h"
#include "tools/shared/OutsideProgram.h"
#include "tools/shared/WriteFailure.h"

namespace kavro::mux {

MuxStatus FindFfmpeg(const MuxSettings& s, std::string& program)
{
    const auto found = kavro::platform::findProgram("ffmpeg", s.program_folder);
    // Opening the file shows that it can be read, not merely that it exists.
    if (!found || !std::ifstream(*found, std::ios::binary))
        return ReportFailure(s, 0x1000, "");
    program = found->string();
    return {};
}

// `status` is written only when the returned MuxStatus lets the run go on.
MuxStatus RunFfmpeg(const MuxSettings& s, const FfmpegCommand& command, const std::string& capturePath,
                    const std::string& madeFile, int& status)
{
    const auto run = kavro::tools::RunOutsideProgram(command.program(), command.arguments());
    // When ffmpeg did not start, the system's message takes the place of its error output; the
    // line feed lets LastCaptureLine find it.
    const std::string said = run ? run->err : run.error().text + "\n";
    // Cleared so that an older error is not taken for the reason of a failed write.
    errno = 0;
    std::ofstream capture(capturePath, std::ios::binary | std::ios::trunc);
    capture << said;
    capture.close();
    // Tested after close, because buffered bytes may fail only then. EIO stands in when the stream
    // failed without setting errno.
    const int captureError = capture ? 0 : errno != 0 ? errno : EIO;
    // The file ffmpeg could not write is the one named, also when the disk it
    // filled takes no capture of what it said either.
    if (run && run->exitCode != 0 && !madeFile.empty()) {
        if (const auto reason = kavro::tools::WriteFailureIn(said)) {
            // A part of a file is no trace of anything: what ffmpeg said goes to the log.
            AppendLog(s, "\n" + said);
            RemoveQuietly(madeFile);
            RemoveQuietly(capturePath);
            return ReportFailure(s, 0x0005, madeFile + ": " + *reason);
        }
    }
    if (captureError != 0) {
        AppendLog(s, "\n" + said);  // the capture goes with the run's other files
        return ReportFailure(s, 0x0005, capturePath + ": " + std::strerror(captureError));
    }
    if (!run) {
        // A start failure without a code becomes -1, so it cannot pass for the success value 0.
        status = run.error().code != 0 ? run.error().code : -1;
        return {};
    }
    if (!run->out.empty())
        *Console().out << run->out << std::flush;
    status = run->exitCode;
    return {};
}

// Text after the last line feed is dropped: "a\nb\nc" and "a\nb\n" both give "b".
std::string LastCaptureLine(const std::string& capture)
{
    const auto last = capture.rfind('\n');
    if (last == std::string::npos)
        return capture;
    // Without this, last - 1 would wrap round and the search would cover the whole text.
    if (last == 0)
        return {};
    const auto before = capture.rfind('\n', last - 1);
    if (before == std::string::npos)
        return capture.substr(0, last);
    return capture.substr(before + 1, last - before - 1);
}

MuxStatus ReportFfmpegFailure(const MuxSettings& s, const std::string& capturePath, bool withDetail)
{
    std::ifstream in(capturePath, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    AppendLog(s, "\n" + text.str());
    return ReportFailure(s, 0x1001, withDetail ? LastCaptureLine(text.str()) : "");
}

std::string CapturePath(const MuxSettings& s)
{
    return s.temp_path + ".txt";
}

std::string PassLogBase(const MuxSettings& s)
{
    return s.temp_path + ".2pass";
}

std::vector<std::string> EncoderFiles(const MuxSettings& s)
{
    // ClaimTemporaryStream passes this list to the hold, so a further encoder file has to be added
    // here to be covered.
    return {s.temp_path, CapturePath(s), PassLogBase(s) + "-0.log", PassLogBase(s) + "-0.log.mbtree"};
}

void RemoveQuietly(const std::string& path)
{
    std::error_code ec;
    // The error_code form reports a failure through `ec` instead of throwing.
    std::filesystem::remove(path, ec);
}

}  // namespace kavro::mux
