// The planning program killed (SIGKILL, as "kill -9" ends it) while its
// KavroSync sends a clip of a content run, in the whole program against the
// simulated device:
// - the clip send ends with the program: no KavroSync is left at work, and
//   a clip broken off leaves nothing on the device (one whose last block went
//   before KavroSync took the end in is filed whole, and is taken up);
// - a clip the device filed while the program died is taken up by the next
//   opening, not sent a second time;
// - the clips the run saw arrive are archived, not marked "nicht archiviert";
// - on a device never opened before, the block the clips were dropped on
//   (made for the drop, in no saved table yet) is there again, and the
//   player's standard picture the run sent is its standard picture: it is
//   not sent a second time, and the box of the opening names it.
// Afterwards each clip is on the device once and in its plan once.
// Asked to end (SIGTERM) instead, while a clip goes over a slow line for
// longer than the end's grace period, the program lets the clip finish, then
// saves and sends the plan with it and ends by itself with 0: the next
// opening has nothing to take up.
//
// A killed program is a real one: this test program runs itself again as a
// child process (the test E2EInhaltAbbruchKind below) on the installation and
// device of the test, and the test kills it at the chosen moment of the run.
#include "E2EKindPlan.h"
#include "E2EPlanAktuellFixture.h"

#include "common/cBlock.h"
#include "common/cDaten.h"
#include "exchange/InhaltJournal.h"
#include "support/Angeboten.h"
#include "support/TestFrist.h"
#include "support/KindProgramm.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <thread>
#include <unistd.h>

namespace kavro::kavroplan::test {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kMittwoch = 3;
constexpr std::int32_t kZeit1013 = 10 * 90000 + 13 * 1500;

constexpr const char* kKindBlock = "KAVRO_E2E_INHALT_BLOCK";
constexpr const char* kKindClips = "KAVRO_E2E_INHALT_CLIPS";
// Set: the child makes the block for the drop and keeps what the opening queued.
constexpr const char* kKindNeuerBlock = "KAVRO_E2E_INHALT_NEUER_BLOCK";
// Set: the child runs as main runs the program (its end on request, its
// event loop), and the test asks it to end rather than killing it.
constexpr const char* kKindWieMain = "KAVRO_E2E_INHALT_WIE_MAIN";
// Set: the child first runs what the opening queued (a new device's standard
// picture and the plan's tables); then, without clips, it idles and reports
// "ruht".
constexpr const char* kKindErstAbarbeiten = "KAVRO_E2E_INHALT_ERST_ABARBEITEN";

const std::vector<std::string> kClips = {"ClipA", "ClipB", "ClipC", "ClipD"};

// This test program run again as a child process (see the file's head), in
// the test's HOME on its installation.
testsupport::KindStart KindAufruf(const fs::path& zuhause, const fs::path& installation, const std::string& block,
                                 const fs::path& clips, bool neuerBlock, bool wieMain = false,
                                 bool erstAbarbeiten = false)
{
    std::vector<std::string> u{std::string(kKindBlock) + "=" + block, std::string(kKindClips) + "=" + clips.string()};
    if (neuerBlock)
        u.push_back(std::string(kKindNeuerBlock) + "=1");
    if (wieMain)
        u.push_back(std::string(kKindWieMain) + "=1");
    if (erstAbarbeiten)
        u.push_back(std::string(kKindErstAbarbeiten) + "=1");
    return {.test = "E2EInhaltAbbruchKind.SendsTheClipsIntoTheBlock",
            .zuhause = zuhause,
            .installation = installation,
            .umgebung = u};
}

// When the test kills the program.
enum class Moment {
    ClipUnterwegs,     // the third clip is on its way to the device
    GeraetLegtAb,      // the device has just filed the third clip and is still confirming it
    Ruhend,            // the program idles after its first run (the child reports the moment)
};

struct Fall {
    const char* name;
    Moment moment;
};

class E2EInhaltAbbruchTest : public E2EPlanAktuellTest
{
protected:
    // The device files a clip as real ones do, a while before it confirms it.
    void konfigurieren(fakecoder::FakeConfig& cfg) override { cfg.filingBytesPerMs = 4000; }

