/*
 * Checks how the text table is read from its tab-separated form and whether the table built into
 * the program is complete. Small tables written in the tests go through the same reader type as
 * the built-in one, first single fields with their escapes, then whole lines with set letters,
 * number, German and English. Lines that cannot be read are expected in a list of errors while the
 * good lines around them still count. The last two tests walk the built-in table itself, so a
 * mistake in the text data fails here with its line or number.
 */
#include "common/texts/TextTabelle.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kavro::texts;

namespace {

// For a field that must be refused, `text` is not compared: what the reader leaves in the output
// then is not part of the contract.
struct FeldFall
{
    const char* roh;
    bool ok;
    const char* text;
};

TEST(TextTabelle, FieldEscapes)
{
    // The doubled backslashes are C++ escapes: "a\\nb" is the four characters a, \, n, b as they
    // stand in the table file, and reading makes a real line break of the middle two.
    const FeldFall faelle[] = {
        {"plain", true, "plain"},
        {"a\\nb", true, "a\nb"},
        {"tab\\there", true, "tab\there"},
        {"back\\\\slash", true, "back\\slash"},
        {"Ä\\nÖ", true, "Ä\nÖ"},
        {"bad\\x", false, ""},
        {"trailing\\", false, ""},
    };
    for (const FeldFall& f : faelle) {
        std::string text;
        EXPECT_EQ(tabellenFeldLesen(f.roh, text), f.ok) << f.roh;
        if (f.ok) {
            EXPECT_EQ(text, f.text) << f.roh;
        }
    }
}

TEST(TextTabelle, ReadsSetsAndLanguages)
{
    // Comment and empty lines are no errors, and a line may end in \r\n without the \r reaching
    // the English text. Several set letters put one entry into each named set: "PE" fills plan and
    // editor, "EI" editor and installer.
    auto t = TextTabelle::lesen("# comment\n"
                                "\n"
                                "P\t10\tZehn\tTen\n"
                                "E\t10\tZehn (Editor)\tTen (editor)\r\n"
                                "PE\t20\tZwanzig\t\n"
                                "P\t30\tZeile 1\\nZeile 2\tLine 1\\nLine 2\n"
                                "EI\t40\tVierzig\tForty\n"
                                "I\t10\tZehn (Installation)\tTen (setup)\n");
    EXPECT_TRUE(t.fehler().empty());
    EXPECT_EQ(t.text(TextSatz::Plan, 10, TextSprache::Deutsch), "Zehn");
    EXPECT_EQ(t.text(TextSatz::Plan, 10, TextSprache::Englisch), "Ten");
    EXPECT_EQ(t.text(TextSatz::Editor, 10, TextSprache::Englisch), "Ten (editor)");
    EXPECT_EQ(t.text(TextSatz::Plan, 20, TextSprache::Deutsch), "Zwanzig");
    // An empty English field is accepted, and both sets of "PE" receive the entry.
    EXPECT_EQ(t.text(TextSatz::Editor, 20, TextSprache::Deutsch), "Zwanzig");
    EXPECT_EQ(t.text(TextSatz::Editor, 20, TextSprache::Englisch), "");
    EXPECT_EQ(t.text(TextSatz::Plan, 30, TextSprache::Englisch), "Line 1\nLine 2");
    EXPECT_EQ(t.text(TextSatz::Editor, 30, TextSprache::Deutsch), "");
    // Number 30 was given for the plan only, and a lookup does not fall back to another set.
    EXPECT_EQ(t.eintrag(TextSatz::Editor, 30), nullptr);
    EXPECT_EQ(t.nummern(TextSatz::Plan), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(t.nummern(TextSatz::Editor), (std::vector<int>{10, 20, 40}));
    EXPECT_EQ(t.nummern(TextSatz::Installer), (std::vector<int>{10, 40}));
    EXPECT_EQ(t.text(TextSatz::Installer, 10, TextSprache::Deutsch), "Zehn (Installation)");
}

TEST(TextTabelle, BadLinesAreListedAndSkipped)
{
    auto t = TextTabelle::lesen("P\t1\tEins\tOne\n"
                                "P\t2\tnur drei Felder\n"
                                "P\tzwei\tZwei\tTwo\n"
                                "P\t10000\tzu gross\ttoo big\n"
                                "X\t3\tDrei\tThree\n"
                                "P\t4\tVier\\q\tFour\n"
                                "PE\t1\tnochmal\tagain\n"
                                "P\t5\tFünf\tFive\n"
                                "PP\t6\tSechs\tSix\n"
                                "\t7\tSieben\tSeven\n");
    ASSERT_EQ(t.fehler().size(), 8u);
    std::vector<int> zeilen;
    for (const auto& f : t.fehler())
        zeilen.push_back(f.zeile);
    EXPECT_EQ(zeilen, (std::vector<int>{2, 3, 4, 5, 6, 7, 9, 10}));
    EXPECT_EQ(t.nummern(TextSatz::Plan), (std::vector<int>{1, 5}));
    EXPECT_EQ(t.text(TextSatz::Plan, 1, TextSprache::Deutsch), "Eins");
    EXPECT_TRUE(t.nummern(TextSatz::Editor).empty());
}

TEST(TextTabelle, BuiltInTableIsWellFormed)
{
    const TextTabelle& t = TextTabelle::eingebaut();
    for (const auto& f : t.fehler())
        ADD_FAILURE() << "Texte.tsv line " << f.zeile << ": " << f.grund;
    // Lower bounds only: texts may be added freely, but a table that was cut short or not built in
    // fails.
    EXPECT_GT(t.nummern(TextSatz::Plan).size(), 1000u);
    EXPECT_GT(t.nummern(TextSatz::Editor).size(), 100u);
    EXPECT_GT(t.nummern(TextSatz::Installer).size(), 50u);
    EXPECT_EQ(t.text(TextSatz::Plan, 1024, TextSprache::Deutsch), "Kavro");
}

TEST(TextTabelle, EveryTextHasBothLanguages)
{
    // The installer's archive messages 23 and 33-36 continue lines whose
    // English wording already ends, and the planning program's status word
    // 1430 and the page editor's template label 1333 are empty in English:
    // they have no English text on purpose.
    const std::vector<int> ohneEnglisch = {23, 33, 34, 35, 36};
    const TextTabelle& t = TextTabelle::eingebaut();
    for (TextSatz satz : {TextSatz::Plan, TextSatz::Editor, TextSatz::Installer}) {
        for (int nr : t.nummern(satz)) {
            const TextEintrag* e = t.eintrag(satz, nr);
            EXPECT_FALSE(e->deutsch.empty()) << "set " << static_cast<int>(satz) << " number " << nr;
            bool ausnahme = (satz == TextSatz::Installer &&
                             std::find(ohneEnglisch.begin(), ohneEnglisch.end(), nr) != ohneEnglisch.end()) ||
                            (satz == TextSatz::Plan && nr == 1430) || (satz == TextSatz::Editor && nr == 1333);
            // Checked both ways: a missing English text fails, and so does an exempt number that
            // has gained one, which must then leave the exceptions.
            EXPECT_EQ(e->englisch.empty(), ausnahme) << "set " << static_cast<int>(satz) << " number " << nr;
        }
    }
}

}  // namespace
