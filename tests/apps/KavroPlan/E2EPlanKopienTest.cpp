// The plan's three copies (the device's, the archive's, the window's) agree
// whatever ends a session: a program killed (SIGKILL) at a step of its
// closing save completes that save at its next session; an archive that
// takes nothing (a full disk) stops the send with a box and keeps the plan
// open; a plan of an unreachable device that was only looked at changes no
// byte of the archive; a second PC's plan on the device is not overwritten
// unasked; the bit rate and block start of the channel-picture settings
// reach the device's INI when the plan closes; and a program killed in the
// middle of a content run leaves no clip outside its block and no row lost.
//
// A killed program is a real one: this test program runs itself again as a
// child process (the test E2EPlanKopienKind below) on the installation and
// device of the test, and the simulated device ends it with SIGKILL at the
// chosen file event, before the child gets its answer.
#include "E2EKindPlan.h"
#include "E2EPlanAktuellFixture.h"

#include "common/Records.h"
#include "common/ui/ProgrammEnde.h"
#include "exchange/InhaltJournal.h"
#include "exchange/SendeJournal.h"
#include "planner/catalogue/KatalogTabellen.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/settings/ui/KanalbildSeite.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "platform/IniFile.h"
#include "support/KindProgramm.h"
#include "support/Angeboten.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>


namespace {

// A folder whose disk is full: no file is renamed into it (every complete
// write of the program ends with a rename there). This test program's own
// rename stands in for the C library's, so the program under test meets a
// full disk where the test says.
std::mutex g_vollMutex;
std::string g_vollerOrdner;

bool ImVollenOrdner(const char* ziel)
{
    std::lock_guard lock(g_vollMutex);
    if (g_vollerOrdner.empty() || !ziel)
        return false;
    const std::string z = std::filesystem::absolute(ziel).lexically_normal().parent_path().string();
    return z == g_vollerOrdner;
}

}  // namespace

extern "C" int rename(const char* alt, const char* neu)
{
    using Rename = int (*)(const char*, const char*);
    static const Rename echt = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    if (ImVollenOrdner(neu)) {
        errno = ENOSPC;
        return -1;
    }
    return echt(alt, neu);
}

namespace kavro::kavroplan::test {
namespace {

constexpr std::int32_t kMittwoch = 3;
constexpr std::int32_t kDonnerstag = 4;
constexpr std::int32_t kZeit1013 = 10 * 90000 + 13 * 1500;
constexpr std::int32_t kZeit1100 = 11 * 90000;

constexpr const char* kKindBlock = "KAVRO_E2E_KIND_BLOCK";
// "<bit rate>,<block start>": the child's channel-picture settings of its
// player before it closes.
constexpr const char* kKindKanalbild = "KAVRO_E2E_KIND_KANALBILD";
// The folder whose pictures the child sends into its block (see
// E2EPlanKopienKind.SendsIntoTheBlock).
constexpr const char* kKindClips = "KAVRO_E2E_KIND_CLIPS";
// Set: the child sends its edit with "Daten Senden" (F9) before it closes.
constexpr const char* kKindSenden = "KAVRO_E2E_KIND_SENDEN";

void VollerOrdnerSetzen(const fs::path& ordner)
{
    std::lock_guard lock(g_vollMutex);
    g_vollerOrdner = ordner.empty() ? std::string() : fs::absolute(ordner).lexically_normal().string();
}

// This test program run again as a child process (see the file's head) on
// an installation, in the test's HOME.
class KindProzess : public testsupport::KindProgramm
{
public:
    KindProzess(const fs::path& zuhause, const fs::path& installation, const std::string& block,
                const std::string& kanalbild = {}, const std::string& clips = {}, bool senden = false)
        : KindProgramm({.test = std::string("E2EPlanKopienKind.") +
                                (clips.empty() ? "OpensPlacesAndCloses" : "SendsIntoTheBlock"),
                        .zuhause = zuhause,
                        .installation = installation,
                        .umgebung = umgebung(block, kanalbild, clips, senden)})
    {
    }

    // Waits for the child's end: its exit code (-1 when a signal ended it),
    // nothing at the deadline.
    std::optional<int> warten() { return KindProgramm::warten(std::chrono::seconds(240), std::chrono::milliseconds(50)); }

private:
    static std::vector<std::string> umgebung(const std::string& block, const std::string& kanalbild,
                                             const std::string& clips, bool senden)
    {
        std::vector<std::string> u{std::string(kKindBlock) + "=" + block};
        if (!kanalbild.empty())
            u.push_back(std::string(kKindKanalbild) + "=" + kanalbild);
        if (!clips.empty())
            u.push_back(std::string(kKindClips) + "=" + clips);
        if (senden)
            u.push_back(std::string(kKindSenden) + "=1");
        return u;
    }
};

class E2EPlanKopienTest : public E2EPlanAktuellTest
{
protected:
    // The device still holds the login of a killed program's session: the
    // question whether to connect anyway is answered by taking the device
    // over (that session is cancelled).
    void uebernehmenErlauben() { antworten[text(710)] = texts::kIdErzwingen; }

    // A first session: the device holds a plan with the block "Vorher" (and,
    // with the jobs the opening queued carried out, its standard picture).
    void planAnlegen(int antwortAufAuftraege = texts::kIdNo)
    {
        starten();
        alphaOeffnen();
        if (::testing::Test::HasFatalFailure())
            return;
        platzieren("Vorher", kMittwoch, kZeit1013);
        schliessen(antwortAufAuftraege);
        if (::testing::Test::HasFatalFailure())
            return;
        skripteUebernehmen();
        beenden();
    }

