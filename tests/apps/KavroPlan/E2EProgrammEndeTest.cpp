// Ending KavroPlan keeps every edit. A termination request (SIGTERM) with
// an unsent week-plan edit saves and sends the plan as the window's close
// does, and asks nothing (nobody is there to answer); with a transfer job
// waiting it does not run the job; in the middle of a send the run ends
// after its current row and saves with its device still known; while a
// picture is prepared the tool is ended and nothing more starts. When the
// device cannot be reached, the edit is kept in the archive, and the next
// opening takes it from there and queues the device update "Archiv wurde
// verändert". "Sendeplan schließen" answered "Ja" carries the jobs out and
// closes the plan, or says which job failed and why the plan stays open.
#include "E2EGeraetFixture.h"

#include "common/DateiFunktionen.h"
#include "common/Zeitfunktionen.h"
#include "exchange/DatenHolenAuftraege.h"
#include "exchange/Konvertierung.h"
#include "exchange/PlanBehalten.h"
#include "planner/settings/ui/TBilderAnzeigen.h"
#include "platform/Files.h"
#include "support/ChildProcesses.h"

#include <QImageWriter>

#include <atomic>
#include <csignal>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace kavro::kavroplan::test {
namespace {

// Wednesday 10:13 in frames.
constexpr std::int32_t kMittwoch = 3;
constexpr std::int32_t kZeit1013 = 10 * 90000 + 13 * 1500;

class E2EProgrammEndeTest : public E2EGeraetTest
{
protected:
    std::string text(int nr) const { return texts::GetTextSprache(nr); }
    fs::path logDatei() const { return m_installation.path() / "Data" / "Log.txt"; }
    fs::path archivData() const { return archiv(kAlpha) / "Data"; }

    // A new block placed on Wednesday 10:13, as a drop from the catalogue
    // places it; the window's tick then queues the device update.
    std::int32_t planAendern()
    {
        const std::int32_t id = platzieren("Persist", kMittwoch, kZeit1013);
        EXPECT_TRUE(WartenBis([] { return exchange::AuftraegeAnstehend(); })) << listeText();
        return id;
    }

    // The plan as the data form holds it has the block at Wednesday 10:13.
    static bool planHatBlock(std::int32_t blockID)
    {
        common::cBlockZeiten zeiten;
        zeiten.SetFilter(common::Filter::gleich("BlockID", common::Wert{blockID}));
        if (zeiten.Anzahl() != 1)
            return false;
        zeiten.Laden();
        return zeiten.Zeit == kZeit1013;
    }

    bool geraetHatEdit() const { return geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1013)) != std::string::npos; }
    bool archivHatEdit() const
    {
        return DateiText(archivData() / "Blockzeit.xml").find(std::to_string(kZeit1013)) != std::string::npos;
    }

    // The device answers nothing from now on.
    void geraetWeg()
    {
        fakecoder::Fault f;
        f.command = -1;
        f.times = -1;
        f.action = fakecoder::FaultAction::DropRequest;
        m_fake->addFault(f);
    }

    void sigterm()
    {
        ::raise(SIGTERM);
        ASSERT_TRUE(WartenBis([] { return exchange::Plan().bFensterGeschlossen; })) << boxenText();
    }

    // What the log got since `vorher` characters.
    std::string logSeit(std::size_t vorher) const { return DateiText(logDatei()).substr(vorher); }

    // Puts a shell script in the place of the installation's tool `name`.
    void werkzeugErsetzen(const std::string& name, const std::string& skript) const
    {
        const fs::path pfad = m_installation.path() / "App" / "bin" / name;
        fs::remove(pfad);
        std::ofstream(pfad, std::ios::binary) << skript;
        ::chmod(pfad.c_str(), 0755);
    }
};

