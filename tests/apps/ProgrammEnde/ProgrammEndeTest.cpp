// Every window program as built, started offscreen into each of its start-up
// windows and boxes: each request to end (SIGTERM, SIGINT, and SIGHUP of a
// closed terminal or a logout) ends it in order (a normal exit, not the
// signal's default death) within a few seconds, and a second start that
// finds the first instance stuck says so. The programs name each window they
// show on standard error (KAVRO_FENSTER_MELDEN), which tells the test where
// the program stands. A program leaves nothing in its temporary folder.
#include "devicelink/MediaTools.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"
#include "support/fakecoder/FakeCoder.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kavro::platform::test::TempDir;

// Until the window shows (a loaded machine starts slowly), and from SIGTERM to the program's end.
const int kStartFrist = kavro::testsupport::FristMs(std::chrono::seconds(120));
const int kEndeFrist = kavro::testsupport::FristMs(std::chrono::seconds(15));

// One program run with its own runtime, home and installation folders.
class Lauf
{
public:
    explicit Lauf(const TempDir& ordner) : m_ordner(ordner) {}

    void starten(const fs::path& programm, const QStringList& argumente, const fs::path& arbeitsOrdner)
    {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert("QT_QPA_PLATFORM", "offscreen");
        umgebung.insert("KAVRO_FENSTER_MELDEN", "1");
        umgebung.insert("XDG_RUNTIME_DIR", pfad(m_ordner / "run"));
        umgebung.insert("XDG_CONFIG_HOME", pfad(m_ordner / "home"));
        umgebung.insert("HOME", pfad(m_ordner / "home"));
        umgebung.insert("TMPDIR", pfad(m_ordner / "tmp"));
        umgebung.insert("LC_ALL", "en_US.UTF-8");
        umgebung.insert("LANG", "en_US.UTF-8");
        m_prozess.setProcessEnvironment(umgebung);
        m_prozess.setWorkingDirectory(pfad(arbeitsOrdner));
        m_prozess.start(pfad(programm), argumente);
    }

    // Waits until the program names a shown window whose line holds `text`.
    bool gezeigt(const std::string& text)
    {
        QDeadlineTimer frist(kStartFrist);
        while (true) {
            m_fehler += m_prozess.readAllStandardError().toStdString();
            for (std::size_t p = m_fehler.find("Kavro: shown: "); p != std::string::npos;
                 p = m_fehler.find("Kavro: shown: ", p + 1)) {
                const std::string zeile = m_fehler.substr(p, m_fehler.find('\n', p) - p);
                if (zeile.find(text) != std::string::npos && m_fehler.find('\n', p) != std::string::npos)
                    return true;
            }
            if (frist.hasExpired() || m_prozess.state() == QProcess::NotRunning)
                return false;
            m_prozess.waitForReadyRead(static_cast<int>(std::min<qint64>(frist.remainingTime(), 1000)));
        }
    }

    // The signal, then the end within the grace period: true when it ended on its own.
    bool beendetNach(int signal)
    {
        ::kill(static_cast<pid_t>(m_prozess.processId()), signal);
        const bool zuEnde = m_prozess.waitForFinished(kEndeFrist);
        m_fehler += m_prozess.readAllStandardError().toStdString();
        return zuEnde && m_prozess.exitStatus() == QProcess::NormalExit;
    }

    const std::string& fehler() const { return m_fehler; }
    QProcess& prozess() { return m_prozess; }

    ~Lauf()
    {
        if (m_prozess.state() != QProcess::NotRunning) {
            m_prozess.kill();
            m_prozess.waitForFinished(kEndeFrist);
        }
    }

private:
    static QString pfad(const fs::path& p) { return QString::fromStdString(p.string()); }

    const TempDir& m_ordner;
    QProcess m_prozess;
    std::string m_fehler;
};

// The lock of a program's running instance, held as a stuck first instance
// holds it: nobody answers on its socket.
std::optional<kavro::platform::FileLock> ersteInstanzHaengt(const TempDir& ordner, const std::string& programm)
{
    ::setenv("XDG_RUNTIME_DIR", (ordner / "run").c_str(), 1);
    const fs::path datei = kavro::platform::runtimeDir() / (programm + "-" + kavro::platform::userName() + ".instance");
    auto sperre = kavro::platform::FileLock::tryLock(datei, kavro::platform::FileLock::Mode::Exclusive);
    if (!sperre)
        return std::nullopt;
    return std::move(sperre.value());
}

