/*
 * Checks how AdjustImage fits an input shape into a 720x576 frame: the rule it writes to the log,
 * the active area left for the picture, and the aspect ratio it stores back.
 */
#include "tools/conv/AdjustImage.h"

#include "ConvTestSupport.h"

using namespace kavro::conv;
using namespace kavro::conv::test;

TEST(AdjustImage, RuleAndActiveAreaByAspect)
{
    struct Case {
        const char* what;
        double inputDar, formatDar;
        bool crop;
        std::uint16_t border;
        const char* account;
        std::uint16_t aw, ah;
        // True also for 4:3 into 16:9, where crop is set but pillarbox is still the rule.
        bool sameAspect;
    };
    const Case cases[] = {
        {"16:9 into 4:3", 16.0 / 9, 4.0 / 3, false, 0, "\nImage Adjustment:\n- letterbox\n", 720, 576, false},
        {"16:9 into 4:3, crop", 16.0 / 9, 4.0 / 3, true, 0, "\nImage Adjustment:\n- crop\n", 720, 576, false},
        {"4:3 into 16:9", 4.0 / 3, 16.0 / 9, true, 0, "\nImage Adjustment:\n- pillarbox\n", 720, 576, true},
        {"same aspect", 16.0 / 9, 16.0 / 9, false, 0, "\nImage Adjustment:\n- none\n", 720, 576, true},
        // 10 square pixels are 10 / (64/45) = 7.03 output pixels across.
        {"border", 16.0 / 9, 16.0 / 9, false, 10, "\nImage Adjustment:\n- pillarbox\n- add 10px border\n", 705, 556,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedConsole console;
        Settings s;
        s.logFile = (ScratchDir() / "log").string();
        s.width = 720;
        s.height = 576;
        s.dar = c.formatDar;
        // Pixel shape follows from the frame: 576 * (16/9) / 720 = 64/45, and 16/15 for 4:3.
        s.par = 576 * c.formatDar / 720;
        s.crop = c.crop;
        s.border = c.border;
        InputInfo in;
        in.dar = c.inputDar;
        AdjustImage(in, s);
        EXPECT_EQ(ReadAll(s.logFile), c.account);
        EXPECT_EQ(s.adjustWidth, c.aw);
        EXPECT_EQ(s.adjustHeight, c.ah);
        EXPECT_EQ(s.sameAspect, c.sameAspect);
        // The ratio is recomputed from the active area: with the border, 705 * (64/45) / 556 is
        // about 1.803, no longer 16/9.
        EXPECT_NEAR(s.dar, c.aw * s.par / c.ah, 1e-12);
    }
}