    // Clip blocks the device has got, over either link.
    std::size_t bloecke() const { return m_fake->count('I') + static_cast<std::size_t>(m_fake->tcpBlocks()); }

    // Four clips of four seconds each, in a folder of their own.
    fs::path clipsMachen()
    {
        const fs::path ordner = m_home.path() / "Clips";
        fs::create_directories(ordner);
        for (const std::string& name : kClips)
            EXPECT_TRUE(Mpeg2Clip(ordner / (name + ".mpg"), 4)) << name;
        return ordner;
    }

    // A KavroSync of this installation that still runs (its working folder is
    // the installation's App), by process id.
    std::vector<int> eigeneKavroSync() const
    {
        std::vector<int> gefunden;
        std::error_code ec;
        const fs::path app = fs::weakly_canonical(m_installation.path() / "App", ec);
        for (const auto& e : fs::directory_iterator("/proc", ec)) {
            const std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::error_code fehler;
            const fs::path exe = fs::read_symlink(e.path() / "exe", fehler);
            if (fehler || exe.filename() != "KavroSync")
                continue;
            if (fs::read_symlink(e.path() / "cwd", fehler) == app && !fehler)
                gefunden.push_back(std::stoi(name));
        }
        return gefunden;
    }

    // Runs the child and kills it at the moment asked for.
    // With `erstAbarbeiten` the child first runs what its opening queued.
    void lassenUndToeten(const std::string& block, const fs::path& clips, bool neuerBlock, std::size_t schonDa,
                         Moment moment, bool erstAbarbeiten = false)
    {
        const std::size_t vorher = m_fake->formatCount();
        testsupport::KindProgramm kind(
            KindAufruf(m_home.path(), m_installation.path(), block, clips, neuerBlock, false, erstAbarbeiten));
        std::atomic<bool> aufhoeren{false};
        std::thread wache([&] {
            const auto warten = [&](const std::function<bool()>& bis) {
                while (!aufhoeren && !bis())
                    std::this_thread::sleep_for(1ms);
                return !aufhoeren.load();
            };
            if (moment == Moment::Ruhend) {
                if (warten([&] { return kind.gemeldet("ruht"); }))
                    kind.toeten();
                return;
            }
            // The items before the one the program dies at are on the device.
            const std::size_t bis = vorher + schonDa;
            if (!warten([&] { return m_fake->formatCount() >= bis; }))
                return;
            if (moment == Moment::GeraetLegtAb) {
                // Over the TCP bulk link the device confirms a clip as soon as
                // it has filed it: the answer to the third clip's length is
                // held back, so that the program dies while it waits for it.
                const int verbindungen = m_fake->tcpConnections();
                if (!warten([&] { return m_fake->tcpConnections() > verbindungen || m_fake->formatCount() >= bis + 1; }))
                    return;
                if (m_fake->formatCount() < bis + 1)
                    m_fake->addFault({.command = 'A', .nth = 1, .times = 1, .action = fakecoder::FaultAction::DelayAnswer,
                                      .value = testsupport::FristMs(60s)});
                if (warten([&] { return m_fake->formatCount() >= bis + 1; }))
                    kind.toeten();
                return;
            }
            const std::size_t ab = bloecke();
            if (warten([&] { return bloecke() >= ab + 8 || m_fake->formatCount() > bis; }) &&
                m_fake->formatCount() == bis)
                kind.toeten();
        });
        const std::optional<int> ende = kind.warten(std::chrono::seconds(300), 50ms);
        aufhoeren = true;
        wache.join();
        ASSERT_TRUE(ende.has_value()) << "the child did not end\n" << kind.ausgabe();
        ASSERT_TRUE(kind.getoetet()) << "the run ended before it was killed (exit " << *ende << ")\n"
                                     << kind.ausgabe();
        EXPECT_TRUE(kind.nachkommenBeendet()) << "a process the killed program had started outlived it";
        // A clip that came whole before the kill is filed all the same: what
        // the device holds is looked at once it has settled.
        ASSERT_TRUE(WartenBis([&] { return !m_fake->busy(); }, std::chrono::seconds(60))) << "the device never settled";
    }

