// The plan on the device and in the archive is the one the operator saw
// last, whatever the device held before: a device never opened (no INI, no
// tables) gets every table at its first close and shows the new block when
// reopened; a plan opened read-only writes nothing anywhere; a damaged table
// is named and its plan only shown, never saved over the real one; and an
// archive older than the device's plan is never sent over it unasked.
#include "E2EPlanAktuellFixture.h"
#include "DemoQuellen.h"

#include "common/DataSet.h"
#include "common/Records.h"
#include "platform/IniFile.h"
#include "support/Angeboten.h"

#include <QProcess>

namespace kavro::kavroplan::test {
namespace {

constexpr std::int32_t kMittwoch = 3;
constexpr std::int32_t kDonnerstag = 4;
constexpr std::int32_t kZeit1013 = 10 * 90000 + 13 * 1500;
constexpr std::int32_t kZeit1100 = 11 * 90000;

using E2EErsterSchlussTest = E2EPlanAktuellTest;

TEST_F(E2EErsterSchlussTest, ANewDeviceGetsEveryTableAtItsFirstCloseAndKeepsEachLaterEdit)
{
    // Never opened: the device holds neither its INI nor any table.
    fs::remove(geraeteIni());
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("Erstblock", kMittwoch, kZeit1013);
    schliessen();
    if (HasFatalFailure())
        return;

    for (const std::string& t : PlanTabellen())
        EXPECT_TRUE(m_fake->file(t).has_value()) << t << " did not reach the device\n" << logNeu();
    EXPECT_NE(geraeteDatei("Block.xml").find("Erstblock"), std::string::npos);
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1013)), std::string::npos);
    EXPECT_NE(geraeteDatei("@PlaySCR.dat").find("10:13:00:00"), std::string::npos);
    EXPECT_NE(DateiText(archivData() / "Blockzeit.xml").find(std::to_string(kZeit1013)), std::string::npos);
    // From now on the device exchanges its plan data: the next opening reads them from there.
    EXPECT_TRUE(platform::IniFile(geraeteIni()).readBool("KavroDeck", "Sendeplandatenaustausch", false));

    // Reopened (read from the device): the block is there, nothing was made empty.
    skripteUebernehmen();
    logMarkieren();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(common::Zustand().oKavro.Sendeplandatenaustausch);
    EXPECT_EQ(logNeu().find("an empty plan was made"), std::string::npos) << logNeu();
    EXPECT_EQ(zeitenImPlan("Erstblock"), std::vector<std::int32_t>{kZeit1013});
    EXPECT_NE(exchange::Plan().sSendenGrundCaption, text(1297));

    // A second session's edit reaches the device's tables as well.
    platzieren("Zweitblock", kDonnerstag, kZeit1100);
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1100)), std::string::npos);
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1013)), std::string::npos);
    skripteUebernehmen();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(zeitenImPlan("Erstblock"), std::vector<std::int32_t>{kZeit1013});
    EXPECT_EQ(zeitenImPlan("Zweitblock"), std::vector<std::int32_t>{kZeit1100});
}

// A plan opened read-only (another PC holds the device) is only shown:
// closing it after an edit leaves the device, its INI with the other PC's
// lock, and the archive exactly as they were.
using E2ESchreibgeschuetztTest = E2EPlanAktuellTest;