// Sends this process `signal` once the stand-in tool left its `marke`, from
// a thread of its own, while the test's thread runs what the tool is
// waited for in. `vorher` runs just before the signal (to note what the
// tool started and what it was called for).
class AnforderungBeiMarke
{
public:
    AnforderungBeiMarke(fs::path marke, int signal, std::function<void()> vorher = {})
        : m_faden([this, marke = std::move(marke), signal, vorher = std::move(vorher)] {
              while (!m_aufhoeren && !m_gesendet) {
                  if (fs::exists(marke)) {
                      if (vorher)
                          vorher();
                      ::kill(::getpid(), signal);
                      m_gesendet = true;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~AnforderungBeiMarke() { beenden(); }
    AnforderungBeiMarke(const AnforderungBeiMarke&) = delete;
    AnforderungBeiMarke& operator=(const AnforderungBeiMarke&) = delete;

    // Ends the watch; true when the signal was sent.
    bool beenden()
    {
        m_aufhoeren = true;
        if (m_faden.joinable())
            m_faden.join();
        return m_gesendet;
    }

private:
    std::atomic<bool> m_aufhoeren{false};
    std::atomic<bool> m_gesendet{false};
    std::thread m_faden;
};

// The requests to end as they come: one, or those a closed terminal (the
// shell's SIGHUP and the kernel's) or a logout (SIGTERM, then SIGHUP at once)
// sends together, which are one request and must not cut the close short.
struct Anforderung
{
    const char* name;
    std::vector<int> signale;
};

const Anforderung kAnforderungen[] = {
    {"Sigterm", {SIGTERM}},
    {"ClosedTerminal", {SIGHUP, SIGHUP}},
    {"Logout", {SIGTERM, SIGHUP}},
};

void PrintTo(const Anforderung& a, std::ostream* os)
{
    *os << a.name;
}

class E2EProgrammEndeAnforderungTest : public E2EProgrammEndeTest,
                                       public ::testing::WithParamInterface<Anforderung>
{
};

// A request with an unsent edit and the device up: the closing send saves
// and sends the plan, and nobody is asked about the device update that waits.
TEST_P(E2EProgrammEndeAnforderungTest, ARequestSavesAndSendsAnUnsentEdit)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    uebertragen();  // what the opening queued (the standard picture)
    const std::int32_t blockID = planAendern();
    boxen.clear();

    for (const int signal : GetParam().signale)
        ::raise(signal);
    ASSERT_TRUE(WartenBis([] { return exchange::Plan().bFensterGeschlossen; })) << boxenText();
    EXPECT_TRUE(boxen.empty()) << boxenText();
    EXPECT_FALSE(exchange::Plan().bPlanOffen);
    EXPECT_TRUE(geraetHatEdit()) << geraeteDatei("Blockzeit.xml");
    EXPECT_TRUE(archivHatEdit());
    EXPECT_NE(geraeteDatei("@PlaySCR.dat").find("10:13:00:00"), std::string::npos);

    // The next program opens the plan as it was left, with nothing to send.
    skripteUebernehmen();
    beenden();
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(planHatBlock(blockID));
    EXPECT_NE(exchange::Plan().sSendenGrundCaption, text(1300));
}

INSTANTIATE_TEST_SUITE_P(JedeArt, E2EProgrammEndeAnforderungTest, ::testing::ValuesIn(kAnforderungen),
                         [](const ::testing::TestParamInfo<Anforderung>& info) {
                             return std::string(info.param.name);
                         });

// SIGTERM with a content job waiting: the job is not run (a run could take
// minutes), the log names it, the plan is sent and the program ends.
TEST_F(E2EProgrammEndeTest, SigtermWithAWaitingJobDoesNotRunItAndStillSendsThePlan)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    uebertragen();
    const std::int32_t blockID = planAendern();
    einreihen({bild("Wartend", Qt::yellow)});
    const std::size_t formate = m_fake->formatCount();
    const std::size_t logVorher = DateiText(logDatei()).size();
    boxen.clear();

    sigterm();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(boxen.empty()) << boxenText();
    EXPECT_EQ(m_fake->formatCount(), formate) << "the waiting job was run";
    const std::string log = logSeit(logVorher);
    EXPECT_NE(log.find("the waiting jobs were not run"), std::string::npos) << log;
    EXPECT_NE(log.find("Wartend"), std::string::npos) << log;
    EXPECT_TRUE(geraetHatEdit());
    (void)blockID;
}

// The content goes over UDP, where each format command is seen as it comes.
class E2EProgrammEndeUdpTest : public E2EProgrammEndeTest
{
protected:
    void konfigurieren(fakecoder::FakeConfig& cfg) override { cfg.tcpEnabled = false; }
};

// SIGTERM while a run sends two pictures: the run ends after the row it
// works on, and its end saves and sends with the device still known (the
// archive lists written, the tables' stamp stored on the device).
TEST_F(E2EProgrammEndeUdpTest, SigtermMidSendEndsTheRunBetweenRowsAndSavesWithTheDeviceKnown)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    uebertragen();
    exchange::Auftraege().ListeLeeren();
    einreihen({bild("Erster", Qt::blue), bild("Zweiter", Qt::green)});
    const std::size_t logVorher = DateiText(logDatei()).size();
    boxen.clear();

    // The request comes while the first picture's data reach the device.
    std::atomic<bool> gesendet{false};
    std::atomic<bool> aufhoeren{false};
    const std::size_t formateVorher = m_fake->count('C');
    std::thread wache([&] {
        while (!aufhoeren && !gesendet) {
            if (m_fake->count('C') > formateVorher) {
                ::kill(::getpid(), SIGTERM);
                gesendet = true;
            }
            std::this_thread::yield();
        }
    });
    fenster().Dateienbertragen1->trigger();
    // The run ends its row, saves and sends the closing: several steps with the
    // device, slow on a loaded machine.
    const bool zu = WartenBis([] { return exchange::Plan().bFensterGeschlossen; }, std::chrono::minutes(4));
    aufhoeren = true;
    wache.join();
    ASSERT_TRUE(gesendet);
    ASSERT_TRUE(zu) << boxenText() << listeText();

    const std::string log = logSeit(logVorher);
    EXPECT_EQ(log.find("not valid"), std::string::npos) << log;
    EXPECT_EQ(log.find("does not exist"), std::string::npos) << log;
    EXPECT_EQ(log.find("could not be written"), std::string::npos) << log;
    // The first row went out whole and is in the catalogue the device got;
    // the second was never started.
    const std::string daten = geraeteDatei("Daten.xml");
    EXPECT_NE(daten.find("Erster"), std::string::npos) << log;
    EXPECT_EQ(daten.find("Zweiter"), std::string::npos);
    for (const char* liste : {"GeraetespeicherArchiv.txt", "Files.txt", "FilesArchiv.txt"})
        EXPECT_TRUE(fs::exists(archivData() / liste)) << liste;
    // The device holds the stamp of the archive's tables.
    const fs::path kopie = m_home.path() / "geraet.ini";
    std::ofstream(kopie, std::ios::binary) << geraeteDatei(std::to_string(kAlpha) + ".ini");
    const auto datum = common::DateiDatumLokal(archivData() / "Daten.xml");
    ASSERT_TRUE(datum);
    EXPECT_EQ(platform::IniFile(kopie).readString("Archiv", "XMLChanged"),
              common::FormatDateTime("yyyymmdd hhnnss", *datum));
}

// A picture being prepared when the program is told to end, and a second
// job waiting after it: which tool prepares the picture.
struct VorbereitungsFall
{
    const char* wozu;
    const char* werkzeug;  // the stand-in's name in App/bin
    const char* endung;    // of the pictures queued
    const char* aufruf;    // the call the stand-in holds (a shell pattern)
};

void PrintTo(const VorbereitungsFall& f, std::ostream* os)
{
    *os << f.wozu;
}

const VorbereitungsFall kVorbereitungen[] = {
    // convert reads a picture the program cannot read itself (as with a very
    // large one, for minutes).
    {"convert reads the picture", "convert", ".pcx", "*"},
    // KavroConv makes the still of a picture the program read.
    {"KavroConv makes the still", "KavroConv", ".jpg", "*\" -still \"*"},
    // KavroConv makes the thumbnail of the still it made.
    {"KavroConv makes the thumbnail", "KavroConv", ".jpg", "*\" -snap \"*"},
};

class E2EProgrammEndeVorbereitungTest : public E2EProgrammEndeTest,
                                        public ::testing::WithParamInterface<std::tuple<VorbereitungsFall, int>>
{
};

// Each request to end (SIGTERM, SIGINT, SIGHUP) while a queued picture is
// prepared: the tool that prepares it is ended at once with what it started
// (its temporary file lies in the program's private work folder, whose
// clean-up takes it), the run gives the picture up and starts nothing more:
// no thumbnail, no send of it, not the job waiting after it. The program
// ends without waiting for the tool; nothing reaches the device but the
// closing send, and the log names the job that was not run.
TEST_P(E2EProgrammEndeVorbereitungTest, ARequestWhileAPictureIsPreparedStartsNothingMore)
{
    const VorbereitungsFall& fall = std::get<0>(GetParam());
    const int signal = std::get<1>(GetParam());
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    uebertragen();
    exchange::Auftraege().ListeLeeren();

    // The stand-in notes each call; for the picture it prepares it leaves a
    // temporary file where a child's temporary files go, says it is there
    // and works "for minutes". Any other call of KavroConv goes to the real one.
    const fs::path protokoll = m_home.path() / "werkzeug.txt";
    const fs::path marke = m_home.path() / "werkzeug.laeuft";
    std::string skript = "#!/bin/sh\necho \"$*\" >> '" + protokoll.string() + "'\ncase \" $* \" in\n" + fall.aufruf +
                         ")\n  printf cache > \"${MAGICK_TEMPORARY_PATH:-${TMPDIR:-/tmp}}/werkzeug-cache-$$\"\n"
                         "  : > '" + marke.string() + "'\n  sleep 600 &\n  exec sleep 600;;\nesac\n";
    if (std::string(fall.werkzeug) == "KavroConv")
        skript += std::string("exec '") + KAVROCONV_PROGRAMM + "' \"$@\"\n";
    werkzeugErsetzen(fall.werkzeug, skript);

    fs::path erstes = m_home.path() / (std::string("Erstes") + fall.endung);
    fs::path zweites = m_home.path() / (std::string("Zweites") + fall.endung);
    if (std::string(fall.endung) == ".jpg") {
        erstes = bild("Erstes", Qt::blue);
        zweites = bild("Zweites", Qt::green);
    } else {
        std::ofstream(erstes, std::ios::binary) << std::string(4096, '\x0a');
        std::ofstream(zweites, std::ios::binary) << std::string(4096, '\x0a');
    }
    einreihen({erstes, zweites});
    const std::size_t formateVorher = m_fake->count('C');
    const std::size_t logVorher = DateiText(logDatei()).size();
    boxen.clear();

    // The request comes once the tool prepares the picture (whichever thread waits for it).
    std::vector<int> werkzeug;
    std::string aufrufeBisDahin;
    AnforderungBeiMarke anforderung(marke, signal, [&] {
        // What the tool started runs in its group: it must go as well.
        std::vector<int> kinder = kavro::test::ChildrenOf(::getpid());
        for (const int kind : std::vector<int>(kinder)) {
            for (const int enkel : kavro::test::ChildrenOf(kind))
                kinder.push_back(enkel);
        }
        werkzeug = kinder;
        aufrufeBisDahin = DateiText(protokoll);
    });
    fenster().Dateienbertragen1->trigger();
    const bool zu = WartenBis([] { return exchange::Plan().bFensterGeschlossen; });
    ASSERT_TRUE(anforderung.beenden()) << "the tool never prepared the picture\n" << DateiText(protokoll) << boxenText()
                          << listeText();
    ASSERT_TRUE(zu) << boxenText() << listeText();
    EXPECT_TRUE(kavro::test::AllEnd(
        werkzeug, std::chrono::duration_cast<std::chrono::seconds>(testsupport::Frist(std::chrono::seconds(10)))));
    EXPECT_TRUE(kavro::test::ChildrenOf(::getpid()).empty());

    // The tool ran once for the first picture, and for nothing after the request.
    const std::string aufrufe = DateiText(protokoll);
    std::size_t vorbereitet = 0;
    for (std::size_t p = aufrufe.find(erstes.filename().string()); p != std::string::npos;
         p = aufrufe.find(erstes.filename().string(), p + 1))
        ++vorbereitet;
    EXPECT_EQ(vorbereitet, 1u) << aufrufe;
    EXPECT_EQ(aufrufe, aufrufeBisDahin);
    EXPECT_EQ(aufrufe.find("Zweites"), std::string::npos) << aufrufe;
    // Neither picture reached the device, nor was any content sent.
    EXPECT_EQ(m_fake->count('C'), formateVorher);
    EXPECT_EQ(geraeteDatei("Daten.xml").find("Erstes"), std::string::npos);
    EXPECT_EQ(geraeteDatei("Daten.xml").find("Zweites"), std::string::npos);
    const std::string log = logSeit(logVorher);
    EXPECT_NE(log.find("the waiting jobs were not run"), std::string::npos) << log;
    EXPECT_NE(log.find("Zweites"), std::string::npos) << log;
    // The picture was given up, not spoilt: neither a conversion error nor
    // the converter's own log goes into the log.
    EXPECT_EQ(log.find("creating from graphic"), std::string::npos) << log;
    EXPECT_EQ(log.find("Command line"), std::string::npos) << log;

    // The tool's temporary file lies in the program's own work folder and nowhere else.
    std::vector<fs::path> caches;
    for (const auto& e : fs::recursive_directory_iterator(m_home.path() / "tmp"))
        if (e.path().filename().string().rfind("werkzeug-cache-", 0) == 0)
            caches.push_back(e.path());
    ASSERT_EQ(caches.size(), 1u) << ::testing::PrintToString(caches);
    EXPECT_EQ(caches[0].parent_path(), platform::privateWorkDir());
}

INSTANTIATE_TEST_SUITE_P(JedesSignal, E2EProgrammEndeVorbereitungTest,
                         ::testing::Combine(::testing::ValuesIn(kVorbereitungen),
                                            ::testing::Values(SIGTERM, SIGINT, SIGHUP)),
                         [](const ::testing::TestParamInfo<std::tuple<VorbereitungsFall, int>>& info) {
                             const int signal = std::get<1>(info.param);
                             const std::string aufruf = std::get<0>(info.param).aufruf;
                             return std::string(std::get<0>(info.param).werkzeug) +
                                    (aufruf.find("-snap") != std::string::npos ? "Thumbnail" : "") +
                                    (signal == SIGTERM ? "Sigterm" : signal == SIGINT ? "Sigint" : "Sighup");
                         });

// A request to end while the standard picture chooser of the settings
// ("Kavro-Standardbild übertragen") prepares the program's own picture for
// a player: the converter is ended at once, the picture is given up without
// an error box or a conversion error in the log, nothing is sent after the
// request, and the program ends.
class E2EProgrammEndeAuswahlTest : public E2EProgrammEndeTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(E2EProgrammEndeAuswahlTest, ARequestWhileTheChooserPreparesTheStandardPictureSendsNothing)
{
    const int signal = GetParam();
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    uebertragen();
    exchange::Auftraege().ListeLeeren();