    // The names of the catalogue items in the open plan's block of that name.
    static std::multiset<std::string> clipsImBlock(const std::string& blockName)
    {
        std::multiset<std::string> namen;
        common::cBlock bloecke;
        bloecke.SetFilter(common::Filter::gleich("Name", common::Wert{blockName}));
        bloecke.AlleLaden();
        for (const auto& b : bloecke.Bloecke) {
            common::cDatenBlock zeilen;
            zeilen.AlleLadenBlockID(b->BlockID);
            for (const auto& z : zeilen.DatenBlockAlle) {
                common::cDaten daten;
                namen.insert(daten.LadenDatenID(z->DatenID) ? daten.Name : "(no item " + std::to_string(z->DatenID) + ")");
            }
        }
        return namen;
    }

    // How often the device holds an item of that name.
    std::size_t aufDemGeraet(const std::string& name) const
    {
        const auto formate = m_fake->formats();
        return static_cast<std::size_t>(
            std::count_if(formate.begin(), formate.end(), [&](const fakecoder::FakeFormat& f) { return f.name == name; }));
    }

    // The rows of the device's Daten.xml of that name: each one's Blind value.
    std::vector<std::string> datenZeilen(const std::string& name) const
    {
        static const std::regex zeile(R"(<ROW [^>]*/>)");
        static const std::regex blind(R"X(Blind="([A-Z]+)")X");
        const std::string text = geraeteDatei("Daten.xml");
        std::vector<std::string> werte;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), zeile); it != std::sregex_iterator(); ++it) {
            const std::string r = it->str();
            if (r.find("Name=\"" + name + "\"") == std::string::npos)
                continue;
            std::smatch m;
            werte.push_back(std::regex_search(r, m, blind) ? m[1].str() : std::string("FALSE"));
        }
        return werte;
    }

    // The device's INI as it lies in its memory.
    std::string geraeteIniText() const { return geraeteDatei(std::to_string(kAlpha) + ".ini"); }

    // The numbers of the players' standard pictures on the device.
    std::vector<std::uint32_t> standardbilder() const
    {
        std::vector<std::uint32_t> nummern;
        for (const fakecoder::FakeFormat& f : m_fake->formats())
            if (f.name.rfind(kStandardbild, 0) == 0)
                nummern.push_back(f.number);
        return nummern;
    }

    static constexpr const char* kStandardbild = "Kavro-Standardbild";
};

class E2EInhaltAbbruchFall : public E2EInhaltAbbruchTest, public ::testing::WithParamInterface<Fall>
{
};

