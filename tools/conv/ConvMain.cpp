#include "tools/conv/ConvMain.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "tools/conv/ActionTable.h"
#include "tools/conv/Console.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/FfmpegCommand.h"
#include "tools/conv/LogoFile.h"
#include "tools/conv/Options.h"
#include "tools/conv/PamFile.h"
#include "tools/conv/Probe.h"
#include "tools/conv/RunLog.h"
#include "tools/conv/RunInputs.h"
#include "tools/conv/RunPrintouts.h"
#include "tools/conv/RunState.h"
#include "tools/conv/TemporaryNames.h"
#include "tools/conv/stream/EarlyAnalysis.h"
#include "tools/shared/ErrorLine.h"
#include "tools/shared/FfmpegVersion.h"
#include "tools/shared/TextHelpers.h"

namespace kavro::conv {

namespace {

struct ActionWord {
    const char* word;
    bool Settings::*flag;
};

constexpr ActionWord kActionWords[] = {
    {"-check", &Settings::doCheck},   {"-conv", &Settings::doConvert}, {"-still", &Settings::doStill},
    {"-snap", &Settings::doSnapshot}, {"-logo", &Settings::doLogo},    {"-tag", &Settings::doTag},
    {"-frames", &Settings::doFrames}, {"-dsmcc", &Settings::doDsmcc},  {"-replace", &Settings::doReplace},
};

// The accepted ffmpeg builds are a setting shared with KavroMux.
void ReadAcceptedVersions(Settings& s)
{
    s.acceptedFfmpegVersions = kavro::tools::AcceptedFfmpegVersions();
}

}  // namespace

std::string DefaultTmpPrefix(const std::string& outputFile)
{
    // In the process's own work folder: the probe and the encoded frame need
    // no room beside the output, and go with the folder however the run ends.
    return (platform::privateWorkDir() / (std::filesystem::path(outputFile).filename().string() + "~tmp")).string();
}

void DeriveOutputName(Settings& s, const InputInfo& input)
{
    const std::string ext = s.doSnapshot ? "jpg" : s.doLogo ? "ELG" : s.doDsmcc ? "hex" : "mpg";
    const std::string& path = input.path;
    const auto dot = path.rfind('.');
    if (dot == std::string::npos)
        s.outputFile = path + "." + ext;
    else if (path.substr(dot + 1, 3) == ext)
        s.outputFile = path.substr(0, dot) + "_new." + ext;
    else
        s.outputFile = path.substr(0, dot + 1) + ext;
}

std::optional<int> PrepareRun(InputInfo& input, Settings& s, int argc, const char* const* argv)
{
    std::string folder = argc > 0 ? argv[0] : "";
    s.programFolder = tools::ProgramFolder(folder);
    const std::string header = "Kavro - KavroConv ver" + s.version;
    ReadAcceptedVersions(s);

    if (argc < 2) {
        PrintUsage(s.version);
        s.logFile = s.programFolder + "KavroConv.log";
        WriteLog(s, header);
        PrintCommandLine(s, argc, argv);
        return 1;
    }
    if (std::string_view(argv[1]) == "-v") {
        ConOut() << s.version;
        return 0;
    }
    input.path = argv[1];
    const auto dot = input.path.rfind('.');
    input.extension = dot == std::string::npos ? input.path : input.path.substr(dot + 1);
    tools::ToLower(input.extension);

    if (argc > 2) {
        for (const auto& a : kActionWords)
            s.*a.flag = std::string_view(argv[2]) == a.word;
    } else {
        s.doCheck = true;
    }
    ParseOptions(input, s, argc, argv);

    const bool outputNamed = !s.outputFile.empty();
    if (!outputNamed)
        DeriveOutputName(s, input);
    const bool tmpPrefixNamed = !s.tmpPrefix.empty();
    if (!tmpPrefixNamed)
        s.tmpPrefix = DefaultTmpPrefix(s.outputFile);
    if (s.logFile.empty())
        s.logFile = s.programFolder + "KavroConv.log";

    // A log named like an input would empty it before it is read: the run
    // goes on without a log, as for one that cannot be opened.
    if (NamesARunInput(input, s.doDsmcc, s.logFile)) {
        CurrentRun().logBroken = true;
        ReportError(s, kErrLogOpen, s.logFile);
    }
    WriteLog(s, "");
    WriteLog(s, header);
    PrintCommandLine(s, argc, argv);

    if (s.verbose && s.bitRate != 0)
        ConOut() << "set bit_rate to " << s.bitRate << " Bit/s\n";
    if (!s.doDsmcc) {
        // A folder opens for reading here, but it is no input file.
        std::error_code ec;
        std::ifstream in(input.path, std::ios::binary);
        if (!in || std::filesystem::is_directory(input.path, ec))
            ReportError(s, kErrInputOpen, input.path);
    }

    // A snapshot is a picture: an output name it cannot be written under is
    // refused before anything is probed or made.
    if (s.doSnapshot && !SnapshotPictureType(s.outputFile))
        ReportError(s, kErrOutputOpen, s.outputFile + " (a snapshot is written as .jpg, .jpeg, .png or .pam)");

    // Before the first temporary file: names given with -t are this run's
    // alone (the default ones lie in the process's own work folder).
    if (tmpPrefixNamed)
        ClaimTemporaryNames(s);

    if (input.extension == "elg") {
        ReadLogoHeader(input, s);
    } else if (input.extension == "pam") {
        ReadPam(input, s);
        input.container = "Netpbm";
        input.videoCodec = "pam";
        s.width = input.width;
        s.height = input.height;
    } else if (input.extension == "txt") {
        input.container = "text";
    } else if (!s.doDsmcc && !s.doReplace) {
        // The check's analysis of a program stream needs no probe finding to
        // run, only to be used: it runs while ffmpeg probes.
        ProbeInput(input, s, stream::EarlyAnalysisFor(input, s));
    }

    const bool anyAction = s.doCheck || s.doConvert || s.doStill || s.doSnapshot || s.doLogo || s.doTag ||
                           s.doFrames || s.doDsmcc || s.doReplace;
    if (!anyAction) {
        ReportError(s, kErrNoAction);
        // A mistyped action word must not cost the operator a file: the chosen
        // conversion replaces an output only when it was named.
        std::error_code ec;
        if (!outputNamed && std::filesystem::exists(s.outputFile, ec))
            ReportError(s, kErrOutputOpen,
                        s.outputFile + ": the file exists, and the run names no action (-conv, or -o, replaces it)");
        if (input.videoCodec == "mjpeg")
            s.doStill = true;
        else
            s.doConvert = true;
    }

    // Nor is an output written over an input (-tag -w and -replace change
    // the input in place by design, as may the edit of a logo file's place,
    // which reads it whole first; -check and -frames write none).
    const bool editsLogo = s.doLogo && input.extension == "elg";
    const bool writesOutput = s.doConvert || s.doStill || s.doSnapshot || (s.doLogo && !editsLogo) || s.doDsmcc;
    if (writesOutput && NamesARunInput(input, s.doDsmcc, s.outputFile))
        ReportError(s, kErrOutputOpen, s.outputFile + " (the input file itself)");
    // A text logo's picture goes beside it under the output's name + ".png".
    const bool textLogo = s.doLogo && (input.extension == "txt" || !s.text.empty());
    if (textLogo && NamesARunInput(input, false, s.outputFile + ".png"))
        ReportError(s, kErrOutputOpen, s.outputFile + ".png (the input file itself)");

    if (s.doDsmcc)
        WriteLog(s, "\nInput:\n- Path: " + input.path);
    else
        PrintInputParameters(s, input);
    PrintSettings(s);
    return std::nullopt;
}

int RunKavroConv(int argc, const char* const* argv)
{
    ResetRunState();
    stream::ForgetEarlyAnalysis();
    // The temporary names go with the run, however it ends.
    struct Release {
        ~Release() { ReleaseTemporaryNames(); }
    } release;
    Settings settings;
    InputInfo input;
    try {
        if (const auto early = PrepareRun(input, settings, argc, argv))
            return *early;
        for (const ActionRow& row : ActionTable()) {
            if (row.selected(settings)) {
                row.run(input, settings);
                break;
            }
        }
        ConOut() << "\n--> Done\n";
        WriteLog(settings, "\n--> Done\n");
        return 0;
    } catch (const RunStopped& stop) {
        return stop.code;
    } catch (const std::exception&) {
        // Nothing in the run should throw; if the library does (memory), the
        // run still ends with a failure code, never as a success.
        ConErr() << "\n" << tools::FormatErrorLine(0xFFFF, "unknown") << "\n";
        return 0xFFFF;
    }
}

}  // namespace kavro::conv
