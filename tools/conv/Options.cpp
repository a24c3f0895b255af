/*
 * Reads the arguments into the settings and then works out the picture size and pixel aspect from
 * them. ParseOptions walks the arguments once, applying a table row or a format as it goes, and
 * calls DeriveGeometry only afterwards, since the sizes depend on format, resolution, width and
 * height together. RefuseBorderWithoutPicture comes last because it compares the border with the
 * finished size and aspect. The steps share one Settings object, and a text logo also gets its
 * picture size written to the input description.
 */
#include "tools/conv/Options.h"

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "tools/conv/Console.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/Geometry.h"
#include "tools/shared/NumberHelpers.h"

namespace kavro::conv {

namespace {

// A number option value: StringToDouble, cut toward zero, low bits kept.
std::uint64_t NumberValue(std::string_view text)
{
    // The fraction goes first, so 1500.9 becomes 1500. Callers then narrow the result to their
    // field, which keeps the low bits: 70000 in a 16-bit field ends up as 4464.
    const long double value = std::trunc(static_cast<long double>(tools::StringToDouble(text)));
    // A value of 2^64 or more does not fit the result type and converting it directly would be
    // undefined, so it is first reduced to its remainder.
    constexpr long double kTwo64 = 18446744073709551616.0L;
    return static_cast<std::uint64_t>(value < kTwo64 ? value : std::fmod(value, kTwo64));
}

// ParseOptions only tells None from the other two: both of those take the next argument, and
// turning it into a number is left to the row's function.
enum class ValueKind { None, Number, Text };

// One option and its effect. The function gets an empty view when the kind is None, so such a row
// must not read its value.
struct OptionRow {
    std::string_view name;
    std::string_view longName;  // empty when there is none
    ValueKind kind;
    std::function<void(Settings&, std::string_view)> apply;
};

// Built on the first call and kept for the whole run, so a pointer to a row stays valid. "-f" has
// no row because it must look at its value before deciding whether to consume it.
const std::vector<OptionRow>& OptionTable()
{
    using S = Settings;
    using V = std::string_view;
    static const std::vector<OptionRow> table = {
        {"-b", "-bitrate", ValueKind::Number, [](S& s, V v) { s.bitRate = static_cast<std::uint32_t>(NumberValue(v)); }},
        {"-hr", "-half_res", ValueKind::None, [](S& s, V) { s.resolution = 1; }},
        {"-qr", "-quart_res", ValueKind::None, [](S& s, V) { s.resolution = 2; }},
        {"-c", "-crop", ValueKind::None, [](S& s, V) { s.crop = true; }},
        {"-bd", "-border", ValueKind::Number, [](S& s, V v) { s.border = static_cast<std::uint16_t>(NumberValue(v)); }},
        {"-bc", "-bd_color", ValueKind::Number,
         [](S& s, V v) {
             // Given as 0x00BBGGRR (a Windows colour), kept as 0x00RRGGBB.
             const auto c = static_cast<std::uint32_t>(NumberValue(v));
             // Swaps the outer two bytes, keeps the middle one and drops the top one: 0x00FF8000
             // turns into 0x000080FF.
             s.borderColour = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
         }},
        {"-o", "-out", ValueKind::Text, [](S& s, V v) { s.outputFile = v; }},
        {"-l", "-log", ValueKind::Text, [](S& s, V v) { s.logFile = v; }},
        {"-t", "-tmp", ValueKind::Text, [](S& s, V v) { s.tmpPrefix = v; }},
        {"-d", "-detailed", ValueKind::None, [](S& s, V) { s.detailed = true; }},
        {"-v", "-verbose", ValueKind::None, [](S& s, V) { s.verbose = true; }},
        {"-h", "-height", ValueKind::Number, [](S& s, V v) { s.height = static_cast<std::uint16_t>(NumberValue(v)); }},
        {"-w", "-width", ValueKind::Number, [](S& s, V v) { s.width = static_cast<std::uint16_t>(NumberValue(v)); }},
        {"-left", "", ValueKind::Number, [](S& s, V v) { s.left = static_cast<std::int16_t>(NumberValue(v)); }},
        {"-top", "", ValueKind::Number, [](S& s, V v) { s.top = static_cast<std::int16_t>(NumberValue(v)); }},
        {"-fi", "-fade_in", ValueKind::None, [](S& s, V) { s.fadeIn = true; }},
        {"-fo", "-fade_out", ValueKind::None, [](S& s, V) { s.fadeOut = true; }},
        {"-m", "-move", ValueKind::None, [](S& s, V) { s.moveLogo = true; }},
        {"-font", "", ValueKind::Text, [](S& s, V v) { s.font = v; }},
        {"-font_color", "", ValueKind::Text, [](S& s, V v) { s.fontColour = v; }},
        {"-shadow_color", "", ValueKind::Text, [](S& s, V v) { s.shadowColour = v; }},
        {"-bg_color", "", ValueKind::Text, [](S& s, V v) { s.backgroundColour = v; }},
        {"-bg_radius", "", ValueKind::Number,
         [](S& s, V v) { s.backgroundRadius = static_cast<std::uint16_t>(NumberValue(v)); }},
        {"-font_size", "", ValueKind::Number, [](S& s, V v) { s.fontSize = static_cast<std::uint16_t>(NumberValue(v)); }},
        {"-text", "", ValueKind::Text, [](S& s, V v) { s.text = v; }},
        {"-text_align", "", ValueKind::Text, [](S& s, V v) { s.textAlign = v; }},
        {"-s", "-start", ValueKind::Number, [](S& s, V v) { s.startFrame = static_cast<std::uint32_t>(NumberValue(v)); }},
        {"-write_tag", "", ValueKind::Number,
         [](S& s, V v) {
             // The flag is kept apart from the value so that writing tag 0 differs from giving no
             // tag.
             s.writeTag = true;
             s.tagValue = static_cast<std::uint16_t>(NumberValue(v));
         }},
        {"-dev", "", ValueKind::None, [](S& s, V) { s.devMode = true; }},
        {"-ctag", "-component_tag", ValueKind::Number,
         [](S& s, V v) { s.componentTag = static_cast<std::uint8_t>(NumberValue(v)); }},
        {"-cid", "-carousel_id", ValueKind::Number,
         [](S& s, V v) { s.carouselId = static_cast<std::uint32_t>(NumberValue(v)); }},
    };
    return table;
}

// What a format name stands for. Each row sets exactly one of hd and sd, because DeriveGeometry
// takes two equal flags to mean that no format was chosen.
struct FormatRow {
    std::string_view name;
    bool hd, sd, pal, ntsc;
    std::uint16_t aspectCode;
    double dar;
};

// The aspect code and the ratio must agree: 2 goes with 4:3 and 3 with 16:9. An HD row leaves both
// pal and ntsc false.
constexpr FormatRow kFormats[] = {
    {"PAL", false, true, true, false, 2, 4.0 / 3.0},
    {"PALw", false, true, true, false, 3, 16.0 / 9.0},
    {"NTSC", false, true, false, true, 2, 4.0 / 3.0},
    {"NTSCw", false, true, false, true, 3, 16.0 / 9.0},
    {"HD1080", true, false, false, false, 3, 16.0 / 9.0},
};

// The format of a still for which the command line names none.
constexpr std::string_view kStillDefaultFormat = "PAL";

// Matches the whole name, case included, and gives null for an unknown one. ParseOptions uses the
// result for kStillDefaultFormat without a null test, so that name has to remain in the table.
const FormatRow* FindFormat(std::string_view name)
{
    for (const auto& row : kFormats)
        if (row.name == name)
            return &row;
    return nullptr;
}

// Sets all the format fields, also the false ones, so a second "-f" replaces the first without
// leaving any of its flags behind.
void ApplyFormat(Settings& s, const FormatRow& format)
{
    s.formatHD = format.hd;
    s.formatSD = format.sd;
    s.formatPAL = format.pal;
    s.formatNTSC = format.ntsc;
    s.aspectCode = format.aspectCode;
    s.dar = format.dar;
}

struct FrameSize {
    std::uint16_t width, height;
};

// Picture size of the chosen format by resolution (0 full, 1 half, 2 quarter).
FrameSize FormatSize(const Settings& s, std::uint16_t resolution)
{
    // Reduced PAL and NTSC widths are 352, not half of 720, so the aspect has to be computed from
    // the chosen size and cannot be scaled from the full one.
    static constexpr FrameSize pal[] = {{720, 576}, {352, 576}, {352, 288}};
    static constexpr FrameSize hd[] = {{1920, 1080}, {960, 1080}, {640, 720}};
    static constexpr FrameSize ntsc[] = {{720, 480}, {352, 480}, {352, 240}};
    // Keeps the index inside the three-entry tables; a larger resolution counts as full.
    const std::uint16_t r = resolution > 2 ? 0 : resolution;
    if (s.formatHD)
        return hd[r];
    if (s.formatNTSC)
        return ntsc[r];
    // PAL is also the answer when no format flag is set, so a logo without a format is measured
    // against 720x576.
    return pal[r];
}

// Takes one of two ways. A video or still with a format gets the frame size of that format,
// overwriting any "-w" and "-h"; a logo keeps its own size and uses the frame only to find the
// pixel aspect.
void DeriveGeometry(InputInfo& input, Settings& s)
{
    if (s.formatHD != s.formatSD && !s.doLogo) {
        const FrameSize size = FormatSize(s, s.resolution);
        s.width = size.width;
        s.height = size.height;
        if (s.formatHD && s.resolution != 0)
            ReportError(s, kErrHdReducedResolution);
        // Needs the width and height set just above. PALw at full size gives 576 * 16/9 / 720,
        // about 1.42; PAL at half resolution gives 768 / 352, about 2.18.
        s.par = static_cast<double>(static_cast<long double>(s.height) * s.dar / s.width);
    }
    if (!s.doLogo)
        return;
    // The full frame is used even at half resolution; the halving is applied separately at the
    // end.
    const FrameSize full = FormatSize(s, 0);
    long double par = static_cast<long double>(full.height) * s.dar / full.width;
    // A display ratio of 0 would make the divisions by par below fail, so pixels then count as
    // square.
    if (par == 0)
        par = 1;
    // A logo's "-w" is in square pixels and is stored in coded ones: 320 becomes 300 for PAL.
    s.width = TruncToU16(s.width / par);
    // A text logo has no source picture to supply a size, so the size to draw it at is derived
    // here from the settings.
    if (input.extension == "txt") {
        // Besides being the default, this keeps the division by the height below from dividing by
        // zero.
        if (s.height == 0)
            s.height = 32;
        input.height = static_cast<std::uint16_t>(s.height & ~1u);
        // A logo holds at most 32768 pixels, so the height limits the width: 32 lines allow 1024
        // columns, 100 lines allow 327.
        const std::uint16_t largest = static_cast<std::uint16_t>(32768 / s.height);
        if (s.width == 0 || s.width > largest)
            s.width = largest;
        // Back to square pixels for drawing: 1024 columns for PAL make 1092, doubled to 2184 at
        // half resolution.
        input.width = TruncToU16(s.width * par);
        if (s.resolution == 1)
            input.width = static_cast<std::uint16_t>(input.width * 2);
        // Columns are stored in pairs that share their colour, so the width must be even. Rounding
        // waits until the drawing width is taken: 327 columns for PAL are drawn 348 wide and
        // stored as 326.
        s.width = static_cast<std::uint16_t>(s.width & ~1u);
        input.width = static_cast<std::uint16_t>(input.width & ~1u);
    }
    // Has to follow the text block, which works with the full height and the unhalved aspect.
    if (s.resolution == 1) {
        s.height = static_cast<std::uint16_t>(s.height / 2);
        par /= 2;
    }
    s.par = static_cast<double>(par);
}

// A border of b square pixels takes 2b lines and 2b / PAR columns of the
// frame; one that takes all of either leaves nothing to show the picture in
// (and its sizes would wrap).
void RefuseBorderWithoutPicture(const Settings& s)
{
    if (s.border == 0 || !(s.doConvert || s.doStill))
        return;
    // Without a format there is no frame to put a border into.
    if (s.width == 0 || s.height == 0) {
        ReportError(s, kErrBorderTooWide, std::to_string(s.border) + "px without a format (-bd needs -f)");
        return;
    }
    // In PAL a border of 288 takes 576 of 576 lines and is reported, while 287 takes 574 lines and
    // about 538 of 720 columns and passes. Equality counts as too wide because no line would
    // remain.
    const long double twice = 2.0L * s.border;
    const long double columns = s.par > 0 ? twice / s.par : twice;
    if (twice >= s.height || columns >= s.width)
        ReportError(s, kErrBorderTooWide,
                    std::to_string(s.border) + "px in " + std::to_string(s.width) + "x" + std::to_string(s.height));
}

}  // namespace

// The action flags (doLogo, doStill, doConvert) are read but not set here, so the caller must set
// them first. Options apply from left to right, and a repeated one overrides the earlier value.
void ParseOptions(InputInfo& input, Settings& s, int argc, const char* const* argv)
{
    for (int i = 3; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.empty() || argument.front() != '-') {
            ReportError(s, kErrActionExpected, argument);
            continue;
        }
        const bool hasNext = i + 1 < argc;
        if (argument == "-f" || argument == "-format") {
            if (!hasNext)
                continue;
            // The value is only looked at until it proves to be a format. In "-f -hr" the second
            // argument is left for the next round and still sets half resolution; an unknown name
            // is consumed, so it is not reported a second time as a stray argument.
            const std::string_view value = argv[i + 1];
            if (const FormatRow* format = FindFormat(value)) {
                ApplyFormat(s, *format);
                ++i;
            } else if (!value.empty() && value.front() == '-') {
                // Read as the next option.
            } else {
                ReportError(s, kErrUnknownFormat, value);
                ++i;
            }
            continue;
        }
        const OptionRow* row = nullptr;
        for (const auto& candidate : OptionTable())
            if (candidate.name == argument || (!candidate.longName.empty() && candidate.longName == argument)) {
                row = &candidate;
                break;
            }
        if (row == nullptr) {
            ReportError(s, kErrUnknownOption, argument);
            continue;
        }
        if (row->kind == ValueKind::None) {
            row->apply(s, {});
            continue;
        }
        if (!hasNext) {
            ReportError(s, kErrNoValue, argument);
            continue;
        }
        // Unlike with "-f", the next argument is taken even if it starts with '-': "-o -v" names
        // the output "-v".
        row->apply(s, argv[++i]);
    }
    // A still without a format would keep the picture's size with square
    // pixels, which neither the devices nor the check take: it is made for
    // "PAL", the format a picture without one is fitted to.
    if (s.doStill && s.formatHD == s.formatSD)
        ApplyFormat(s, *FindFormat(kStillDefaultFormat));
    // Waiting for the end of the loop makes "-hr -f PAL" and "-f PAL -hr" both give 352x576.
    DeriveGeometry(input, s);
    RefuseBorderWithoutPicture(s);
}

