/*
 * Checks the decisions taken when the weekly plan window opens and closes, without creating a
 * window. Placement reads a real ini file, which the fixture rewrites for each row, and fits the
 * result to monitor and free-area rectangles. The device, language, closing, folder-warning and
 * installation-stamp tests pin which input wins and what the fallback is. An empty optional means
 * there is no decision or nothing to write. The last two tests cover the plan state: how long a
 * send reason is held, and which numbers belong to channel plans.
 */
#include "planner/weekplan/SendelisteStart.h"

#include "exchange/PlanZustand.h"

#include "platform/IniFile.h"
#include "platform/TempDir.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;
using kavro::exchange::BenutzerEinstellungen;
using kavro::exchange::FensterRechteck;
using kavro::platform::test::TempDir;

namespace {

// Text lookup for the message tests: it returns the number itself in angle brackets, so they check
// which texts are joined and in what order, independent of wording and language.
std::string nummer(int nr)
{
    return "<" + std::to_string(nr) + ">";
}

// A per-PC file with the given [Sendeplan] lines.
class FensterTest : public ::testing::Test
{
protected:
    BenutzerEinstellungen mit(const std::vector<std::pair<std::string, std::string>>& werte)
    {
        // Rows of one test share the folder, so the old file has to go first; otherwise a Width
        // from the previous row would still be read in a row that stores none. Removing a file
        // that does not exist is no error.
        std::filesystem::remove(m_ordner / "pc_user.ini");
        auto datei = std::make_shared<kavro::platform::IniFile>(m_ordner / "pc_user.ini");
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        for (const auto& [key, wert] : werte)
            EXPECT_TRUE(datei->writeString("Sendeplan", key, wert).ok());
        return BenutzerEinstellungen(datei);
    }
    TempDir m_ordner;
    const std::vector<kavro::common::Rechteck> m_monitore{{0, 0, 1920, 1080}};
    // Each value missing from the file falls back to this rectangle, so 1024 x 700 at 10, 20 in an
    // expected place means the stored value was absent or rejected.
    const FensterRechteck m_design{10, 20, 1024, 700};
};

}  // namespace

