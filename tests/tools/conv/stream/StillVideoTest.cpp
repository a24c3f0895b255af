#include "tools/conv/stream/StillVideo.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kavro::conv::stream;
using kavro::conv::stream::test::Hex;
using kavro::conv::stream::test::ToHex;

namespace {

PsAnalysis frame(int width, int height)
{
    PsAnalysis a;
    a.horizontal_size = width;
    a.vertical_size = height;
    a.picture_structure = 3;
    return a;
}

}  // namespace

TEST(StillVideo, PictureHeadersOfTheSkippedPicture)
{
    PsAnalysis a = frame(720, 576);
    a.top_field_first = true;
    a.frame_pred_frame_dct = true;  // forced to 0 in the P picture
    // After F3 comes 80: the top bit is top_field_first, and the next bit is frame_pred_frame_dct,
    // which would make it C0 if it were copied from the analysis.
    EXPECT_EQ(ToHex(MakePPictureHeaders(a)), "00 00 01 00 00 17 FF FB 80 00 00 01 B5 81 1F F3 80 00");

    PsAnalysis progressive = frame(720, 576);
    progressive.progressive_frame = true;
    progressive.intra_dc_precision = 2;
    progressive.q_scale_type = true;
    progressive.intra_vlc_format = true;
    // dc 10, structure 11, tff 0, fpfd 0, cmv 0, qst 1, ivf 1, as 0, rff 0, c420 0, pf 1, cdf 0
    EXPECT_EQ(ToHex(MakePPictureHeaders(progressive).substr(9)), "00 00 01 B5 81 1F FB 18 80");
}

TEST(StillVideo, TemporalReferenceIsWrittenIntoTheHeader)
{
    struct Case { int number; const char* header; };
    // The number has 10 bits, 8 in the first byte and 2 at the top of the next, which also holds
    // the picture type. So 1 turns 17 into 57, and 24 gives 06 17.
    const Case cases[] = {{0, "00 00 01 00 00 17 FF FB 80"}, {1, "00 00 01 00 00 57 FF FB 80"},
                          {24, "00 00 01 00 06 17 FF FB 80"}, {1023, "00 00 01 00 FF D7 FF FB 80"}};
    for (const auto& c : cases) {
        std::string picture = MakePPictureHeaders(frame(720, 576)).substr(0, 9);
        SetTemporalReference(picture, c.number);
        EXPECT_EQ(ToHex(picture), c.header) << c.number;
    }
}

TEST(StillVideo, SkippedSliceBodies)
{
    struct Case { int width; const char* body; };
    // The first and last macroblock of a slice may not be skipped, so the body steps N macroblocks
    // from one to the other. An escape counts 33: 44 = 33 + 11 and 119 = 3 x 33 + 20.
    const Case cases[] = {
        {720, "FA 6C 04 05 1B"},          // N = 44: one escape and the code of 11
        {1920, "FA 6C 04 00 80 10 09 9B"},  // N = 119: three escapes and the code of 20
        {545, "FA 6C 04 4D 80"},          // N = 34: one escape and the code of 1
        {32, "FA 6E 6C"},                  // N = 1: no escape
    };
    for (const auto& c : cases) {
        // A part macroblock counts as a whole one: a width of 545 gives 35 macroblocks and N = 34.
        const std::uint16_t n = static_cast<std::uint16_t>((c.width + 15) / 16 - 1);
        EXPECT_EQ(ToHex(MakeSkippedSliceBody(n)), c.body) << c.width;
    }
}

TEST(StillVideo, OneSlicePerMacroblockRow)
{
    const std::string sd = MakeSkippedSlices(frame(720, 576));
    // 576 / 16 = 36 rows, each with a 4-byte start code and a 5-byte body. With 18 bytes of
    // headers the picture is 342 bytes.
    ASSERT_EQ(sd.size(), 36u * 9u);
    for (int r = 0; r < 36; ++r) EXPECT_EQ(ToHex(sd.substr(r * 9, 4)), ToHex(Hex("000001") + char(r + 1))) << r;
    EXPECT_EQ(MakeSkippedPPicture(frame(720, 576)).size(), 342u);

    const std::string hd = MakeSkippedSlices(frame(1920, 1080));
    // 1080 lines round up to 68 rows, and the wider body has 8 bytes.
    EXPECT_EQ(hd.size(), 68u * (4 + 8));
    EXPECT_EQ(static_cast<unsigned char>(hd[hd.size() - 12 + 3]), 68);
}

TEST(StillVideo, UserDataGoesBeforeThePictureAndTheGopIsClosed)
{
    // sequence header, GOP header (time code 0, closed_gop 0, broken_link 1), picture, slice
    const std::string gop = Hex("000001B8 00 08 00 20");
    const std::string es = Hex("000001B3 2D 02 40 33 FF FF E0 18") + gop + Hex("00000100 00 0F FF F8") + Hex("00000101 12 34");
    std::string out = es;
    std::ostringstream console;
    InsertUserData(out, "1.3.03", 34200, &console);

    const std::string userData = Hex("000001B2") + "Kavro - KavroConv ver1.3.03; encoded with ffmpeg";
    ASSERT_EQ(out.size(), es.size() + 52);
    // The sequence header has 12 bytes and the GOP header 8, so the picture started at 20.
    EXPECT_EQ(out.substr(20, 52), userData);
    EXPECT_EQ(out.substr(72), es.substr(20));
    // closed_gop set, broken_link cleared, the time-code bit untouched
    EXPECT_EQ(static_cast<unsigned char>(out[12 + 7]), 0x40);
    // 34200 ticks are 380 ms. The divisions are whole-number ones, so their order matters for the
    // expected text.
    EXPECT_EQ(console.str(), "bitrate = " + std::to_string(out.size() * 8000 / 380 / 1000) + " kbps\n");

    std::string noPicture = Hex("000001B3 2D 02 40 33");
    // Without a picture start code there is no place to insert, and the stream stays unchanged.
    InsertUserData(noPicture, "1.3.03", 34200, nullptr);
    EXPECT_EQ(noPicture, Hex("000001B3 2D 02 40 33"));
}

TEST(StillVideo, BitrateLineForALargeFrame)
{
    // The 52 bytes of user data bring the stream to exactly 100000 bytes: 800000000 / 380 / 1000 =
    // 2105.
    std::string es(100000 - 52, '\x55');
    es.replace(0, 4, Hex("00000100"));
    std::ostringstream console;
    InsertUserData(es, "1.3.03", 34200, &console);
    EXPECT_EQ(console.str(), "bitrate = 2105 kbps\n");
}
