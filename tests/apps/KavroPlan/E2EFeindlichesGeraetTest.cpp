// A device whose index lists come garbled (every '*' answer scrambled, the
// file fetches intact) holds a plan that an earlier session sent. Its
// directory list then names none of the plan's tables, the load fails and
// the opening makes an empty stand-in plan. The stand-in must never go over
// the device's plan or the archive's: the opening asks (the box names the
// risk) and, not told to, shows it read-only; an edit, "Daten Senden" (F9)
// and the plan's end (the window's close, SIGTERM, "Sendeplan schließen")
// then write nothing to the device or the archive. The next opening with
// the device honest shows the whole plan again.
#include "E2EPlanAktuellFixture.h"

#include "exchange/Ersatzplan.h"
#include "platform/IniFile.h"
#include "support/Angeboten.h"

#include <csignal>

namespace kavro::kavroplan::test {
namespace {

constexpr std::int32_t kMittwoch = 3;
constexpr std::int32_t kDonnerstag = 4;
constexpr std::int32_t kZeit1013 = 10 * 90000 + 13 * 1500;
constexpr std::int32_t kZeit1100 = 11 * 90000;

enum class Ende { Fenster, Sigterm, SendeplanSchliessen };

std::string EndeName(const ::testing::TestParamInfo<Ende>& i)
{
    switch (i.param) {
    case Ende::Fenster:
        return "WindowClose";
    case Ende::Sigterm:
        return "Sigterm";
    case Ende::SendeplanSchliessen:
        return "CloseThePlan";
    }
    return "?";
}

class E2EFeindlichesGeraetTest : public E2EPlanAktuellTest, public ::testing::WithParamInterface<Ende>
{
protected:
    // The plan ends the chosen way; a program that ended starts again.
    void planBeenden(Ende ende)
    {
        switch (ende) {
        case Ende::Fenster:
            fenster().close();
            ASSERT_TRUE(exchange::Plan().bFensterGeschlossen) << boxenText() << logNeu();
            break;
        case Ende::Sigterm:
            ::raise(SIGTERM);
            ASSERT_TRUE(WartenBis([] { return exchange::Plan().bFensterGeschlossen; })) << boxenText() << logNeu();
            break;
        case Ende::SendeplanSchliessen:
            schliessen();
            return;
        }
        beenden();
        starten();
    }

