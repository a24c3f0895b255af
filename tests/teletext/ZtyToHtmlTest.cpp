/*
 * Pins the HTML written for teletext cells, character by character, along with the small text
 * streams and the entity decoder. TZtyToHTML takes one cell at a time and carries state along the
 * row: the column, the tag still to be closed and the mosaic mode. A result therefore depends on
 * the cells before it, and most cases feed some first. The decoder test runs the other way, from
 * entities back to text.
 */
#include "teletext/ZtyToHtml.h"

#include <gtest/gtest.h>

#include <vector>

#include "teletext/HtmlEntitaeten.h"

namespace kavro::teletext {
namespace {

// The text of cell c after the cells `vorher` of the same row (the first
// cell of a row gets the row-start tag, so cases that are not about the row
// start put a cell before theirs).
std::string zelle(std::vector<std::uint8_t> vorher, std::uint8_t c, int national = htmlnational::Deutsch,
                  bool plain = false) {
  // A new converter for each call keeps cases independent. Both options are set before the first
  // cell because they shape what the earlier cells do to its state.
  TZtyToHTML z;
  z.National = national;
  z.Plain = plain;
  // The output of the earlier cells is dropped; only the state they leave behind matters.
  for (std::uint8_t v : vorher) (void)z.ConvertCell(v);
  return z.ConvertCell(c);
}

struct Fall {
  const char* was;
  // Cells fed first. They decide whether a colour tag or the black row-start tag is open and
  // whether mosaic is on.
  std::vector<std::uint8_t> vorher;
  std::uint8_t c;
  const char* erwartet;
  bool plain = false;
};

TEST(ZtyToHtml, ConvertCellCases) {
  // As first cell this opens an ordinary colour tag, which the next colour closes with a bare
  // "</font>". After 'x' the black row-start tag is open instead, and closing it adds a blank:
  // "</font> ".
  const std::uint8_t weiss = 7;
  const std::uint8_t mosaikRot = 0x11;
  // In the mosaic cases 'Q' (0x51), '@' and '[' stay text, while '7' (0x37) and 'q' (0x71) turn
  // into blanks. A colour code or 31 switches back, which the 'q' cases with two earlier cells
  // show.
  const Fall faelle[] = {
      {"black", {weiss}, 0, "</font><font color=#000000> "},
      {"red", {weiss}, 1, "</font><font color=#FF0000> "},
      {"green", {weiss}, 2, "</font><font color=#00FF00> "},
      {"yellow", {weiss}, 3, "</font><font color=#FFFF00> "},
      {"blue", {weiss}, 4, "</font><font color=#0000FF> "},
      {"magenta", {weiss}, 5, "</font><font color=#FF00FF> "},
      {"cyan", {weiss}, 6, "</font><font color=#00FFFF> "},
      {"white", {weiss}, 7, "</font><font color=#FFFFFF> "},
      {"31 acts as white", {weiss}, 31, "</font><font color=#FFFFFF> "},
      {"row start tag is closed with its blank", {'x'}, 1, "</font> <font color=#FF0000> "},
      {"double height", {'x'}, 13, "<b>"},
      {"normal size", {'x'}, 12, "<b>"},
      {"double height in mosaic", {mosaikRot}, 13, " "},
      {"mosaic code", {'x'}, 0x12, " "},
      {"mosaic keeps capitals", {mosaikRot}, 'Q', "Q"},
      {"mosaic keeps 0x40", {mosaikRot}, '@', "&#167;"},
      {"mosaic keeps 0x5B", {mosaikRot}, '[', "&Auml;"},
      {"mosaic keeps 0x5F", {mosaikRot}, '_', " "},
      {"mosaic hides small letters", {mosaikRot}, 'q', " "},
      {"mosaic hides digits", {mosaikRot}, '7', " "},
      {"mosaic hides 0x23", {mosaikRot}, '#', " "},
      {"mosaic hides punctuation", {mosaikRot}, '&', " "},
      {"colour code ends mosaic", {mosaikRot, 2}, 'q', "q"},
      {"31 ends mosaic", {mosaikRot, 31}, 'q', "q"},
      {"letter", {'x'}, 'a', "a"},
      {"digit", {'x'}, '0', "0"},
      {"quote", {'x'}, '"', "&quot;"},
      {"ampersand", {'x'}, '&', "&amp;"},
      {"apostrophe", {'x'}, '\'', "&#146;"},
      {"comma", {'x'}, ',', "&#130;"},
      {"less", {'x'}, '<', "&lt;"},
      {"greater", {'x'}, '>', "&gt;"},
      {"punctuation", {'x'}, '!', "!"},
      {"percent", {'x'}, '%', "%"},
      {"slash", {'x'}, '/', "/"},
      {"question", {'x'}, '?', "?"},
      {"equals", {'x'}, '=', "="},
      {"plain colour code", {'x'}, 3, " ", true},
      {"plain 31", {'x'}, 31, " ", true},
      {"plain double height", {'x'}, 13, "<b>", true},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(zelle(f.vorher, f.c, htmlnational::Deutsch, f.plain), f.erwartet) << f.was;
  }
  // Every other code, the blank, 127 and the cells from 128 up are blanks.
  for (int c : {8, 9, 10, 11, 14, 15, 24, 25, 26, 27, 28, 29, 30, 0x20, 0x7F, 0x80, 0xA0, 192, 193, 194, 195, 255}) {
    EXPECT_EQ(zelle({'x'}, static_cast<std::uint8_t>(c)), " ") << "code " << c;
  }
}

TEST(ZtyToHtml, NationalPositionsOfEveryLanguage) {
  // The codes whose character depends on the language, in the order of the table rows below.
  const char positionen[13] = {'#', '$', '@', '[', '\\', ']', '^', '_', '`', '{', '|', '}', '~'};
  // English, German, Swedish, Italian, French, Spanish.
  const char* const tabelle[13][6] = {
      {"&#163;", "#", "#", "&#163;", "&eacute;", "&ccedil;"},
      {"$", "$", "&#164;", "$", "&iuml;", "$"},
      {"@", "&#167;", "&Eacute;", "&eacute;", "&agrave;", "i"},
      {"&#171;", "&Auml;", "&Auml;", "&#176;", "&euml;", "&aacute;"},
      {"&#189;", "&Ouml;", "&Ouml;", "&ccedil;", "&ecirc;", "&eacute;"},
      {"&#187;", "&Uuml;", "&Aring;", "&#187;", "&ugrave;", "&iacute;"},
      {" ", "^", "&Uuml;", " ", "&icirc;", "&oacute;"},
      {"#", " ", " ", "#", "#", "&uacute;"},
      {"&#150;", "&#176;", "&eacute;", "&ugrave;", "&egrave;", "&#191;"},
      {"&#188;", "&auml;", "&auml;", "&agrave;", "&acirc;", "&uuml;"},
      {" ", "&ouml;", "&ouml;", "&ograve;", "&ocirc;", "&ntilde;"},
      {"&#190;", "&uuml;", "&aring;", "&egrave;", "&ucirc;", "&egrave;"},
      {"&#247;", "&szlig;", "&uuml;", "&igrave;", "&ccedil;", "&agrave;"},
  };
  for (int g = 0; g < 13; ++g) {
    // The column number is passed directly as the option, so the columns must stay in the order of
    // the option values. Row 9, column 1 is '{' in German: "&auml;".
    for (int n = 0; n < 6; ++n) {
      EXPECT_EQ(zelle({'x'}, static_cast<std::uint8_t>(positionen[g]), n), tabelle[g][n])
          << "'" << positionen[g] << "' option " << n;
    }
  }
}

TEST(ZtyToHtml, NationalOptionFromPageLanguage) {
  // Page languages and converter options are numbered differently: language 0 is German, but
  // German is option 1 in the table above. Numbers without a language of their own, here 6 and
  // 255, fall back to English.
  const std::pair<int, int> faelle[] = {{0, htmlnational::Deutsch},  {1, htmlnational::Englisch},
                                        {2, htmlnational::Franzoesisch}, {3, htmlnational::Italienisch},
                                        {4, htmlnational::Spanisch}, {5, htmlnational::Schwedisch},
                                        {6, htmlnational::Englisch}, {255, htmlnational::Englisch}};
  for (auto [sprache, option] : faelle) EXPECT_EQ(HtmlNationalOption(static_cast<std::uint8_t>(sprache)), option);
  // A German page turns "{" into "&auml;", the same page as English into "&#188;".
  EXPECT_EQ(zelle({'x'}, '{', HtmlNationalOption(0)), "&auml;");
  EXPECT_EQ(zelle({'x'}, '{', HtmlNationalOption(1)), "&#188;");
}

// Feeds one full row, padding with blanks up to 40 cells and ignoring any beyond that. The count
// matters: the converter ends the row by itself at the 40th cell, so a shorter run would leave the
// tag open and shift the next row.
std::string zeile(TZtyToHTML& z, const std::vector<std::uint8_t>& zellen) {
  std::string aus;
  for (std::size_t i = 0; i < 40; ++i) aus += z.ConvertCell(i < zellen.size() ? zellen[i] : ' ');
  return aus;
}

TEST(ZtyToHtml, RowsOpenAndCloseTheirTags) {
  // One converter handles the rows in turn, so each check also depends on the row before having
  // ended properly.
  TZtyToHTML z;
  // Without colour codes: a black tag, 40 cells, the tag closed with a blank.
  EXPECT_EQ(zeile(z, {'H', 'a', 'l', 'l', 'o'}),
            "<font color=#000000>Hallo" + std::string(35, ' ') + "</font> \r\n");
  // After 40 cells the column is back at 0 and no closing tag is pending, so the next row starts
  // fresh.
  EXPECT_EQ(z.Spalte(), 0);
  EXPECT_TRUE(z.SchlussTag().empty());

  // Starting with red: no black tag before it.
  EXPECT_EQ(zeile(z, {1, 'R', 'o', 't'}), "<font color=#FF0000> Rot" + std::string(36, ' ') + "</font>\r\n");

  // Mosaic ends with the row.
  (void)zeile(z, {0x12, 0x7F});
  EXPECT_FALSE(z.Mosaik());
  // As first cell a mosaic code gets the black row-start tag and a blank, unlike colour code 1,
  // which opens its own red tag.
  EXPECT_EQ(z.ConvertCell(0x11), "<font color=#000000> ");
  EXPECT_TRUE(z.Mosaik());

  // Plain: no tags at all, code cells are blanks.
  TZtyToHTML p;
  p.Plain = true;
  // The six given cells become six characters and 34 blanks fill the row to 40, so columns stay
  // aligned without tags.
  EXPECT_EQ(zeile(p, {1, 'R', 'o', 't', 2, 'G'}), " Rot G" + std::string(34, ' ') + "\r\n");
}

TEST(StrStream, WritesTextAndLines) {
  TStrStream s;
  s.Write("<pre>");
  // Write adds no line end, so an empty WriteLine finishes the "<pre>" line instead of making an
  // empty one.
  s.WriteLine("");
  s.WriteLine("ab");
  EXPECT_EQ(s.Daten(), "<pre>\r\nab\r\n");
  s.Clear();
  EXPECT_EQ(s.Size(), 0u);
}

TEST(ParseStream, RemembersOnePosition) {
  TParseStream s("abc");
  EXPECT_EQ(s.Lesen(), 'a');
  // Remembers position 1, behind 'a'. Zurueck returns there even after a read at the end has given
  // -1.
  s.Merken();
  EXPECT_EQ(s.Lesen(), 'b');
  EXPECT_EQ(s.Lesen(), 'c');
  EXPECT_EQ(s.Lesen(), -1);
  s.Zurueck();
  EXPECT_EQ(s.Position(), 1u);
  // Skips 'b' without returning it: position 1 becomes 2, and the next read gives 'c'.
  s.Weiter();
  EXPECT_EQ(s.Position(), 2u);
  EXPECT_EQ(s.Lesen(), 'c');
  // Never beyond the end.
  s.Merken();
  s.Weiter();
  EXPECT_EQ(s.Position(), 3u);
  s.Weiter();
  EXPECT_EQ(s.Position(), 3u);
  // Goes back to the start, whatever position was remembered.
  s.VonVorn();
  EXPECT_EQ(s.Lesen(), 'a');
}

TEST(HtmlEntitaeten, DecodesWhatTheConverterWrites) {
  // The expected texts are UTF-8. The numbers 130, 146 and 150 must be read as Windows-1252
  // punctuation, the way the converter writes comma and apostrophe, because as Unicode numbers
  // they would be control characters. An entity without its semicolon, with a stray letter or with
  // the number 0 has to stay exactly as it was.
  const std::pair<const char*, const char*> faelle[] = {
      {"caf&eacute;", "café"},
      {"&Eacute;&Aring;&aring;&ntilde;&szlig;&auml;&Ouml;&uuml;", "ÉÅåñßäÖü"},
      {"&quot;&amp;&lt;&gt;", "\"&<>"},
      {"&#146;&#130;&#150;", "\u2019\u201A\u2013"},
      {"&#163;&#164;&#167;&#171;&#176;&#187;&#188;&#189;&#190;&#191;&#247;", "£¤§«°»¼½¾¿÷"},
      {"&nbsp;&yuml;&iexcl;&divide;&THORN;", "\u00A0ÿ¡÷Þ"},
      {"&#xE9;", "é"},
      // Each entity once: "&amp;eacute;" is the text "&eacute;".
      {"&amp;eacute;", "&eacute;"},
      // Unknown and broken entities stay.
      {"&bogus; & x &#; &#0; &#12a; &eacute", "&bogus; & x &#; &#0; &#12a; &eacute"},
      {"no entity", "no entity"},
  };
  for (auto [ein, aus] : faelle) EXPECT_EQ(HtmlEntitaetenDekodieren(ein), aus) << ein;
}

}  // namespace
}  // namespace kavro::teletext