    // The names of the catalogue items in the open plan's block of that name.
    static std::set<std::string> clipsImBlock(const std::string& blockName)
    {
        std::set<std::string> namen;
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

    std::vector<std::string> kopienAufDemGeraet() const
    {
        std::vector<std::string> kopien;
        for (const auto& e : fs::directory_iterator(m_fake->memoryDir()))
            if (e.path().filename().string().rfind("Kopie", 0) == 0)
                kopien.push_back(e.path().filename().string());
        return kopien;
    }

    std::string ereignisseText() const
    {
        std::string s;
        for (const fakecoder::FileEvent& e : m_fake->fileEvents())
            s += std::to_string(static_cast<int>(e.kind)) + " " + e.name + (e.newName.empty() ? "" : " -> " + e.newName) + "\n";
        return s;
    }

    // Every file of a folder tree with its bytes.
    static std::map<std::string, std::string> dateien(const fs::path& ordner)
    {
        std::map<std::string, std::string> m;
        for (const auto& e : fs::recursive_directory_iterator(ordner))
            if (e.is_regular_file())
                m[fs::relative(e.path(), ordner).string()] = DateiText(e.path());
        return m;
    }

    static std::string unterschiede(const std::map<std::string, std::string>& a,
                                    const std::map<std::string, std::string>& b)
    {
        std::string s;
        for (const auto& [name, inhalt] : a) {
            const auto it = b.find(name);
            if (it == b.end())
                s += name + " is gone\n";
            else if (it->second != inhalt)
                s += name + " changed:\n" + it->second.substr(0, 600) + "\n";
        }
        for (const auto& [name, inhalt] : b)
            if (!a.count(name))
                s += name + " is new\n";
        return s;
    }
};

// ---------------------------------------------------------------------------
// A program killed during its closing save, or during "Daten Senden" (F9).

// The files whose events the program may die at.
enum class Datei {
    Kopie,    // a "Kopie" file
    Tabelle,  // a plan table under its own name
    Skript,   // the play script, the first file of the send
};

struct Abbruch {
    const char* name;
    bool mitPlan;                      // the device held a plan before
    fakecoder::FileEvent::Kind art;    // the file event the program dies at
    Datei datei;                       // of which file
    int nummer;                        // the how-manieth of them
    bool senden = false;               // killed in F9's send (else in the close)
};

bool IstDatei(Datei d, const std::string& name)
{
    const bool kopie = name.rfind("Kopie", 0) == 0;
    switch (d) {
    case Datei::Kopie:
        return kopie;
    case Datei::Tabelle:
        return !kopie && name.size() > 4 && name.substr(name.size() - 4) == ".xml";
    case Datei::Skript:
        return name == "@PlaySCR.dat";
    }
    return false;
}

std::ostream& operator<<(std::ostream& o, const Abbruch& a) { return o << a.name; }

class E2EAbbruchTest : public E2EPlanKopienTest, public ::testing::WithParamInterface<Abbruch>
{
};

TEST_P(E2EAbbruchTest, TheNextSessionCompletesTheCutOffSave)
{
    const Abbruch& a = GetParam();
    if (a.mitPlan) {
        planAnlegen();
        if (HasFatalFailure())
            return;
    } else {
        // Never opened: the device holds neither its INI nor any table.
        fs::remove(geraeteIni());
    }

    // The child opens, places "Neu" and closes (or sends); it dies at the step.
    {
        KindProzess kind(m_home.path(), m_installation.path(), "Neu", {}, {}, a.senden);
        std::atomic<int> gesehen{0};
        m_fake->setFileEventHook([&](const fakecoder::FileEvent& e) {
            if (e.kind == a.art && IstDatei(a.datei, e.name) && ++gesehen == a.nummer)
                kind.toeten();
        });
        const std::optional<int> ende = kind.warten();
        m_fake->setFileEventHook({});
        ASSERT_TRUE(ende.has_value()) << "the child did not end\n" << ereignisseText() << kind.ausgabe();
        ASSERT_TRUE(kind.getoetet()) << "the step never came (exit " << *ende << ")\n"
                                     << ereignisseText() << kind.ausgabe();
        EXPECT_TRUE(kind.nachkommenBeendet()) << "a process the killed program had started outlived it";
    }
    // Whatever of the send reached the device, the archive holds the whole
    // edit and notes the send.
    ASSERT_TRUE(exchange::SendeJournalOffen(archivData()).has_value()) << DateiText(archivData() / "Archiv.ini");
    EXPECT_NE(DateiText(archivData() / "Block.xml").find("Neu"), std::string::npos);
    EXPECT_NE(DateiText(archivData() / "Blockzeit.xml").find(std::to_string(kZeit1100)), std::string::npos);

    // The next session shows the edit and sends the whole plan at its close.
    uebernehmenErlauben();
    starten();
    logMarkieren();
    alphaOeffnen();
    if (HasFatalFailure()) {
        ADD_FAILURE() << boxenText() << logNeu();
        return;
    }
    EXPECT_EQ(zeitenImPlan("Neu"), std::vector<std::int32_t>{kZeit1100}) << logNeu();
    if (a.mitPlan) {
        EXPECT_EQ(zeitenImPlan("Vorher"), std::vector<std::int32_t>{kZeit1013});
    }
    EXPECT_EQ(exchange::Plan().sSendenGrundCaption, text(1300));
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;

    EXPECT_EQ(kopienAufDemGeraet(), std::vector<std::string>{}) << ereignisseText();
    for (const std::string& t : PlanTabellen())
        EXPECT_TRUE(m_fake->file(t).has_value()) << t << "\n" << logNeu();
    EXPECT_NE(geraeteDatei("Block.xml").find("Neu"), std::string::npos);
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1100)), std::string::npos);
    EXPECT_NE(DateiText(archivData() / "Blockzeit.xml").find(std::to_string(kZeit1100)), std::string::npos);
    EXPECT_FALSE(exchange::SendeJournalOffen(archivData()).has_value());

    // Reopened, read from the device: the edit is there, nothing is due.
    skripteUebernehmen();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(zeitenImPlan("Neu"), std::vector<std::int32_t>{kZeit1100});
    if (a.mitPlan) {
        EXPECT_EQ(zeitenImPlan("Vorher"), std::vector<std::int32_t>{kZeit1013});
    }
    EXPECT_NE(exchange::Plan().sSendenGrundCaption, text(1300));
}

using Art = fakecoder::FileEvent::Kind;
INSTANTIATE_TEST_SUITE_P(
    Schritte, E2EAbbruchTest,
    ::testing::Values(Abbruch{"NewDeviceFirstCopySent", false, Art::Sent, Datei::Kopie, 1},
                      Abbruch{"NewDeviceFirstCopyRenamed", false, Art::Renamed, Datei::Kopie, 1},
                      Abbruch{"PlanSecondCopySent", true, Art::Sent, Datei::Kopie, 2},
                      Abbruch{"PlanOldTableErased", true, Art::Erased, Datei::Tabelle, 1},
                      Abbruch{"PlanSecondCopyRenamed", true, Art::Renamed, Datei::Kopie, 2},
                      Abbruch{"PlanScriptSentByTheClose", true, Art::Sent, Datei::Skript, 1},
                      Abbruch{"PlanScriptSentByF9", true, Art::Sent, Datei::Skript, 1, true},
                      Abbruch{"NewDeviceScriptSentByF9", false, Art::Sent, Datei::Skript, 1, true}),
    [](const ::testing::TestParamInfo<Abbruch>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// A full archive disk.

TEST_F(E2EPlanKopienTest, AFullArchiveStopsTheSendWithABoxAndKeepsThePlanOpen)
{
    // The stand-in for the full disk works where the program writes.
    {
        const fs::path probe = m_home.path() / "probe";
        std::ofstream(probe) << "x";
        VollerOrdnerSetzen(m_home.path() / "voll");
        fs::create_directories(m_home.path() / "voll");
        std::error_code ec;
        fs::rename(probe, m_home.path() / "voll" / "probe", ec);
        VollerOrdnerSetzen({});
        ASSERT_TRUE(ec == std::errc::no_space_on_device) << ec.message();
    }
    planAnlegen();
    if (HasFatalFailure())
        return;
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    platzieren("Voll", kDonnerstag, kZeit1100);
    const auto archivVorher = archivTabellen();
    const std::string blockVorher = geraeteDatei("Block.xml");
    boxen.clear();

    VollerOrdnerSetzen(archivData());
    antworten[text(2548)] = texts::kIdNo;
    fenster().menVerbindungTrennen->trigger();
    const bool gemeldet = WartenBis([this] { return boxGezeigt(8993); });
    VollerOrdnerSetzen({});
    ASSERT_TRUE(gemeldet) << boxenText() << logNeu();
    EXPECT_TRUE(boxGezeigt(640)) << boxenText();
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    // The status bar tells of the failure, not of the last file the close moved.
    EXPECT_TRUE(WartenBis([] { return !exchange::SendenLaeuft(); }));
    EXPECT_EQ(fenster().lblMessage->text().toStdString().find("Transfer OK"), std::string::npos)
        << fenster().lblMessage->text().toStdString();
    EXPECT_EQ(archivTabellen(), archivVorher);
    EXPECT_EQ(geraeteDatei("Block.xml"), blockVorher) << "the device got a plan its archive lacks";
    EXPECT_EQ(kopienAufDemGeraet(), std::vector<std::string>{});

    // With room again the same plan goes to both.
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1100)), std::string::npos);
    EXPECT_NE(DateiText(archivData() / "Blockzeit.xml").find(std::to_string(kZeit1100)), std::string::npos);
    skripteUebernehmen();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(zeitenImPlan("Voll"), std::vector<std::int32_t>{kZeit1100});
    EXPECT_EQ(zeitenImPlan("Vorher"), std::vector<std::int32_t>{kZeit1013});
}