void schreibe(const fs::path& datei, const std::string& text)
{
    fs::create_directories(datei.parent_path());
    std::ofstream(datei, std::ios::binary) << text;
}

struct Fall
{
    const char* wozu;
    const char* programm;  // the built program
    const char* name;      // the name it runs under in the installation (a folder of it: "bin/KavroPage")
    // Prepares the folders; gives the arguments. May hold something for the run.
    std::function<QStringList(const TempDir&, std::vector<std::function<void()>>& aufraeumen)> vorbereiten;
    const char* gezeigt;  // what the shown window's line holds
    const char* nie = nullptr;  // what no window of the run may show
};

void PrintTo(const Fall& f, std::ostream* os)
{
    *os << f.wozu;
}

class ProgrammEnde : public ::testing::TestWithParam<std::tuple<Fall, int>>
{
protected:
    void SetUp() override { kavro::testsupport::QtAnwendungStarten(); }
};

TEST_P(ProgrammEnde, ATerminationSignalInAStartUpWindowEndsTheProgram)
{
    const Fall& f = std::get<0>(GetParam());
    const int signal = std::get<1>(GetParam());
    TempDir ordner;
    for (const char* sub : {"run", "home", "inst", "tmp"})
        fs::create_directories(ordner / sub);
    ::chmod((ordner / "run").c_str(), 0700);
    const fs::path inst = ordner / "inst";
    fs::create_directories((inst / f.name).parent_path());
    fs::create_symlink(f.programm, inst / f.name);
    std::vector<std::function<void()>> aufraeumen;
    const QStringList argumente = f.vorbereiten(ordner, aufraeumen);

    Lauf lauf(ordner);
    lauf.starten(inst / f.name, argumente, inst);
    ASSERT_TRUE(lauf.gezeigt(f.gezeigt)) << f.wozu << "\n" << lauf.fehler();
    EXPECT_TRUE(lauf.beendetNach(signal)) << f.wozu << ", signal " << signal << "\n" << lauf.fehler();
    // Its work folder went with it.
    std::vector<std::string> uebrig;
    for (const auto& e : fs::recursive_directory_iterator(ordner / "tmp"))
        uebrig.push_back(e.path().string());
    EXPECT_TRUE(uebrig.empty()) << f.wozu << ": " << ::testing::PrintToString(uebrig);
    // A start that stopped shows none of its later boxes.
    if (f.nie) {
        EXPECT_EQ(lauf.fehler().find(f.nie), std::string::npos) << f.wozu << "\n" << lauf.fehler();
    }
    for (auto& a : aufraeumen)
        a();
}

// A stuck first instance: the lock stays held until the run is over.
QStringList ersteHaengt(const TempDir& ordner, std::vector<std::function<void()>>& aufraeumen, const char* programm)
{
    auto sperre = std::make_shared<std::optional<kavro::platform::FileLock>>(ersteInstanzHaengt(ordner, programm));
    EXPECT_TRUE(sperre->has_value());
    aufraeumen.push_back([sperre] { sperre->reset(); });
    return {};
}

// A fake device that answers; it lives until the run is over.
std::uint16_t geraet(std::vector<std::function<void()>>& aufraeumen)
{
    kavro::fakecoder::FakeConfig cfg;
    cfg.customerNr = 0;
    auto fake = std::make_shared<kavro::fakecoder::FakeCoder>(cfg);
    EXPECT_TRUE(fake->start());
    aufraeumen.push_back([fake] { fake->stop(); });
    return fake->udpPort();
}