TEST_F(E2ESchreibgeschuetztTest, ClosingAReadOnlyPlanAfterAnEditWritesNothingAnywhere)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("Eigenes", kMittwoch, kZeit1013);
    schliessen();
    if (HasFatalFailure())
        return;
    skripteUebernehmen();

    // Another PC opens the device's plan now.
    {
        platform::IniFile ini(geraeteIni());
        ASSERT_TRUE(ini.writeString("SendeplanAktuell", "PC-Name", "NACHBAR-PC"));
        ASSERT_TRUE(ini.writeString("SendeplanAktuell", "Name", "kollege"));
        ASSERT_TRUE(ini.writeString("SendeplanAktuell", "Uhrzeit", "20261215 090000"));
    }
    const std::string iniVorher = DateiText(geraeteIni());
    const std::string skriptVorher = geraeteDatei("@PlaySCR.dat");
    const std::string zeitenVorher = geraeteDatei("Blockzeit.xml");
    const auto archivVorher = archivTabellen();
    const std::string archivSkriptVorher = DateiText(archivData() / "PlaySCR.dat");

    boxen.clear();
    // The box "Gerät wird verwendet" answered "Schreibgeschützt".
    antworten[text(1324) + "(" + std::to_string(kAlpha) + text(1463) + "Alpha)"] = texts::kIdSchreibgeschuetzt;
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(boxGezeigt(1229)) << boxenText();
    ASSERT_TRUE(common::Zustand().oKavro.Schreibschutz);
    EXPECT_EQ(zeitenImPlan("Eigenes"), std::vector<std::int32_t>{kZeit1013});
    const std::size_t ereignisseVorher = m_fake->fileEvents().size();

    // An edit (the block's catalogue entry changes the tables), then close.
    platzieren("Fremd", kDonnerstag, kZeit1100, false);
    schliessen();
    if (HasFatalFailure())
        return;

    EXPECT_EQ(geraeteSchreibvorgaengeSeit(ereignisseVorher), std::vector<std::string>{}) << logNeu();
    EXPECT_EQ(DateiText(geraeteIni()), iniVorher);
    EXPECT_EQ(geraeteDatei("@PlaySCR.dat"), skriptVorher);
    EXPECT_EQ(geraeteDatei("Blockzeit.xml"), zeitenVorher);
    EXPECT_EQ(archivTabellen(), archivVorher);
    EXPECT_EQ(DateiText(archivData() / "PlaySCR.dat"), archivSkriptVorher);
    EXPECT_FALSE(boxGezeigt(1922)) << boxenText();
}

// One table of the plan's source is damaged: its plan is named in a box and
// only shown; closing it sends and saves nothing, so the real plan survives.
enum class Quelle { Archiv, Geraet };
enum class Schaden { Abgeschnitten, Leer };

struct SchadenFall {
    Quelle quelle;
    std::string tabelle;
    Schaden schaden;
};

std::string SchadenName(const ::testing::TestParamInfo<SchadenFall>& i)
{
    std::string t = i.param.tabelle.substr(0, i.param.tabelle.find('.'));
    return std::string(i.param.quelle == Quelle::Archiv ? "Archiv_" : "Geraet_") + t +
           (i.param.schaden == Schaden::Leer ? "_Leer" : "_Abgeschnitten");
}

class E2ETabelleBeschaedigtTest : public E2EPlanAktuellTest, public ::testing::WithParamInterface<SchadenFall>
{
};

TEST_P(E2ETabelleBeschaedigtTest, ItsPlanIsNamedAndOnlyShownAndNothingIsSavedOverTheRealOne)
{
    const SchadenFall fall = GetParam();
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("Echt", kMittwoch, kZeit1013);
    schliessen();
    if (HasFatalFailure())
        return;
    skripteUebernehmen();
    const int startzeilen = startZeilen(geraeteDatei("@PlaySCR.dat"));
    ASSERT_GT(startzeilen, 0) << geraeteDatei("@PlaySCR.dat");

    // The damage, where the next opening reads the tables.
    std::string inhalt = fall.quelle == Quelle::Archiv ? DateiText(archivData() / fall.tabelle)
                                                       : geraeteDatei(fall.tabelle);
    ASSERT_FALSE(inhalt.empty()) << fall.tabelle;
    inhalt = fall.schaden == Schaden::Leer ? std::string() : inhalt.substr(0, inhalt.size() / 2);
    if (fall.quelle == Quelle::Archiv) {
        std::ofstream(archivData() / fall.tabelle, std::ios::binary | std::ios::trunc) << inhalt;
        // Exchange off: the tables come from the archive.
        ASSERT_TRUE(platform::IniFile(geraeteIni()).writeBool("KavroDeck", "Sendeplandatenaustausch", false));
    } else {
        m_fake->putFile(fall.tabelle, {inhalt.begin(), inhalt.end()});
    }
    const auto archivVorher = archivTabellen();
    const std::string skriptVorher = geraeteDatei("@PlaySCR.dat");
    std::map<std::string, std::string> geraetVorher;
    for (const std::string& t : PlanTabellen())
        geraetVorher[t] = geraeteDatei(t);

    boxen.clear();
    logMarkieren();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    // The box names the table; the plan is only shown.
    bool genannt = false;
    for (const texts::BoxAnfrage& b : boxen)
        genannt = genannt || (b.caption == text(1953) && b.text.find(fall.tabelle) != std::string::npos);
    EXPECT_TRUE(genannt) << boxenText();
    EXPECT_TRUE(common::Zustand().oKavro.Schreibschutz);
    const std::size_t ereignisseVorher = m_fake->fileEvents().size();

    schliessen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(geraeteSchreibvorgaengeSeit(ereignisseVorher), std::vector<std::string>{}) << logNeu();
    EXPECT_EQ(geraeteDatei("@PlaySCR.dat"), skriptVorher);
    EXPECT_EQ(startZeilen(geraeteDatei("@PlaySCR.dat")), startzeilen);
    for (const std::string& t : PlanTabellen())
        EXPECT_EQ(geraeteDatei(t), geraetVorher[t]) << t;
    EXPECT_EQ(archivTabellen(), archivVorher);
}