    // KavroConv notes each call; making the still it works half a minute
    // once it said so, then makes it; any other call goes to the real one.
    const fs::path protokoll = m_home.path() / "werkzeug.txt";
    const fs::path marke = m_home.path() / "werkzeug.laeuft";
    werkzeugErsetzen("KavroConv", "#!/bin/sh\necho \"$*\" >> '" + protokoll.string() +
                                      "'\ncase \" $* \" in\n*\" -still \"*)\n  : > '" + marke.string() +
                                      "'\n  sleep 30;;\nesac\nexec '" + KAVROCONV_PROGRAMM + "' \"$@\"\n");

    const std::size_t formateVorher = m_fake->formatCount();
    const std::size_t logVorher = DateiText(logDatei()).size();
    boxen.clear();
    AnforderungBeiMarke anforderung(marke, signal);
    {
        planner::settings::ui::TBilderAnzeigen auswahl(&fenster());
        auswahl.PlayerNr = 1;
        auswahl.btnLogoReset->click();
    }
    ASSERT_TRUE(anforderung.beenden()) << "the still was never made\n" << DateiText(protokoll) << boxenText();
    ASSERT_TRUE(WartenBis([] { return exchange::Plan().bFensterGeschlossen; })) << boxenText();

    EXPECT_FALSE(boxGezeigt(159)) << boxenText();
    EXPECT_EQ(m_fake->formatCount(), formateVorher) << "a picture was sent after the request";
    const std::string aufrufe = DateiText(protokoll);
    EXPECT_EQ(aufrufe.find("-snap"), std::string::npos) << aufrufe;
    const std::string log = logSeit(logVorher);
    EXPECT_EQ(log.find("creating from graphic"), std::string::npos) << log;
    EXPECT_EQ(log.find("ThumbNailErstellen"), std::string::npos) << log;
    EXPECT_EQ(log.find("KavroSync"), std::string::npos) << log;
    EXPECT_TRUE(kavro::test::ChildrenOf(::getpid()).empty());
    EXPECT_EQ(FremdImTmp(), std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(JedesSignal, E2EProgrammEndeAuswahlTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

// A request that comes while the program itself reads a very large queued
// picture, baseline or progressive (whose scans the decoder reads in before
// its first line): the read stops, no converter starts, neither for that
// picture nor for the job waiting after it, nothing of either reaches the
// device, and the temporary folder holds nothing but the program's own work
// folder, whose clean-up takes what is in it.
class E2EGrossesBildTest : public E2EProgrammEndeTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(E2EGrossesBildTest, ARequestWhileAVeryLargePictureIsReadStartsNoConverter)
{
    const bool progressiv = GetParam();
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    uebertragen();
    exchange::Auftraege().ListeLeeren();

    // KavroConv notes each call and passes it on to the real one.
    const fs::path protokoll = m_home.path() / "werkzeug.txt";
    werkzeugErsetzen("KavroConv",
                     "#!/bin/sh\necho \"$*\" >> '" + protokoll.string() + "'\nexec '" + KAVROCONV_PROGRAMM + "' \"$@\"\n");

    const fs::path gross = m_home.path() / "Gross.jpg";
    {
        QImage b(8000, 8000, QImage::Format_RGB888);
        b.fill(Qt::red);
        QImageWriter w(QString::fromStdString(gross.string()), "JPG");
        w.setProgressiveScanWrite(progressiv);
        ASSERT_TRUE(w.write(b)) << w.errorString().toStdString();
    }
    {
        // The writer marks a progressive picture with its start-of-frame
        // marker SOF2, a baseline one with SOF0.
        const std::string kopf = DateiText(gross).substr(0, 4096);
        EXPECT_NE(kopf.find(progressiv ? "\xFF\xC2" : "\xFF\xC0"), std::string::npos);
    }
    einreihen({gross, bild("Zweites", Qt::green)});
    const std::size_t formateVorher = m_fake->count('C');
    boxen.clear();

    // The request comes as the picture's preparation begins with the read.
    std::atomic<bool> gesendet{false};
    std::atomic<bool> aufhoeren{false};
    std::thread wache([&] {
        while (!aufhoeren && !gesendet) {
            if (exchange::ThreadBildKonvertieren.load() != nullptr) {
                ::kill(::getpid(), SIGTERM);
                gesendet = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    fenster().Dateienbertragen1->trigger();
    const bool zu = WartenBis([] { return exchange::Plan().bFensterGeschlossen; });
    aufhoeren = true;
    wache.join();
    ASSERT_TRUE(gesendet) << "the picture was never prepared\n" << boxenText() << listeText();
    ASSERT_TRUE(zu) << boxenText() << listeText();

    const std::string aufrufe = DateiText(protokoll);
    EXPECT_EQ(aufrufe.find("Gross"), std::string::npos) << aufrufe;
    EXPECT_EQ(aufrufe.find("Zweites"), std::string::npos) << aufrufe;
    EXPECT_EQ(aufrufe.find("-still"), std::string::npos) << aufrufe;
    EXPECT_EQ(m_fake->count('C'), formateVorher);
    EXPECT_EQ(geraeteDatei("Daten.xml").find("Gross"), std::string::npos);
    EXPECT_EQ(geraeteDatei("Daten.xml").find("Zweites"), std::string::npos);
    EXPECT_TRUE(kavro::test::ChildrenOf(::getpid()).empty());
    // Anything a reader or a tool left would lie beside the work folder.
    EXPECT_EQ(FremdImTmp(), std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(Kodierungen, E2EGrossesBildTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Progressive" : "Baseline");
                         });

// The device cannot be reached as the program ends: SIGTERM keeps the edit
// in the archive; the next opening (the device back) takes the plan from
// the archive, queues the device update "Archiv wurde verändert" and the
// update brings the edit to the device.
TEST_F(E2EProgrammEndeTest, SigtermWithoutTheDeviceKeepsTheEditForTheNextOpening)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    uebertragen();
    const std::int32_t blockID = planAendern();
    geraetWeg();
    const std::size_t logVorher = DateiText(logDatei()).size();

    sigterm();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(geraetHatEdit());
    EXPECT_TRUE(archivHatEdit());
    const std::string log = logSeit(logVorher);
    EXPECT_NE(log.find("kept in the archive"), std::string::npos) << log;
    EXPECT_FALSE(platform::IniFile(archivData() / "Archiv.ini").readString("Archiv", exchange::kNichtGesendetSchluessel).empty());

    beenden();
    m_fake->clearFaults();
    starten();
    // The device still counts the lost session as logged in: taken over.
    antworten[text(710)] = texts::kIdErzwingen;
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(planHatBlock(blockID));
    // The window's tick queues the device update with the reason.
    ASSERT_TRUE(WartenBis([] {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            if (exchange::IstGeraeteUpdate(liste.Zeile(z).Auftrag) &&
                liste.Zeile(z).Zellen[exchange::Spalte::Status] == texts::GetTextSprache(1300))
                return true;
        return false;
    })) << listeText();
    uebertragen();
    EXPECT_TRUE(geraetHatEdit()) << listeText() << boxenText();
}

// How the device update goes once the picture's run is over: F10 once more,
// which runs the update row the list got after the run, or the plan's close.
struct NachDemBild
{
    const char* name;
    bool schliessen;
};

void PrintTo(const NachDemBild& n, std::ostream* os)
{
    *os << n.name;
}

class E2EArchivMitWartendemBildTest : public E2EProgrammEndeTest, public ::testing::WithParamInterface<NachDemBild>
{
protected:
    // The rows of the list that are device updates, with the reason each shows.
    static std::vector<std::string> updateGruende()
    {
        std::vector<std::string> gruende;
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            if (exchange::IstGeraeteUpdate(liste.Zeile(z).Auftrag) && !liste.Zeile(z).Auftrag.Erledigt)
                gruende.push_back(liste.Zeile(z).Zellen[exchange::Spalte::Status]);
        return gruende;
    }
};

// The edit kept in the archive, and the next opening queues a picture job
// beside it (the player's standard picture, never sent): the tick adds no
// device update while the picture waits, yet the update stays due and
// outlives the picture's run. The run over, the device update joins the
// list as its own row with its reason "Archiv wurde verändert"; running it,
// or closing the plan, brings the edit and its play script to the device.
TEST_P(E2EArchivMitWartendemBildTest, TheDueUpdateOutlivesThePictureRunAndReachesTheDevice)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    // The standard picture the opening queued stays unsent.
    ASSERT_TRUE(exchange::AuftraegeAnstehend()) << listeText();
    const std::int32_t blockID = planAendern();
    geraetWeg();
    sigterm();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(archivHatEdit());
    ASSERT_FALSE(geraetHatEdit());

    beenden();
    m_fake->clearFaults();
    starten();
    antworten[text(710)] = texts::kIdErzwingen;
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(planHatBlock(blockID));
    // The send is marked; the picture waits and the list has no update row.
    ASSERT_TRUE(WartenBis([this] { return fenster().menSenden->isEnabled(); })) << listeText();
    ASSERT_TRUE(exchange::AuftraegeAnstehend()) << listeText();
    ASSERT_EQ(updateGruende(), std::vector<std::string>{}) << listeText();

    const std::size_t formate = m_fake->formatCount();
    uebertragen();
    ASSERT_GT(m_fake->formatCount(), formate) << "the picture was not sent\n" << listeText() << boxenText();
    // The run did not carry the update: it is still due, with its reason.
    ASSERT_TRUE(WartenBis([] { return updateGruende() == std::vector<std::string>{texts::GetTextSprache(1300)}; }))
        << listeText();
    EXPECT_TRUE(fenster().menSenden->isEnabled());

    if (GetParam().schliessen) {
        antworten[text(2548)] = texts::kIdNo;
        fenster().menVerbindungTrennen->trigger();
        ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen && !exchange::SendenLaeuft(); }))
            << boxenText() << listeText();
    } else {
        uebertragen();
        // Nothing is due any more: the send controls go off, no row comes back.
        EXPECT_TRUE(WartenBis([this] { return !fenster().menSenden->isEnabled(); })) << listeText();
        EXPECT_EQ(updateGruende(), std::vector<std::string>{}) << listeText();
    }
    EXPECT_TRUE(geraetHatEdit()) << listeText() << boxenText();
    EXPECT_NE(geraeteDatei("@PlaySCR.dat").find("10:13:00:00"), std::string::npos) << geraeteDatei("@PlaySCR.dat");

    // Sent once, it is due no more: the next opening has nothing to send.
    if (GetParam().schliessen) {
        skripteUebernehmen();
        alphaOeffnen();
        if (HasFatalFailure())
            return;
    }
    EXPECT_NE(exchange::Plan().sSendenGrundCaption, text(1300));
    EXPECT_EQ(updateGruende(), std::vector<std::string>{}) << listeText();
}

INSTANTIATE_TEST_SUITE_P(JederWeg, E2EArchivMitWartendemBildTest,
                         ::testing::Values(NachDemBild{"RunAgain", false}, NachDemBild{"ClosePlan", true}),
                         [](const ::testing::TestParamInfo<NachDemBild>& i) { return std::string(i.param.name); });

// The window's close with the device gone asks whether to end and keep the
// changes or to stay: "Nein" stays with the plan open, "Ja" keeps and ends.
TEST_F(E2EProgrammEndeTest, ClosingTheWindowWithoutTheDeviceAsksToKeepOrStay)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    uebertragen();
    (void)planAendern();
    antworten[text(2548)] = texts::kIdNo;
    geraetWeg();

    antworten[text(454)] = texts::kIdNo;
    fenster().close();
    EXPECT_FALSE(exchange::Plan().bFensterGeschlossen);
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    EXPECT_TRUE(boxGezeigt(8150)) << boxenText();
    EXPECT_FALSE(archivHatEdit());

    antworten[text(454)] = texts::kIdYes;
    fenster().close();
    EXPECT_TRUE(exchange::Plan().bFensterGeschlossen) << boxenText();
    EXPECT_TRUE(archivHatEdit());
    EXPECT_FALSE(geraetHatEdit());
}

// "Sendeplan schließen" answered "Ja": the waiting job (the standard
// picture the opening queued) is carried out and the plan closes.
TEST_F(E2EProgrammEndeTest, CloseAnsweredYesCarriesOutTheJobsAndClosesThePlan)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(exchange::AuftraegeAnstehend()) << listeText();
    const std::size_t formate = m_fake->formatCount();
    antworten[text(2548)] = texts::kIdYes;
    fenster().menVerbindungTrennen->trigger();
    EXPECT_TRUE(boxGezeigt(2548)) << boxenText();
    EXPECT_FALSE(exchange::Plan().bPlanOffen) << boxenText() << listeText();
    EXPECT_GT(m_fake->formatCount(), formate);
    EXPECT_FALSE(boxGezeigt(8151)) << boxenText();
}

// A job that fails under "Ja": the operator is told which and why the plan
// stays open; the plan stays open.
TEST_F(E2EProgrammEndeTest, CloseAnsweredYesWithAFailingJobSaysWhyThePlanStaysOpen)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    uebertragen();
    const fs::path weg = bild("Verschwunden", Qt::red);
    einreihen({weg});
    fs::remove(weg);
    antworten[text(2548)] = texts::kIdYes;
    fenster().menVerbindungTrennen->trigger();
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    EXPECT_TRUE(boxGezeigt(8151)) << boxenText();
    bool genannt = false;
    for (const texts::BoxAnfrage& b : boxen)
        genannt = genannt || (b.text.find(text(8151)) != std::string::npos && b.text.find("Verschwunden") != std::string::npos);
    EXPECT_TRUE(genannt) << boxenText();
}

}  // namespace
}  // namespace kavro::kavroplan::test
