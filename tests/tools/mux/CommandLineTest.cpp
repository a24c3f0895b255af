/*
 * Runs the command line parser on argument lists and checks the outcome, the settings it fills in,
 * the console text and the log file. A helper places the program path in a scratch folder, starts
 * from the default settings and returns everything the parser changed or printed as one value. The
 * tests then compare single fields of that value, or read back the log whose path it holds. Tables
 * cover the warnings and the named formats, and the last test fixes how repeated options combine.
 */
#include "tools/mux/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Files.h"
#include "support/MuxTestSupport.h"

namespace kavro::mux {
namespace {

using test::CapturedConsole;
using test::ReadAll;
using test::ScratchDir;

// Keeps copies of the console text, so a test can inspect it after the capture has ended.
struct Parsed {
    ParseOutcome outcome;
    MuxSettings settings;
    TsAnalysis analysis;
    std::string out;
    std::string err;
};

// Runs the parser with the program placed in `folder` (so the default log
// lands there) and the given arguments after the program path.
Parsed Parse(const std::string& folder, std::vector<std::string> args)
{
    // Has to exist before the parser runs, or the warnings would miss the capture.
    CapturedConsole console;
    // Comes before the pointers are collected: inserting into the vector moves its strings and
    // would leave earlier c_str() pointers dangling.
    args.insert(args.begin(), folder + "/KavroMux");
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    // Ends argv the way main() receives it. The count passed below comes from args.size(), which
    // includes the program path but not this null.
    argv.push_back(nullptr);
    // The parser changes only what the arguments mention, so the defaults have to be in place
    // before the call.
    Parsed p{ParseOutcome::Run, DefaultMuxSettings(), DefaultTsAnalysis(), {}, {}};
    p.outcome = ParseCommandLine(p.analysis, p.settings, static_cast<int>(args.size()), argv.data());
    p.out = console.out();
    p.err = console.err();
    return p;
}

// Every test gets its own scratch folder, but the Parse calls within one test share it, and with
// it the default log path.
class CommandLine : public ::testing::Test {
protected:
    ScratchDir dir{"cmdline"};
    std::string folder() const { return dir.path().string(); }
};

// The version options count only as the first argument: the "-o x" after them is not acted on,
// while "-v" after an input is an unknown option (see Warnings). Without arguments the program
// name and a line feed are printed too.
TEST_F(CommandLine, VersionCases)
{
    Parsed none = Parse(folder(), {});
    EXPECT_EQ(none.outcome, ParseOutcome::VersionShown);
    EXPECT_EQ(none.out, "KavroMux v1.1.17\n");
    for (const char* v : {"-v", "-version"}) {
        Parsed p = Parse(folder(), {v, "-o", "x"});
        EXPECT_EQ(p.outcome, ParseOutcome::VersionShown);
        EXPECT_EQ(p.out, "1.1.17");
    }
    // None of the three runs above may start a log.
    EXPECT_FALSE(std::filesystem::exists(dir.file("KavroMux.log")));
}

TEST_F(CommandLine, DefaultsWithOnlyAnInput)
{
    Parsed p = Parse(folder(), {"clip.jpg"});
    EXPECT_EQ(p.outcome, ParseOutcome::Run);
    EXPECT_EQ(p.analysis.input_path, "clip.jpg");
    // The suffix is appended to the whole input name and does not replace its extension.
    EXPECT_EQ(p.settings.output_path, "clip.jpg.ts");
    EXPECT_EQ(p.settings.log_path, folder() + "/KavroMux.log");
    EXPECT_EQ(p.settings.temp_path, (kavro::platform::privateWorkDir() / "tmp.ts").string());
    EXPECT_EQ(p.settings.audio_codec, "mp2");
    EXPECT_EQ(p.settings.video_bitrate, 8000000u);
    // In 90 kHz ticks: 720 / 90 = 8 ms.
    EXPECT_EQ(p.settings.pcr_interval, 720u);
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(ReadAll(p.settings.log_path),
              "Kavro - KavroMux v1.1.17\n\ncommand line:\n" + folder() + "/KavroMux clip.jpg\n");
}

TEST_F(CommandLine, BareProgramNameGivesRelativeDefaults)
{
    CapturedConsole console;
    MuxSettings s = DefaultMuxSettings();
    TsAnalysis a = DefaultTsAnalysis();
    const std::string log = dir.file("quiet.log");
    // argv[0] has no folder part here, so there is no program folder to derive a log path from,
    // and "-l" supplies one.
    const char* argv[] = {"KavroMux", "in.ts", "-l", log.c_str(), nullptr};
    ASSERT_EQ(ParseCommandLine(a, s, 4, argv), ParseOutcome::Run);
    EXPECT_EQ(s.log_path, log);
}

TEST_F(CommandLine, OptionsSetTheirFields)
{
    const std::string log = dir.file("own.log");
    // The value of "-o" is taken even though it starts with a dash. "-brs" and "-cut" have to
    // consume their numbers: a "9" or "3" left over would be reported as a stray argument and err
    // would not be empty.
    Parsed p = Parse(folder(), {"in.ts", "-o", "-x.ts", "-t", "t.ts", "-p", "40", "-b", "1500k", "-a", "ac3",
                                "-c", "-bd", "0x10", "-bc", "255", "-brs", "9", "-cut", "3", "-passthrough",
                                "-log", log});
    EXPECT_EQ(p.err, "");
    const MuxSettings& s = p.settings;
    EXPECT_EQ(s.output_path, "-x.ts");
    EXPECT_EQ(s.temp_path, "t.ts");
    // "-p" is given in milliseconds and stored in 90 kHz ticks: 40 * 90 = 3600.
    EXPECT_EQ(s.pcr_interval, 3600u);
    EXPECT_EQ(s.video_bitrate, 1500000u);
    EXPECT_TRUE(s.bitrate_given);
    EXPECT_EQ(s.audio_codec, "ac3");
    EXPECT_TRUE(s.crop);
    EXPECT_EQ(s.border, 16);
    EXPECT_EQ(s.border_colour, 0xFF0000u);
    EXPECT_TRUE(s.passthrough);
    EXPECT_EQ(s.log_path, log);
    // With a log of its own, the run must not leave a default log behind as well.
    EXPECT_FALSE(std::filesystem::exists(dir.file("KavroMux.log")));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(ReadAll(log).rfind("Kavro - KavroMux v1.1.17\n\ncommand line:\n", 0), 0u);
}

TEST_F(CommandLine, BorderColourSwapsRedAndBlue)
{
    // The value is read as RRGGBB and stored as BBGGRR. Bits above the low 24 are dropped:
    // 0x12345678 keeps 345678, which becomes 785634.
    const struct {
        const char* value;
        uint32_t colour;
    } cases[] = {{"255", 0xFF0000}, {"0xFF8000", 0x0080FF}, {"0x12345678", 0x785634}, {"0", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Parse(folder(), {"in", "-bc", c.value}).settings.border_colour, c.colour) << c.value;
}

TEST_F(CommandLine, Warnings)
{
    // Bad arguments only warn; the outcome stays Run. The first argument is taken as the input
    // even if it looks like an option, so in the last row "-o" is the input and "real.jpg" is the
    // stray one. Format names are case-sensitive: "PAL" is known, "pal" is not.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"in", "stray"}, "--> ERROR 0x0100 (unknown)\n"},
        {{"in", "-v"}, "--> ERROR 0x0101 (unknown option '-v')\n"},
        {{"in", "-o"}, "--> ERROR 0x0102 (no value found for '-o')\n"},
        {{"in", "-bc"}, "--> ERROR 0x0102 (no value found for '-bc')\n"},
        {{"in", "-f", "pal"}, "--> ERROR 0x0105 (unknown format 'pal')\n--> ERROR 0x0105 (unknown format 'pal')\n"},
        {{"-o", "real.jpg"}, "--> ERROR 0x0100 (unknown)\n"},
    };
    for (const auto& c : cases) {
        Parsed p = Parse(folder(), c.args);
        EXPECT_EQ(p.outcome, ParseOutcome::Run);
        EXPECT_EQ(p.err, c.err) << c.args.back();
    }
    // Rejected options leave the defaults standing, and a missing "-o" value still yields the
    // output name derived from the input.
    Parsed unknownFormat = Parse(folder(), {"in", "-f", "pal"});
    EXPECT_EQ(unknownFormat.settings.width, 1920);
    EXPECT_EQ(unknownFormat.settings.frame_rate, "25");
    Parsed missingValue = Parse(folder(), {"in", "-o"});
    EXPECT_EQ(missingValue.settings.output_path, "in.ts");
    Parsed optionFirst = Parse(folder(), {"-o", "real.jpg"});
    EXPECT_EQ(optionFirst.analysis.input_path, "-o");
    // Warnings before the log is started reach standard error only; once "-l"
    // has started it, they are logged too.
    EXPECT_EQ(ReadAll(optionFirst.settings.log_path).find("ERROR"), std::string::npos);
    // "-l" has to come before the bad option, because a warning reaches the log only once the log
    // has been started.
    const std::string log = dir.file("w.log");
    Parsed logged = Parse(folder(), {"in", "-l", log, "-zz"});
    EXPECT_NE(ReadAll(log).find("--> ERROR 0x0101 (unknown option '-zz')\n"), std::string::npos);
}

TEST_F(CommandLine, AudioCodecFallsBackToMp2)
{
    EXPECT_EQ(Parse(folder(), {"in", "-a", "aac"}).settings.audio_codec, "mp2");
    EXPECT_EQ(Parse(folder(), {"in", "-audio", "mp2"}).settings.audio_codec, "mp2");
    // The fallback is silent: an unsupported codec gives no warning.
    EXPECT_EQ(Parse(folder(), {"in", "-a", "aac"}).err, "");
}

TEST_F(CommandLine, BitRateValues)
{
    EXPECT_EQ(Parse(folder(), {"in", "-b", "8M"}).settings.video_bitrate, 8000000u);
    // Text without leading digits yields 0, not the default rate.
    EXPECT_EQ(Parse(folder(), {"in", "-b", "abc"}).settings.video_bitrate, 0u);
}

TEST_F(CommandLine, FormatTable)
{
    // The sample aspect stretches the stored width to the display shape: PAL 720 * 16/15 = 768,
    // and 768:576 is 4:3; PALw 720 * 64/45 = 1024, and 1024:576 is 16:9. Interlaced names count
    // fields, while the rate counts frames, so 1080i59 runs at 30000/1001.
    const struct {
        const char* name;
        uint16_t width, height;
        double sar;
        const char* aspect;
        const char* videoFormat;
        const char* colour;
        bool hevc, progressive;
        const char* rate;
        uint32_t bitrate;
    } cases[] = {
        {"UHD", 3840, 2160, 1.0, "16:9", "pal", "bt709", true, true, "25", 20000000},
        {"2160p24", 3840, 2160, 1.0, "16:9", "pal", "bt709", true, true, "24", 20000000},
        {"2160p30", 3840, 2160, 1.0, "16:9", "pal", "bt709", true, true, "30", 20000000},
        {"HD1080", 1920, 1080, 1.0, "16:9", "pal", "bt709", false, false, "25", 8000000},
        {"1080i59", 1920, 1080, 1.0, "16:9", "pal", "bt709", false, false, "30000/1001", 8000000},
        {"1080i60", 1920, 1080, 1.0, "16:9", "pal", "bt709", false, false, "30", 8000000},
        {"HD720", 1280, 720, 1.0, "16:9", "pal", "bt709", false, true, "50", 8000000},
        {"720p59", 1280, 720, 1.0, "16:9", "pal", "bt709", false, true, "60000/1001", 8000000},
        {"720p60", 1280, 720, 1.0, "16:9", "pal", "bt709", false, true, "60", 8000000},
        {"PAL", 720, 576, 16.0 / 15.0, "4:3", "pal", "bt470bg", false, false, "25", 8000000},
        {"PALw", 720, 576, 64.0 / 45.0, "16:9", "pal", "bt470bg", false, false, "25", 8000000},
        {"NTSC", 720, 480, 8.0 / 9.0, "4:3", "ntsc", "smpte170m", false, false, "30000/1001", 8000000},
        {"NTSCw", 720, 480, 32.0 / 27.0, "16:9", "ntsc", "smpte170m", false, false, "30000/1001", 8000000},
    };
    for (const auto& c : cases) {
        Parsed p = Parse(folder(), {"in", "-f", c.name});
        const MuxSettings& s = p.settings;
        EXPECT_EQ(p.err, "") << c.name;
        EXPECT_EQ(s.width, c.width) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
        EXPECT_DOUBLE_EQ(s.sample_aspect, c.sar) << c.name;
        EXPECT_EQ(s.aspect, c.aspect) << c.name;
        EXPECT_EQ(s.video_format, c.videoFormat) << c.name;
        EXPECT_EQ(s.colour, c.colour) << c.name;
        EXPECT_EQ(s.hevc, c.hevc) << c.name;
        EXPECT_EQ(s.progressive, c.progressive) << c.name;
        EXPECT_EQ(s.frame_rate, c.rate) << c.name;
        EXPECT_EQ(s.video_bitrate, c.bitrate) << c.name;
    }
}

TEST_F(CommandLine, LaterOptionsOverwriteEarlierOnes)
{
    EXPECT_EQ(Parse(folder(), {"in", "-f", "UHD", "-b", "10M"}).settings.video_bitrate, 10000000u);
    // A bit rate given by "-b" outlasts a later format, whose own rate would be 20000000.
    EXPECT_EQ(Parse(folder(), {"in", "-b", "10M", "-f", "UHD"}).settings.video_bitrate, 10000000u);
    // A second format does not start afresh. HD1080 after PAL resets the sample aspect but leaves
    // the aspect at 4:3; after UHD it changes the width, while the codec, scan type and bit rate
    // of UHD remain.
    const MuxSettings palThenHd = Parse(folder(), {"in", "-f", "PAL", "-f", "HD1080"}).settings;
    EXPECT_EQ(palThenHd.aspect, "4:3");
    EXPECT_DOUBLE_EQ(palThenHd.sample_aspect, 1.0);
    const MuxSettings uhdThenHd = Parse(folder(), {"in", "-f", "UHD", "-format", "HD1080"}).settings;
    EXPECT_TRUE(uhdThenHd.hevc);
    EXPECT_TRUE(uhdThenHd.progressive);
    EXPECT_EQ(uhdThenHd.video_bitrate, 20000000u);
    EXPECT_EQ(uhdThenHd.width, 1920);
}

}  // namespace
}  // namespace kavro::mux
