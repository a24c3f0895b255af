/*
 * Checks the conversion between UTF-8 and five single-byte code pages, and the case folding of
 * their letters. Known pairs pin the tables, then a round trip over all 256 byte values covers the
 * rest. Decoding replaces what it cannot read with U+FFFD, while encoding returns an error, so the
 * tests treat the two directions differently.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

using namespace kavro::platform;

namespace {

const CodePage kAllPages[] = {CodePage::Cp1252, CodePage::Cp1250, CodePage::Cp1251, CodePage::Cp850,
                              CodePage::Cp437};

}  // namespace

TEST(TextCodec, KnownBytesDecodeToTheirCharacters)
{
    // The page decides the meaning of a byte: 0x84 is „ in Windows-1252 but ä in code page 437.
    struct Case { CodePage page; unsigned char byte; const char* utf8; };
    const Case cases[] = {
        {CodePage::Cp1252, 0x80, "€"}, {CodePage::Cp1252, 0xE4, "ä"}, {CodePage::Cp1252, 0xDF, "ß"},
        {CodePage::Cp1252, 0x8A, "Š"}, {CodePage::Cp1252, 0x9F, "Ÿ"}, {CodePage::Cp1252, 0x84, "„"},
        {CodePage::Cp1250, 0xB3, "ł"}, {CodePage::Cp1250, 0x8C, "Ś"}, {CodePage::Cp1250, 0xE8, "č"},
        {CodePage::Cp1251, 0xC0, "А"}, {CodePage::Cp1251, 0xFF, "я"}, {CodePage::Cp1251, 0xA8, "Ё"},
        {CodePage::Cp850, 0x81, "ü"},  {CodePage::Cp850, 0xE1, "ß"},  {CodePage::Cp850, 0xD5, "ı"},
        {CodePage::Cp437, 0x84, "ä"},  {CodePage::Cp437, 0xC4, "─"},  {CodePage::Cp437, 0xE1, "ß"},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(decodeToUtf8(byte, c.page), c.utf8) << codePageName(c.page) << " " << int(c.byte);
        auto back = encodeFromUtf8(c.utf8, c.page);
        ASSERT_TRUE(back.ok()) << back.error().text;
        EXPECT_EQ(back.value(), byte);
    }
}

TEST(TextCodec, EveryDefinedByteRoundTrips)
{
    for (CodePage page : kAllPages) {
        for (int b = 0; b < 256; ++b) {
            // The count of 1 keeps byte 0 as a one-character string; built from a C string it
            // would be empty.
            const std::string byte(1, static_cast<char>(b));
            const std::string utf8 = decodeToUtf8(byte, page);
            // An undefined byte decodes to U+FFFD, which has no way back, so it is left out of the
            // round trip.
            if (codePointOf(static_cast<unsigned char>(b), page) == 0xFFFD) {
                EXPECT_EQ(utf8, "\xEF\xBF\xBD") << codePageName(page) << " " << b;
                continue;
            }
            auto back = encodeFromUtf8(utf8, page);
            ASSERT_TRUE(back.ok()) << codePageName(page) << " " << b;
            EXPECT_EQ(back.value(), byte) << codePageName(page) << " " << b;
        }
    }
}

// The literals are split after \x81 because a hex escape takes every hex digit that follows, and b
// is one.
TEST(TextCodec, UndefinedBytesBecomeReplacementCharacters)
{
    // 0x81, 0x8D, 0x8F, 0x90, 0x9D are not defined in Windows-1252; 0x98 not in 1251.
    EXPECT_EQ(decodeToUtf8("a\x81" "b\x9D", CodePage::Cp1252), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(decodeToUtf8("\x98", CodePage::Cp1251), "\xEF\xBF\xBD");
    // The replacement character itself cannot be written back.
    EXPECT_FALSE(encodeFromUtf8("\xEF\xBF\xBD", CodePage::Cp1252).ok());
}

TEST(TextCodec, UnmappableCharacterIsAClearError)
{
    // mustName is the first character the page lacks: Łódź also has ź outside Windows-1252, but Ł
    // comes first and is the one reported.
    struct Case { const char* text; CodePage page; const char* mustName; };
    const Case cases[] = {
        {"Łódź", CodePage::Cp1252, "U+0141"},
        {"Привет", CodePage::Cp1252, "U+041F"},
        {"€uro", CodePage::Cp850, "U+20AC"},
        {"ä", CodePage::Cp1251, "U+00E4"},
        {"日本", CodePage::Cp1250, "U+65E5"},
        {"smile 😀", CodePage::Cp1252, "U+1F600"},
    };
    for (const auto& c : cases) {
        auto r = encodeFromUtf8(c.text, c.page);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error().code, kErrUnmappable);
        EXPECT_NE(r.error().text.find(c.mustName), std::string::npos) << r.error().text;
        EXPECT_NE(r.error().text.find(codePageName(c.page)), std::string::npos) << r.error().text;
    }
    EXPECT_EQ(encodeFromUtf8("Łódź", CodePage::Cp1252).error().text,
              "The character 'Ł' (U+0141) cannot be written in Windows-1252.");
}

TEST(TextCodec, MalformedUtf8IsRefusedOnEncodeAndReplacedOnDecode)
{
    // In order: a lead byte without its continuation, an overlong form of '/', an encoded
    // surrogate (U+D800), a five-byte form, and a continuation byte without a lead.
    const char* bad[] = {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80", "a\x80" "b"};
    for (const char* text : bad) {
        auto r = encodeFromUtf8(text, CodePage::Cp1252);
        EXPECT_FALSE(r.ok()) << text;
        EXPECT_NE(r.error().text.find("malformed"), std::string::npos);
    }
    EXPECT_EQ(decodeUtf8("a\xC3"), U"a\uFFFD");
    EXPECT_EQ(decodeUtf8("\xC3\xA4\xE2\x82\xAC"), U"ä€");
    EXPECT_EQ(encodeUtf8(U"ä€😀"), "ä€😀");
}

TEST(TextCodec, CaseFoldingCoversTheCodePageLetters)
{
    // Folding maps one character to one: ß stays ß and ä is not taken for ae, so Geraet and Gerät
    // differ.
    struct Case { const char* a; const char* b; bool equal; };
    const Case cases[] = {
        {"ArchivGeändert", "ARCHIVGEÄNDERT", true},
        {"Straße", "STRAßE", true},
        {"ŠŒŽŸ", "šœžÿ", true},
        {"ŁĄĘŃ", "łąęń", true},
        {"ĹĽŹ", "ĺľź", true},
        {"ПРИВЕТ Ёж Ґ", "привет ёж ґ", true},
        {"ΑΒΓΆ", "αβγά", true},
        {"Geraet", "Gerät", false},
        {"a", "b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(equalsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    // × (U+00D7) lies among the capitals À to Þ, where adding 0x20 gives the small letter; the
    // same step would turn it into ÷ (U+00F7).
    EXPECT_EQ(foldCase(U'×'), U'×');
    EXPECT_EQ(foldCaseUtf8("ÄÖÜ"), "äöü");
}