TEST_F(FensterTest, StateAndPlaceFromTheStoredValues)
{
    struct Fall
    {
        const char* was;
        std::vector<std::pair<std::string, std::string>> werte;
        Fensterzustand zustand;
        FensterRechteck platz;
    };
    // A place beyond the monitor is pulled back until the whole window fits: Left 5000 with Width
    // 400 becomes 1920 - 400 = 1520, and Top 4000 with Height 300 becomes 1080 - 300 = 780.
    // Negative places end at 0.
    const Fall faelle[] = {
        {"nothing stored: design", {}, Fensterzustand::Normal, {10, 20, 1024, 700}},
        {"normal: place and size", {{"Left", "100"}, {"Top", "50"}, {"Width", "640"}, {"Height", "480"}},
         Fensterzustand::Normal, {100, 50, 640, 480}},
        {"Max keeps Left/Top, not the size",
         {{"WindowState", "Max"}, {"Left", "100"}, {"Top", "50"}, {"Width", "640"}, {"Height", "480"}},
         Fensterzustand::Max, {100, 50, 1024, 700}},
        {"Min", {{"WindowState", "Min"}}, Fensterzustand::Min, {10, 20, 1024, 700}},
        {"unknown state leaves the design state", {{"WindowState", "Gross"}}, Fensterzustand::Normal,
         {10, 20, 1024, 700}},
        {"right of every monitor", {{"Left", "5000"}, {"Top", "4000"}, {"Width", "400"}, {"Height", "300"}},
         Fensterzustand::Normal, {1520, 780, 400, 300}},
        {"left of every monitor", {{"Left", "-900"}, {"Top", "-50"}}, Fensterzustand::Normal, {0, 0, 1024, 700}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        // No free area is passed here, so an empty file keeps the Normal state handed in; the next
        // test passes one and expects Max for the same file.
        const FensterWahl wahl = FensterBestimmen(mit(fall.werte), Fensterzustand::Normal, m_design, m_monitore);
        EXPECT_EQ(wahl.zustand, fall.zustand);
        EXPECT_EQ(wahl.platz.Left, fall.platz.Left);
        EXPECT_EQ(wahl.platz.Top, fall.platz.Top);
        EXPECT_EQ(wahl.platz.Width, fall.platz.Width);
        EXPECT_EQ(wahl.platz.Height, fall.platz.Height);
    }
}

// On a screen whose free area is 1280 x 720 (below its 30-pixel panel): a
// first start fills it; a stored size that fits is kept, one from a larger
// screen is not, and the size the window takes when it is restored never
// exceeds the screen.
TEST_F(FensterTest, AFirstStartFillsTheScreenAndAStoredSizeThatFitsIsKept)
{
    // The four values are edges, not a size: the height is 750 - 30 = 720.
    const kavro::common::Rechteck frei{0, 30, 1280, 750};
    struct Fall
    {
        const char* was;
        std::vector<std::pair<std::string, std::string>> werte;
        Fensterzustand zustand;
        FensterRechteck platz;
    };
    // A stored size counts only if both sides fit, equality included: 1600 x 700 fails on its
    // width alone and 1000 x 900 on its height alone. The window is then maximised and takes the
    // design size for restoring, while the stored Left and Top stay. A size of 0 is treated like a
    // missing one. A stored Min is not overridden by the first-start rule.
    const Fall faelle[] = {
        {"nothing stored: maximised", {}, Fensterzustand::Max, {10, 20, 1024, 700}},
        {"only the place stored: maximised", {{"Left", "40"}, {"Top", "50"}}, Fensterzustand::Max,
         {40, 50, 1024, 700}},
        {"a stored size that fits", {{"Left", "100"}, {"Top", "50"}, {"Width", "1024"}, {"Height", "600"}},
         Fensterzustand::Normal, {100, 50, 1024, 600}},
        {"exactly the free area", {{"Left", "0"}, {"Top", "30"}, {"Width", "1280"}, {"Height", "720"}},
         Fensterzustand::Normal, {0, 30, 1280, 720}},
        {"wider than the screen", {{"Left", "0"}, {"Top", "0"}, {"Width", "1600"}, {"Height", "700"}},
         Fensterzustand::Max, {0, 0, 1024, 700}},
        {"higher than the screen", {{"Left", "0"}, {"Top", "0"}, {"Width", "1000"}, {"Height", "900"}},
         Fensterzustand::Max, {0, 0, 1024, 700}},
        {"a stored size of 0", {{"Width", "0"}, {"Height", "0"}}, Fensterzustand::Max, {10, 20, 1024, 700}},
        {"stored maximised", {{"WindowState", "Max"}, {"Width", "800"}, {"Height", "600"}}, Fensterzustand::Max,
         {10, 20, 1024, 700}},
        {"stored minimised keeps its state", {{"WindowState", "Min"}}, Fensterzustand::Min, {10, 20, 1024, 700}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        const FensterWahl wahl = FensterBestimmen(mit(fall.werte), Fensterzustand::Normal, m_design, m_monitore, frei);
        EXPECT_EQ(wahl.zustand, fall.zustand);
        EXPECT_EQ(wahl.platz.Left, fall.platz.Left);
        EXPECT_EQ(wahl.platz.Top, fall.platz.Top);
        EXPECT_EQ(wahl.platz.Width, fall.platz.Width);
        EXPECT_EQ(wahl.platz.Height, fall.platz.Height);
    }
    // A design place larger than a small screen is cut to it.
    const kavro::common::Rechteck klein{0, 0, 800, 600};
    // The monitor list still says 1920 x 1080, so the cut from 1024 x 700 to 800 x 600 can come
    // only from the free area.
    const FensterWahl wahl = FensterBestimmen(mit({}), Fensterzustand::Normal, m_design, m_monitore, klein);
    EXPECT_EQ(wahl.zustand, Fensterzustand::Max);
    EXPECT_EQ(wahl.platz.Width, 800);
    EXPECT_EQ(wahl.platz.Height, 600);
}

TEST(SendelisteStart, DeviceChoiceFallsBackToTheFirstEntryWithoutCustomer)
{
    const std::vector<std::int32_t> nummern{4711, 815, 12};
    EXPECT_EQ(GeraetWaehlen(1, nummern).index, 1);
    EXPECT_EQ(GeraetWaehlen(1, nummern).kundenNr, 815);
    EXPECT_EQ(GeraetWaehlen(0, nummern).kundenNr, 4711);
    // 3 is the first index past the three entries. The fallback selects entry 0 but reports
    // customer 0 and not 4711, so a caller can tell it from a real choice of the first device.
    for (std::int32_t ausserhalb : {3, 99, -1}) {
        SCOPED_TRACE(ausserhalb);
        EXPECT_EQ(GeraetWaehlen(ausserhalb, nummern).index, 0);
        EXPECT_EQ(GeraetWaehlen(ausserhalb, nummern).kundenNr, 0);
    }
    // With no entries there is nothing to fall back to, hence index -1.
    EXPECT_EQ(GeraetWaehlen(0, {}).index, -1);
    EXPECT_EQ(GeraetWaehlen(0, {}).kundenNr, 0);
}

TEST(SendelisteStart, DeviceChoiceFindsTheStoredLabelWhateverItsPrefix)
{
    // The slaves now stand under their master ("   S-"); a label stored when
    // they were listed as masters of their own ("M-", further down) still
    // chooses them, and the index only when no label says otherwise.
    const std::vector<std::int32_t> nummern{4711, 4712, 4713, 99};
    // Runs parallel to the numbers above: the label at an index belongs to the customer number at
    // the same index.
    const std::vector<std::string> labels{"M-Alpha Nr.: 4711", "   S-Beta Nr.: 4712", "   S-Gamma Nr.: 4713",
                                          "V-Virtuell Nr.: 99"};
    struct Fall {
        std::int32_t index;
        std::string label;
        int erwartet;
    };
    // A matching label beats the index: index 0 with the Gamma label gives 2. An empty or unknown
    // label leaves the index in charge, so index 1 stays 1. Index 7 with an unknown label has
    // neither and ends at 0.
    for (const Fall& f : {Fall{0, "M-Gamma Nr.: 4713", 2}, Fall{3, "M-Beta Nr.: 4712", 1},
                          Fall{1, "   S-Beta Nr.: 4712", 1}, Fall{2, "S-Virtuell Nr.: 99", 3},
                          Fall{2, "", 2}, Fall{1, "M-Weg Nr.: 5", 1}, Fall{7, "M-Weg Nr.: 5", 0}}) {
        SCOPED_TRACE(f.label);
        const GeraeteWahl wahl = GeraetWaehlen(f.index, nummern, f.label, labels);
        EXPECT_EQ(wahl.index, f.erwartet);
        // The out-of-range row must report customer 0; looking up the expected index there would
        // wrongly demand 4711.
        EXPECT_EQ(wahl.kundenNr, f.index == 7 && f.erwartet == 0 ? 0 : nummern[static_cast<std::size_t>(f.erwartet)]);
    }
    EXPECT_EQ(LabelOhneKennung("   S-Beta Nr.: 4712"), "Beta Nr.: 4712");
    EXPECT_EQ(LabelOhneKennung("Beta"), "Beta");
}

TEST(SendelisteStart, LanguageFromTheSettingOrTheLocale)
{
    struct Fall
    {
        const char* gespeichert;
        const char* locale;
        std::optional<int> offset;
        const char* zuSchreiben;
    };
    // A stored language wins over the locale and is not written again. With none stored, a locale
    // containing "de" in either case gives German, anything else English, and the choice is
    // returned for saving. An unknown stored name yields no offset and is not overwritten.
    const Fall faelle[] = {
        {"", "de_DE", 0, "Deutsch"},     {"", "de_AT", 0, "Deutsch"},     {"", "en_US", 10000, "Englisch"},
        {"", "C", 10000, "Englisch"},    {"", "DE_CH", 0, "Deutsch"},     {"Deutsch", "en_US", 0, ""},
        {"Englisch", "de_DE", 10000, ""}, {"Franzoesisch", "de_DE", std::nullopt, ""},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.gespeichert) + "/" + fall.locale);
        const SprachWahl wahl = SpracheBestimmen(fall.gespeichert, fall.locale);
        EXPECT_EQ(wahl.offset, fall.offset);
        EXPECT_EQ(wahl.zuSchreiben, fall.zuSchreiben);
    }
    EXPECT_EQ(SprachOffsetAusLocale("en_DE"), 0);  // "xxen_de" holds "de"
}

