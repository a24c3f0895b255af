/*
 * Feeds fixed texts to the small conversion and checking functions and compares the exact results.
 * Many rows are there for the failure answer, which differs by function: 0, -1, an empty optional
 * or false. A caller therefore has to know which one applies to the function it uses.
 */
#include "common/ZahlenTexte.h"

#include <gtest/gtest.h>

using namespace kavro::common;

TEST(ZahlenTexte, VersionInZahl)
{
    struct Fall { const char* text; std::int32_t zahl; };
    // Each part after the first is padded to at least two digits and the parts are joined: "1.5"
    // becomes 1 and 05, so 105, while "1.150" becomes 1150. Other characters only separate, so "V
    // 2.0 (Build 7)" gives 2, 00, 07 and thus 20007. A result too large for 32 bits gives 0.
    const Fall faelle[] = {
        {"1.15", 115}, {"1.5", 105}, {"1.150", 1150}, {"4.28", 428}, {"1.2.3", 10203},
        {"V 2.0 (Build 7)", 20007}, {"", 0}, {"keine", 0}, {"99.99.99.99.99", 0},  // too big
        {"007", 7},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(VersionInZahl(f.text), f.zahl) << f.text;
}

TEST(ZahlenTexte, NumbersOutOfConverterOutput)
{
    EXPECT_EQ(ZahlAmEnde("frames=1234"), 1234);
    EXPECT_EQ(ZahlAmEnde("Tag: 42\r\n"), 42);
    // The last run of digits counts, even when other characters follow it.
    EXPECT_EQ(ZahlAmEnde("a1b22c"), 22);
    EXPECT_EQ(ZahlAmEnde("nichts"), 0);
    EXPECT_EQ(ZahlAmEnde(""), 0);

    struct Fall { const char* text; const char* key; double zahl; };
    // The number has to follow the key directly: a blank after "Size=" gives -1, as does a missing
    // key, one in other letter case, or no digits at all.
    const Fall faelle[] = {
        {"frames=1234 fps=25", "fps=", 25},       {"frames=1234 fps=25", "Size=", -1},
        {"frames=1234 fps=25", "frames=", 1234},  {"fps=29.97", "fps=", 29.97},
        {"fps=29.970123", "fps=", 29.97},         {"fps=25.", "fps=", 25},
        {"Size= 1234kB", "Size=", -1},            {"ErrorCode=1003", "ErrorCode=", 1003},
        {"Frames=12", "frames=", -1},             {"x=", "x=", -1},
    };
    for (const auto& f : faelle)
        EXPECT_DOUBLE_EQ(ZahlNachText(f.text, f.key), f.zahl) << f.text << " / " << f.key;

    EXPECT_DOUBLE_EQ(TextInGleitzahl("29.97").value(), 29.97);
    EXPECT_DOUBLE_EQ(TextInGleitzahl("29.5").value(), 29.5);
    EXPECT_DOUBLE_EQ(TextInGleitzahl("12").value(), 12);
    EXPECT_FALSE(TextInGleitzahl("").has_value());
    // Here a digit is required before the point, and a second point is refused.
    EXPECT_FALSE(TextInGleitzahl(".5").has_value());
    EXPECT_FALSE(TextInGleitzahl("1.2.3").has_value());
}

TEST(ZahlenTexte, AudioFramesOfADuration)
{
    EXPECT_EQ(DauerInAudioFrames("00:00:01.000").value(), 41);  // 1000 / 24
    // One frame lasts 24 ms and a started frame is dropped: 3723456 / 24 is exactly 155144, while
    // 23 ms give 0.
    EXPECT_EQ(DauerInAudioFrames("01:02:03.456").value(), (3723000 + 456) / 24);
    EXPECT_EQ(DauerInAudioFrames("00:00:00.023").value(), 0);
    for (const char* schlecht : {"", "1:02:03.456", "00-00-01.000", "aa:00:01.000", "00:00:01"})
        EXPECT_FALSE(DauerInAudioFrames(schlecht).has_value()) << schlecht;
}

TEST(ZahlenTexte, HexadecimalTexts)
{
    // The result -1 stands for text that is no number or is too long, but also for FFFFFFFF, whose
    // 32 bits are all set.
    struct Fall { const char* text; std::int32_t wert; };
    for (const auto& f : {Fall{"FF", 255}, Fall{"ff", 255}, Fall{"1F90", 8080}, Fall{"0", 0},
                          Fall{"FFFFFFFF", -1}, Fall{"", -1}, Fall{"G1", -1}, Fall{"123456789", -1}})
        EXPECT_EQ(HexInInt(f.text), f.wert) << f.text;

    // The length is given because the text starts with a zero byte, which would otherwise end it.
    // The literal is split before "A" because A is a hexadecimal digit too.
    EXPECT_EQ(StringInHex(std::string("\x00\x0f\xff" "A", 4)), "000FFF41");
    EXPECT_EQ(StringInHex(""), "");

    EXPECT_EQ(HexZiffernInZahl("FF"), 255);
    EXPECT_EQ(HexZiffernInZahl("80"), 128);
    EXPECT_EQ(HexZiffernInZahl("zz"), 0);
    // A character that is no hexadecimal digit counts as 0 in its place: 1 * 16 + 0 = 16.
    EXPECT_EQ(HexZiffernInZahl("1z"), 16);
    EXPECT_EQ(HexZiffernInZahl("123456789"), 0);
}

TEST(ZahlenTexte, NamesMixingFormulasAndExtensions)
{
    EXPECT_TRUE(NurNamensZeichen("Sender_1.ztw"));
    EXPECT_TRUE(NurNamensZeichen("a-b"));
    for (const char* nein : {"", "mit Blank", "Gerät", "a/b", "x;y"})
        EXPECT_FALSE(NurNamensZeichen(nein)) << nein;

    EXPECT_EQ(MischformelPruefen("1+2+3"), 0);
    EXPECT_EQ(MischformelPruefen(""), 0);
    // Each number counts as its digits plus four, so 6 + 4 = 10. One more digit makes 41 and gives
    // 2.
    EXPECT_EQ(MischformelPruefen("123456+123456+123456+123456"), 0);   // 4 x 10 = 40 characters
    EXPECT_EQ(MischformelPruefen("123456+123456+123456+1234567"), 2);  // 41
    // The length of the whole text is judged first: 256 characters give 1, while 255 pass that
    // test and fail the next one with 2.
    EXPECT_EQ(MischformelPruefen(std::string(256, '1')), 1);
    EXPECT_EQ(MischformelPruefen(std::string(255, '1')), 2);

    for (const char* ja : {".jpg", ".JPEG", ".Png", ".tiff", ".pcx"})
        EXPECT_TRUE(IstGrafikEndung(ja)) << ja;
    for (const char* nein : {"jpg", ".mpg", "", ".jpgx"})
        EXPECT_FALSE(IstGrafikEndung(nein)) << nein;
}

TEST(ZahlenTexte, EpgTextCleaning)
{
    EXPECT_EQ(TextZeichenErsetzen("Zeile 1\nZeile \"2\"\tEnde"), "Zeile 1ŠZeile Ÿ2Ÿ Ende");
    // Each character without a replacement becomes one blank, however many UTF-8 bytes it has. The
    // three blanks, the euro sign, the dash and the opening quote after the 5 therefore make six.
    EXPECT_EQ(TextZeichenErsetzen("Preis 5 € – „gut“"), "Preis 5      gut ");
    EXPECT_EQ(TextZeichenErsetzen("Grüße\r"), "Grüße ");
    // The line break becomes byte 8A, which is Š in Windows-1252 and Љ in Windows-1251.
    EXPECT_EQ(TextZeichenErsetzen("a\nb", kavro::platform::CodePage::Cp1251), "aЉb");
}

TEST(ZahlenTexte, TimeStamp)
{
    using namespace std::chrono;
    // The time is given as local time, so the expected text does not depend on the machine's time
    // zone.
    EXPECT_EQ(DatumZeitStempel(local_days{2026y / 3 / 4} + 5h + 6min + 7s), "20260304 050607");
}
