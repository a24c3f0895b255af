// Two planning programs of one user on one installation (each with its own
// HOME, as the single-instance rule allows): each keeps its plan's tables in a
// working folder of its own, and neither's close takes the other's. The second program is this test program run
// again as a child process (the test E2EZweitesProgrammKind below): it opens
// the virtual device's plan, closes it and ends, while the first keeps its own
// plan open and then saves and sends it.
#include "E2EPlanAktuellFixture.h"

#include "apps/KavroPlan/Anwendung.h"
#include "support/TestKindProzess.h"

#include <sys/stat.h>

namespace kavro::kavroplan::test {
namespace {

constexpr const char* kKindInstallation = "KAVRO_E2E_ZWEITES_INSTALLATION";
constexpr const char* kKindHome = "KAVRO_E2E_ZWEITES_HOME";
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

    const fs::path zuhauseB = m_home.path() / "pcB";
    fs::create_directories(zuhauseB);
    {
        testsupport::TestKindProzess b("E2EZweitesProgrammKind.OpensTheVirtualPlanClosesItAndEnds",
                                       {std::string(kKindInstallation) + "=" + m_installation.path().string(),
                                        std::string(kKindHome) + "=" + zuhauseB.string()});
        std::optional<int> ende;
        ASSERT_TRUE(WartenBis([&] { return (ende = b.beendet()).has_value(); }, std::chrono::seconds(120)));
        ASSERT_EQ(ende, std::optional<int>(0));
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
    const char* installation = std::getenv(kKindInstallation);
    const char* zuhause = std::getenv(kKindHome);
    if (!installation || !zuhause)
        GTEST_SKIP() << "runs only as the child process of the test above";
    ::setenv("HOME", zuhause, 1);
    const fs::path laufzeit = fs::path(zuhause) / "run";
    fs::create_directories(laufzeit);
    ::chmod(laufzeit.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", laufzeit.c_str(), 1);
    testsupport::QtAnwendungStarten();
    common::Zustand().reset();
    exchange::Plan().reset();
    exchange::Auftraege().ListeLeeren();
    exchange::SM().Zuruecksetzen();
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);

    Anwendung anwendung{fs::path(installation)};
    QString fehler;
    ASSERT_TRUE(anwendung.formenErzeugen(fehler)) << fehler.toStdString();
    // Waiting jobs are not sent ("Nein"); anything else is cancelled.
    texts::BoxPresenterSetzen([](const texts::BoxAnfrage& a) {
        return texts::BoxAntwort{a.caption == texts::GetTextSprache(2548) ? texts::kIdNo : texts::kIdCancel, false};
    });
    TfSendeliste& f = *anwendung.hauptfenster();
    f.show();
    f.timRootSichern.stop();
    QCoreApplication::processEvents();
    const int i = f.cmbKundenNr->findText("Beta", Qt::MatchContains);
    ASSERT_GE(i, 0);
    f.cmbKundenNr->setCurrentIndex(i);
    emit f.cmbKundenNr->activated(i);
    ASSERT_TRUE(WartenBis([&] { return f.menVerbinden->isEnabled(); }));
    f.menVerbinden->trigger();
    ASSERT_TRUE(WartenBis([] { return exchange::Plan().bPlanOffen; }));
    ASSERT_TRUE(WartenBis([&] { return f.menVerbindungTrennen->isEnabled(); }));
    f.menVerbindungTrennen->trigger();
    ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen; }));
    exchange::Plan().bFensterGeschlossen = true;
    f.close();
    texts::BoxPresenterSetzen(nullptr);
}

}  // namespace kavro::kavroplan::test
