/*
 * Checks how a logo file is made from text, a picture or a PAM file. The sizing, the ImageMagick
 * command and the label text are tested by direct calls on Settings and InputInfo filled in by
 * hand, without starting convert. Whole runs through RunConv then turn a small PAM into a logo and
 * move that logo. The second of those runs reads the file the first one wrote, so their order
 * matters.
 */
#include "tools/conv/LogoAction.h"

#include "ConvTestSupport.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/LogoFile.h"

using namespace kavro::conv;
using namespace kavro::conv::test;

namespace {

// Sets just the picture size and leaves the other fields at their defaults, which is enough input
// for FitLogoSize.
InputInfo Picture(std::uint16_t w, std::uint16_t h)
{
    InputInfo in;
    in.width = w;
    in.height = h;
    return in;
}

}  // namespace

TEST(FitLogoSize, LimitsTheLogoTo32768Pixels)
{
    // w0 and h0 are the source picture, height and width the wanted logo size with 0 for not
    // given, and outW and outH the size left in the settings afterwards.
    struct Case { std::uint16_t w0, h0; std::uint16_t height, width; double par; std::uint16_t resolution;
                  std::uint16_t outW, outH; std::string err; };
    // The pixel aspect ratio of a 4:3 picture stored as 720x576: 768 / 720 = 1.0667. At height 140
    // a 16:9 source is 140 * 16/9 / 1.0667 = 233.3 wide, made even as 232, and 232 * 140 = 32480
    // stays within the limit. Halving the ratio doubles the width per line: 99 lines are 330 wide,
    // 32670 pixels, and the even height below is 98.
    const double pal = 576.0 * 4 / 3 / 720;
    const Case cases[] = {
        {1920, 1080, 0, 0, pal, 0, 232, 140, "\n--> ERROR 0x0430 (logo height is to large; set it to 140)\n"},
        {1920, 1080, 60, 0, pal, 0, 100, 60, ""},
        {1920, 1080, 61, 0, 1.0, 0, 106, 60, ""},  // heights and widths are even
        {64, 48, 0, 30, 1.0, 0, 30, 48, ""},       // a given width is kept
        {1920, 1080, 0, 0, pal / 2, 1, 326, 98, "\n--> ERROR 0x0430 (logo height is to large; set it to 99(x2))\n"},
    };
    for (const auto& c : cases) {
        CapturedConsole console;
        Settings s;
        s.logFile = (ScratchDir() / "log").string();
        s.height = c.height;
        s.width = c.width;
        s.par = c.par;
        s.resolution = c.resolution;
        // A logo that is too large is only reported: the call returns and the reduced size is in
        // the settings.
        FitLogoSize(Picture(c.w0, c.h0), s);
        EXPECT_EQ(s.width, c.outW) << c.w0 << 'x' << c.h0 << " h " << c.height;
        EXPECT_EQ(s.height, c.outH) << c.w0 << 'x' << c.h0 << " h " << c.height;
        EXPECT_EQ(console.err.str(), c.err);
    }
}

TEST(FitLogoSize, NoPictureSizeIsAnInvalidLogo)
{
    CapturedConsole console;
    Settings s;
    s.logFile = (ScratchDir() / "log").string();
    s.par = 1.0;
    // Without a picture size there is no shape to work from, so this error ends the run by
    // throwing RunStopped. Returning normally would reach FAIL.
    try {
        FitLogoSize(Picture(0, 0), s);
        FAIL() << "no stop";
    } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.code, 0x0431);
    }
    EXPECT_EQ(console.err.str(), "\n--> ERROR 0x0431 (invalid logo size: 0x0)\n");
}

