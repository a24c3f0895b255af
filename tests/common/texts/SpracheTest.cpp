#include "common/texts/Sprache.h"
#include "common/texts/TextUebersetzt.h"
#include "common/texts/TextTabelle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <stdexcept>
#include <vector>

using namespace kavro::texts;

namespace {

const TextTabelle& tabelle()
{
    return TextTabelle::eingebaut();
}

// A number that the plan table holds in both languages.
constexpr int kNr = 1024;

class SpracheTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SprachOffsetSetzen(kOffsetDeutsch);
        SprachFallbackSetzen(nullptr);
    }
};

TEST_F(SpracheTest, LooksUpBothLanguagesByOffset)
{
    EXPECT_EQ(SprachOffset(), kOffsetDeutsch);
    EXPECT_EQ(GetTextSprache(kNr), tabelle().text(TextSatz::Plan, kNr, TextSprache::Deutsch));
    EXPECT_EQ(GetTextSprache(1639), "Kein Master angegeben");
    SprachOffsetSetzen(kOffsetEnglisch);
    EXPECT_EQ(GetTextSprache(1639), tabelle().text(TextSatz::Plan, 1639, TextSprache::Englisch));
    EXPECT_FALSE(GetTextSprache(1639).empty());
    EXPECT_NE(GetTextSprache(1639), "Kein Master angegeben");
    // The English entry itself is entry N + 10000.
    EXPECT_EQ(GetTextSprache(11639, kOffsetDeutsch), GetTextSprache(1639, kOffsetEnglisch));
}

TEST_F(SpracheTest, NegativeOffsetCountsDownward)
{
    // Entry offset - N: a positive number lands below 0 and has no text, a
    // negative one counts down from the offset.
    EXPECT_EQ(GetTextSprache(1639, -10), "");
    EXPECT_EQ(GetTextSprache(-1649, -10), GetTextSprache(1639, kOffsetDeutsch));
    EXPECT_EQ(GetTextSprache(-11649, -10), GetTextSprache(1639, kOffsetEnglisch));
}

TEST_F(SpracheTest, MissingNumberAsksTheFallbackPerLanguage)
{
    std::vector<std::pair<int, std::string>> gefragt;
    SprachFallbackSetzen([&](int nr, std::string_view feld) {
        gefragt.emplace_back(nr, std::string(feld));
        return std::string(feld) + "-" + std::to_string(nr);
    });
    ASSERT_EQ(tabelle().eintrag(TextSatz::Plan, 9999), nullptr);
    EXPECT_EQ(GetTextSprache(9999), "Deutsch-9999");
    SprachOffsetSetzen(kOffsetEnglisch);
    EXPECT_EQ(GetTextSprache(9999), "Englisch-9999");
    // Another offset has no fallback column.
    EXPECT_EQ(GetTextSprache(9999, 20000), "");
    // A number in the table does not ask.
    EXPECT_FALSE(GetTextSprache(kNr).empty());
    EXPECT_EQ(gefragt.size(), 2u);
}

TEST_F(SpracheTest, NumberOnlyInAnotherTableIsEmptyForThePlan)
{
    // 3114 is a hint of the installer: its table has it, the plan's not.
    ASSERT_NE(tabelle().eintrag(TextSatz::Installer, 3114), nullptr);
    ASSERT_EQ(tabelle().eintrag(TextSatz::Plan, 3114), nullptr);
    EXPECT_EQ(GetTextSprache(3114), "");
    EXPECT_EQ(GetTextSprache(3114, kOffsetEnglisch), "");
}

TEST_F(SpracheTest, ThrowingFallbackCountsAsEmpty)
{
    SprachFallbackSetzen([](int, std::string_view) -> std::string { throw std::runtime_error("dataset closed"); });
    EXPECT_EQ(GetTextSprache(9999), "");
}

TEST(Locale, FromWindowsLocaleIds)
{
    const std::pair<int, const char*> faelle[] = {
        {1031, "de_DE"}, {1033, "en_US"}, {1034, "es_ES"}, {3082, "es_ES"}, {1042, "ko_KO"},
        {1044, "nb_NO"}, {2068, "nn_NO"}, {4103, "de_LU"}, {3084, "fr_CA"}, {0, "C"}, {1041, "C"},
    };
    for (auto [lcid, name] : faelle)
        EXPECT_EQ(LocaleAusLcid(lcid), name) << lcid;
}

TEST(Locale, FromEnvironment)
{
    struct Fall
    {
        const char* lcAll;
        const char* lang;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"", "de_DE.UTF-8", "de_DE"},  {"", "en_GB", "en_GB"},       {"", "no_NO.UTF-8", "nb_NO"},
        {"fr_CA.UTF-8", "de_DE", "fr_CA"}, {"", "C", "C"},            {"", "POSIX", "C"},
        {"", "", "C"},                 {"", "deu_DE", "C"},          {"", "de_DE@euro", "de_DE"},
    };
    for (const Fall& f : faelle) {
        setenv("LC_ALL", f.lcAll, 1);
        unsetenv("LC_MESSAGES");
        setenv("LANG", f.lang, 1);
        EXPECT_EQ(LocaleErmitteln(), f.erwartet) << f.lcAll << " / " << f.lang;
    }
    unsetenv("LC_ALL");
    unsetenv("LANG");
}

TEST(Locale, LanguageChoiceFromSetting)
{
    struct Fall
    {
        const char* einstellung;
        const char* locale;
        std::optional<int> offset;
    };
    const Fall faelle[] = {
        {"Deutsch", "en_US", kOffsetDeutsch}, {"Englisch", "de_DE", kOffsetEnglisch},
        {"", "de_DE", kOffsetDeutsch},        {"", "de_AT", kOffsetDeutsch},
        {"", "en_US", kOffsetEnglisch},       {"", "C", kOffsetEnglisch},
        {"", "DE_de", kOffsetDeutsch},        {"Französisch", "de_DE", std::nullopt},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(SprachOffsetAusEinstellung(f.einstellung, f.locale), f.offset) << f.einstellung << " " << f.locale;
}

// A text kept as a string goes over to the other language by the number
// it is the text of; anything that is not a whole text of the table does not.
TEST(TextUebersetzt, AWholeTextOfTheTableGoesOverToTheOtherLanguage)
{
    struct Fall
    {
        std::string text;
        int von;
        int nach;
        std::optional<std::string> ergebnis;
    };
    const Fall faelle[] = {
        {"Change in the autostart: the schedule must be made again", kOffsetEnglisch, kOffsetDeutsch,
         "Änderung im Autostart: der Sendeplan muss neu erstellt werden"},
        {"Änderung im Autostart: der Sendeplan muss neu erstellt werden", kOffsetDeutsch, kOffsetEnglisch,
         "Change in the autostart: the schedule must be made again"},
        {"Jetzt:", kOffsetDeutsch, kOffsetEnglisch, "Now:"},
        // In the language it is not in, a name of the operator, a part of a text, nothing.
        {"Jetzt:", kOffsetEnglisch, kOffsetDeutsch, std::nullopt},
        {"ttB.ztw", kOffsetDeutsch, kOffsetEnglisch, std::nullopt},
        {"Change in the autostart", kOffsetEnglisch, kOffsetDeutsch, std::nullopt},
        {"", kOffsetDeutsch, kOffsetEnglisch, std::nullopt},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TextUebersetzt(f.text, f.von, f.nach), f.ergebnis) << f.text;
}

}  // namespace