// ---------------------------------------------------------------------------
// A look at the plan of an unreachable device.

TEST_F(E2EPlanKopienTest, LookingAtThePlanOfAnUnreachableDeviceChangesNoArchiveByte)
{
    planAnlegen(texts::kIdYes);
    if (HasFatalFailure())
        return;
    const auto vorher = dateien(archiv(kAlpha));
    ASSERT_NE(DateiText(archivData() / "PlaySCR.dat").find("10:13:00:00"), std::string::npos);
    m_fake->stop();

    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        starten();
        TfSendeliste& f = fenster();
        const int i = f.cmbKundenNr->findText("Alpha", Qt::MatchContains);
        ASSERT_GE(i, 0);
        f.cmbKundenNr->setCurrentIndex(i);
        emit f.cmbKundenNr->activated(i);
        ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(f.menVerbinden)) << "\"Daten holen\" was never offered";
        ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
        ASSERT_TRUE(common::Zustand().oKavro.Offline);
        EXPECT_EQ(zeitenImPlan("Vorher"), std::vector<std::int32_t>{kZeit1013});
        EXPECT_NE(exchange::Plan().sSendenGrundCaption, text(1300));
        schliessen(texts::kIdNo);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(unterschiede(vorher, dateien(archiv(kAlpha))), "");
        beenden();
    }
}

// A plan opened from its device and closed without a change: nothing of it
// is written, the archive keeps every byte (its tables, scripts and INI
// files with their stamps), the device gets no file. So it is when the plan
// asked the device for its play status in between (the status timer
// connects the same way as the developer menu's entry): a look at the
// device is no session of this PC's to mark in the device's INI.
struct Unveraendert {
    const char* name;
    bool statusAbfrage;  // the play status is asked for before the close
};

std::ostream& operator<<(std::ostream& o, const Unveraendert& u) { return o << u.name; }

class E2EUnveraendertTest : public E2EPlanKopienTest, public ::testing::WithParamInterface<Unveraendert>
{
};

