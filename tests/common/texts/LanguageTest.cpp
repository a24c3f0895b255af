/*
 * Checks how a text number becomes a text. The result depends on two global settings, the
 * program's text set and the interface language, and the built-in table serves as the reference.
 * Further tests read the language from an INI file and pick the help file that matches it. Files
 * are written to temporary folders that are removed at the end of the test.
 */
#include "common/texts/Language.h"
#include "common/texts/TextTabelle.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kavro::texts;

namespace {

// Text set and language are global. The tests start with the installer's set and rely on language
// 0, which TearDown restores together with the editor's set.
class LanguageTest : public ::testing::Test
{
protected:
    void SetUp() override { SprachSatzSetzen(TextSatz::Installer); }
    void TearDown() override
    {
        UiSpracheSetzen(0);
        SprachSatzSetzen(TextSatz::Editor);
    }
};

TEST_F(LanguageTest, LanguageSelectsTheEntry)
{
    const TextTabelle& t = TextTabelle::eingebaut();
    // 1114 is the installer's "start now" check box.
    std::string de = t.text(TextSatz::Installer, 1114, TextSprache::Deutsch);
    std::string en = t.text(TextSatz::Installer, 1114, TextSprache::Englisch);
    // If a text were empty or both were equal, the comparisons below could not tell the languages
    // apart.
    ASSERT_FALSE(de.empty());
    ASSERT_FALSE(en.empty());
    ASSERT_NE(de, en);
    EXPECT_EQ(GetLangText(1114), de);
    UiSpracheSetzen(1);
    EXPECT_EQ(GetLangText(1114), en);
    UiSpracheSetzen(2);  // the second English copy
    EXPECT_EQ(GetLangText(1114), en);
    // LoadResText takes the language from the number itself: 21114 is 2 * 10000 + 1114 and 11114
    // is 1 * 10000 + 1114. The plain 1114 gives German although language 2 is still set.
    EXPECT_EQ(LoadResText(21114), en);
    EXPECT_EQ(LoadResText(11114), en);
    EXPECT_EQ(LoadResText(1114), de);
    // A language passed as argument wins over the current one, which is still 2.
    EXPECT_EQ(GetLangText(1114, 0), de);
}

TEST_F(LanguageTest, EachProgramReadsItsOwnTable)
{
    // Text 10 is a page-file message in the editor and a progress line of the
    // installer.
    const TextTabelle& t = TextTabelle::eingebaut();
    ASSERT_NE(t.text(TextSatz::Editor, 10, TextSprache::Deutsch), t.text(TextSatz::Installer, 10, TextSprache::Deutsch));
    EXPECT_EQ(GetLangText(10), t.text(TextSatz::Installer, 10, TextSprache::Deutsch));
    SprachSatzSetzen(TextSatz::Editor);
    EXPECT_EQ(GetLangText(10), "Zu viele Tafeln in Datei !");
}

TEST_F(LanguageTest, MissingEnglishGivesEmpty)
{
    // The installer's text 23 has no English wording: the memo line stays empty.
    const TextTabelle& t = TextTabelle::eingebaut();
    // The entry itself exists, so the empty result below comes from the missing English wording
    // and not from an unknown number. There is no fallback to German.
    ASSERT_NE(t.eintrag(TextSatz::Installer, 23), nullptr);
    EXPECT_FALSE(GetLangText(23).empty());
    UiSpracheSetzen(1);
    EXPECT_EQ(GetLangText(23), "");
}

TEST_F(LanguageTest, MissingNumbersAreEmpty)
{
    EXPECT_EQ(GetLangText(9999), "");
    EXPECT_EQ(GetLangText(0), "");
    EXPECT_EQ(GetLangText(-5), "");
    EXPECT_EQ(LoadResText(0), "");
    // By the scheme of 10000 per language this would be text 1 of a language 3.
    EXPECT_EQ(LoadResText(30001), "");
    // 1639 is a text of the planning program only.
    EXPECT_EQ(GetLangText(1639), "");
}

TEST_F(LanguageTest, LanguageComesFromTheProgramIni)
{
    // The process id in the name keeps test runs at the same time out of each other's folder.
    auto ordner = std::filesystem::temp_directory_path() / ("kavro-ini-" + std::to_string(::getpid()));
    std::filesystem::create_directories(ordner);
    // Only the key Language in the section [Manager] counts. Without the key, or with it in
    // another section, the language is 0.
    const std::pair<const char*, int> faelle[] = {
        {"[Manager]\r\nLanguage=1\r\n", 1},
        {"[Manager]\r\nLanguage=0\r\n", 0},
        {"[Manager]\r\nVersion=612\r\n", 0},
        {"[Editor]\r\nLanguage=1\r\n", 0},
    };
    for (auto [inhalt, sprache] : faelle) {
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete before it is loaded.
        std::ofstream(ordner / "KavroW.INI", std::ios::binary | std::ios::trunc) << inhalt;
        // 5 is expected by none of the cases, so loading has to overwrite it even where the result
        // is 0.
        UiSpracheSetzen(5);
        UiSpracheLaden(ordner / "KavroW.INI");
        EXPECT_EQ(UiSprache(), sprache) << inhalt;
    }
    UiSpracheSetzen(5);
    // A file that does not exist also resets the language to 0 instead of keeping the 5.
    UiSpracheLaden(ordner / "fehlt.INI");
    EXPECT_EQ(UiSprache(), 0);
    std::filesystem::remove_all(ordner);
}

TEST_F(LanguageTest, HelpFileFollowsLanguageWhenPresent)
{
    EXPECT_EQ(HilfeDateiName(0), "KavroW.HLP");
    EXPECT_EQ(HilfeDateiName(1), "KavroWe.HLP");
    EXPECT_EQ(HilfeDateiName(2), "KavroWe.HLP");

    auto ordner = std::filesystem::temp_directory_path() / ("kavro-hilfe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(ordner);
    std::ofstream(ordner / "KavroW.HLP") << "help";
    HilfeDateiWaehlen(ordner);
    EXPECT_EQ(AnwendungsHilfeDatei(), ordner / "KavroW.HLP");
    // English help missing: the previous help file stays.
    UiSpracheSetzen(1);
    HilfeDateiWaehlen(ordner);
    EXPECT_EQ(AnwendungsHilfeDatei(), ordner / "KavroW.HLP");
    // Once the English file exists, the same call with the same language switches to it.
    std::ofstream(ordner / "KavroWe.HLP") << "help";
    HilfeDateiWaehlen(ordner);
    EXPECT_EQ(AnwendungsHilfeDatei(), ordner / "KavroWe.HLP");
    std::filesystem::remove_all(ordner);
}

}  // namespace
