/*
 * Checks how a still picture is fitted into a video frame, as seen in the scaling filter text and
 * the log line built from the same input. Picture and Frame start from the default records and
 * fill in geometry only; a test then adds crop or border and hands both to BuildStillFilter. That
 * call also writes the inner size, the frame less its border, into the settings, so the table
 * tests work on copies. Zero sizes or aspects must end in a stopped status and an error line.
 */
#include "tools/mux/StillGeometry.h"

#include <gtest/gtest.h>

#include "support/MuxTestSupport.h"

namespace kavro::mux {
namespace {

using test::CapturedConsole;

// dar is passed on its own, not worked out from size and sar, so a test can pair a zero size with
// a ratio that still picks a branch.
TsAnalysis Picture(uint16_t w, uint16_t h, double sar, double dar)
{
    TsAnalysis a = DefaultTsAnalysis();
    a.input_width = w;
    a.input_height = h;
    a.input_sar = sar;
    a.input_dar = dar;
    return a;
}

// The frame's shape on screen is width / height * sampleAspect: 720 / 576 * 16/15 = 4:3, although
// the stored pixels are 5:4.
MuxSettings Frame(uint16_t w, uint16_t h, double sampleAspect)
{
    MuxSettings s = DefaultMuxSettings();
    s.width = w;
    s.height = h;
    s.sample_aspect = sampleAspect;
    return s;
}

TEST(StillGeometry, DecisionTable)
{
    // A picture wider than the inner frame fills its width, or with crop its height. 16:9 in PAL
    // gives 720 * 16/15 / (16/9) = 432 lines, with (576 - 432) / 2 = 72 above. Fractions are
    // dropped, then an odd padded size goes up to even: 1080 * 1.001 = 1081.08, 1081, 1082. A
    // pre-scaling step divides both sides by 32, so 40000 lines become 1250 before 1080.
    const struct {
        const char* what;
        MuxSettings frame;
        TsAnalysis picture;
        bool crop;
        uint16_t border;
        uint32_t colour;
        const char* filter;
        const char* logLine;
    } cases[] = {
        {"4:3 in HD pillarboxed", Frame(1920, 1080, 1.0), Picture(1440, 1080, 1.0, 4.0 / 3.0), false, 0, 0,
         "scale=1440:1080:flags=lanczos, pad=1920:1080:240:0:000000", "\nconvert to still (pillarboxing):"},
        {"16:9 in PAL letterboxed", Frame(720, 576, 16.0 / 15.0), Picture(1920, 1080, 1.0, 16.0 / 9.0), false, 0,
         0, "scale=720:432:flags=lanczos, pad=720:576:0:72:000000", "\nconvert to still (letterboxing):"},
        {"16:9 in PAL cropped", Frame(720, 576, 16.0 / 15.0), Picture(1920, 1080, 1.0, 16.0 / 9.0), true, 0, 0,
         "scale=960:576:flags=lanczos,crop=720:576", "\nconvert to still (crop):"},
        {"equal ratios", Frame(1920, 1080, 1.0), Picture(1920, 1080, 1.0, 16.0 / 9.0), false, 0, 0,
         "scale=1920:1080:flags=lanczos", "\nconvert to still:"},
        {"border centres the picture", Frame(1920, 1080, 1.0), Picture(1920, 1080, 1.0, 16.0 / 9.0), false, 20,
         0x0080FF, "scale=1848:1040:flags=lanczos, pad=1920:1080:36:20:0080ff",
         "\nconvert to still (pillarboxing; 20px border):"},
        {"border on a frame-shaped inner picture", Frame(1920, 1080, 1.0), Picture(1880, 1040, 1.0, 1880.0 / 1040),
         false, 20, 0, "scale=1880:1040:flags=lanczos, pad=1920:1080:20:20:000000",
         "\nconvert to still (20px border):"},
        {"letterbox with border", Frame(1920, 1080, 1.0), Picture(2000, 800, 1.0, 2.5), false, 20, 0,
         "scale=1880:752:flags=lanczos, pad=1920:1080:20:164:000000",
         "\nconvert to still (letterboxing; 20px border):"},
        {"pillarbox odd width made even", Frame(1920, 1080, 1.0), Picture(1001, 1000, 1.0, 1.001), false, 0, 0,
         "scale=1082:1080:flags=lanczos, pad=1920:1080:419:0:000000", "\nconvert to still (pillarboxing):"},
        {"crop width may be odd", Frame(100, 100, 1.0), Picture(301, 100, 1.0, 3.01), true, 0, 0,
         "scale=301:100:flags=lanczos,crop=100:100", "\nconvert to still (crop):"},
        {"huge picture pre-scaled", Frame(1920, 1080, 1.0), Picture(1000, 40000, 1.0, 0.025), false, 0, 0,
         "scale=31:1250:flags=lanczos, scale=28:1080:flags=lanczos, pad=1920:1080:946:0:000000",
         "\nconvert to still (pillarboxing):"},
        {"two pre-scaling steps", Frame(4, 2, 1.0), Picture(65535, 65000, 1.0, 65535.0 / 65000), false, 0, 0,
         "scale=2047:2031:flags=lanczos, scale=63:63:flags=lanczos, scale=2:2:flags=lanczos, pad=4:2:1:0:000000",
         "\nconvert to still (pillarboxing):"},
    };
    for (const auto& c : cases) {
        CapturedConsole console;
        MuxSettings s = c.frame;
        s.crop = c.crop;
        s.border = c.border;
        s.border_colour = c.colour;
        std::string filter;
        ASSERT_FALSE(BuildStillFilter(c.picture, s, filter).stopped()) << c.what;
        EXPECT_EQ(filter, c.filter) << c.what;
        EXPECT_EQ(StillConversionLine(c.picture, s), c.logLine) << c.what;
    }
}

TEST(StillGeometry, BorderOnPalUsesPixelAspect)
{
    MuxSettings s = Frame(720, 576, 16.0 / 15.0);
    // The border is 10 lines high; at a pixel aspect of 16/15 the same length across takes 9.375
    // pixels. Both sides are subtracted before the fraction is dropped: cutting each to 9 first
    // would give 702.
    s.border = 10;
    std::string filter;
    CapturedConsole console;
    ASSERT_FALSE(BuildStillFilter(Picture(720, 576, 1.0, 4.0 / 3.0), s, filter).stopped());
    EXPECT_EQ(s.inner_width, 701);  // 720 - 20 * 15/16 = 701.25
    EXPECT_EQ(s.inner_height, 556);
}

TEST(StillGeometry, ZeroDivisorsStop)
{
    // A ratio of 5.0 is wider than 1920 / 1080 = 1.78, so those rows reach the letterbox or crop
    // arithmetic, where the zero is a divisor.
    const struct {
        const char* what;
        TsAnalysis picture;
        MuxSettings frame;
        bool crop;
    } cases[] = {
        {"no size reported", Picture(0, 0, 1.0, 0.0), Frame(1920, 1080, 1.0), false},
        {"zero width letterbox", Picture(0, 100, 1.0, 5.0), Frame(1920, 1080, 1.0), false},
        {"zero SAR letterbox", Picture(100, 100, 0.0, 5.0), Frame(1920, 1080, 1.0), false},
        {"zero height crop", Picture(100, 0, 1.0, 5.0), Frame(1920, 1080, 1.0), true},
        {"zero pixel aspect", Picture(100, 100, 1.0, 0.0), Frame(1920, 1080, 0.0), false},
    };
    for (const auto& c : cases) {
        // A fresh capture per case lets err() be compared whole, which also shows that the error
        // is printed once.
        CapturedConsole console;
        MuxSettings s = c.frame;
        s.crop = c.crop;
        std::string filter;
        const MuxStatus status = BuildStillFilter(c.picture, s, filter);
        EXPECT_EQ(status.code(), 0x0601) << c.what;
        EXPECT_EQ(console.err(), "--> ERROR 0x0601 (divison by zero)\n") << c.what;
    }
}

}  // namespace
}  // namespace kavro::mux
