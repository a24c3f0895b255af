// Two planning programs of one user on one installation (each with its own
// HOME, as the single-instance rule allows): each keeps its plan's tables in a
// working folder of its own, and neither's close takes the other's. The second program is this test program run
// again as a child process (the test E2EZweitesProgrammKind below): it opens
// the virtual device's plan, closes it and ends, while the first keeps its own
// plan open and then saves and sends it.
#include "E2EKindPlan.h"
#include "E2EPlanAktuellFixture.h"

#include "support/KindProgramm.h"

namespace kavro::kavroplan::test {
namespace {

constexpr std::int32_t kDonnerstag = 4;
constexpr std::int32_t kZeit1100 = 11 * 90000;

using E2EZweitesProgrammTest = E2EPlanAktuellTest;

TEST_F(E2EZweitesProgrammTest, TheSecondProgramsCloseLeavesTheWorkingFolderOfTheFirst)
{
    starten();
    alphaOeffnen();
    ASSERT_FALSE(HasFatalFailure());
    platzieren("VonA", kDonnerstag, kZeit1100);
    const fs::path arbeit = common::Zustand().pfad.Data_User;
    ASSERT_TRUE(fs::exists(arbeit / "Daten.xml"));

    {
        testsupport::KindProgramm b({.test = "E2EZweitesProgrammKind.OpensTheVirtualPlanClosesItAndEnds",
                                     .zuhause = m_home.path() / "pcB",
                                     .installation = m_installation.path()});
        const std::optional<int> ende = b.warten(std::chrono::seconds(120));
        ASSERT_TRUE(ende.has_value()) << "the second program did not end\n" << b.ausgabe();
        ASSERT_EQ(ende, std::optional<int>(0)) << b.ausgabe();
    }
    // The second program worked beside the first one's folder and took its
    // own away at its close, and nothing of the first one's.
    EXPECT_NE(logNeu().find("this one works in " + arbeit.string() + "_2"), std::string::npos) << logNeu();
    EXPECT_FALSE(fs::exists(arbeit.string() + "_2"));
    EXPECT_TRUE(fs::exists(arbeit / "Daten.xml"));
    EXPECT_NE(DateiText(arbeit / "Block.xml").find("VonA"), std::string::npos);

    boxen.clear();
    schliessen(texts::kIdNo);
    ASSERT_FALSE(HasFatalFailure());
    // No box but the question about the waiting jobs.
    for (const texts::BoxAnfrage& b : boxen)
        EXPECT_EQ(b.caption, text(2548)) << boxenText();
    EXPECT_NE(geraeteDatei("Block.xml").find("VonA"), std::string::npos) << logNeu();
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1100)), std::string::npos);
    // Alone again, the first program's close removes the folder as before.
    EXPECT_FALSE(fs::exists(arbeit));
}

}  // namespace

// ---------------------------------------------------------------------------
// The second program, as a child process of the test above.

TEST(E2EZweitesProgrammKind, OpensTheVirtualPlanClosesItAndEnds)
{
    const fs::path installation = testsupport::KindInstallation();
    if (installation.empty())
        GTEST_SKIP() << "runs only as the child process of the test above";
    KindVorbereiten();
    Anwendung anwendung{installation};
    ASSERT_NO_FATAL_FAILURE(KindOeffnen(anwendung, "Beta"));
    ASSERT_NO_FATAL_FAILURE(KindSchliessen(anwendung));
}

}  // namespace kavro::kavroplan::test
