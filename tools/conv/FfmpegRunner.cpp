#include "tools/conv/FfmpegRunner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/Process.h"
#include "platform/RunTermination.h"
#include "tools/conv/TemporaryNames.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/FfmpegCommand.h"
#include "tools/conv/RunLog.h"
#include "tools/conv/OutputFolder.h"
#include "tools/conv/RunState.h"
#include "tools/shared/OutsideProgram.h"
#include "tools/shared/WriteFailure.h"

namespace kavro::conv {

namespace {

namespace fs = std::filesystem;

// The system's reason when the text cannot be written whole; nothing when it was.
std::optional<std::string> WriteText(const std::string& path, const std::string& text)
{
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (out)
        return std::nullopt;
    return std::string(std::strerror(errno != 0 ? errno : EIO));
}

// Waits for the program on a second thread while `meanwhile` runs here.
platform::Result<platform::ProcessResult> RunBeside(const fs::path& program, const std::vector<std::string>& args,
                                                    const std::function<void()>& meanwhile)
{
    if (!meanwhile)
        return tools::RunOutsideProgram(program, args);
    std::optional<platform::Result<platform::ProcessResult>> result;
    {
        // Joined at the end of the block, also when meanwhile throws.
        std::jthread waiter([&] { result.emplace(tools::RunOutsideProgram(program, args)); });
        meanwhile();
    }
    return std::move(*result);
}

}  // namespace

void LogFfmpegCall(const Settings& settings, const std::string& command)
{
    const std::uint16_t n = ++CurrentRun().ffmpegCalls;
    WriteLog(settings, "\n" + std::to_string(n) + OrdinalSuffix(n) + " call of ffmpeg:\n" + command);
}

void RunFfmpeg(std::string outputPath, InputInfo input, Settings settings, std::string extraArgs)
{
    RunFfmpeg(std::move(outputPath), std::move(input), std::move(settings), std::move(extraArgs), {});
}

void RunFfmpeg(std::string outputPath, InputInfo input, Settings settings, std::string extraArgs,
               const std::function<void()>& meanwhile)
{
    const auto program = platform::findProgram("ffmpeg", settings.programFolder);
    if (!program)
        ReportError(settings, kErrFfmpegMissing);
    const std::string stderrPath = settings.tmpPrefix + kFfmpegTextSuffix;
    const auto command = BuildFfmpegCommand(program->string(), stderrPath, outputPath, input, settings, extraArgs);
    if (!command)
        return;
    LogFfmpegCall(settings, command->logText);
    // ffmpeg's messages are a work file of the run until they are logged.
    platform::WorkFile capture(command->kind == FfmpegKind::Probe ? std::string() : stderrPath);
    const auto result = RunBeside(*program, command->args, meanwhile);

    if (command->kind == FfmpegKind::Probe) {
        // What ffmpeg says about the input is its standard error.
        // A work folder that takes no file (a full disk) is said as such, with the
        // system's reason, not as a strange input; the part written goes.
        if (result) {
            if (const auto reason = WriteText(outputPath, result->err)) {
                std::error_code ec;
                fs::remove(outputPath, ec);
                ReportError(settings, kErrTempVideoOpen, outputPath, *reason);
            }
        }
        return;
    }
    const std::string said = result ? result->err : result.error().text;
    WriteText(stderrPath, said);
    std::error_code ec;
    if (result && result->exitCode == 0) {
        const bool exists = fs::exists(outputPath, ec);
        if (!exists || fs::file_size(outputPath, ec) != 0 || ec) {
            fs::remove(stderrPath, ec);
            return;
        }
        fs::remove(outputPath, ec);  // an empty result counts as a failure
    }
    WriteLog(settings, "\n" + said);
    capture.keep();  // what ffmpeg said stays with the temporary files of a failed run
    // A disk that filled while ffmpeg wrote is no fault of ffmpeg's nor of the input.
    if (const auto reason = tools::WriteFailureIn(said)) {
        fs::remove(outputPath, ec);
        if (outputPath == platform::workNameFor(settings.outputFile).string() ||
            (settings.doSnapshot && outputPath == SnapshotWorkName(settings.outputFile)))
            ReportOutputFailure(settings, *reason);
        ReportError(settings, kErrTempVideoOpen, outputPath, *reason);
    }
    ReportError(settings, kErrFfmpegFailed);
}

}  // namespace kavro::conv
