/*
 * Turns argv into the input path and the settings of a run. ParseCommandLine takes the first
 * argument as the input or a version request, looks up each later one in kOptions and hands the
 * match to Apply. Default paths are filled in after the loop, so they stand only where no option
 * gave one. The program folder and the version line are set before everything else, because the
 * default log path and the first log lines are made from them.
 */
#include "tools/mux/CommandLine.h"

#include <ostream>
#include <string>

#include "platform/Files.h"
#include "tools/mux/MuxErrors.h"
#include "tools/mux/MuxText.h"
#include "tools/shared/SameFile.h"
#include "tools/shared/TextHelpers.h"

namespace kavro::mux {

namespace {

// Runs as soon as the log option is met, or after the loop for the default path. `log_path` and
// `version_line` must be set by then.
void StartLog(const MuxSettings& s, int argc, const char* const* argv)
{
    // A log that names the input would empty it before a byte is read: the
    // run goes on without a log, as for one that cannot be opened.
    if (argc > 1 && argv[1] && kavro::tools::SameFile(argv[1], s.log_path)) {
        // RefuseWritingOverLog reads this flag too and then no longer compares files with the log
        // path.
        Console().log_unusable = true;
        (void)ReportFailure(s, 0x1100, " " + s.log_path + " (the input file itself)");
        return;
    }
    AppendLog(s, "");  // truncates
    AppendLog(s, s.version_line);
    LogCommandLine(s, argc, argv);
}

// The option table in the order of the comparisons.
enum class Option { Out, Log, Tmp, Pcr, Bitrate, Format, Audio, Crop, Border, BorderColour, Brs, Cut, Passthrough };

// `takesValue` decides whether the parser also consumes the argument after the name.
struct OptionName {
    const char* name;
    Option option;
    bool takesValue;
};

// Names are compared whole, so "-b" does not catch "-bd" or "-brs".
const OptionName kOptions[] = {
    {"-o", Option::Out, true},         {"-out", Option::Out, true},
    {"-l", Option::Log, true},         {"-log", Option::Log, true},
    {"-t", Option::Tmp, true},         {"-tmp", Option::Tmp, true},
    {"-p", Option::Pcr, true},         {"-pcr", Option::Pcr, true},
    {"-b", Option::Bitrate, true},     {"-f", Option::Format, true},
    {"-format", Option::Format, true}, {"-a", Option::Audio, true},
    {"-audio", Option::Audio, true},   {"-c", Option::Crop, false},
    {"-bd", Option::Border, true},     {"-bc", Option::BorderColour, true},
    {"-brs", Option::Brs, true},       {"-cut", Option::Cut, true},
    {"-passthrough", Option::Passthrough, false},
};

// A repeated option replaces the earlier value; a repeated log option also starts a log at the new
// path. argc and argv are needed only for that log.
void Apply(Option option, const std::string& value, MuxSettings& s, int argc, const char* const* argv)
{
    switch (option) {
    case Option::Out:
        s.output_path = value;
        break;
    case Option::Log:
        s.log_path = value;
        StartLog(s, argc, argv);
        break;
    case Option::Tmp:
        s.temp_path = value;
        break;
    case Option::Pcr:
        // One millisecond is 90 ticks of a 90 kHz clock: 40 becomes 3600. The cast comes first so
        // that the product is formed in 64 bits.
        s.pcr_interval = static_cast<uint64_t>(ParseNumber(value)) * 90u;
        break;
    case Option::Bitrate:
        s.video_bitrate = ParseNumber(value);
        s.bitrate_given = true;
        break;
    case Option::Format:
        // The same value is offered to both functions, so one that neither accepts is reported
        // twice.
        if (!ApplyFormatGeometry(s, value))
            (void)ReportFailure(s, 0x0105, value);
        if (!ApplyFormatFrameRate(s, value))
            (void)ReportFailure(s, 0x0105, value);
        break;
    case Option::Audio:
        s.audio_codec = value;
        break;
    case Option::Crop:
        s.crop = true;
        break;
    case Option::Border:
        // Only the low 16 bits are kept: 65537 becomes 1.
        s.border = static_cast<uint16_t>(ParseNumber(value) & 0xFFFF);
        break;
    case Option::BorderColour: {
        // A Windows colour value 0x00BBGGRR becomes 0xRRGGBB for the pad filter.
        const uint32_t n = ParseNumber(value);
        // Red and blue change places and green stays: 0x00FF8000 becomes 0x0080FF.
        s.border_colour = (n & 0xFF) * 65536u + (n & 0xFF00) + ((n / 65536u) & 0xFF);
        break;
    }
    case Option::Brs:
    case Option::Cut:
        (void)ParseNumber(value);  // accepted for the callers' sake; no effect
        break;
    case Option::Passthrough:
        s.passthrough = true;
        break;
    }
}

}  // namespace

ParseOutcome ParseCommandLine(TsAnalysis& analysis, MuxSettings& s, int argc, const char* const* argv)
{
    std::string programPath = argc > 0 && argv[0] ? argv[0] : "";
    s.program_folder = kavro::tools::ProgramFolder(programPath);
    s.version_line = std::string("Kavro - KavroMux v") + kMuxVersionText;

    if (argc < 2 || !argv[1]) {
        *Console().out << "KavroMux v" << kMuxVersionText << '\n' << std::flush;
        return ParseOutcome::VersionShown;
    }
    const std::string first = argv[1];
    // Recognised only as the first argument; further on, "-v" is reported as an unknown option.
    // Both version exits come before any log is started.
    if (first == "-v" || first == "-version") {
        *Console().out << kMuxVersionText << std::flush;
        return ParseOutcome::VersionShown;
    }
    analysis.input_path = first;

    for (uint16_t i = 2; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        // A null argument has become an empty string above and is reported here like a word
        // without a dash.
        if (arg.empty() || arg[0] != '-') {
            (void)ReportFailure(s, 0x0100, arg);
            continue;
        }
        const OptionName* match = nullptr;
        for (const auto& o : kOptions)
            if (arg == o.name) {
                match = &o;
                break;
            }
        if (!match) {
            (void)ReportFailure(s, 0x0101, arg);
            continue;
        }
        std::string value;
        if (match->takesValue) {
            // An option at the end of the line without its value is reported and leaves its
            // setting alone.
            if (i + 1 >= argc || !argv[i + 1]) {
                (void)ReportFailure(s, 0x0102, arg);
                continue;
            }
            // The value is taken whatever it looks like, also with a leading dash: "-o -l" names
            // the output "-l".
            value = argv[++i];
        }
        Apply(match->option, value, s, argc, argv);
    }

    if (s.output_path.empty())
        s.output_path = analysis.input_path + ".ts";  // appended, never replaced
    if (s.log_path.empty()) {
        // Joined without a separator, so `program_folder` has to end in one.
        s.log_path = s.program_folder + "KavroMux.log";
        StartLog(s, argc, argv);
    }
    // The program's folder may be read-only or shared: the temporary stream
    // goes to the user's private work folder.
    if (s.temp_path.empty())
        s.temp_path = (kavro::platform::privateWorkDir() / "tmp.ts").string();
    // Any other name, "AC3" in capitals included, becomes mp2 without a warning.
    if (s.audio_codec != "mp2" && s.audio_codec != "ac3")
        s.audio_codec = "mp2";
    return ParseOutcome::Run;
}

}  // namespace kavro::mux