TEST(ConvertCommand, PiecesOfTheTextLogoCommand)
{
    Settings s;
    s.outputFile = "/data/my logo.ELG";
    s.width = 360;
    s.height = 40;
    s.par = 1.0;
    InputInfo in;
    in.path = "/data/my text.txt";
    in.width = 512;
    in.height = 40;
    ConvertCommand c = BuildConvertCommand("/usr/bin/convert", "/tmp/t.pam", "/data/.my logo.ELG~7~part.png", in, s,
                                           "50% off", "/fonts/Sans.ttf");
    // The log text differs from the arguments on purpose: it names the font as set, the text file
    // and the final picture name, where the arguments below hold the font file, the text itself
    // and the work name.
    EXPECT_EQ(c.logText,
              "/usr/bin/convert -size 512x40 xc:none ( -repage +0+2 -fill #FFFFFF80 -size 512x40 -background none -font "
              "Arial -pointsize 36 -strokewidth 0 -gravity West label:@\"/data/my text.txt\" ) -flatten -verbose "
              "-depth 8 ( +clone -write PNG32:\"/data/my logo.ELG.png\" +delete ) PAM:/tmp/t.pam >NUL 2>NUL");
    // The percent sign of "50% off" is doubled because ImageMagick expands percent escapes in a
    // label. The brackets are plain arguments here, as no shell reads them.
    const std::vector<std::string> expected = {
        "-size", "512x40", "xc:none", "(", "-repage", "+0+2", "-fill", "#FFFFFF80", "-size", "512x40", "-background",
        "none", "-font", "/fonts/Sans.ttf", "-pointsize", "36", "-strokewidth", "0", "-gravity", "West", "label:50%% off", ")",
        "-flatten", "-verbose", "-depth", "8", "(", "+clone", "-write", "PNG32:/data/.my logo.ELG~7~part.png", "+delete", ")",
        "PAM:/tmp/t.pam"};
    EXPECT_EQ(c.args, expected);

    // Shadow, background box, a picture under the text and a PAR other than 1.
    s.shadowColour = "#000000";
    s.backgroundColour = "#202020";
    s.backgroundRadius = 5;
    s.text = "/data/t.txt";
    s.fontSize = 20;
    s.resolution = 1;
    s.par = 0.5;
    in.path = "/data/pic one.png";
    c = BuildConvertCommand("convert", "t.pam", "p.png", in, s, "x", "/fonts/Sans.ttf");
    // The shadow comes first so that the text is laid over it, and its offset +2+4 against +0+2
    // puts it 2 pixels right and 2 down. Resolution 1 doubles the picture height, 40 to x80, and
    // the closing resize brings the result back to 360x40.
    EXPECT_EQ(c.logText,
              "convert /data/pic one.png -resize x80 ( -repage +2+4 -fill #000000 -size 512x40 -background none -font "
              "Arial -pointsize 20 -strokewidth 0 -gravity West label:@/data/t.txt -channel RGBA -blur 0x2 ) ( -repage "
              "+0+2 -fill #FFFFFF80 -size 512x40 -background none -font Arial -pointsize 20 -strokewidth 0 -gravity "
              "West label:@/data/t.txt ) -flatten -verbose -depth 8 ( +clone -write PNG32:\"/data/my logo.ELG.png\" "
              "+delete ) -resize 360x40! PAM:t.pam >NUL 2>NUL");
    EXPECT_EQ(c.args.front(), "/data/pic one.png");
    // The background colour was set before but not drawn while a picture lay under the text. With
    // the text file cleared the box appears, its last corner at 511,39 because a 512x40 area
    // counts from 0.
    s.text.clear();
    c = BuildConvertCommand("convert", "t.pam", "p.png", in, s, "x", "/fonts/Sans.ttf");
    EXPECT_NE(c.logText.find("xc:none -fill #202020 -draw \"roundrectangle 0,0 511,39 5,5\" "), std::string::npos);
}

TEST(ConvertCommand, LabelTextIsTakenLiterally)
{
    EXPECT_EQ(EscapeLabelText("100% \\n"), "100%% \\\\n");
    // A leading @ would make ImageMagick read the label from the named file, so it is escaped and
    // the characters themselves are drawn.
    EXPECT_EQ(EscapeLabelText("@/etc/passwd"), "\\@/etc/passwd");
    EXPECT_EQ(EscapeLabelText("plain"), "plain");
}

TEST(LogoAction, LogoFileInputIsMovedAndPamInputIsConverted)
{
    const auto dir = ScratchDir();
    const std::string program = (dir / "KavroConv").string();
    // A 2x1 PAM: opaque white and opaque black, keyword and value on one line.
    const std::string pam = dir / "in.pam";
    WriteAll(pam, std::string("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n") +
                      std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\xFF", 8));
    auto r = RunConv(program, {pam, "-logo", "-top", "3", "-l", (dir / "log").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string logo = ReadAll(dir / "in.ELG");
    // Each pixel takes four bytes, lowest first: white is 80 EB FF 00, that is chroma 128,
    // brightness 235 and alpha 255. Black has brightness 16. The 3 in the header is the -top
    // value.
    EXPECT_EQ(logo, EncodeLogoHeader(LogoHeader{0x4C45, 0x0101, 16, 1, 3, 0, 1, 2}) +
                        std::string("\x80\xEB\xFF\x00\x80\x10\xFF\x00", 8));
    EXPECT_TRUE(std::filesystem::exists(pam));

    // The logo file as input: moved, nothing else changes.
    r = RunConv(program, {(dir / "in.ELG").string(), "-logo", "-left", "200", "-f", "PALw", "-o",
                          (dir / "moved.elg").string(), "-l", (dir / "log").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string moved = ReadAll(dir / "moved.elg");
    const LogoHeader h = DecodeLogoHeader(moved);
    // The run gives no -top, so the 3 stored before is not kept but replaced by 0.
    EXPECT_EQ(h.top, 0);
    EXPECT_EQ(h.left, 140);  // 200 / (1024 / 720) = 140.6
    EXPECT_EQ(moved.substr(16), logo.substr(16));
    EXPECT_NE(ReadAll(dir / "log").find("\nEdited a Logo: 2x1; PAR 1.42222; top 0; left 140\n"), std::string::npos);
}

TEST(ConvertCommand, LabelTextFromUtf8OrWindowsFiles)
{
    const auto dir = ScratchDir();
    WriteAll(dir / "utf8.txt", "Gr\xC3\xBC\xC3\x9F""e\r\n");
    WriteAll(dir / "cp1252.txt", "Gr\xFC\xDF""e \x80\n");
    EXPECT_EQ(ReadLabelText((dir / "utf8.txt").string()), "Gr\xC3\xBC\xC3\x9F""e");
    // The bytes FC and DF do not form valid UTF-8 here, so the file is read as Windows text, where
    // 80 is the euro sign, E2 82 AC in UTF-8. The line end is dropped in both files.
    EXPECT_EQ(ReadLabelText((dir / "cp1252.txt").string()), "Gr\xC3\xBC\xC3\x9F""e \xE2\x82\xAC");
}
