/*
 * Pins down the text helpers: HTML encoding, splitting and joining of lists, and the choice of a
 * readable font colour. The functions are called directly with literals and share no state, so the
 * tests can run in any order.
 */
#include <gtest/gtest.h>

#include "common/Textfunktionen.h"

namespace kavro::common {
namespace {

TEST(Textfunktionen, HtmlHinUndZurueck) {
  EXPECT_EQ(TextInHtml("Bäcker & Söhne <GmbH>"), "B&auml;cker &amp; S&ouml;hne &lt;GmbH&gt;");
  EXPECT_EQ(HtmlInText("B&auml;cker &amp; S&ouml;hne &lt;GmbH&gt;"), "Bäcker & Söhne <GmbH>");
  // Decoding makes a single pass: the "&" it produces is not read again as the start of "&auml;".
  EXPECT_EQ(HtmlInText("&amp;auml;"), "&auml;");
  EXPECT_EQ(TextInHtml("\"Ä Ö Ü ü ß'\""), "&quot;&Auml; &Ouml; &Uuml; &uuml; &szlig;'&quot;");
  EXPECT_EQ(HtmlInText("a&#146;b&#130;c&#167;&#176;"), "a´b,c§°");
  for (const char* text : {"O'Brien & Co", "&amp;", "x<y>z\"", "Grüße"}) {
    EXPECT_EQ(HtmlInText(TextInHtml(text)), text);
  }
}

TEST(Textfunktionen, Umlaute) { EXPECT_EQ(UmlauteErsetzen("ÄÖÜäöüß x"), "AEOEUEaeoeuess x"); }

TEST(Textfunktionen, TextInArrayTabelle) {
  using V = std::vector<std::string>;
  // anzahl limits the number of parts, the last one keeping the rest unsplit; 0 means no limit and
  // a negative value gives nothing. A trailing separator adds no empty part.
  struct Fall {
    const char *trenner, *text;
    int anzahl;
    V teile;
  };
  const Fall faelle[] = {
      {";", "a;b;;c;", 0, V{"a", "b", "", "c"}},
      {";", "a;b;;c;", 2, V{"a", "b;;c;"}},
      {";", "", 0, V{}},
      {"", "a;b", 0, V{"a;b"}},
      {"::", "1::2::3", 0, V{"1", "2", "3"}},
      {";", "a;b", -1, V{}},
      {";", ";a", 0, V{"", "a"}},
  };
  for (const Fall& f : faelle) EXPECT_EQ(TextInArray(f.trenner, f.text, f.anzahl), f.teile) << f.text;
}

TEST(Textfunktionen, ZahlenFelder) {
  auto werte = TextInIntArray(",", "1,-2,3");
  ASSERT_TRUE(werte.ok());
  EXPECT_EQ(werte.value(), (std::vector<std::int32_t>{1, -2, 3}));
  EXPECT_FALSE(TextInIntArray(",", "1,x,3").ok());
  std::int32_t feld[4] = {9, 9, 9, 9};
  // Filling stops at the first part that is not a number, so the remaining elements keep their 9.
  TextInIntArrayFest(",", "1,2,x,4", feld, 3);
  EXPECT_EQ(feld[0], 1);
  EXPECT_EQ(feld[1], 2);
  EXPECT_EQ(feld[2], 9);
  EXPECT_EQ(feld[3], 9);
  EXPECT_EQ(IntArrayInText(";", {1, -2, 3}), "1;-2;3");
  EXPECT_EQ(KardinalArrayInText(";", {4294967295u, 0}), "4294967295;0");
}

TEST(Textfunktionen, TextTeilen) {
  using V = std::vector<std::string>;
  EXPECT_EQ(TextTeilen(',', "a,b c,\"d e\",f"), (V{"a", "b", "c", "d e", "f"}));
  EXPECT_EQ(TextTeilen(';', "x;;y"), (V{"x", "", "y"}));
  // Inside quotes a doubled quote stands for one.
  EXPECT_EQ(TextTeilen(';', "\"a\"\"b\""), (V{"a\"b"}));
}

TEST(Textfunktionen, SchriftFarbe) {
  // Red is the lowest byte, so 0x00FFFF is red plus green.
  EXPECT_EQ(SchriftFarbeFuerHintergrund(0x00FFFF), 0u);        // yellow
  EXPECT_EQ(SchriftFarbeFuerHintergrund(0x800000), 0xFFFFFFu); // navy
  EXPECT_EQ(SchriftFarbeFuerHintergrund(0xFFFFFF), 0u);
  EXPECT_EQ(SchriftFarbeFuerHintergrund(0x000000), 0xFFFFFFu);
}

}  // namespace
}  // namespace kavro::common
