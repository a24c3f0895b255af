/*
 * Checks the logo file format from pixels to finished file. RGBA samples become one 32-bit word
 * per pixel, with the colour shared by pairs, and a 16-byte header in front holds flags, position
 * and size. Writing, moving and reading back are tested on real files in a scratch folder, where
 * the edit works on the file just written. Errors that end a run arrive as RunStopped with a code,
 * while surplus samples only give a warning.
 */
#include "tools/conv/LogoFile.h"
#include "tools/conv/PamFile.h"

#include <vector>

#include "ConvTestSupport.h"
#include "tools/conv/ErrorReport.h"

using namespace kavro::conv;
using namespace kavro::conv::test;
using namespace std::string_literals;

namespace {

// Four bytes make one pixel, so the count passed on is a quarter of the vector's size.
std::vector<std::uint32_t> Convert(std::vector<std::uint8_t> rgba)
{
    return RgbaToLogoWords(rgba, rgba.size() / 4);
}

// Y' = (77R + 150G + 29B) >> 8 clipped to 16..235; the pair's chroma from the sums.
TEST(LogoColours, PairsMatchTheFormulas)
{
    // A word holds alpha, brightness and chroma from bit 16 downwards: 0x00FF4C55 is alpha 255, Y'
    // 76 and chroma 85. The even word of a pair carries Cb, the odd one Cr. Chroma is summed over
    // both pixels, which is why it shifts by 9 where brightness shifts by 8.
    struct Case { const char* what; std::vector<std::uint8_t> rgba; std::uint32_t even, odd; };
    const Case cases[] = {
        {"white + black", {255, 255, 255, 255, 0, 0, 0, 255}, 0x00FFEB80, 0x00FF1080},
        // Y' 76, Cb (-43*510 + 65536) >> 9 = 85, Cr (128*510 + 65536) >> 9 = 255 -> 240.
        {"red + red", {255, 0, 0, 255, 255, 0, 0, 255}, 0x00FF4C55, 0x00FF4CF0},
        // Red alpha 255 + green alpha 128: Y' 76 and 149; Cb (-85*255 - 43*255 + 65536) >> 9 = 64,
        // Cr (128*255 - 107*255 + 65536) >> 9 = 138.
        {"red + half green", {255, 0, 0, 255, 0, 255, 0, 128}, 0x00FF4C40, 0x0080958A},
        // A fully transparent pixel keeps alpha 0 and still gets its colour.
        {"transparent white", {255, 255, 255, 0, 255, 255, 255, 0}, 0x0000EB80, 0x0000EB80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto words = Convert(c.rgba);
        ASSERT_EQ(words.size(), 2u);
        EXPECT_EQ(words[0], c.even) << std::hex << words[0];
        EXPECT_EQ(words[1], c.odd) << std::hex << words[1];
    }
}

// Header numbers beyond a 16-bit field keep their low bits; numbers beyond
// any count are the largest.
TEST(PamFile, HeaderNumbersBeyondTheFieldAreCut)
{
    const auto dir = ScratchDir();
    // 70000 is stored as 70000 - 65536 = 4464. The last number is too long for any integer type,
    // and the low 16 bits of the largest value are all ones.
    const struct { const char* text; std::uint16_t value; } cases[] = {
        {"2", 2}, {"70000", 70000 % 65536}, {"99999999999999999999999999999999999999999", 0xFFFF}};
    for (const auto& c : cases) {
        const std::string path = (dir / "in.pam").string();
        WriteAll(path, std::string("P7\nWIDTH ") + c.text + "\nHEIGHT " + c.text + "\nDEPTH 4\nENDHDR\n");
        InputInfo info;
        info.path = path;
        // The file ends right after its header, so the returned pixel data is empty while the size
        // has already been stored in info.
        EXPECT_EQ(ReadPam(info, Settings{}), "");
        EXPECT_EQ(info.width, c.value) << c.text;
        EXPECT_EQ(info.height, c.value) << c.text;
    }
}

TEST(LogoFile, HeaderRoundTripsAndStoredLeftFollowsPar)
{
    LogoHeader h;
    h.flags = 1 + 2 + 64;
    h.top = 40;
    h.left = 92;
    h.height = 128;
    h.width = 256;
    const std::string bytes = EncodeLogoHeader(h);
    // The fields are 16 bits wide with the low byte first: the flags 1 + 2 + 64 = 67 appear as 43
    // 00, and the width 256 as 00 01. The first six bytes come from the defaults of LogoHeader.
    EXPECT_EQ(bytes, "EL\x01\x01\x10\x00\x43\x00\x28\x00\x5c\x00\x80\x00\x00\x01"s);
    const LogoHeader back = DecodeLogoHeader(bytes);
    EXPECT_EQ(back.flags, h.flags);
    EXPECT_EQ(back.width, 256);
    EXPECT_EQ(DecodeLogoHeader("EL"s).width, 0);  // missing bytes count as 0

    Settings s;
    s.left = 100;
    s.par = 576.0 * 4 / 3 / 720;
    // 100 / 1.0667 = 93.75, and the stored left is the even number below it, 92. With resolution 1
    // and half the ratio the result has to be the same.
    EXPECT_EQ(StoredLeft(s, 0), 92);
    s.par /= 2;
    EXPECT_EQ(StoredLeft(s, 1), 92);
    s.fadeIn = s.fadeOut = s.moveLogo = true;
    s.resolution = 1;
    EXPECT_EQ(LogoFlags(s), 1 + 2 + 4 + 8 + 64);
}

TEST(LogoFile, WriteEditAndReadHeader)
{
    CapturedConsole console;
    const auto dir = ScratchDir();
    Settings s;
    s.logFile = (dir / "log").string();
    s.outputFile = (dir / "logo.elg").string();
    s.width = 256;
    s.height = 128;
    s.par = 1.0;
    s.top = 7;
    s.left = 11;
    // 256 * 128 = 32768 pixels of four bytes are 131072 bytes; with the 16 of the header the file
    // has 131088.
    const std::string rgba(4 * 256 * 128, '\x40');
    WriteLogoFile(rgba, s);
    const std::string file = ReadAll(s.outputFile);
    EXPECT_EQ(file.size(), 131088u);  // the largest logo, written without warning
    EXPECT_EQ(console.err.str(), "");
    // The left of 11 is stored as 10, because it is kept even; the top of 7 stays odd.
    EXPECT_EQ(ReadAll(s.logFile), "\nCreated a Logo: 256x128; PAR 1; top 7; left 10\n");

    // Editing without -top/-left moves it to 0,0 and keeps size, flags and pixels.
    Settings e;
    e.logFile = s.logFile;
    e.outputFile = (dir / "moved.elg").string();
    e.par = 1.0;
    EditLogoFile(s.outputFile, e);
    const std::string moved = ReadAll(e.outputFile);
    ASSERT_EQ(moved.size(), file.size());
    EXPECT_EQ(DecodeLogoHeader(moved).top, 0);
    EXPECT_EQ(DecodeLogoHeader(moved).left, 0);
    // Top and left are bytes 8 to 11 of the header. Comparing what lies before and after them
    // shows that the edit touched nothing else.
    EXPECT_EQ(moved.substr(0, 8), file.substr(0, 8));
    EXPECT_EQ(moved.substr(12), file.substr(12));

    InputInfo in;
    in.path = s.outputFile;
    Settings r;
    ReadLogoHeader(in, r);
    EXPECT_EQ(in.width, 256);
    EXPECT_EQ(in.height, 128);
    EXPECT_EQ(in.container, "logo");
    EXPECT_EQ(in.videoCodec, "YCA");
    EXPECT_EQ(r.resolution, 0);
}

TEST(LogoFile, ErrorsStopOrWarn)
{
    const auto dir = ScratchDir();
    struct Case { const char* what; std::function<void(Settings&)> run; std::uint16_t code; };
    // The header claims 2x2 pixels, which need 16 bytes, but only 4 follow.
    const std::string shortLogo = EncodeLogoHeader(LogoHeader{0x4C45, 0x101, 16, 1, 0, 0, 2, 2}) + "abcd";
    WriteAll(dir / "short.elg", shortLogo);
    WriteAll(dir / "bad.elg", "XX\x01\x01"s);
    // Each entry sets up its own settings and must throw. In the first one 2x2 pixels need 16
    // bytes and get 8; in the second the folder "no" does not exist, so the output cannot be
    // opened.
    const Case cases[] = {
        {"too few samples", [](Settings& s) { s.width = s.height = 2; WriteLogoFile("12345678", s); }, 0x0515},
        {"unwritable", [&](Settings& s) { s.width = s.height = 1; s.outputFile = (dir / "no" / "x.elg").string(); WriteLogoFile("1234", s); }, 0x0512},
        {"short file", [&](Settings& s) { EditLogoFile((dir / "short.elg").string(), s); }, 0x0514},
        {"missing logo", [&](Settings& s) { EditLogoFile((dir / "none.elg").string(), s); }, 0x0511},
        {"bad header", [&](Settings& s) { InputInfo in; in.path = (dir / "bad.elg").string(); ReadLogoHeader(in, s); }, 0x0514},
        {"header of missing file", [&](Settings& s) { InputInfo in; in.path = (dir / "none.elg").string(); ReadLogoHeader(in, s); }, 0x0511},
    };
    // The settings are made anew for each case, so a size or file name changed by one entry does
    // not reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedConsole console;
        Settings s;
        s.logFile = (dir / "log").string();
        s.outputFile = (dir / "out.elg").string();
        try {
            c.run(s);
            ADD_FAILURE() << "no stop";
        } catch (const RunStopped& stop) {
            EXPECT_EQ(stop.code, c.code);
        }
    }
    // More samples than the largest logo: a warning, and only what the size needs is used.
    CapturedConsole console;
    Settings s;
    s.logFile = (dir / "log").string();
    s.outputFile = (dir / "big.elg").string();
    s.width = s.height = 2;
    // One pixel more than the largest logo. The call returns instead of throwing, and the file
    // gets 16 bytes of header and 2 * 2 * 4 = 16 of pixels.
    WriteLogoFile(std::string(kLargestLogoBytes + 4, '\0'), s);
    EXPECT_EQ(console.err.str(), "\n--> ERROR 0x0516 (too much data in PAM file)\n");
    EXPECT_EQ(ReadAll(s.outputFile).size(), 16u + 16u);
}

}  // namespace
