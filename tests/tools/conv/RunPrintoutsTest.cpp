/*
 * Compares the printed command line, input parameters and settings letter for letter with expected
 * strings. The structures are filled by hand and passed straight to the formatting functions, so
 * the tests need no media files and start no tool.
 */
#include "tools/conv/RunPrintouts.h"

#include <gtest/gtest.h>

using namespace kavro::conv;

TEST(RunPrintouts, CommandLineQuotesArgumentsWithBlanks)
{
    // The count passed below must match this array. Only the argument that holds a blank is
    // expected in quotes.
    const char* argv[] = {"/opt/App/KavroConv", "my clip.avi", "-conv", "-o", "out.mpg"};
    EXPECT_EQ(FormatCommandLine(5, argv), "\nCommand line:\n/opt/App/KavroConv \"my clip.avi\" -conv -o out.mpg");
}

TEST(RunPrintouts, InputParameters)
{
    InputInfo input;
    input.path = "in.mpg";
    input.container = "mpeg";
    input.videoCodec = "mpeg2video";
    input.pixelFormat = "yuv420p";
    input.width = 720;
    input.height = 576;
    input.dar = 16.0 / 9.0;
    input.audioCodec = "mp2";
    // Printed in kHz, 44100 / 1000 = 44.1; the DAR of 16/9 is rounded to six significant digits,
    // 1.77778.
    input.sampleRate = 44100;
    EXPECT_EQ(FormatInputParameters(input),
              "\nInput Parameter:\n- File:  in.mpg (mpeg)\n- Video: mpeg2video (yuv420p); 720x576; DAR 1.77778\n"
              "- Audio: mp2; 44.1 kHz");
    // Size, DAR and sample rate keep their values, so the empty codec names alone switch both
    // lines to the form for a missing stream.
    input.videoCodec.clear();
    input.audioCodec.clear();
    EXPECT_EQ(FormatInputParameters(input),
              "\nInput Parameter:\n- File:  in.mpg (mpeg)\n- Video: NOT present\n- Audio: NOT pressent");
}

TEST(RunPrintouts, SettingsActionNameAndVideoLine)
{
    struct Case { Settings s; std::string text; };
    std::vector<Case> cases;
    Settings conv;
    conv.doConvert = true;
    conv.outputFile = "in.mpg";
    conv.width = 720;
    conv.height = 576;
    conv.dar = 16.0 / 9.0;
    cases.push_back({conv, "\nSettings:\n- Action: convert\n- File:  in.mpg\n- Video: 720x576; DAR 1.77778; bitrate not specified"});
    Settings snap;
    snap.doSnapshot = true;
    snap.outputFile = "in.jpg";
    // A height without a width prints as "height: 38", not as "size not specified". The bit rate
    // below is divided by 1000, so 2500000 becomes 2500 kbps.
    snap.height = 38;
    snap.bitRate = 2500000;
    cases.push_back({snap, "\nSettings:\n- Action: snapshot\n- File:  in.jpg\n- Video: height: 38; DAR not specified; 2500 kbps"});
    Settings still;
    still.doStill = true;
    cases.push_back({still, "\nSettings:\n- Action: still_pic\n- File:  \n- Video: size not specified; DAR not specified; bitrate not specified"});
    // From this case on the text ends after the action, with a line break; the three cases above
    // go on to file and video and end without one.
    Settings check;
    check.doCheck = true;
    check.detailed = true;
    cases.push_back({check, "\nSettings:\n- Action: detailed check\n"});
    Settings tag;
    tag.doTag = true;
    // Tells "write tag" from "read tag": doTag alone, as in the next case, means reading.
    tag.writeTag = true;
    cases.push_back({tag, "\nSettings:\n- Action: write tag\n"});
    Settings readTag;
    readTag.doTag = true;
    cases.push_back({readTag, "\nSettings:\n- Action: read tag\n"});
    Settings logo;
    logo.doLogo = true;
    cases.push_back({logo, "\nSettings:\n- Action: convert logo\n"});
    Settings dsmcc;
    dsmcc.doDsmcc = true;
    cases.push_back({dsmcc, "\nSettings:\n- Action: convert web files to DSM-CC\n"});
    Settings replace;
    replace.doReplace = true;
    cases.push_back({replace, "\nSettings:\n- Action: \n"});
    for (const auto& c : cases)
        EXPECT_EQ(FormatSettings(c.s), c.text);
}