const Fall kFaelle[] = {
    {"KavroPlan: the installation cannot be used", KAVROPLAN_PROGRAMM, "KavroPlan",
     [](const TempDir& o, auto&) {
         // App/KavroPage cannot be made: a file holds its place.
         schreibe(o / "inst" / "App" / "KavroPage", "a file where the folder should be");
         return QStringList{};
     },
     "App/KavroPage"},
    {"KavroPlan: the backup folder cannot be reached", KAVROPLAN_PROGRAMM, "KavroPlan",
     [](const TempDir& o, auto&) {
         schreibe(o / "inst" / "nas", "x");
         schreibe(o / "inst" / "Data" / "KavroDeck.ini",
                  "[Installation]\r\nAlias=\r\n[Sicherung]\r\nPfad=" + (o / "inst" / "nas" / "Sicherung").string() +
                      "\r\n");
         return QStringList{};
     },
     "nas/Sicherung"},
    // The installation folder cannot be written (a folder holds the place of
    // its write test file) and the backup folder cannot be reached: the start
    // stops at the first box and never shows the second.
    {"KavroPlan: the installation folder cannot be written", KAVROPLAN_PROGRAMM, "KavroPlan",
     [](const TempDir& o, auto&) {
         schreibe(o / "inst" / "Test.tmp" / "voll", "x");
         schreibe(o / "inst" / "nas", "x");
         schreibe(o / "inst" / "Data" / "KavroDeck.ini",
                  "[Installation]\r\nAlias=\r\n[Sicherung]\r\nPfad=" + (o / "inst" / "nas" / "Sicherung").string() +
                      "\r\n");
         return QStringList{};
     },
     "No write access to the root folder", "nas/Sicherung"},
    // A first start whose device does not answer: the box that says so is
    // answered by the request, and the settings a first start would show
    // after it to set the device up never show.
    {"KavroPlan: a first start whose device does not answer", KAVROPLAN_PROGRAMM, "KavroPlan",
     [](const TempDir& o, auto&) {
         schreibe(o / "inst" / "Data" / "KavroDeck.ini",
                  "[Installation]\r\nAlias=\r\n[Geraet1]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\n"
                  "IP=127.0.0.1:9\r\nTimeOut=10\r\n");
         return QStringList{};
     },
     "Connection to the device", "shown: Settings"},
    {"KavroPlan: the first instance does not answer", KAVROPLAN_PROGRAMM, "KavroPlan",
     [](const TempDir& o, auto& a) { return ersteHaengt(o, a, "kavroplan"); }, "does not respond"},
    {"KavroPage: no teletext font", KAVROPAGE_PROGRAMM, "bin/KavroPage",
     [](const TempDir&, auto&) { return QStringList{}; }, "No ZtFonts found"},
    // Started in a folder where a file holds the place of its page folder.
    {"KavroPage: the page folder cannot be made", KAVROPAGE_PROGRAMM, "KavroPage",
     [](const TempDir&, auto&) { return QStringList{}; }, "KavroPage-Path: no create!"},
    // A session without settings speaks German, and so does the box.
    {"KavroPage: the first instance does not answer", KAVROPAGE_PROGRAMM, "bin/KavroPage",
     [](const TempDir& o, auto& a) { return ersteHaengt(o, a, "kavropage"); }, "antwortet aber nicht"},
    {"KavroLink: its window without commands", KAVROLINK_PROGRAMM, "KavroLink",
     [](const TempDir&, auto&) { return QStringList{}; }, "KavroLink"},
    // Offscreen nobody could answer a box: a file to send that is missing
    // goes to the protocol, and the run goes on to its wait.
    {"KavroLink: a run waits after a missing file", KAVROLINK_PROGRAMM, "KavroLink",
     [](const TempDir&, auto& a) {
         const std::uint16_t port = geraet(a);
         return QStringList{QString("/L:U127.0.0.1:%1").arg(port), "/A:Fehlt.gcy,FEHLT.GCY", "/W"};
     },
     "KavroLink"},
    // A clip send without "Schliessen=1" keeps its window until it is closed;
    // the device does not answer, so it is still calling it.
    {"KavroSync: its clip-send window", KAVROSYNC_PROGRAMM, "App/bin/KavroSync",
     [](const TempDir& o, auto&) {
         schreibe(o / "inst" / "Data" / "KavroDeck.ini",
                  "[Geraet1]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\nIP=127.0.0.1:9\r\nTimeOut=100\r\n");
         schreibe(o / "clip.ts", "x");
         return QStringList{"SendClip=1", "IndexIni=1", QString::fromStdString("Pfad=" + (o / "clip.ts").string()),
                            "ClipNr=17", "SubNr=1", "Name=Neu",
                            QString::fromStdString("TimeStamp=" + (o / "e.txt").string())};
     },
     "Slaves Abgleichen"},
    {"Install: its wizard", INSTALL_PROGRAMM, "Install", [](const TempDir&, auto&) { return QStringList{}; }, ""},
};