std::vector<SchadenFall> SchadenFaelle()
{
    std::vector<SchadenFall> f;
    for (const std::string& t : PlanTabellen())
        for (Schaden s : {Schaden::Abgeschnitten, Schaden::Leer})
            f.push_back({Quelle::Archiv, t, s});
    f.push_back({Quelle::Geraet, "Blockzeit.xml", Schaden::Abgeschnitten});
    f.push_back({Quelle::Geraet, "Daten.xml", Schaden::Leer});
    return f;
}

INSTANTIATE_TEST_SUITE_P(JedeTabelle, E2ETabelleBeschaedigtTest, ::testing::ValuesIn(SchadenFaelle()), SchadenName);

// Two installations on one device, each with its own archive: the one whose
// archive is older than the plan the device got last shows the device's
// plan (exchange on) and has nothing to send; reading its own archive
// (exchange off) it asks before that older plan could go over the device's,
// and "No" only shows it.
class E2EZweiArchiveTest : public E2EPlanAktuellTest
{
protected:
    fs::path zweitesArchiv() const { return m_installation.path() / "Archiv2" / std::to_string(kAlpha); }

    // The program of the installation whose archive this is.
    void alsInstallation(const fs::path& archivOrdner)
    {
        beenden();
        fs::create_directories(archivOrdner / "Data");
        ASSERT_TRUE(platform::IniFile(m_installation.path() / "Data" / "KavroDeck.ini")
                        .writeString("Geraet1", "Duplikatpfad", archivOrdner.string()));
        starten();
    }

    std::string stempel() const
    {
        return platform::IniFile(geraeteIni()).readString("Archiv", "XMLChanged");
    }
};

TEST_F(E2EZweiArchiveTest, AnArchiveOlderThanTheDevicesPlanIsNeverSentUnasked)
{
    // The second installation sends first ...
    alsInstallation(zweitesArchiv());
    if (HasFatalFailure())
        return;
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("Alt", kMittwoch, kZeit1013);
    schliessen();
    if (HasFatalFailure())
        return;
    const std::string frueher = stempel();
    ASSERT_FALSE(frueher.empty());
    // ... the first one later (the stamps count whole seconds).
    ASSERT_TRUE(WartenBis([&] { return common::FormatDateTime("yyyymmdd hhnnss", common::PcZeitJetzt()) > frueher; },
                          std::chrono::seconds(5)));
    alsInstallation(archiv(kAlpha));
    if (HasFatalFailure())
        return;
    skripteUebernehmen();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("Neu", kDonnerstag, kZeit1100);
    schliessen();
    if (HasFatalFailure())
        return;
    ASSERT_GT(stempel(), frueher);
    skripteUebernehmen();
    const std::string zeitenDesGeraets = geraeteDatei("Blockzeit.xml");
    ASSERT_NE(zeitenDesGeraets.find(std::to_string(kZeit1100)), std::string::npos);

    // The second installation reads its own, older archive: asked, "No".
    alsInstallation(zweitesArchiv());
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(platform::IniFile(geraeteIni()).writeBool("KavroDeck", "Sendeplandatenaustausch", false));
    boxen.clear();
    antworten[text(1300)] = texts::kIdNo;
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(boxGezeigt(8982)) << boxenText();
    EXPECT_TRUE(common::Zustand().oKavro.Schreibschutz);
    const std::size_t ereignisseVorher = m_fake->fileEvents().size();
    EXPECT_TRUE(zeitenImPlan("Neu").empty());
    schliessen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(geraeteSchreibvorgaengeSeit(ereignisseVorher), std::vector<std::string>{});
    EXPECT_EQ(geraeteDatei("Blockzeit.xml"), zeitenDesGeraets);

    // With exchange on it shows the device's plan and has nothing to send.
    ASSERT_TRUE(platform::IniFile(geraeteIni()).writeBool("KavroDeck", "Sendeplandatenaustausch", true));
    boxen.clear();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(boxGezeigt(8982)) << boxenText();
    EXPECT_FALSE(common::Zustand().oKavro.Schreibschutz);
    EXPECT_NE(exchange::Plan().sSendenGrundCaption, text(1300));
    EXPECT_EQ(zeitenImPlan("Neu"), std::vector<std::int32_t>{kZeit1100});
    EXPECT_EQ(zeitenImPlan("Alt"), std::vector<std::int32_t>{kZeit1013});
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1100)), std::string::npos);
}