// Written by hand and not built from OptionTable, so a new row there needs its own line here.
std::string UsageText(const std::string& version)
{
    return "\nKavroConv v" + version + "\n\n" +
           "KavroConv input_file -ACTION [-o OUTPUT_FILE] [OPTIONS]\n"
           "\n"
           "1. Convert a video to DVB conform MPEG2-PS file\n"
           "KavroConv input_file -conv [-f FORMAT] [-b BITRATE] [-hr/-qr] [-bd PX] [-bc COLOR] [-c]\n"
           "\n"
           "2. Convert an image to DVB conform MPEG2-PS still picture\n"
           "KavroConv input_file -still [-f FORMAT] [-b BITRATE] [-hr/-qr] [-bd PX] [-bc COLOR] [-c]\n"
           "\n"
           "3. Make a snapshot of the input video and save it as a thumbnail\n"
           "KavroConv input_file -snap [-h HEIGHT] [-s START_FRAME]\n"
           "\n"
           "4. Create an Encoder Logo File from an image (PNG)\n"
           "KavroConv input_file -logo [-f FORMAT] [-h HEIGHT] [-left X] [-top Y] [-fi] [-fo] [-m] [-hr]\n"
           "\n"
           "5. Read or Write a tag from/to a MPEG2-PS file.\n"
           "Read:  KavroConv input_file -tag\n"
           "Write: KavroConv input_file -tag -w TAG\n"
           "\n"
           "6. Check the video stream.\n"
           "KavroConv input_file -check [-f format]\n"
           "returns VCodec, Format, Resolution, DAR and ACodec\n"
           "\n"
           "7. Return the length of a MPEG2 video stream in frames.\n"
           "KavroConv.exe input_file -frames\n"
           "\n"
           "The options are:\n"
           "[-l]  or [-log]       set name of log file\n"
           "[-o]  or [-out]       set name of output file\n"
           "[-t]  or [-tmp]       set prefix of tmp file name\n"
           "[-f]  or [-format]    set output format (PAL, PALw, NTSC, NTSCw or HD1080)\n"
           "[-b]  or [-bitrate]   set bitrate in Bits/s ('k' or 'M' are allowed)\n"
           "[-c]  or [-crop]      pic will be cropped if necessary (during ar conversion)\n"
           "[-hr] or [-half_res]  set half resolution\n"
           "[-qr] or [-quart_res] set quarter resolution\n"
           "[-bd] or [-border]    add a border around the image\n"
           "[-s]  or [-start]     set start frame\n"
           "[-h]  or [-height]    set height of thumbnail (default 38px)\n"
           "                      set height of logo (default: max)\n"
           "[-fi] or [-fade_in]   fade in logo\n"
           "[-fo] or [-fade_out]  fade out logo\n"
           "[-m]  or [-move]      move logo (pong-like)\n"
           "[-w]  or [-write]     write tag to the MPEG2-PS file\n"
           "[-top]                set vertical offset of logo\n"
           "[-left]               set horizontal offset of logo - NOT anamorphic\n"
           "                      width is 768 for PAL, 1024 for PALw and 1920 for HD1080\n"
           "\n";
}

void PrintUsage(const std::string& version)
{
    ConOut() << UsageText(version);
}

}  // namespace kavro::conv