// Four clips into the block "Vorher" of a plan the device holds; the program
// is killed at the third clip.
TEST_P(E2EInhaltAbbruchFall, EachClipIsOnTheDeviceAndInThePlanOnce)
{
    const Fall fall = GetParam();
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("Vorher", kMittwoch, kZeit1013);
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    skripteUebernehmen();
    beenden();
    const fs::path clips = clipsMachen();

    lassenUndToeten("Vorher", clips, false, 2, fall.moment);
    if (HasFatalFailure())
        return;
    // The clip send ended with the program.
    EXPECT_TRUE(WartenBis([&] { return eigeneKavroSync().empty(); }, std::chrono::seconds(30)))
        << "KavroSync outlived the program that started it";
    // A clip broken off leaves nothing on the device; one whose last block
    // went before the end reached KavroSync is filed whole.
    const std::size_t dritterDa = aufDemGeraet("ClipC");
    ASSERT_LE(dritterDa, 1u);
    if (fall.moment == Moment::GeraetLegtAb) {
        ASSERT_EQ(dritterDa, 1u);
    }

    // The next opening enters what arrived and queues the rest.
    antworten[text(710)] = texts::kIdErzwingen;
    starten();
    logMarkieren();
    alphaOeffnen();
    if (HasFatalFailure()) {
        ADD_FAILURE() << boxenText() << logNeu();
        return;
    }
    EXPECT_TRUE(boxGezeigt(8969)) << boxenText();
    std::multiset<std::string> erwartet = {"ClipA", "ClipB"};
    if (dritterDa == 1)
        erwartet.insert("ClipC");
    EXPECT_EQ(clipsImBlock("Vorher"), erwartet) << boxenText() << logNeu();
    for (const std::string& name : kClips)
        EXPECT_NE(boxenText().find(name), std::string::npos) << name << "\n" << boxenText();

    uebertragen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(clipsImBlock("Vorher"), std::multiset<std::string>(kClips.begin(), kClips.end())) << listeText()
                                                                                                 << logNeu();
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;

    for (const std::string& name : kClips) {
        SCOPED_TRACE(name);
        EXPECT_EQ(aufDemGeraet(name), 1u);
        const std::vector<std::string> zeilen = datenZeilen(name);
        ASSERT_EQ(zeilen.size(), 1u) << geraeteDatei("Daten.xml");
        // A clip the dead program never copied into the archive is not archived.
        const bool kopiert = dritterDa == 0 || name != "ClipC";
        EXPECT_EQ(zeilen[0], kopiert ? "FALSE" : "TRUE");
    }
    EXPECT_TRUE(eigeneKavroSync().empty());
}

INSTANTIATE_TEST_SUITE_P(Momente, E2EInhaltAbbruchFall,
                         ::testing::Values(Fall{"WhileTheClipGoes", Moment::ClipUnterwegs},
                                           Fall{"WhileTheDeviceFilesIt", Moment::GeraetLegtAb}),
                         [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

// The reopening after the kill compares the device's memory with the plan:
// the clips the run delivered are the record's to take up, not differences
// for the operator. The dialog "Gerätespeicher abgleichen" does not offer
// them, and its "Abbrechen" (pressed whenever it shows) costs the run
// nothing: each delivered clip is in its block.
TEST_F(E2EInhaltAbbruchTest, TheMemoryComparisonLeavesTheRunsClipsToItsRecord)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("Vorher", kMittwoch, kZeit1013);
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    skripteUebernehmen();
    beenden();
    const fs::path clips = clipsMachen();
    lassenUndToeten("Vorher", clips, false, 2, Moment::ClipUnterwegs);
    if (HasFatalFailure())
        return;
    const std::size_t dritterDa = aufDemGeraet("ClipC");
    ASSERT_LE(dritterDa, 1u);

    antworten[text(710)] = texts::kIdErzwingen;
    TfSendeliste& f = PlanProgrammTest::starten({.wieMain = true, .speicherAbgleichAnnehmen = false});
    // Whenever the dialog shows: its rows are noted, and it is cancelled.
    std::vector<std::string> angeboten;
    auto* wache = new QTimer(&f);
    wache->setInterval(20);
    QObject::connect(wache, &QTimer::timeout, wache, [&angeboten] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != "GeraeteSpeicherAblgeichen" || !w->isVisible())
            return;
        auto* abbrechen = w->findChild<QPushButton*>("btnAbbrechen");
        if (!abbrechen || !abbrechen->isEnabled())
            return;
        if (const auto* g = w->findChild<QTableWidget*>("grdGeraetespeicherabgleich"))
            for (int r = 0; r < g->rowCount(); ++r)
                angeboten.push_back(g->item(r, 1) ? g->item(r, 1)->text().toStdString() : std::string());
        abbrechen->click();
    });
    wache->start();
    logMarkieren();
    alphaOeffnen();
    if (HasFatalFailure()) {
        ADD_FAILURE() << boxenText() << logNeu();
        return;
    }
    for (const std::string& zeile : angeboten)
        for (const std::string& name : kClips)
            EXPECT_EQ(zeile.find(name), std::string::npos) << "the dialog offered " << zeile;
    EXPECT_TRUE(boxGezeigt(8969)) << boxenText();
    EXPECT_FALSE(boxGezeigt(8959)) << "a delivered clip lost its catalogue record\n" << boxenText();
    std::multiset<std::string> erwartet = {"ClipA", "ClipB"};
    if (dritterDa == 1)
        erwartet.insert("ClipC");
    EXPECT_EQ(clipsImBlock("Vorher"), erwartet) << boxenText() << logNeu();

    uebertragen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(clipsImBlock("Vorher"), std::multiset<std::string>(kClips.begin(), kClips.end())) << listeText()
                                                                                                 << logNeu();
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    for (const std::string& name : kClips) {
        SCOPED_TRACE(name);
        EXPECT_EQ(aufDemGeraet(name), 1u);
        EXPECT_EQ(datenZeilen(name).size(), 1u) << geraeteDatei("Daten.xml");
    }
}