TEST(SendelisteStart, MayCloseDecisions)
{
    struct Fall
    {
        SchliessenLage lage;
        SchliessenSchritt schritt;
    };
    // The flags are checked in order. The first, already closing, allows even when the second
    // would refuse; the second refuses with or without a plan. Only then do the open plan (third)
    // and the existing data folder (fourth) count: with both, the jobs are checked next; with a
    // plan but no folder, the user is asked.
    const Fall faelle[] = {
        {{false, false, false, true}, SchliessenSchritt::Erlauben},
        {{true, true, true, false}, SchliessenSchritt::Erlauben},  // already closing
        {{false, true, false, true}, SchliessenSchritt::Verweigern},
        {{false, true, true, true}, SchliessenSchritt::Verweigern},
        {{false, false, true, true}, SchliessenSchritt::AuftraegePruefen},
        {{false, false, true, false}, SchliessenSchritt::DatenFehltFragen},
        {{false, false, false, false}, SchliessenSchritt::Erlauben},  // no plan: the missing folder does not matter
    };
    for (const Fall& fall : faelle)
        EXPECT_EQ(SchliessenEntscheiden(fall.lage), fall.schritt);
}

TEST(SendelisteStart, MessageTexts)
{
    // The path stands between two numbered texts, and lines are separated by CR LF.
    EXPECT_EQ(SchreibrechteText(nummer, "/srv/kavro/"), "<1539>\r\n<1540> /srv/kavro/ <1541>");
    EXPECT_EQ(RootNichtSchreibbarText(nummer), "<1948>\r\n<1949>");
    EXPECT_EQ(DatenFehltText(nummer, "/srv/kavro/Data"),
              "<747> \"/srv/kavro/Data\" <748>\r\n<754>\r\n<755>");
}