// A clip send told to end after it logged in at the device and before the
// bulk link of the send opens a connection of its own, which clears the
// link's break: the device does not answer the connect's last request until
// the signal was sent, so the run waits there. The program ends without
// sending the clip, says so in the result file, and leaves nothing in its
// temporary folder.
TEST(KavroSyncClipSenden, SigtermBetweenItsConnectionsEndsTheRunWithoutTheClip)
{
    kavro::testsupport::QtAnwendungStarten();
    TempDir ordner;
    for (const char* sub : {"run", "home", "inst/App/bin", "inst/Data", "tmp"})
        fs::create_directories(ordner / sub);
    ::chmod((ordner / "run").c_str(), 0700);
    fs::create_symlink(KAVROSYNC_PROGRAMM, ordner / "inst" / "App" / "bin" / "KavroSync");
    const fs::path clip = ordner / "clip.ts";
    ASSERT_TRUE(kavro::devicelink::test::ffmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-t", "1", "-c:v", "mpeg2video", "-f", "mpegts"}, clip));
    kavro::fakecoder::FakeConfig cfg;
    cfg.customerNr = 4711;
    cfg.deviceType = 209;  // transport-stream clips, sent over the bulk link
    cfg.firmware = 0x0500;
    kavro::fakecoder::FakeCoder fake(cfg);
    ASSERT_TRUE(fake.start());
    // The connect's last request is its second text command ('&').
    fake.addFault({'&', 2, -1, kavro::fakecoder::FaultAction::DropAnswer, 0});
    // One try of a request waits 2 s (50 units of 40 ms); the connect gives up after three.
    schreibe(ordner / "inst" / "Data" / "KavroDeck.ini",
             "[Geraet1]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\nIP=" + fake.address() + "\r\nTimeOut=50\r\n");
    const fs::path ergebnis = ordner / "e.txt";

    // Without "Schliessen=1" the window stays after the send: only the signal ends the program.
    Lauf lauf(ordner);
    lauf.starten(ordner / "inst" / "App" / "bin" / "KavroSync",
                 {"SendClip=1", "IndexIni=1", QString::fromStdString("Pfad=" + clip.string()), "ClipNr=17", "SubNr=1",
                  "Name=Neu", QString::fromStdString("TimeStamp=" + ergebnis.string())},
                 ordner / "inst");
    QDeadlineTimer frist(kStartFrist);
    while (fake.count('&') < 2 && !frist.hasExpired() && lauf.prozess().state() != QProcess::NotRunning)
        lauf.prozess().waitForFinished(10);
    ASSERT_GE(fake.count('&'), 2u) << "the run never got there\n" << lauf.fehler();
    ASSERT_EQ(fake.tcpConnections(), 0) << "the send had begun";

    lauf.prozess().terminate();
    fake.clearFaults();
    EXPECT_TRUE(lauf.prozess().waitForFinished(kEndeFrist) && lauf.prozess().exitStatus() == QProcess::NormalExit)
        << lauf.fehler() << lauf.prozess().readAllStandardError().toStdString();
    EXPECT_FALSE(fake.format(14, 17).has_value()) << "the clip was sent after the termination request";
    std::ifstream in(ergebnis, std::ios::binary);
    const std::string zeilen{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(zeilen.find("ClipSend:OK"), std::string::npos) << zeilen;
    EXPECT_FALSE(zeilen.empty());
    std::vector<std::string> uebrig;
    for (const auto& e : fs::recursive_directory_iterator(ordner / "tmp"))
        uebrig.push_back(e.path().string());
    EXPECT_TRUE(uebrig.empty()) << ::testing::PrintToString(uebrig);
}

// The requests a closed terminal sends (the shell passes its SIGHUP on and
// the kernel sends one when the shell ends) or a logout sends (SIGTERM and
// SIGHUP at once) come together: they are one request, and the program ends
// in order as after one, with its own code, never cut short by the signal's
// number as a stuck program is.
// Whether `signal` was taken in by the process: no longer pending for it nor
// for any of its threads (or the process has ended). Signals of one kind
// sent before that would merge into one.
bool angenommen(pid_t pid, int signal)
{
    const unsigned long long bit = 1ull << (signal - 1);
    const auto ausstehend = [bit](const fs::path& status) {
        std::ifstream in(status);
        std::string zeile;
        while (std::getline(in, zeile)) {
            // A process that ended takes nothing in any more.
            if (zeile.rfind("State:", 0) == 0 && zeile.find('Z') != std::string::npos)
                return false;
            if (zeile.rfind("SigPnd:", 0) == 0 || zeile.rfind("ShdPnd:", 0) == 0) {
                if (std::stoull(zeile.substr(zeile.find(':') + 1), nullptr, 16) & bit)
                    return true;
            }
        }
        return false;
    };
    const fs::path prozess = "/proc/" + std::to_string(pid);
    QDeadlineTimer frist(kEndeFrist);
    while (!frist.hasExpired()) {
        bool offen = ausstehend(prozess / "status");
        std::error_code ec;
        for (fs::directory_iterator it(prozess / "task", ec), ende; !offen && !ec && it != ende; it.increment(ec))
            offen = ausstehend(it->path() / "status");
        if (!offen || ec)
            return true;
        QThread::msleep(5);
    }
    return false;
}

class ProgrammEndeZusammen : public ::testing::TestWithParam<std::tuple<Fall, std::vector<int>>>
{
protected:
    void SetUp() override { kavro::testsupport::QtAnwendungStarten(); }
};

TEST_P(ProgrammEndeZusammen, RequestsThatComeTogetherEndTheProgramInOrder)
{
    const Fall& f = std::get<0>(GetParam());
    const std::vector<int>& signale = std::get<1>(GetParam());
    TempDir ordner;
    for (const char* sub : {"run", "home", "inst", "tmp"})
        fs::create_directories(ordner / sub);
    ::chmod((ordner / "run").c_str(), 0700);
    const fs::path inst = ordner / "inst";
    fs::create_directories((inst / f.name).parent_path());
    fs::create_symlink(f.programm, inst / f.name);
    std::vector<std::function<void()>> aufraeumen;
    const QStringList argumente = f.vorbereiten(ordner, aufraeumen);

    Lauf lauf(ordner);
    lauf.starten(inst / f.name, argumente, inst);
    ASSERT_TRUE(lauf.gezeigt(f.gezeigt)) << f.wozu << "\n" << lauf.fehler();
    const pid_t pid = static_cast<pid_t>(lauf.prozess().processId());
    // As a closed terminal sends them: the shell's SIGHUP is taken in before
    // the kernel's comes.
    for (const int signal : signale) {
        ::kill(pid, signal);
        ASSERT_TRUE(angenommen(pid, signal)) << f.wozu;
    }
    EXPECT_TRUE(lauf.prozess().waitForFinished(kEndeFrist)) << f.wozu;
    EXPECT_EQ(lauf.prozess().exitStatus(), QProcess::NormalExit) << f.wozu;
    // 128 + the signal's number is the code of an end cut short.
    EXPECT_LT(lauf.prozess().exitCode(), 128) << f.wozu << "\n" << lauf.fehler();
    std::vector<std::string> uebrig;
    for (const auto& e : fs::recursive_directory_iterator(ordner / "tmp"))
        uebrig.push_back(e.path().string());
    EXPECT_TRUE(uebrig.empty()) << f.wozu << ": " << ::testing::PrintToString(uebrig);
    for (auto& a : aufraeumen)
        a();
}

const Fall& fall(std::string_view wozu)
{
    for (const Fall& f : kFaelle) {
        if (f.wozu == wozu)
            return f;
    }
    throw std::logic_error("no such case");
}

// One program of each kind: the planner, the page editor, the sync tool's window and the installer.
const Fall kZusammenFaelle[] = {fall("KavroPlan: the first instance does not answer"),
                                fall("KavroPage: no teletext font"), fall("KavroSync: its clip-send window"),
                                fall("Install: its wizard")};

INSTANTIATE_TEST_SUITE_P(JedesProgramm, ProgrammEndeZusammen,
                         ::testing::Combine(::testing::ValuesIn(kZusammenFaelle),
                                            ::testing::Values(std::vector<int>{SIGHUP, SIGHUP},
                                                              std::vector<int>{SIGTERM, SIGHUP})),
                         [](const ::testing::TestParamInfo<std::tuple<Fall, std::vector<int>>>& info) {
                             std::string name = std::get<0>(info.param).name;
                             name.erase(0, name.rfind('/') + 1);
                             return name + std::to_string(info.index) +
                                    (std::get<1>(info.param).front() == SIGHUP ? "ClosedTerminal" : "Logout");
                         });

INSTANTIATE_TEST_SUITE_P(JedesProgramm, ProgrammEnde,
                         ::testing::Combine(::testing::ValuesIn(kFaelle), ::testing::Values(SIGTERM, SIGINT, SIGHUP)),
                         [](const ::testing::TestParamInfo<std::tuple<Fall, int>>& info) {
                             std::string name = std::get<0>(info.param).name;
                             name.erase(0, name.rfind('/') + 1);
                             const int signal = std::get<1>(info.param);
                             return name + std::to_string(info.index) +
                                    (signal == SIGTERM ? "Sigterm" : signal == SIGINT ? "Sigint" : "Sighup");
                         });

}  // namespace