// The first content send to a device never opened: the opening queued the
// player's standard picture, the clips were dropped on a new block. The
// program is killed at the second clip, after the standard picture and the
// first clip arrived.
TEST_F(E2EInhaltAbbruchTest, AFirstSendKilledKeepsItsNewBlockAndSendsTheStandardPictureOnce)
{
    const fs::path clips = clipsMachen();
    lassenUndToeten("Neu", clips, true, 2, Moment::ClipUnterwegs);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(WartenBis([&] { return eigeneKavroSync().empty(); }, std::chrono::seconds(30)))
        << "KavroSync outlived the program that started it";
    ASSERT_EQ(standardbilder().size(), 1u) << "the run sent the standard picture first";
    const std::size_t zweiterDa = aufDemGeraet("ClipB");
    ASSERT_LE(zweiterDa, 1u);

    antworten[text(710)] = texts::kIdErzwingen;
    starten();
    logMarkieren();
    alphaOeffnen();
    if (HasFatalFailure()) {
        ADD_FAILURE() << boxenText() << logNeu();
        return;
    }
    EXPECT_TRUE(boxGezeigt(8969)) << boxenText();
    EXPECT_NE(boxenText().find(kStandardbild), std::string::npos) << boxenText();
    std::multiset<std::string> angekommen = {"ClipA"};
    if (zweiterDa == 1)
        angekommen.insert("ClipB");
    EXPECT_EQ(clipsImBlock("Neu"), angekommen) << boxenText() << logNeu();
    for (int z = 1; z <= exchange::Auftraege().Anzahl(); ++z)
        EXPECT_FALSE(exchange::Auftraege().Zeile(z).Auftrag.StandardBild) << listeText();

    uebertragen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(clipsImBlock("Neu"), std::multiset<std::string>(kClips.begin(), kClips.end())) << listeText() << logNeu();
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;

    const std::vector<std::uint32_t> nummern = standardbilder();
    ASSERT_EQ(nummern.size(), 1u) << "the standard picture was sent again";
    EXPECT_NE(geraeteIniText().find("Standardbild=" + std::to_string(nummern[0]) + "\r\n"), std::string::npos)
        << geraeteIniText();
    for (const std::string& name : kClips) {
        SCOPED_TRACE(name);
        EXPECT_EQ(aufDemGeraet(name), 1u);
        const bool kopiert = zweiterDa == 0 || name != "ClipB";
        EXPECT_EQ(datenZeilen(name), std::vector<std::string>{kopiert ? "FALSE" : "TRUE"}) << geraeteDatei("Daten.xml");
    }
}