TEST(SendelisteStart, ProgramFolderWarning)
{
    // The folder itself and anything below it count, with or without a closing slash. The
    // comparison respects folder names: "/optional/kavro/" begins with "/opt" but is not inside
    // it.
    EXPECT_TRUE(ProgrammOrdnerWarnen("/opt/kavro/", "/opt", false));
    EXPECT_TRUE(ProgrammOrdnerWarnen("/opt/", "/opt/", false));
    EXPECT_FALSE(ProgrammOrdnerWarnen("/opt/kavro/", "/opt", true));  // switched off for good
    EXPECT_FALSE(ProgrammOrdnerWarnen("/optional/kavro/", "/opt", false));
    EXPECT_FALSE(ProgrammOrdnerWarnen("/home/ops/kavro/", "/opt", false));
}

TEST(SendelisteStart, InstallationStampIsWrittenWhenItChanged)
{
    EXPECT_EQ(InstallationsStempelNeu("", "20261214 015500"), "20261214 015500");
    EXPECT_EQ(InstallationsStempelNeu("20250101 000000", "20261214 015500"), "20261214 015500");
    EXPECT_EQ(InstallationsStempelNeu("20261214 015500", "20261214 015500"), std::nullopt);
    EXPECT_EQ(InstallationsStempelNeu("20261214 015500", ""), std::nullopt);  // file time unreadable
}

TEST(SendelisteStart, PlanAreaRowsAndDayHeaders)
{
    EXPECT_EQ(StundenZeilenHoehe(1), 28);
    // Rows are not simply multiplied: 3 x 28 = 84, and 2 more make 86.
    EXPECT_EQ(StundenZeilenHoehe(3), 86);
    EXPECT_EQ(StundenZeilenHoehe(0), 28);  // never a zero-high row
    EXPECT_EQ(TageskopfReihenfolge(1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The list is the sequence 0 to 7 rotated to begin one below the argument: 3 starts at 2, runs
    // to 7 and wraps to 0 and 1, so no header is lost or doubled.
    EXPECT_EQ(TageskopfReihenfolge(3), (std::vector<int>{2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_EQ(TageskopfReihenfolge(7), (std::vector<int>{6, 7, 0, 1, 2, 3, 4, 5}));
}

TEST(PlanZustand, TheFirstSendReasonStaysUntilTheScriptIsMade)
{
    kavro::exchange::PlanZustand plan;
    plan.PlaySCRVeraltetSetzen("Block verschoben");
    plan.PlaySCRVeraltetSetzen("Block gelöscht");
    EXPECT_TRUE(plan.bPlaySCRVeraltet);
    EXPECT_EQ(plan.sSendenGrundCaption, "Block verschoben");
    // Lowering the flag is what lets a new reason in; without this call the next one would be
    // dropped like the second above.
    plan.PlaySCRErstellt();
    EXPECT_FALSE(plan.bPlaySCRVeraltet);
    plan.PlaySCRVeraltetSetzen("Block gelöscht");
    EXPECT_EQ(plan.sSendenGrundCaption, "Block gelöscht");
}

TEST(PlanZustand, PlayerAndChannelPlans)
{
    // Covers both ends of the player numbers used here; the values between 9999 and 265024 are
    // left open by this test.
    for (std::int32_t spieler : {0, 1, 3, 9999})
        EXPECT_FALSE(kavro::exchange::IstKanalPlan(spieler)) << spieler;
    for (std::int32_t kanal : {265024, 265025, 265280, 265283})
        EXPECT_TRUE(kavro::exchange::IstKanalPlan(kanal)) << kanal;
}
