/*
 * Checks how KavroConv's command line becomes settings, picture geometry and error text. Parse
 * builds an argument vector, runs ParseOptions with the console captured and hands back the filled
 * settings, the input description and whatever was written to standard error. The table test
 * compares that error text exactly before it runs each row's own check, so an unexpected warning
 * fails a row as surely as a wrong value. Geometry, usage text and refused borders have their own
 * tests; a refused border leaves Parse by an exception, so its message is read from a log file
 * instead.
 */
#include "tools/conv/Options.h"

#include <functional>
#include <vector>

#include "ConvTestSupport.h"
#include "tools/conv/ErrorReport.h"

using namespace kavro::conv;
using namespace kavro::conv::test;

namespace {

struct Parsed {
    Settings settings;
    InputInfo input;
    std::string err;
};

// Parses options after "in.mpg <action>"; a "-l" log is not given, so every
// warning is followed by the empty-name log warning once.
Parsed Parse(const std::string& action, std::vector<std::string> options, const std::string& extension = "mpg")
{
    // Has to exist before ParseOptions runs, so that the warnings land in its buffer, and the text
    // is copied out before it goes out of scope. If ParseOptions throws, Parse returns nothing and
    // the captured text is lost with it.
    CapturedConsole console;
    Parsed p;
    // The action word is also passed in argv, but these flags are set by hand for three actions
    // only. A "-tag" case therefore runs with all three left as Settings has them.
    if (action == "-logo")
        p.settings.doLogo = true;
    if (action == "-conv")
        p.settings.doConvert = true;
    if (action == "-still")
        p.settings.doStill = true;
    p.input.extension = extension;
    std::vector<std::string> args = {"KavroConv", "in." + extension, action};
    args.insert(args.end(), options.begin(), options.end());
    // Holds bare pointers into the strings of args, so args must be complete before this loop and
    // stay unchanged until ParseOptions returns. There is no closing null entry; the count passed
    // along marks the end.
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    ParseOptions(p.input, p.settings, static_cast<int>(argv.size()), argv.data());
    p.err = console.err.str();
    return p;
}

// The line breaks on both sides are part of the comparison: two warnings in a row have an empty
// line between them.
std::string Warn(const std::string& line)
{
    return "\n--> ERROR " + line + "\n";
}

// Expected right behind the first warning of a run and not again: the "-write" row has it between
// its two warnings. Rows without a warning expect no text at all, although they give no usable log
// either.
const std::string kNoLog = Warn("0x1010 (couldn't open log file '')");

}  // namespace