// The same first send, killed while the device files the standard picture,
// the first item of the run: the picture the device holds is taken up as the
// player's standard picture, the block made for the drop is there (empty),
// and every clip goes with the next run.
TEST_F(E2EInhaltAbbruchTest, AFirstSendKilledAtTheStandardPictureTakesItUp)
{
    const fs::path clips = clipsMachen();
    lassenUndToeten("Neu", clips, true, 0, Moment::GeraetLegtAb);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(standardbilder().size(), 1u);

    antworten[text(710)] = texts::kIdErzwingen;
    starten();
    logMarkieren();
    alphaOeffnen();
    if (HasFatalFailure()) {
        ADD_FAILURE() << boxenText() << logNeu();
        return;
    }
    EXPECT_TRUE(boxGezeigt(8969)) << boxenText();
    EXPECT_NE(boxenText().find(kStandardbild), std::string::npos) << boxenText();
    common::cBlock neu;
    neu.SetFilter(common::Filter::gleich("Name", common::Wert{std::string("Neu")}));
    neu.AlleLaden();
    EXPECT_EQ(neu.Bloecke.size(), 1u) << "the block made for the drop is lost\n" << logNeu();
    for (int z = 1; z <= exchange::Auftraege().Anzahl(); ++z)
        EXPECT_FALSE(exchange::Auftraege().Zeile(z).Auftrag.StandardBild) << listeText();

    uebertragen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(clipsImBlock("Neu"), std::multiset<std::string>(kClips.begin(), kClips.end())) << listeText() << logNeu();
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    const std::vector<std::uint32_t> nummern = standardbilder();
    ASSERT_EQ(nummern.size(), 1u) << "the standard picture was sent again";
    EXPECT_NE(geraeteIniText().find("Standardbild=" + std::to_string(nummern[0]) + "\r\n"), std::string::npos)
        << geraeteIniText();
}

// A device on a slow line: a clip goes in pieces of a kilobyte, each
// answered on its own (no bulk link), 2 ms after it came.
class E2EInhaltEndeTest : public E2EInhaltAbbruchTest
{
protected:
    void konfigurieren(fakecoder::FakeConfig& cfg) override
    {
        E2EInhaltAbbruchTest::konfigurieren(cfg);
        cfg.tcpEnabled = false;
    }
    void langsameLeitung()
    {
        m_fake->addFault({.command = 'I', .nth = 1, .times = -1, .action = fakecoder::FaultAction::DelayAnswer,
                          .value = 2});
    }
};

// SIGTERM while KavroSync sends a clip that needs longer than the end's grace
// period: the clip goes whole, then the plan with the clip in its block is
// saved and sent, and the program ends by itself with 0. The run's record is
// cleared with the save, so the next opening has nothing to take up.
TEST_F(E2EInhaltEndeTest, ARequestDuringALongClipSendFinishesItThenSavesAndSendsThePlan)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("Vorher", kMittwoch, kZeit1013);
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    skripteUebernehmen();
    beenden();
    // Eight seconds of clip, some 9000 pieces: over the slow line the send
    // takes well over the ten seconds of the end's grace period.
    const fs::path clips = m_home.path() / "Lang";
    fs::create_directories(clips);
    ASSERT_TRUE(Mpeg2Clip(clips / "Lang.mpg", 8));
    langsameLeitung();
    const std::size_t logVorher = DateiText(logDatei()).size();
    const std::size_t formateVorher = m_fake->formatCount();
    const std::size_t bloeckeVorher = bloecke();

    testsupport::KindProgramm kind(KindAufruf(m_home.path(), m_installation.path(), "Vorher", clips, false, true));
    // The request once the clip is on its way.
    ASSERT_TRUE(WartenBis([&] { return bloecke() >= bloeckeVorher + 8; }, std::chrono::minutes(3), 5ms))
        << "the clip send never started\n" << DateiText(logDatei()).substr(logVorher);
    ASSERT_EQ(m_fake->formatCount(), formateVorher) << "the clip was filed before the request";
    ASSERT_TRUE(kind.signalSenden(SIGTERM));
    const std::optional<int> ende = kind.warten(std::chrono::minutes(5), 50ms);
    const std::string log = DateiText(logDatei()).substr(logVorher);
    ASSERT_TRUE(ende.has_value()) << "the program did not end\n" << log << kind.ausgabe();
    EXPECT_EQ(*ende, 0) << "the program's end cut its close off\n" << log;

    // The clip went whole, and the plan sent after it holds it.
    EXPECT_EQ(aufDemGeraet("Lang"), 1u) << log;
    EXPECT_EQ(datenZeilen("Lang"), std::vector<std::string>{"FALSE"}) << geraeteDatei("Daten.xml") << log;
    const std::size_t anfrage = log.find("Ending on a termination request");
    const std::size_t geliefert = log.find("KavroSync.exe->successful", anfrage);
    const std::size_t gesendet = log.find("renamed to Daten.xml", geliefert);
    EXPECT_NE(anfrage, std::string::npos) << log;
    EXPECT_NE(geliefert, std::string::npos) << log;
    EXPECT_NE(gesendet, std::string::npos) << "the plan was not sent after the clip\n" << log;
    EXPECT_EQ(exchange::InhaltJournalLesen(m_installation.path() / "Data" / std::to_string(kAlpha) /
                                           "Inhaltssenden.ini"),
              std::vector<exchange::InhaltJournalZeile>{});
    EXPECT_TRUE(WartenBis([&] { return eigeneKavroSync().empty(); }, std::chrono::seconds(30)));

    // The next opening finds the plan as it was sent: no run to take up.
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(boxGezeigt(8969)) << boxenText();
    EXPECT_EQ(clipsImBlock("Vorher"), std::multiset<std::string>{"Lang"}) << boxenText();
    EXPECT_EQ(m_fake->formatCount(), formateVorher + 1);
}