    std::map<std::string, std::string> geraeteTabellen() const
    {
        std::map<std::string, std::string> m;
        for (const std::string& t : PlanTabellen())
            m[t] = geraeteDatei(t);
        return m;
    }
};

TEST_P(E2EFeindlichesGeraetTest, AnEmptyStandInNeverGoesOverThePlanOfTheDeviceAndTheArchive)
{
    // The plan: two blocks, sent by the close of a first session.
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("Morgens", kMittwoch, kZeit1013);
    platzieren("Mittags", kDonnerstag, kZeit1100);
    schliessen();
    if (HasFatalFailure())
        return;
    skripteUebernehmen();
    const auto geraetVorher = geraeteTabellen();
    const auto archivVorher = archivTabellen();
    ASSERT_NE(geraetVorher.at("Blockzeit.xml").find(std::to_string(kZeit1100)), std::string::npos);
    ASSERT_NE(archivVorher.at("Blockzeit.xml").find(std::to_string(kZeit1013)), std::string::npos);
    const std::string skriptVorher = geraeteDatei("@PlaySCR.dat");
    // The device's archive flag, as a content run leaves it: the two-PC
    // question is decided on it, so a session that only shows the plan
    // keeps it.
    const std::string archivGeaendert = "17.12.2026 01:02:03";
    ASSERT_TRUE(platform::IniFile(geraeteIni()).writeString("KavroDeck", "ArchivGeändert", archivGeaendert));
    // Nor does it leave its marks (who worked on the device last, when) in
    // the device's INI or the archive's copy of it: another PC's are there.
    const fs::path archivIni = archivData() / (std::to_string(kAlpha) + ".ini");
    for (const fs::path& ini : {geraeteIni(), archivIni}) {
        platform::IniFile i(ini);
        ASSERT_TRUE(i.writeString("SendeplanZuletzt", "PC-Name", "PCB"));
        ASSERT_TRUE(i.writeString("SendeplanZuletzt", "Name", "bert"));
        ASSERT_TRUE(i.writeString("SendeplanZuletzt", "Uhrzeit", "20261216 120000"));
    }
    const std::string iniVorher = DateiText(geraeteIni());
    const std::string archivIniVorher = DateiText(archivIni);
    ASSERT_FALSE(archivIniVorher.empty());

    // Opened while the device garbles its lists: the stand-in is offered
    // only with the risk named, and "Nein" shows it read-only.
    m_fake->garbleAnswers({'*'});
    boxen.clear();
    logMarkieren();
    antworten[text(1953)] = texts::kIdNo;
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_GT(m_fake->garbledCount(), 0u);
    EXPECT_NE(logNeu().find("an empty plan was made"), std::string::npos) << logNeu();
    bool gefragt = false;
    for (const texts::BoxAnfrage& b : boxen)
        gefragt = gefragt || (b.caption == text(1953) &&
                              b.text == exchange::ErsatzplanFrage({.geraet = true, .archiv = true}));
    EXPECT_TRUE(gefragt) << boxenText();
    EXPECT_TRUE(common::Zustand().oKavro.Schreibschutz);
    EXPECT_TRUE(zeitenImPlan("Morgens").empty());
    // Nothing of the device was deleted because of its garbage list.
    EXPECT_FALSE(boxGezeigt(417)) << boxenText();
    const std::size_t ereignisseVorher = m_fake->fileEvents().size();

    // An edit of the stand-in, "Daten Senden", then the plan's end.
    platzieren("Ersatz", kMittwoch, kZeit1013, false);
    ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(fenster().menSenden)) << "the send was never offered";
    planBeenden(GetParam());
    if (HasFatalFailure())
        return;
    EXPECT_EQ(geraeteSchreibvorgaengeSeit(ereignisseVorher), std::vector<std::string>{}) << logNeu();
    EXPECT_EQ(geraeteTabellen(), geraetVorher);
    EXPECT_EQ(archivTabellen(), archivVorher);
    EXPECT_EQ(geraeteDatei("@PlaySCR.dat"), skriptVorher);
    EXPECT_EQ(platform::IniFile(geraeteIni()).readString("KavroDeck", "ArchivGeändert"), archivGeaendert)
        << DateiText(geraeteIni()) << logNeu();
    EXPECT_EQ(DateiText(geraeteIni()), iniVorher) << logNeu();
    EXPECT_EQ(DateiText(archivIni), archivIniVorher) << logNeu();
    EXPECT_FALSE(m_fake->file("KAVRO.ini").has_value()) << "the session's marker was left on the device";

    // The device honest again: the whole plan opens, nothing is asked.
    m_fake->garbleAnswers({});
    boxen.clear();
    logMarkieren();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(logNeu().find("an empty plan was made"), std::string::npos) << logNeu();
    EXPECT_FALSE(common::Zustand().oKavro.Schreibschutz);
    EXPECT_NE(exchange::Plan().sSendenGrundCaption, text(1297));
    EXPECT_EQ(zeitenImPlan("Morgens"), std::vector<std::int32_t>{kZeit1013});
    EXPECT_EQ(zeitenImPlan("Mittags"), std::vector<std::int32_t>{kZeit1100});
    EXPECT_TRUE(zeitenImPlan("Ersatz").empty());
}

INSTANTIATE_TEST_SUITE_P(JedesEnde, E2EFeindlichesGeraetTest,
                         ::testing::Values(Ende::Fenster, Ende::Sigterm, Ende::SendeplanSchliessen), EndeName);

}  // namespace
}  // namespace kavro::kavroplan::test