// The demo device's archive, as the demo leaves it, opened without the
// device (a virtual device over that archive, as "./kavro run --no-demo"
// works): every item stays in the catalogue and in its block, and closing
// keeps the blocks whole in the archive.
using E2EDemoArchivTest = E2EPlanAktuellTest;

// The block rows that hold one of the demo's items (101 to 104).
int demoZeilen(common::DataSet& zeilen)
{
    zeilen.setFilter({});
    zeilen.setFiltered(false);
    int n = 0;
    for (zeilen.first(); !zeilen.eof(); zeilen.next()) {
        const std::int32_t id = zeilen.asInteger("DatenID").valueOr(0);
        n += id >= 101 && id <= 104 ? 1 : 0;
    }
    return n;
}

TEST_F(E2EDemoArchivTest, APlanOpenedFromTheDemoArchiveWithoutTheDeviceKeepsEveryItem)
{
    // What the demo makes: four items, their files in the archive folder.
    const std::vector<std::string> items = demoQuellen(m_home.path() / "demo");
    ASSERT_EQ(items.size(), 4u) << "ffmpeg made no demo content";
    std::vector<std::string> argumente = {(m_home.path() / "geraet").string(), (m_home.path() / "state").string(),
                                          "--archive=" + archiv(815).string()};
    for (const char* nr : {"0101", "0102", "0103", "0104"})
        fs::copy_file(m_home.path() / "demo" / (std::string(nr) + ".mpg"), archiv(815) / (std::string(nr) + ".mpg"));
    argumente.insert(argumente.end(), items.begin(), items.end());
    QProcess demo;
    QStringList args;
    for (const std::string& a : argumente)
        args << QString::fromStdString(a);
    demo.start(QStringLiteral(KAVRODEMO_PROGRAMM), args);
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    const fs::path archivData815 = archiv(815) / "Data";
    const std::string zeilenVorher = DateiText(archivData815 / "DatenBlock.xml");

    starten();
    logMarkieren();
    waehlen("V-Beta Nr.: 815");
    ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(fenster().menVerbinden)) << "\"Daten holen\" was never offered";
    ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText() << logNeu();
    ASSERT_TRUE(common::Zustand().oKavro.Offline);
    for (const char* name : {"Testbild", "Farbbalken", "Testclip", "Mandelbrot"})
        EXPECT_GT(itemNummer(name), 0) << name << "\n" << logNeu();
    EXPECT_EQ(exchange::Plan().sSendenGrundCaption.find(text(1245)), std::string::npos)
        << exchange::Plan().sSendenGrundCaption;
    EXPECT_EQ(demoZeilen(common::DatenForm()->dSetDatenBlock()), 4);

    schliessen();
    if (HasFatalFailure())
        return;
    // The blocks keep their items in the archive.
    common::DataSet gespeichert("", {});
    ASSERT_TRUE(gespeichert.loadFromFile(archivData815 / "DatenBlock.xml"));
    EXPECT_EQ(demoZeilen(gespeichert), 4) << zeilenVorher;
    EXPECT_NE(DateiText(archivData815 / "GeraetespeicherArchiv.txt").find("Mandelbrot"), std::string::npos);
}

}  // namespace
}  // namespace kavro::kavroplan::test