// The first session on a device never opened: "Abarbeiten" sent the
// player's standard picture and the plan's first tables, then the program is
// killed, idle or at the second clip of a content run onto the block
// "Autostart_1" the opening made. The next opening reads the plan the device
// holds and may change it (no box of tables that could not be loaded, not
// read-only) and takes the run up; afterwards each clip is in the block and
// on the device once, and the standard picture was sent once.
struct ErsteSitzungFall {
    const char* name;
    bool mitLauf;  // killed in a content run, else idle
};

class E2EErsteSitzungGetoetet : public E2EInhaltAbbruchTest, public ::testing::WithParamInterface<ErsteSitzungFall>
{
};

TEST_P(E2EErsteSitzungGetoetet, TheNextOpeningReadsThePlanAndTakesTheRunUp)
{
    const bool mitLauf = GetParam().mitLauf;
    const fs::path clips = mitLauf ? clipsMachen() : fs::path();
    lassenUndToeten("Autostart_1", clips, false, 2, mitLauf ? Moment::ClipUnterwegs : Moment::Ruhend, true);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(WartenBis([&] { return eigeneKavroSync().empty(); }, std::chrono::seconds(30)))
        << "KavroSync outlived the program that started it";
    ASSERT_EQ(standardbilder().size(), 1u) << "the first run sent the standard picture";
    ASSERT_NE(geraeteDatei("Verzeichnis.xml"), "") << "the first run sent the plan's tables";
    const std::size_t zweiterDa = mitLauf ? aufDemGeraet("ClipB") : 0;
    ASSERT_LE(zweiterDa, 1u);

    antworten[text(710)] = texts::kIdErzwingen;
    starten();
    logMarkieren();
    alphaOeffnen();
    if (HasFatalFailure()) {
        ADD_FAILURE() << boxenText() << logNeu();
        return;
    }
    EXPECT_FALSE(boxGezeigt(1953)) << boxenText() << logNeu();
    EXPECT_FALSE(common::Zustand().oKavro.Schreibschutz) << "opened read-only\n" << boxenText() << logNeu();
    std::multiset<std::string> angekommen;
    if (mitLauf) {
        EXPECT_TRUE(boxGezeigt(8969)) << boxenText();
        angekommen = {"ClipA"};
        if (zweiterDa == 1)
            angekommen.insert("ClipB");
    }
    EXPECT_EQ(clipsImBlock("Autostart_1"), angekommen) << boxenText() << logNeu();
    for (int z = 1; z <= exchange::Auftraege().Anzahl(); ++z)
        EXPECT_FALSE(exchange::Auftraege().Zeile(z).Auftrag.StandardBild) << listeText();

    if (mitLauf) {
        uebertragen();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(clipsImBlock("Autostart_1"), std::multiset<std::string>(kClips.begin(), kClips.end()))
            << listeText() << logNeu();
    }
    schliessen(texts::kIdYes);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(fs::exists(m_installation.path() / "Data" / std::to_string(kAlpha) / "Inhaltssenden.ini"))
        << "the run's record outlived the save that took it in";
    EXPECT_EQ(standardbilder().size(), 1u) << "the standard picture was sent again";
    EXPECT_NE(geraeteDatei("@PlaySCR.dat"), "") << "the close sent no play script\n" << logNeu();
    if (mitLauf) {
        for (const std::string& name : kClips) {
            SCOPED_TRACE(name);
            EXPECT_EQ(aufDemGeraet(name), 1u);
            EXPECT_EQ(datenZeilen(name).size(), 1u) << geraeteDatei("Daten.xml");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Momente, E2EErsteSitzungGetoetet,
                         ::testing::Values(ErsteSitzungFall{"Idle", false}, ErsteSitzungFall{"InAContentRun", true}),
                         [](const ::testing::TestParamInfo<ErsteSitzungFall>& i) { return std::string(i.param.name); });

}  // namespace

// ---------------------------------------------------------------------------
// The program as a child process (started by the tests above).

// It opens Alpha and sends every clip of the folder kKindClips names into the
// block kKindBlock names, as one run (with kKindNeuerBlock set it makes the
// block first, as a drop onto the block catalogue does, and keeps what the
// opening queued); the test that started it kills it in the middle of the run.
TEST(E2EInhaltAbbruchKind, SendsTheClipsIntoTheBlock)
{
    const fs::path installation = testsupport::KindInstallation();
    const char* block = std::getenv(kKindBlock);
    const char* clips = std::getenv(kKindClips);
    if (installation.empty() || !block || !clips)
        GTEST_SKIP() << "runs only as the child process of the tests above";
    const bool neuerBlock = std::getenv(kKindNeuerBlock) != nullptr;
    const bool wieMain = std::getenv(kKindWieMain) != nullptr;
    KindVorbereiten();
    Anwendung anwendung{installation};
    ASSERT_NO_FATAL_FAILURE(KindOeffnen(anwendung, "Alpha"));
    TfSendeliste& f = *anwendung.hauptfenster();
    if (std::getenv(kKindErstAbarbeiten)) {
        // What the opening queued goes first, as the operator's "Abarbeiten" sends it.
        ASSERT_TRUE(KindAbarbeiten(anwendung, std::chrono::minutes(4)));
        if (std::string(clips).empty()) {
            testsupport::KindMelden("ruht");
            // Idle until the test kills the program.
            WartenBis([] { return false; }, std::chrono::minutes(5));
            return;
        }
    }

    common::cBlock bloecke;
    bloecke.SetFilter(common::Filter::gleich("Name", common::Wert{std::string(block)}));
    bloecke.AlleLaden();
    std::int32_t blockID = bloecke.Bloecke.size() == 1 ? bloecke.Bloecke.front()->BlockID : 0;
    if (neuerBlock) {
        ASSERT_EQ(blockID, 0);
        common::cBlock neu;
        neu.Neu = true;
        neu.Name = block;
        neu.Speichern();
        blockID = neu.BlockID;
    }
    ASSERT_GT(blockID, 0);
    ASSERT_NO_FATAL_FAILURE(KindDateienLaden(blockID, clips, !neuerBlock));
    if (!wieMain) {
        EXPECT_TRUE(KindAbarbeiten(anwendung, std::chrono::minutes(8)));
        texts::BoxPresenterSetzen(nullptr);
        return;
    }
    // As main: the program's end on request with its own close, and the
    // event loop until the program ends.
    common::ui::ProgrammEnde ende;
    ende.SchliessenSetzen([&anwendung] { anwendung.beendenOhneBediener(); },
                          [&anwendung] { return anwendung.beendenImGange(); });
    f.Dateienbertragen1->trigger();
    EXPECT_EQ(QApplication::exec(), 0);
    // The loop ends once the close has saved and sent the plan, not before.
    EXPECT_TRUE(exchange::Plan().bFensterGeschlossen);
    texts::BoxPresenterSetzen(nullptr);
}

}  // namespace kavro::kavroplan::test