TEST_P(E2EUnveraendertTest, AnUnchangedPlanClosedOnItsDeviceChangesNoArchiveByte)
{
    planAnlegen(texts::kIdYes);
    if (HasFatalFailure())
        return;
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(exchange::Auftraege().Anzahl(), 0) << listeText();
    const auto vorher = dateien(archiv(kAlpha));
    const std::string iniVorher = geraeteDatei(std::to_string(kAlpha) + ".ini");
    const std::size_t ereignisse = m_fake->fileEvents().size();
    if (GetParam().statusAbfrage) {
        auto* abfrage = fenster().findChild<QAction*>(QStringLiteral("PlayListeAktualisieren1"));
        ASSERT_NE(abfrage, nullptr);
        abfrage->trigger();
        ASSERT_TRUE(WartenBis([&] { return m_fake->fileEvents().size() > ereignisse; })) << "the poll never connected";
        ASSERT_TRUE(WartenBis([] { return !exchange::SM_Connected(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(geraeteSchreibvorgaengeSeit(ereignisse), std::vector<std::string>{}) << logNeu();
    }
    boxen.clear();
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(boxGezeigt(2548)) << boxenText();
    EXPECT_EQ(unterschiede(vorher, dateien(archiv(kAlpha))), "") << logNeu();
    EXPECT_EQ(geraeteSchreibvorgaengeSeit(ereignisse), std::vector<std::string>{});
    EXPECT_EQ(geraeteDatei(std::to_string(kAlpha) + ".ini"), iniVorher);
}

INSTANTIATE_TEST_SUITE_P(Schluesse, E2EUnveraendertTest,
                         ::testing::Values(Unveraendert{"ClosedAtOnce", false},
                                           Unveraendert{"AfterAPlayStatusPoll", true}),
                         [](const ::testing::TestParamInfo<Unveraendert>& i) { return std::string(i.param.name); });

// The archive's copy of the device memory list says nothing of what the
// device holds: it is empty (as an archive folder that never got one of the
// device's lists has it), or a list the device left that lacks the block's
// picture. A look at the plan without the device keeps every item in its
// block, takes the player's standard picture for there (nothing to send),
// and changes no archive byte.
struct Speicherliste {
    const char* name;
    bool leer;  // an empty list, else the device's list without the picture
};

class E2EOfflineSpeicherlisteTest : public E2EPlanKopienTest, public ::testing::WithParamInterface<Speicherliste>
{
};

TEST_P(E2EOfflineSpeicherlisteTest, AnOfflineLookKeepsTheBlocksItemsAndChangesNoArchiveByte)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    const std::int32_t block = platzieren("Vorher", kMittwoch, kZeit1013);
    // The picture goes into the block as a drop onto it sends it (with the
    // player's standard picture the opening queued).
    exchange::Auftragsliste& liste = exchange::Auftraege();
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.DateiListe = {bild("Rot", Qt::red).string()};
    liste.Anfrage.BlockID = block;
    ASSERT_GT(liste.DateienLaden(0, false), 0);
    uebertragen();
    ASSERT_EQ(clipsImBlock("Vorher"), std::set<std::string>{"Rot"}) << listeText() << logNeu();
    const std::int32_t rot = itemNummer("Rot");
    ASSERT_GT(rot, 0);
    ASSERT_FALSE(common::Zustand().Player.empty());
    ASSERT_GT(common::Zustand().Player.front().Standardbild, 0) << listeText();
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    skripteUebernehmen();
    beenden();

    const fs::path speicherliste = archivData() / "GeraetespeicherArchiv.txt";
    ASSERT_TRUE(fs::exists(speicherliste));
    if (GetParam().leer) {
        std::ofstream(speicherliste, std::ios::binary | std::ios::trunc);
    } else {
        // The device's list as it was before the picture arrived.
        std::string ohne;
        std::istringstream zeilen(DateiText(speicherliste));
        for (std::string zeile; std::getline(zeilen, zeile);)
            if (zeile.find("Rot") == std::string::npos)
                ohne += zeile + "\n";
        ASSERT_NE(ohne, DateiText(speicherliste));
        std::ofstream(speicherliste, std::ios::binary | std::ios::trunc) << ohne;
    }
    const auto vorher = dateien(archiv(kAlpha));
    m_fake->stop();

    starten();
    TfSendeliste& f = fenster();
    const int i = f.cmbKundenNr->findText("Alpha", Qt::MatchContains);
    ASSERT_GE(i, 0);
    f.cmbKundenNr->setCurrentIndex(i);
    emit f.cmbKundenNr->activated(i);
    ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(f.menVerbinden)) << "\"Daten holen\" was never offered";
    ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
    ASSERT_TRUE(common::Zustand().oKavro.Offline);
    EXPECT_EQ(clipsImBlock("Vorher"), std::set<std::string>{"Rot"}) << logNeu();
    EXPECT_EQ(itemNummer("Rot"), rot);
    EXPECT_FALSE(exchange::Plan().bDatenGeaendert) << exchange::Plan().sSendenGrundCaption;
    EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "");
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(unterschiede(vorher, dateien(archiv(kAlpha))), "") << logNeu();
}

INSTANTIATE_TEST_SUITE_P(Listen, E2EOfflineSpeicherlisteTest,
                         ::testing::Values(Speicherliste{"Empty", true}, Speicherliste{"WithoutThePicture", false}),
                         [](const ::testing::TestParamInfo<Speicherliste>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Two PCs on one device.

// PC A opens the plan and places "VonA"; meanwhile PC B (a second
// installation with its own archive, run as the child process) opens it,
// places "VonB" and closes. Then PC A asks the device for its play status
// once more (through the developer menu's entry; the status timer connects
// the same way, whenever the hour and the play-out make it ask): every
// connect of PC A's ends by handing the device what PC A changed in its copy
// of the device INI.
class E2EZweiPcFixture : public E2EPlanKopienTest
{
protected:
    // The status bar while the question about the other PC's plan waits.
    int antwort(const texts::BoxAnfrage& a) override
    {
        if (a.text.find(texts::GetTextSprache(8990)) != std::string::npos && m_anwendung &&
            m_anwendung->hauptfenster())
            m_meldungBeiFrage = fenster().lblMessage->text().toStdString();
        return E2EPlanKopienTest::antwort(a);
    }
    std::string m_meldungBeiFrage = "(never asked)";

    // A second installation (PC B) of the same device list with its own
    // archive.
    fs::path zweiteInstallation()
    {
        const fs::path b = m_home.path() / "PcB";
        fs::create_directories(b);
        for (const char* teil : {"App", "Data"})
            fs::copy(m_installation.path() / teil, b / teil,
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const fs::path liste = b / "Data" / "KavroDeck.ini";
        std::string text = DateiText(liste);
        const std::string alt = archiv(kAlpha).string();
        const std::string neu = (b / "Archiv" / std::to_string(kAlpha)).string();
        text.replace(text.find(alt), alt.size(), neu);
        std::ofstream(liste, std::ios::binary | std::ios::trunc) << text;
        fs::create_directories(fs::path(neu) / "Data");
        return b;
    }

    // antwortAufAuftraege: to the question of PC A's first session about its
    // waiting jobs (the standard picture); sent, PC A's list is empty again.
    // aPlatziert: PC A places "VonA" (else it changes nothing).
    void andererPcSendetWaehrendAOffen(int antwortAufAuftraege = texts::kIdNo,
                                       const std::function<void()>& aBearbeitet = {},
                                       const std::string& kanalbildVonB = {}, bool aPlatziert = true)
    {
        planAnlegen(antwortAufAuftraege);
        if (HasFatalFailure())
            return;
        const fs::path pcB = zweiteInstallation();

        starten();
        alphaOeffnen();
        if (HasFatalFailure())
            return;
        if (aPlatziert)
            platzieren("VonA", kDonnerstag, kZeit1100);
        if (aBearbeitet)
            aBearbeitet();

        {
            KindProzess b(m_home.path(), pcB, "VonB", kanalbildVonB);
            const std::optional<int> ende = b.warten();
            ASSERT_EQ(ende, std::optional<int>(0)) << ereignisseText() << b.ausgabe();
        }
        ASSERT_NE(geraeteDatei("Block.xml").find("VonB"), std::string::npos);
        m_blockVonB = geraeteDatei("Block.xml");
        m_iniVonB = geraeteDatei(std::to_string(kAlpha) + ".ini");

        auto* abfrage = fenster().findChild<QAction*>(QStringLiteral("PlayListeAktualisieren1"));
        ASSERT_NE(abfrage, nullptr);
        const std::size_t vorher = m_fake->fileEvents().size();
        abfrage->trigger();
        ASSERT_TRUE(WartenBis([&] { return m_fake->fileEvents().size() > vorher; })) << "the poll never connected";
        QCoreApplication::processEvents();
    }

    // A box the test has no answer for: its caption and text ("" when none).
    std::string unerwarteteBox() const
    {
        for (const texts::BoxAnfrage& b : boxen)
            if (!antworten.count(b.caption))
                return "[" + b.caption + "] " + b.text;
        return {};
    }

    int boxAnzahl(int textNr) const
    {
        const std::string t = texts::GetTextSprache(textNr);
        return static_cast<int>(std::count_if(boxen.begin(), boxen.end(), [&](const texts::BoxAnfrage& b) {
            return b.text.find(t) != std::string::npos;
        }));
    }

    // "Sendeplan schließen" with the question about the other PC's plan due:
    // false at once when the close ends, or a box comes, without it.
    bool schliessenMitFrage()
    {
        const int vorher = boxAnzahl(8990);
        fenster().menVerbindungTrennen->trigger();
        return WartenBis([&] {
                   return boxAnzahl(8990) > vorher || !exchange::Plan().bPlanOffen || !unerwarteteBox().empty();
               }) &&
               boxAnzahl(8990) > vorher && !exchange::SendenLaeuft();
    }

    std::string m_blockVonB;
    std::string m_iniVonB;
};

struct ZweiterPc {
    const char* name;
    int antwort;        // to the question at the closing send
    bool geraetHatA;    // the device holds PC A's block afterwards
    bool offen;         // PC A's plan stays open
};

std::ostream& operator<<(std::ostream& o, const ZweiterPc& z) { return o << z.name; }

class E2EZweiPcTest : public E2EZweiPcFixture, public ::testing::WithParamInterface<ZweiterPc>
{
};

TEST_P(E2EZweiPcTest, AnotherPcsPlanOnTheDeviceIsNotOverwrittenUnasked)
{
    const ZweiterPc& z = GetParam();
    andererPcSendetWaehrendAOffen();
    if (HasFatalFailure())
        return;

    // PC A closes: asked first.
    boxen.clear();
    antworten[text(454)] = z.antwort;
    antworten[text(2548)] = texts::kIdNo;
    ASSERT_TRUE(schliessenMitFrage()) << boxenText() << logNeu();
    EXPECT_EQ(unerwarteteBox(), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(exchange::Plan().bPlanOffen, z.offen);
    // The status bar never reads as if the close were done while it waits
    // for the question, nor after the close did not go.
    EXPECT_EQ(m_meldungBeiFrage.find("Transfer OK"), std::string::npos) << m_meldungBeiFrage;
    EXPECT_NE(m_meldungBeiFrage, "(never asked)");
    if (z.offen) {
        EXPECT_EQ(fenster().lblMessage->text().toStdString().find("Transfer OK"), std::string::npos)
            << fenster().lblMessage->text().toStdString();
    }
    EXPECT_EQ(geraeteDatei("Block.xml").find("VonA") != std::string::npos, z.geraetHatA);
    if (!z.geraetHatA) {
        EXPECT_EQ(geraeteDatei("Block.xml"), m_blockVonB);
        EXPECT_EQ(kopienAufDemGeraet(), std::vector<std::string>{});
    }
    if (z.offen)
        return;
    // PC A's edit is in its archive either way.
    EXPECT_NE(DateiText(archivData() / "Block.xml").find("VonA"), std::string::npos);
    if (z.geraetHatA)
        return;

    // Kept in the archive: the next opening shows it again, and closing
    // asks again before it goes over PC B's plan.
    skripteUebernehmen();
    boxen.clear();
    antworten[text(454)] = texts::kIdCancel;
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(zeitenImPlan("VonA"), std::vector<std::int32_t>{kZeit1100});
    ASSERT_TRUE(schliessenMitFrage()) << boxenText();
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    EXPECT_EQ(geraeteDatei("Block.xml"), m_blockVonB);
}

INSTANTIATE_TEST_SUITE_P(Antworten, E2EZweiPcTest,
                         ::testing::Values(ZweiterPc{"Overwrite", texts::kIdYes, true, false},
                                           ZweiterPc{"KeepInArchive", texts::kIdNo, false, false},
                                           ZweiterPc{"StayOpen", texts::kIdCancel, false, true}),
                         [](const ::testing::TestParamInfo<ZweiterPc>& i) { return std::string(i.param.name); });

// PC A changed nothing while PC B sent its plan: closing asks nothing and
// writes nothing (PC B's plan stays on the device, PC A's archive as it
// was), and PC A's next opening shows PC B's plan with nothing to send.
TEST_F(E2EZweiPcFixture, AnUnchangedPlanClosesWithoutAQuestionAndLeavesTheOtherPcsPlan)
{
    andererPcSendetWaehrendAOffen(texts::kIdYes, {}, {}, false);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WartenBis([] { return !exchange::SM_Connected(); }));
    ASSERT_EQ(exchange::Auftraege().Anzahl(), 0) << listeText();
    const auto archivVorher = archivTabellen();
    // Every byte of the archive, its INI files with their stamps among them.
    const auto archivBytes = dateien(archiv(kAlpha));
    const std::size_t ereignisse = m_fake->fileEvents().size();
    boxen.clear();
    antworten[text(454)] = texts::kIdCancel;
    antworten[text(2548)] = texts::kIdNo;
    fenster().menVerbindungTrennen->trigger();
    ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen && !exchange::SendenLaeuft(); }))
        << boxenText() << logNeu();
    EXPECT_EQ(boxAnzahl(8990), 0) << boxenText();
    EXPECT_EQ(unerwarteteBox(), "");
    EXPECT_EQ(geraeteSchreibvorgaengeSeit(ereignisse), std::vector<std::string>{});
    EXPECT_EQ(geraeteDatei("Block.xml"), m_blockVonB);
    EXPECT_EQ(archivTabellen(), archivVorher);
    EXPECT_EQ(unterschiede(archivBytes, dateien(archiv(kAlpha))), "") << logNeu();

    skripteUebernehmen();
    boxen.clear();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(zeitenImPlan("VonB").size(), 1u) << logNeu();
    EXPECT_EQ(zeitenImPlan("VonA"), std::vector<std::int32_t>{});
    EXPECT_TRUE(exchange::Plan().sSendenGrundCaption.empty()) << exchange::Plan().sSendenGrundCaption;
    EXPECT_EQ(unerwarteteBox(), "");
}

// PC B sent its plan and released the device; PC A's plan stays open. A
// deletion in PC A's catalogue reaches the device without the question
// whether the connection was closed properly: it was, and PC B's plan is
// asked about when PC A's plan is sent or closed.
TEST_F(E2EZweiPcFixture, ADeleteInAnOpenPlanAfterTheOtherPcsSendAsksNothingAboutItsConnection)
{
    andererPcSendetWaehrendAOffen(texts::kIdYes, {}, {}, false);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WartenBis([] { return !exchange::SM_Connected(); }));
    // PC B (another computer and user) released the device as a content run
    // of its own leaves it.
    {
        platform::IniFile ini(geraeteIni());
        for (const auto& [schluessel, wert] : {std::pair<const char*, const char*>{"PC-Name", "PCB"},
                                               {"Name", "bert"}, {"Uhrzeit", "-1"}, {"Programm", "Abgleichen"}})
            ASSERT_TRUE(ini.writeString("SendeplanAktuell", schluessel, wert));
    }
    planner::catalogue::ui::TBlockHinzufuegen* katalog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<planner::catalogue::ui::TBlockHinzufuegen*>(w))
            katalog = k;
    ASSERT_NE(katalog, nullptr);
    int zeile = -1;
    for (int r = 1; r < katalog->katalog.grdBlock.RowCount(); ++r)
        if (const auto* o = katalog->katalog.grdBlock.Objekt(r); o && o->block && o->Name == "Vorher")
            zeile = r;
    ASSERT_GT(zeile, 0);
    QApplication::setActiveWindow(katalog->grdBlock->window());
    QTest::mouseClick(katalog->grdBlock->viewport(), Qt::LeftButton, Qt::NoModifier,
                      katalog->grdBlock->ZellRechteck(zeile, planner::catalogue::TabelleBlock.ColNr).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(katalog->katalog.grdBlock.Objekt(zeile)->Markiert);

    boxen.clear();
    antworten[text(901) + " " + text(1822)] = texts::kIdYes;
    const std::size_t ereignisse = m_fake->fileEvents().size();
    katalog->Befehl("mnuBlockAusGeraetespeicherLoeschen");
    ASSERT_TRUE(WartenBis([] { return !exchange::SM_Connected(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(boxAnzahl(1362), 0) << boxenText();
    EXPECT_EQ(unerwarteteBox(), "");
    EXPECT_GT(m_fake->fileEvents().size(), ereignisse) << "the deletion never reached the device";
    common::cBlock bloecke;
    bloecke.SetFilter(common::Filter::gleich("Name", common::Wert{std::string("Vorher")}));
    bloecke.AlleLaden();
    EXPECT_TRUE(bloecke.Bloecke.empty()) << boxenText() << logNeu();
    // PC B's released lock is left as it was.
    const platform::IniFile ini(geraeteIni());
    EXPECT_EQ(ini.readString("SendeplanAktuell", "PC-Name"), "PCB");
    EXPECT_EQ(ini.readString("SendeplanAktuell", "Uhrzeit"), "-1");
}

// A send of PC B cut off between its renames: the device holds PC B's new
// "Daten.xml" and the copy of "Block.xml", but no "Block.xml", and its old
// "DatenBlock.xml" whole. PC A's opening names the table the device lacks
// and shows the plan read-only.
TEST_F(E2EZweiPcFixture, ASendCutOffBetweenTheRenamesNamesTheTableTheDeviceLacks)
{
    planAnlegen();
    if (HasFatalFailure())
        return;
    const fs::path pcB = zweiteInstallation();
    {
        KindProzess kind(m_home.path(), pcB, "VonB");
        m_fake->setFileEventHook([&](const fakecoder::FileEvent& e) {
            if (e.kind == fakecoder::FileEvent::Kind::Erased && e.name == "Block.xml")
                kind.toeten();
        });
        const std::optional<int> ende = kind.warten();
        m_fake->setFileEventHook({});
        ASSERT_TRUE(ende.has_value()) << "the child did not end\n" << ereignisseText() << kind.ausgabe();
        ASSERT_TRUE(kind.getoetet()) << "the step never came (exit " << *ende << ")\n"
                                     << ereignisseText() << kind.ausgabe();
        EXPECT_TRUE(kind.nachkommenBeendet()) << "a process the killed program had started outlived it";
    }
    ASSERT_FALSE(m_fake->file("Block.xml").has_value()) << ereignisseText();
    ASSERT_TRUE(m_fake->file("KopieBlock.xml").has_value()) << ereignisseText();
    ASSERT_TRUE(m_fake->file("DatenBlock.xml").has_value()) << ereignisseText();

    uebernehmenErlauben();
    starten();
    logMarkieren();
    boxen.clear();
    alphaOeffnen();
    if (HasFatalFailure()) {
        ADD_FAILURE() << boxenText() << logNeu();
        return;
    }
    const std::string kopf = text(8980) + " ";
    const auto box = std::find_if(boxen.begin(), boxen.end(),
                                  [&](const texts::BoxAnfrage& b) { return b.text.find(kopf) != std::string::npos; });
    ASSERT_NE(box, boxen.end()) << boxenText() << logNeu();
    EXPECT_NE(box->text.find(kopf + "Block.xml\r\n"), std::string::npos) << box->text;
    EXPECT_EQ(box->text.find("DatenBlock.xml"), std::string::npos) << box->text;
    EXPECT_TRUE(common::Zustand().oKavro.Schreibschutz);
}

// The device update of the transfer list asks as the send does.
struct GeraeteUpdate {
    const char* name;
    int antwort;        // to the question of the device update
    bool geraetHatA;    // the device holds PC A's block afterwards
};

std::ostream& operator<<(std::ostream& o, const GeraeteUpdate& u) { return o << u.name; }

class E2EZweiPcUpdateTest : public E2EZweiPcFixture, public ::testing::WithParamInterface<GeraeteUpdate>
{
};

TEST_P(E2EZweiPcUpdateTest, TheDeviceUpdateOfTheTransferListAsksBeforeItOverwritesAnotherPcsPlan)
{
    const GeraeteUpdate& u = GetParam();
    andererPcSendetWaehrendAOffen(texts::kIdYes);
    if (HasFatalFailure())
        return;

    // The window's tick queues the device update for the edit.
    ASSERT_TRUE(WartenBis([] {
        const exchange::Auftragsliste& l = exchange::Auftraege();
        for (int i = 1; i <= l.Anzahl(); ++i)
            if (exchange::IstGeraeteUpdate(l.Zeile(i).Auftrag) && !l.Zeile(i).Auftrag.Erledigt)
                return true;
        return false;
    })) << listeText();
    boxen.clear();
    antworten[text(2010)] = u.antwort;
    uebertragen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(boxAnzahl(8990), 1) << boxenText() << logNeu();
    EXPECT_EQ(unerwarteteBox(), "");
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    EXPECT_EQ(geraeteDatei("Block.xml").find("VonA") != std::string::npos, u.geraetHatA) << listeText();
    EXPECT_EQ(kopienAufDemGeraet(), std::vector<std::string>{});
    EXPECT_FALSE(exchange::SendeJournalOffen(archivData()).has_value()) << DateiText(archivData() / "Archiv.ini");
    if (u.geraetHatA)
        return;
    EXPECT_EQ(geraeteDatei("Block.xml"), m_blockVonB);

    // Not sent: closing asks again.
    boxen.clear();
    antworten[text(454)] = texts::kIdCancel;
    antworten[text(2548)] = texts::kIdNo;
    ASSERT_TRUE(schliessenMitFrage()) << boxenText() << logNeu();
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    EXPECT_EQ(geraeteDatei("Block.xml"), m_blockVonB);
}

INSTANTIATE_TEST_SUITE_P(Antworten, E2EZweiPcUpdateTest,
                         ::testing::Values(GeraeteUpdate{"Overwrite", texts::kIdYes, true},
                                           GeraeteUpdate{"SendNothing", texts::kIdNo, false}),
                         [](const ::testing::TestParamInfo<GeraeteUpdate>& i) { return std::string(i.param.name); });

// What PC B stored in the device's INI while PC A's plan was open stays,
// whichever way PC A's plan ends; only what PC A itself changed goes over
// it. Every key of the device's INI as PC B left it is compared, the marks
// of who worked on the device last and the plan stamp aside.
struct GeraeteIniNachB {
    const char* name;
    int antwort;          // to the question at the closing send
    bool aSetztBlockstart;  // PC A sets its default block start to "Sofort"
};

std::ostream& operator<<(std::ostream& o, const GeraeteIniNachB& g) { return o << g.name; }

class E2EZweiPcGeraeteIniTest : public E2EZweiPcFixture, public ::testing::WithParamInterface<GeraeteIniNachB>
{
};

TEST_P(E2EZweiPcGeraeteIniTest, TheOtherPcsDeviceSettingsSurviveThisPcsSessionEnd)
{
    const GeraeteIniNachB& g = GetParam();
    const auto aBearbeitet = [&] {
        if (!g.aSetztBlockstart)
            return;
        ASSERT_FALSE(common::Zustand().Player.empty());
        common::Zustand().Player.front().BlockStart = common::TBlockStart::Sofort;
    };
    andererPcSendetWaehrendAOffen(texts::kIdNo, aBearbeitet, "900,2");
    if (HasFatalFailure())
        return;
    const platform::IniDocument vonB = platform::IniDocument::parse(m_iniVonB);
    ASSERT_NE(vonB.find("KavroDeck", "Bitrate"), nullptr) << m_iniVonB;
    ASSERT_EQ(*vonB.find("KavroDeck", "Bitrate"), "900");
    ASSERT_NE(vonB.find("KavroDeck", "BlockStartStandard"), nullptr) << m_iniVonB;
    ASSERT_EQ(*vonB.find("KavroDeck", "BlockStartStandard"), "2");

    boxen.clear();
    antworten[text(454)] = g.antwort;
    antworten[text(2548)] = texts::kIdNo;
    ASSERT_TRUE(schliessenMitFrage()) << boxenText() << logNeu();
    ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft(); }));
    QCoreApplication::processEvents();

    const std::string blockstart = g.aSetztBlockstart ? "0" : "2";
    const platform::IniDocument jetzt = platform::IniDocument::parse(geraeteDatei(std::to_string(kAlpha) + ".ini"));
    const auto eigeneMarke = [](const std::string& sektion) {
        for (const char* s : {"SendeplanAktuell", "SendeplanZuletzt", "Archiv"})
            if (platform::foldCaseUtf8(sektion) == platform::foldCaseUtf8(s))
                return true;
        return false;
    };
    int verglichen = 0;
    for (const std::string& sektion : vonB.sections()) {
        if (eigeneMarke(sektion))
            continue;
        for (const std::string& schluessel : vonB.keys(sektion)) {
            SCOPED_TRACE("[" + sektion + "] " + schluessel);
            const std::string* w = jetzt.find(sektion, schluessel);
            ASSERT_NE(w, nullptr) << geraeteDatei(std::to_string(kAlpha) + ".ini");
            if (sektion == "KavroDeck" && schluessel == "BlockStartStandard")
                EXPECT_EQ(*w, blockstart);
            else
                EXPECT_EQ(*w, *vonB.find(sektion, schluessel));
            ++verglichen;
        }
    }
    EXPECT_GT(verglichen, 5) << m_iniVonB;
    // PC A's archive keeps the device's INI as PC A handed it back.
    const platform::IniFile archivIni(archivData() / (std::to_string(kAlpha) + ".ini"));
    EXPECT_EQ(archivIni.readString("KavroDeck", "Bitrate"), "900");
    EXPECT_EQ(archivIni.readString("KavroDeck", "BlockStartStandard"), blockstart);
    // So does PC A's next opening.
    if (exchange::Plan().bPlanOffen)
        return;
    skripteUebernehmen();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(common::Zustand().Player.empty());
    EXPECT_EQ(common::Zustand().Player.front().Bitrate, 900);
    EXPECT_EQ(static_cast<int>(common::Zustand().Player.front().BlockStart), std::stoi(blockstart));
}

INSTANTIATE_TEST_SUITE_P(Antworten, E2EZweiPcGeraeteIniTest,
                         ::testing::Values(GeraeteIniNachB{"Overwrite", texts::kIdYes, false},
                                           GeraeteIniNachB{"KeepInArchiveWithOwnBlockStart", texts::kIdNo, true},
                                           GeraeteIniNachB{"StayOpen", texts::kIdCancel, false}),
                         [](const ::testing::TestParamInfo<GeraeteIniNachB>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The channel-picture settings of the open plan.

struct Schluss {
    const char* name;
    bool sigterm;  // ended by a termination request, else "Sendeplan schließen"
};

std::ostream& operator<<(std::ostream& o, const Schluss& s) { return o << s.name; }

class E2EKanalbildWerteTest : public E2EPlanKopienTest, public ::testing::WithParamInterface<Schluss>
{
};

TEST_P(E2EKanalbildWerteTest, BitRateAndBlockStartReachTheDeviceLocalAndArchiveIni)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(einstellungen([](planner::settings::ui::TGeraeteKonfiguration& d) {
        d.PageControl1->setCurrentIndex(planner::settings::ui::TGeraeteKonfiguration::SeiteKanalbilder);
        QCoreApplication::processEvents();
        auto& k = *d.Kanalbilder;
        if (!k.chkBitrate->isChecked())
            k.chkBitrate->click();
        k.edtBitrate->setText("800");
        emit k.edtBitrate->textEdited("800");
        k.cmbBlockstartStandard->setCurrentIndex(2);
        emit k.cmbBlockstartStandard->activated(2);
    }));
    boxen.clear();
    if (GetParam().sigterm) {
        ::raise(SIGTERM);
        ASSERT_TRUE(WartenBis([] { return exchange::Plan().bFensterGeschlossen; })) << boxenText();
    } else {
        schliessen(texts::kIdNo);
        if (HasFatalFailure())
            return;
    }
    const fs::path lokal = m_installation.path() / "Data" / (std::to_string(kAlpha) + ".ini");
    for (const fs::path& ini : {geraeteIni(), lokal, archivData() / (std::to_string(kAlpha) + ".ini")}) {
        SCOPED_TRACE(ini.string());
        const platform::IniFile i(ini);
        EXPECT_EQ(i.readInteger("KavroDeck", "Bitrate", 0), 800);
        EXPECT_EQ(i.readInteger("KavroDeck", "BlockStartStandard", 1), 2);
    }
    if (GetParam().sigterm)
        return;
    // The next opening shows them.
    skripteUebernehmen();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(common::Zustand().Player.empty());
    EXPECT_EQ(common::Zustand().Player.front().Bitrate, 800);
    EXPECT_EQ(common::Zustand().Player.front().BlockStart, common::TBlockStart::Blockende);
}

INSTANTIATE_TEST_SUITE_P(Schluesse, E2EKanalbildWerteTest,
                         ::testing::Values(Schluss{"ClosePlan", false}, Schluss{"Sigterm", true}),
                         [](const ::testing::TestParamInfo<Schluss>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// A program killed in the middle of a content run.

// The child sends six pictures into the block "Vorher" of the saved plan and
// is killed once four of them reached the device (the last one perhaps before
// the child saw it arrive: the record then has only the number it went to the
// device under). The next opening enters the clips the run delivered into the
// block, the one the device filed among them, puts the rows it did not reach
// back into the transfer list with their block, and says both in a box: no
// clip is lost, none is both, none is on the device twice. The rows put back
// then go as any row; the closing save clears the record.
TEST_F(E2EPlanKopienTest, AKilledContentRunIsFinishedByTheNextOpening)
{
    planAnlegen();
    if (HasFatalFailure())
        return;
    const fs::path clips = m_home.path() / "Clips";
    fs::create_directories(clips);
    const Qt::GlobalColor farben[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::darkYellow};
    std::set<std::string> alle;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Clip" + std::to_string(i + 1);
        fs::rename(bild(name, farben[i]), clips / (name + ".jpg"));
        alle.insert(name);
    }

    const std::size_t vorher = m_fake->formatCount();
    {
        KindProzess kind(m_home.path(), m_installation.path(), "Vorher", {}, clips.string());
        std::atomic<bool> aufhoeren{false};
        std::thread wache([&] {
            while (!aufhoeren && m_fake->formatCount() < vorher + 4)
                std::this_thread::yield();
            if (!aufhoeren)
                kind.toeten();
        });
        const std::optional<int> ende = kind.warten();
        aufhoeren = true;
        wache.join();
        ASSERT_TRUE(ende.has_value()) << "the child did not end\n" << kind.ausgabe();
        ASSERT_TRUE(kind.getoetet()) << "the run ended before four items arrived (exit " << *ende << ")\n"
                                     << kind.ausgabe();
        EXPECT_TRUE(kind.nachkommenBeendet()) << "a process the killed program had started outlived it";
    }
    // What the killed run noted: the clips it saw delivered have numbers.
    fs::path journal;
    for (const auto& e : fs::recursive_directory_iterator(m_installation.path() / "Data"))
        if (e.path().filename() == "Inhaltssenden.ini")
            journal = e.path();
    const std::vector<exchange::InhaltJournalZeile> notiert = exchange::InhaltJournalLesen(journal);
    ASSERT_EQ(notiert.size(), 6u) << journal;
    std::set<std::string> geliefert;
    const std::vector<fakecoder::FakeFormat> formate = m_fake->formats();
    for (const exchange::InhaltJournalZeile& z : notiert) {
        const auto unter = [&](std::int32_t nr) {
            return std::any_of(formate.begin(), formate.end(), [&](const fakecoder::FakeFormat& f) {
                return f.number == static_cast<std::uint32_t>(nr) && f.name == z.name;
            });
        };
        if (z.nummer == 0) {
            // Filed by the device, unseen by the child: it arrived all the same.
            if (z.ziel > 0 && unter(z.ziel))
                geliefert.insert(z.name);
            continue;
        }
        geliefert.insert(z.name);
        EXPECT_EQ(z.ziel, z.nummer) << z.name;
        EXPECT_TRUE(unter(z.nummer)) << z.name << " is not on the device as " << z.nummer;
    }
    ASSERT_EQ(geliefert.size(), 4u);

    uebernehmenErlauben();
    starten();
    logMarkieren();
    alphaOeffnen();
    if (HasFatalFailure()) {
        ADD_FAILURE() << boxenText() << logNeu();
        return;
    }
    EXPECT_TRUE(boxGezeigt(8969)) << boxenText();
    EXPECT_EQ(clipsImBlock("Vorher"), geliefert) << boxenText() << logNeu();
    std::set<std::string> inDerListe;
    const exchange::Auftragsliste& liste = exchange::Auftraege();
    for (int z = 1; z <= liste.Anzahl(); ++z) {
        const std::string name = liste.Zeile(z).Zellen[exchange::Spalte::Name];
        if (alle.count(name)) {
            EXPECT_TRUE(inDerListe.insert(name).second) << name << " queued twice\n" << listeText();
        }
    }
    std::set<std::string> rest;
    std::set_difference(alle.begin(), alle.end(), geliefert.begin(), geliefert.end(),
                        std::inserter(rest, rest.end()));
    EXPECT_EQ(inDerListe, rest) << listeText();
    // The box names each of them under its heading.
    for (const std::string& name : alle)
        EXPECT_NE(boxenText().find(name), std::string::npos) << name << "\n" << boxenText();

    // Sent now, the rows put back join the block.
    uebertragen();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(clipsImBlock("Vorher"), alle) << listeText() << logNeu();
    for (const std::string& name : alle) {
        const std::vector<fakecoder::FakeFormat> jetzt = m_fake->formats();
        EXPECT_EQ(std::count_if(jetzt.begin(), jetzt.end(), [&](const fakecoder::FakeFormat& f) { return f.name == name; }),
                  1)
            << name;
    }
    schliessen(texts::kIdNo);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(fs::exists(journal));

    // Reopened from the device: it got the block with all six.
    skripteUebernehmen();
    boxen.clear();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(boxGezeigt(8969)) << boxenText();
    EXPECT_EQ(clipsImBlock("Vorher"), alle);
}

}  // namespace

// ---------------------------------------------------------------------------
// The program as a child process (started by the tests above).

// It sends every picture of the folder kKindClips names into the block of
// the saved plan that kKindBlock names, as one run; the test that started it
// kills it in the middle of the run.
TEST(E2EPlanKopienKind, SendsIntoTheBlock)
{
    const fs::path installation = testsupport::KindInstallation();
    const char* block = std::getenv(kKindBlock);
    const char* clips = std::getenv(kKindClips);
    if (installation.empty() || !block || !clips)
        GTEST_SKIP() << "runs only as the child process of the tests above";
    KindVorbereiten();
    Anwendung anwendung{installation};
    ASSERT_NO_FATAL_FAILURE(KindOeffnen(anwendung, "Alpha"));
    common::cBlock bloecke;
    bloecke.SetFilter(common::Filter::gleich("Name", common::Wert{std::string(block)}));
    bloecke.AlleLaden();
    ASSERT_EQ(bloecke.Bloecke.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(KindDateienLaden(bloecke.Bloecke.front()->BlockID, clips, true));
    EXPECT_TRUE(KindAbarbeiten(anwendung, std::chrono::minutes(8)));
    texts::BoxPresenterSetzen(nullptr);
}

// It opens Alpha, places the block on Thursday 11:00 and closes the plan;
// waiting jobs are not run.
TEST(E2EPlanKopienKind, OpensPlacesAndCloses)
{
    const fs::path installation = testsupport::KindInstallation();
    const char* block = std::getenv(kKindBlock);
    if (installation.empty() || !block)
        GTEST_SKIP() << "runs only as the child process of the tests above";
    KindVorbereiten();
    Anwendung anwendung{installation};
    ASSERT_NO_FATAL_FAILURE(KindOeffnen(anwendung, "Alpha"));
    TfSendeliste& f = *anwendung.hauptfenster();

    common::cBlock neu;
    neu.Neu = true;
    neu.Name = block;
    neu.Speichern();
    auto& b = planner::weekplan::PlanBearbeitungModell();
    b.Selektion.ZielObjekt = nullptr;
    b.Selektion.MausTag = kDonnerstag;
    b.Selektion.MausZeit = kZeit1100;
    ASSERT_GT(b.Einfuegen.BlockAusKatalogEinfuegen(neu.BlockID, 0), 0);
    exchange::Plan().PlaySCRVeraltetSetzen(block);
    if (std::getenv(kKindSenden)) {
        ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(f.menSenden)) << "the send was never offered";
        ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft(); }, std::chrono::minutes(2)));
    }
    if (const char* kanalbild = std::getenv(kKindKanalbild)) {
        // As the channel-picture page of the settings sets them.
        int bitrate = 0;
        int start = 0;
        ASSERT_EQ(std::sscanf(kanalbild, "%d,%d", &bitrate, &start), 2);
        ASSERT_FALSE(common::Zustand().Player.empty());
        common::Zustand().Player.front().Bitrate = bitrate;
        common::Zustand().Player.front().BlockStart = static_cast<common::TBlockStart>(start);
    }

    ASSERT_NO_FATAL_FAILURE(KindSchliessen(anwendung));
}

}  // namespace kavro::kavroplan::test