TEST(ParseOptions, EdgeCasesOfEveryOption)
{
    struct Case {
        const char* what;
        std::string action;
        std::vector<std::string> options;
        std::string err;  // warnings in order (the log warning follows the first)
        std::function<void(const Parsed&)> check;
    };
    // Worked values for the number rows: k and M count in thousands, so 5000k is 5000000. 0x1F4 is
    // 256 + 240 + 4 = 500. Colours swap their lowest and third bytes and lose the top one: 255 is
    // 0x0000FF and becomes 0xFF0000, while 0x12345678 becomes 0x785634. A 16-bit height keeps
    // 65537 - 65536 = 1.
    const std::vector<Case> cases = {
        {"k suffix", "-conv", {"-b", "5000k"}, "", [](const Parsed& p) { EXPECT_EQ(p.settings.bitRate, 5000000u); }},
        {"M suffix", "-conv", {"-bitrate", "8M"}, "", [](const Parsed& p) { EXPECT_EQ(p.settings.bitRate, 8000000u); }},
        {"hex value", "-conv", {"-b", "0x1F4"}, "", [](const Parsed& p) { EXPECT_EQ(p.settings.bitRate, 500u); }},
        {"colour swap", "-conv", {"-bc", "255"}, "",
         [](const Parsed& p) { EXPECT_EQ(p.settings.borderColour, 0x00FF0000u); }},
        {"colour swap hex", "-conv", {"-bd_color", "0x12345678"}, "",
         [](const Parsed& p) { EXPECT_EQ(p.settings.borderColour, 0x00785634u); }},
        {"format table wins", "-conv", {"-f", "PAL", "-w", "100", "-h", "50"}, "",
         [](const Parsed& p) {
             EXPECT_EQ(p.settings.width, 720);
             EXPECT_EQ(p.settings.height, 576);
             EXPECT_TRUE(p.settings.formatPAL && p.settings.formatSD);
             EXPECT_EQ(p.settings.aspectCode, 2);
             // Height times display aspect is the width in square pixels, 576 * 4 / 3 = 768; over
             // 720 coded columns that gives about 1.0667.
             EXPECT_NEAR(p.settings.par, 576.0 * 4 / 3 / 720, 1e-12);
         }},
        {"HD half", "-conv", {"-f", "HD1080", "-hr"},
         Warn("0x0106 (HD half/quarter resolution is not supported on every settop box)") + kNoLog,
         [](const Parsed& p) {
             // The warning does not cancel the option: 1920 is still halved to 960, and the height
             // stays whole.
             EXPECT_EQ(p.settings.width, 960);
             EXPECT_EQ(p.settings.height, 1080);
             EXPECT_TRUE(p.settings.formatHD);
         }},
        {"NTSCw quarter", "-conv", {"-qr", "-f", "NTSCw"}, "",
         [](const Parsed& p) {
             // "-qr" stands before "-f" here, so the reduction must not depend on the order of the
             // two.
             EXPECT_EQ(p.settings.width, 352);
             EXPECT_EQ(p.settings.height, 240);
             EXPECT_EQ(p.settings.aspectCode, 3);
         }},
        {"-f last", "-conv", {"-f"}, "", [](const Parsed& p) { EXPECT_FALSE(p.settings.formatSD); }},
        {"-bd last", "-conv", {"-bd"}, Warn("0x0102 (no value found for '-bd')") + kNoLog,
         [](const Parsed& p) { EXPECT_EQ(p.settings.border, 0); }},
        {"-bc last", "-conv", {"-c", "-bc"}, Warn("0x0102 (no value found for '-bc')") + kNoLog,
         [](const Parsed& p) { EXPECT_TRUE(p.settings.crop); }},
        {"-f then -c", "-conv", {"-f", "-c"}, "",
         [](const Parsed& p) {
             // "-c" is not swallowed as the format's name but still acts as an option. A missing
             // format gives no warning, unlike a missing "-bd" value.
             EXPECT_FALSE(p.settings.formatSD);
             EXPECT_TRUE(p.settings.crop);
         }},
        {"SECAM", "-conv", {"-f", "SECAM"}, Warn("0x0105 (unknown format 'SECAM')") + kNoLog,
         [](const Parsed& p) { EXPECT_FALSE(p.settings.formatSD); }},
        {"HD is no format", "-conv", {"-f", "PAL", "-f", "HD"}, Warn("0x0105 (unknown format 'HD')") + kNoLog,
         [](const Parsed& p) { EXPECT_TRUE(p.settings.formatPAL); }},
        {"-w and -write", "-conv", {"-w", "500", "-write", "5"},
         Warn("0x0101 (unknown option '-write')") + kNoLog + Warn("0x0100 (action expected, but found '5')"),
         [](const Parsed& p) { EXPECT_EQ(p.settings.width, 500); }},
        {"signs skipped", "-logo", {"-left", "-10", "-top", "20"}, "",
         [](const Parsed& p) {
             // The value after "-left" starts with a dash and is still taken as its value, with
             // the sign dropped.
             EXPECT_EQ(p.settings.left, 10);
             EXPECT_EQ(p.settings.top, 20);
         }},
        {"component tag", "-conv", {"-ctag", "0x2A", "-cid", "7"}, "",
         [](const Parsed& p) {
             EXPECT_EQ(p.settings.componentTag, 42);
             EXPECT_EQ(p.settings.carouselId, 7u);
         }},
        {"write tag", "-tag", {"-write_tag", "4660"}, "",
         [](const Parsed& p) {
             EXPECT_TRUE(p.settings.writeTag);
             EXPECT_EQ(p.settings.tagValue, 4660);
         }},
        {"16-bit keeps low bits", "-conv", {"-h", "65537"}, "", [](const Parsed& p) { EXPECT_EQ(p.settings.height, 1); }},
        {"texts and flags", "-logo",
         {"-o", "o.ELG", "-l", "", "-t", "tmp", "-font", "DejaVu Sans", "-font_color", "#FF000080", "-shadow_color",
          "#000000", "-bg_color", "#202020", "-bg_radius", "4", "-font_size", "20", "-text", "t.txt", "-text_align",
          "Center", "-fi", "-fo", "-m", "-d", "-v", "-dev", "-s", "24"},
         "",
         [](const Parsed& p) {
             // Many of these options begin alike ("-t", "-text", "-text_align"; "-font",
             // "-font_size"), so distinct values show that none is taken for another.
             const Settings& s = p.settings;
             EXPECT_EQ(s.outputFile, "o.ELG");
             EXPECT_EQ(s.tmpPrefix, "tmp");
             EXPECT_EQ(s.font, "DejaVu Sans");
             EXPECT_EQ(s.fontColour, "#FF000080");
             EXPECT_EQ(s.shadowColour, "#000000");
             EXPECT_EQ(s.backgroundColour, "#202020");
             EXPECT_EQ(s.backgroundRadius, 4);
             EXPECT_EQ(s.fontSize, 20);
             EXPECT_EQ(s.text, "t.txt");
             EXPECT_EQ(s.textAlign, "Center");
             EXPECT_TRUE(s.fadeIn && s.fadeOut && s.moveLogo && s.detailed && s.verbose && s.devMode);
             EXPECT_EQ(s.startFrame, 24u);
         }},
        {"action word later is unknown", "-conv", {"-conv"}, Warn("0x0101 (unknown option '-conv')") + kNoLog,
         [](const Parsed&) {}},
        {"no format: no geometry", "-conv", {"-w", "100"}, "",
         [](const Parsed& p) {
             EXPECT_EQ(p.settings.width, 100);
             EXPECT_EQ(p.settings.par, 0.0);
         }},
        // A still is a stream for the devices: without a format it is made for PAL.
        {"still without a format is PAL", "-still", {"-hr"}, "",
         [](const Parsed& p) {
             EXPECT_TRUE(p.settings.formatSD && p.settings.formatPAL);
             EXPECT_EQ(p.settings.aspectCode, 2);
             // Half of PAL's 720 columns is 352 here, not 360.
             EXPECT_EQ(p.settings.width, 352);
             EXPECT_EQ(p.settings.height, 576);
         }},
        {"still keeps its format", "-still", {"-f", "HD1080"}, "",
         [](const Parsed& p) {
             EXPECT_TRUE(p.settings.formatHD);
             EXPECT_FALSE(p.settings.formatPAL);
             EXPECT_EQ(p.settings.width, 1920);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed p = Parse(c.action, c.options);
        EXPECT_EQ(p.err, c.err);
        c.check(p);
    }
}

TEST(ParseOptions, LogoGeometry)
{
    // PALw logo 1024 square pixels wide becomes 720 coded pixels.
    Parsed p = Parse("-logo", {"-f", "PALw", "-w", "1024"}, "png");
    // 576 * 16 / 9 = 1024 square pixels over 720 columns is about 1.4222, and 1024 / 1.4222 gives
    // back 720.
    EXPECT_NEAR(p.settings.par, 576.0 * 16 / 9 / 720, 1e-12);
    EXPECT_EQ(p.settings.width, 720);

    // A text logo without size: 32 lines, 32768 / 32 pixels.
    p = Parse("-logo", {}, "txt");
    EXPECT_EQ(p.settings.height, 32);
    EXPECT_EQ(p.settings.width, 1024);
    EXPECT_EQ(p.input.height, 32);
    EXPECT_EQ(p.input.width, 1024);
    EXPECT_EQ(p.settings.par, 1.0);

    // Half resolution: the canvas is twice as wide, the logo half as high, PAR halved.
    p = Parse("-logo", {"-f", "PAL", "-h", "41", "-w", "101", "-hr"}, "txt");
    // 768 / 720, about 1.0667, is the full-resolution ratio; the halved one expected below is
    // about 0.5333. The odd height 41 is first made even, 40, and then halved to 20.
    const double par = 576.0 * 4 / 3 / 720;
    EXPECT_EQ(p.input.height, 40);
    EXPECT_EQ(p.settings.width, 94);  // trunc(101 / par) = 94
    EXPECT_EQ(p.input.width, 200);    // trunc(94.x * par) * 2 (width before its bit 0 is cleared)
    EXPECT_EQ(p.settings.height, 20);
    EXPECT_NEAR(p.settings.par, par / 2, 1e-12);

    // A picture logo without "-f": PAR 1, width unchanged.
    p = Parse("-logo", {"-h", "60"}, "png");
    EXPECT_EQ(p.settings.par, 1.0);
    EXPECT_EQ(p.settings.height, 60);
}

TEST(PrintUsage, StartsWithTheVersionAndEndsWithTheLeftOffsetLine)
{
    const std::string usage = UsageText("1.3.03");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(usage.rfind("\nKavroConv v1.3.03\n\nKavroConv input_file -ACTION [-o OUTPUT_FILE] [OPTIONS]\n\n", 0), 0u);
    EXPECT_NE(usage.find("\n[-w]  or [-write]     write tag to the MPEG2-PS file\n"), std::string::npos);
    const std::string tail = "width is 768 for PAL, 1024 for PALw and 1920 for HD1080\n\n";
    EXPECT_EQ(usage.substr(usage.size() - tail.size()), tail);
}

// A border takes its width from both sides, so twice its size must stay below the picture's
// height: 2 * 287 = 574 leaves two of 576 lines, 2 * 288 = 576 leaves none. Likewise 539 fits into
// 1080 lines and 540 does not.
TEST(ParseOptions, BorderThatLeavesNoPictureIsRefused)
{
    // An empty format means that "-f" is left out, and an empty err that the border is accepted.
    struct Case { const char* format; std::string action; const char* border; std::string err; };
    const Case cases[] = {
        {"PAL", "-conv", "287", ""},
        {"PAL", "-conv", "288", "\n--> ERROR 0x0107 (border leaves no picture: 288px in 720x576)\n"},
        {"PAL", "-conv", "1000", "\n--> ERROR 0x0107 (border leaves no picture: 1000px in 720x576)\n"},
        // 16:9 PAL: a square-pixel border takes 2b / 1.42 columns, fewer than its 2b lines.
        {"PALw", "-conv", "287", ""},
        {"HD1080", "-conv", "539", ""},
        {"HD1080", "-conv", "540", "\n--> ERROR 0x0107 (border leaves no picture: 540px in 1920x1080)\n"},
        {"", "-conv", "8", "\n--> ERROR 0x0107 (border leaves no picture: 8px without a format (-bd needs -f))\n"},
        {"", "-still", "8", ""},  // a still without a format is PAL, which has room for it
        {"PAL", "-logo", "1000", ""},  // only conversions draw a border
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.action + " -bd " + c.border);
        // With a real log the 0x1010 warning stays away, and the message can still be read after
        // the exception.
        const std::string log = (ScratchDir() / "log").string();
        // "-bd" comes before "-f", so the border can be judged only once all options have been
        // read.
        std::vector<std::string> options = {"-l", log, "-bd", c.border};
        if (*c.format) {
            options.push_back("-f");
            options.push_back(c.format);
        }
        bool stopped = false;
        try {
            EXPECT_EQ(Parse(c.action, options).err, "");
        } catch (const RunStopped& stop) {
            stopped = true;
            EXPECT_EQ(stop.code, 0x0107);
        }
        // Checks both directions: a refused border must stop the run, and an accepted one must
        // not.
        EXPECT_EQ(stopped, !c.err.empty());
        EXPECT_EQ(ReadAll(log), c.err);
    }
}
