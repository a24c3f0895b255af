// The colour-depth check of the environment step, given a depth: the warning
// page, whether the window can be drawn, and the page as the terminal shows it.
#include "apps/Install/Farbtiefe.h"

#include "apps/Install/SchrittMaschine.h"
#include "common/texts/Language.h"

#include <gtest/gtest.h>

using namespace kavro::install;

namespace {

TEST(FarbtiefePruefen, PageAndWindowByDepth)
{
    struct Fall
    {
        int tiefe;
        std::optional<int> seite;
        bool fenster;
    };
    const Fall faelle[] = {{1, kSeite16Farben, false},  {4, kSeite16Farben, false}, {7, kSeite16Farben, false},
                           {8, kSeite256Farben, false}, {15, std::nullopt, true},   {16, std::nullopt, true},
                           {24, std::nullopt, true},    {32, std::nullopt, true}};
    for (const Fall& f : faelle) {
        const FarbPruefung p = FarbtiefePruefen(f.tiefe);
        EXPECT_EQ(p.seite, f.seite) << f.tiefe;
        EXPECT_EQ(p.fensterMoeglich, f.fenster) << f.tiefe;
    }
}

class FarbSeiteText : public ::testing::Test
{
protected:
    void SetUp() override { kavro::texts::SprachSatzSetzen(kavro::texts::TextSatz::Installer); }
    void TearDown() override
    {
        kavro::texts::UiSpracheSetzen(0);
        kavro::texts::SprachSatzSetzen(kavro::texts::TextSatz::Editor);
    }
};

TEST_F(FarbSeiteText, ThePagesLinesInTheWizardsLanguage)
{
    struct Fall
    {
        int sprache;
        int seite;
        std::vector<std::string> zeilen;
    };
    const Fall faelle[] = {
        {0, kSeite16Farben,
         {"Hinweis:", "  Die Anzeige arbeitet mit nur 16 Farben.", "  Sie können die Installation trotzdem fortsetzen.",
          "Das Installationsprogramm kann auf dieser Anzeige kein Fenster zeigen"}},
        {1, kSeite256Farben,
         {"Note:", "  The display runs with 256 colours.", "  a higher colour depth.",
          "The installer cannot show its window on this display"}},
    };
    for (const Fall& f : faelle) {
        kavro::texts::UiSpracheSetzen(f.sprache);
        const std::string text = FarbSeiteAlsText(f.seite);
        std::size_t bisher = 0;
        for (const std::string& zeile : f.zeilen) {
            const auto at = text.find(zeile, bisher);
            EXPECT_NE(at, std::string::npos) << zeile << " in order in:\n" << text;
            if (at != std::string::npos)
                bisher = at + zeile.size();
        }
        EXPECT_EQ(text.back(), '\n');
    }
}

}  // namespace
