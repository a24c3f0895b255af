// Every window program as built, started offscreen into each of its start-up
// windows and boxes: each request to end (SIGTERM, SIGINT, and SIGHUP of a
// closed terminal or a logout) ends it in order (a normal exit, not the
// signal's default death) within a few seconds, and a second start that
// finds the first instance stuck says so. The programs name each window they
// show on standard error (KAVRO_FENSTER_MELDEN), which tells the test where
// the program stands. A program leaves nothing in its temporary folder.
#include "devicelink/MediaTools.h"
#include "platform/ExitCode.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"
#include "support/fakecoder/FakeCoder.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <optional>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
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

    // Started as a starter that holds the termination requests starts it:
    // one sent at once is pending from the program's first instruction on.
    void gehalten()
    {
        m_prozess.setChildProcessModifier([] {
            sigset_t anfragen;
            sigemptyset(&anfragen);
            for (const int signal : {SIGTERM, SIGINT, SIGHUP})
                sigaddset(&anfragen, signal);
            ::pthread_sigmask(SIG_BLOCK, &anfragen, nullptr);
        });
    }

    // Started by hand, not held: the program sends itself `signal` from a
    // preloaded library's initialisation, before its main runs.
    void signalBeimLaden(int signal)
    {
        m_beimLaden = signal;
    }

    // Started where no screen is reachable (cron, ssh, a service): no display
    // and no Qt platform named by the caller.
    void ohneBildschirm()
    {
        m_ohneBildschirm = true;
    }

    void starten(const fs::path& programm, const QStringList& argumente, const fs::path& arbeitsOrdner)
    {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        if (m_beimLaden != 0) {
            umgebung.insert("LD_PRELOAD", SIGNALBEIMLADEN_BIBLIOTHEK);
            umgebung.insert("KAVRO_SIGNAL_BEIM_LADEN", QString::number(m_beimLaden));
            // In a sanitized build the preloaded library comes before the
            // sanitizer's runtime, which then refuses to start unless told.
            const QString asan = umgebung.value("ASAN_OPTIONS");
            umgebung.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "verify_asan_link_order=0");
        }
        if (m_ohneBildschirm) {
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                umgebung.remove(name);
        } else {
            umgebung.insert("QT_QPA_PLATFORM", "offscreen");
        }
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
    int m_beimLaden = 0;  // signalBeimLaden
    bool m_ohneBildschirm = false;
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

// The folders of one run (runtime, home, installation, temporary folder), with
// the program linked into the installation under `name` ("bin/KavroPage" for a
// program in a folder of it); gives the installation folder.
fs::path einrichten(const TempDir& ordner, const fs::path& programm, const fs::path& name)
{
    for (const char* sub : {"run", "home", "inst", "tmp"})
        fs::create_directories(ordner / sub);
    ::chmod((ordner / "run").c_str(), 0700);
    const fs::path inst = ordner / "inst";
    fs::create_directories((inst / name).parent_path());
    fs::create_symlink(programm, inst / name);
    return inst;
}

// What a run left in its temporary folder: nothing, when it ended in order.
std::vector<std::string> uebrigImTmp(const TempDir& ordner)
{
    std::vector<std::string> uebrig;
    for (const auto& e : fs::recursive_directory_iterator(ordner / "tmp"))
        uebrig.push_back(e.path().string());
    return uebrig;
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

// The case's program started in folders of its own; what the case holds for
// the run (a device, a stuck first instance's lock) is let go with it.
class FallLauf
{
public:
    explicit FallLauf(const Fall& f, bool ohneBildschirm = false)
        : m_inst(einrichten(m_ordner, f.programm, f.name)), m_argumente(f.vorbereiten(m_ordner, m_aufraeumen)),
          m_lauf(m_ordner)
    {
        if (ohneBildschirm)
            m_lauf.ohneBildschirm();
        m_lauf.starten(m_inst / f.name, m_argumente, m_inst);
    }

    ~FallLauf()
    {
        for (auto& a : m_aufraeumen)
            a();
    }

    const TempDir& ordner() const { return m_ordner; }
    Lauf& lauf() { return m_lauf; }

private:
    TempDir m_ordner;
    fs::path m_inst;
    std::vector<std::function<void()>> m_aufraeumen;
    QStringList m_argumente;
    Lauf m_lauf;
};

class ProgrammEnde : public ::testing::TestWithParam<std::tuple<Fall, int>>
{
protected:
    void SetUp() override { kavro::testsupport::QtAnwendungStarten(); }
};

TEST_P(ProgrammEnde, ATerminationSignalInAStartUpWindowEndsTheProgram)
{
    const Fall& f = std::get<0>(GetParam());
    const int signal = std::get<1>(GetParam());
    FallLauf run(f);
    Lauf& lauf = run.lauf();
    ASSERT_TRUE(lauf.gezeigt(f.gezeigt)) << f.wozu << "\n" << lauf.fehler();
    EXPECT_TRUE(lauf.beendetNach(signal)) << f.wozu << ", signal " << signal << "\n" << lauf.fehler();
    // Its work folder went with it.
    EXPECT_EQ(uebrigImTmp(run.ordner()), std::vector<std::string>{}) << f.wozu;
    // A start that stopped shows none of its later boxes.
    if (f.nie) {
        EXPECT_EQ(lauf.fehler().find(f.nie), std::string::npos) << f.wozu << "\n" << lauf.fehler();
    }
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
    einrichten(ordner, KAVROSYNC_PROGRAMM, "App/bin/KavroSync");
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
    EXPECT_EQ(uebrigImTmp(ordner), std::vector<std::string>{});
}

// The work folders in the user's folder of the run's temporary folder.
std::vector<fs::path> arbeitsOrdner(const TempDir& ordner)
{
    std::vector<fs::path> gefunden;
    std::error_code ec;
    const fs::path basis = ordner / "tmp" / ("kavro-work-" + std::to_string(::geteuid()));
    for (fs::directory_iterator it(basis, ec), ende; !ec && it != ende; it.increment(ec))
        gefunden.push_back(it->path());
    return gefunden;
}

// Waits until the condition holds: false when it did not within the start's limit.
template <typename Bedingung>
bool bis(Bedingung bedingung)
{
    QDeadlineTimer frist(kStartFrist);
    while (!bedingung()) {
        if (frist.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// A KavroConv of the build converting `bild` into `ordner`'s temporary folder.
void konvertieren(QProcess& kavroConv, const TempDir& ordner, const fs::path& bild)
{
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("TMPDIR", QString::fromStdString((ordner / "tmp").string()));
    kavroConv.setProcessEnvironment(umgebung);
    // Its log goes beside the picture: without -l it would land beside the
    // program, in the build tree.
    kavroConv.start(KAVROCONV_PROGRAMM, {QString::fromStdString(bild.string()), "-still", "-o",
                                         QString::fromStdString(bild.string() + ".mpg"), "-l",
                                         QString::fromStdString(bild.string() + ".log")});
}

// The next program that comes up after a killed run, and the window it
// shows once it is up.
struct NaechsterFall
{
    const char* kurz;  // the case's name in the test list
    const char* wozu;
    const char* programm;
    const char* name;  // the name it runs under in the installation
    std::function<QStringList(const TempDir&, const fs::path& inst)> vorbereiten;
    const char* gezeigt;
};

void PrintTo(const NaechsterFall& f, std::ostream* os)
{
    *os << f.wozu;
}

class VerwaisteArbeitsordner : public ::testing::TestWithParam<NaechsterFall>
{};

// A program killed (kill -9) while it or the tools it started worked leaves
// their work folders behind (converted pictures, an ImageMagick cache of a
// large picture, the trace of a clip send as large as the clip): no handler
// of the dead run removes them. The next KavroPlan or KavroSync removes them
// as it starts, not only once it makes a work folder itself, and leaves the
// folder of a program that still runs. The tools here are KavroConv runs
// waiting for their pictures (pipes nobody writes into): one is killed, the
// other runs on.
TEST_P(VerwaisteArbeitsordner, TheNextProgramRemovesWhatAKilledRunLeftBehind)
{
    const NaechsterFall& f = GetParam();
    kavro::testsupport::QtAnwendungStarten();
    TempDir ordner;
    const fs::path inst = einrichten(ordner, f.programm, f.name);
    for (const char* bild : {"getoetet.png", "laeuft.png"})
        ASSERT_EQ(::mkfifo((ordner / bild).c_str(), 0600), 0);
    QProcess getoetet;
    QProcess laeuft;
    konvertieren(getoetet, ordner, ordner / "getoetet.png");
    ASSERT_TRUE(bis([&] { return arbeitsOrdner(ordner).size() == 1; }));
    const fs::path verwaist = arbeitsOrdner(ordner).front();
    konvertieren(laeuft, ordner, ordner / "laeuft.png");
    ASSERT_TRUE(bis([&] { return arbeitsOrdner(ordner).size() == 2; }));
    getoetet.kill();
    ASSERT_TRUE(getoetet.waitForFinished(kEndeFrist));
    ASSERT_TRUE(fs::exists(verwaist)) << "the killed run took its folder with it";
    schreibe(verwaist / "TSF.ts", std::string(4096, 'G'));

    const QStringList argumente = f.vorbereiten(ordner, inst);
    Lauf lauf(ordner);
    lauf.starten(inst / f.name, argumente, inst);
    ASSERT_TRUE(lauf.gezeigt(f.gezeigt)) << lauf.fehler();
    const std::vector<fs::path> jetzt = arbeitsOrdner(ordner);
    EXPECT_EQ(std::count(jetzt.begin(), jetzt.end(), verwaist), 0) << "the killed run's folder stayed";
    EXPECT_FALSE(fs::exists(verwaist / "TSF.ts"));
    EXPECT_EQ(std::count_if(jetzt.begin(), jetzt.end(),
                            [&](const fs::path& o) {
                                return o.filename().string().starts_with(std::to_string(laeuft.processId()) + ".");
                            }),
              1)
        << "the running KavroConv lost its folder";
    EXPECT_TRUE(lauf.beendetNach(SIGTERM)) << lauf.fehler();

    laeuft.terminate();
    ASSERT_TRUE(laeuft.waitForFinished(kEndeFrist));
    EXPECT_EQ(uebrigImTmp(ordner), std::vector<std::string>{});
}

const NaechsterFall kNaechsteFaelle[] = {
    // A first start whose device does not answer stops at the box that says so.
    {"KavroPlan", "KavroPlan: a first start whose device does not answer", KAVROPLAN_PROGRAMM, "KavroPlan",
     [](const TempDir&, const fs::path& inst) {
         schreibe(inst / "Data" / "KavroDeck.ini", "[Installation]\r\nAlias=\r\n[Geraet1]\r\nNr=4711\r\nName=Studio\r\n"
                                                   "IPAuto=0\r\nIP=127.0.0.1:9\r\nTimeOut=10\r\n");
         return QStringList{};
     },
     "Connection to the device"},
    // A clip send to a device that does not answer keeps calling it.
    {"KavroSync", "KavroSync: a clip send", KAVROSYNC_PROGRAMM, "App/bin/KavroSync",
     [](const TempDir& o, const fs::path& inst) {
         schreibe(inst / "Data" / "KavroDeck.ini",
                  "[Geraet1]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\nIP=127.0.0.1:9\r\nTimeOut=100\r\n");
         schreibe(o / "clip.ts", "x");
         return QStringList{"SendClip=1", "IndexIni=1", QString::fromStdString("Pfad=" + (o / "clip.ts").string()),
                            "ClipNr=17", "SubNr=1", "Name=Neu",
                            QString::fromStdString("TimeStamp=" + (o / "e.txt").string())};
     },
     "Slaves Abgleichen"},
};

INSTANTIATE_TEST_SUITE_P(JedesProgramm, VerwaisteArbeitsordner, ::testing::ValuesIn(kNaechsteFaelle),
                         [](const auto& info) { return std::string(info.param.kurz); });

// A request to end that comes at once, while the program still sets itself up
// (its application object, before any window or box): the program takes it in
// as soon as it can and ends as its own close does, with the code of a stop
// and without its work folder, never by the signal's death. The request is
// sent as soon as the program runs; its starter holds the requests, so that
// it is pending whatever the program has got to by then (a request held by
// the starter reaches the program too).
struct SofortFall
{
    const char* wozu;
    const char* programm;
    const char* name;
    std::function<QStringList(const TempDir&)> vorbereiten;
    int code;  // the code of the stop (the full code, also past the status byte)
};

void PrintTo(const SofortFall& f, std::ostream* os)
{
    *os << f.wozu;
}

class ProgrammEndeSofort : public ::testing::TestWithParam<std::tuple<SofortFall, int>>
{
protected:
    void SetUp() override { kavro::testsupport::QtAnwendungStarten(); }
};

// How the request reaches the program: held by its starter and sent once it
// runs, or sent while its libraries initialise (a start by hand).
enum class SofortWeg { Gehalten, BeimLaden };

void SofortPruefen(const SofortFall& f, int signal, SofortWeg weg)
{
    TempDir ordner;
    const fs::path inst = einrichten(ordner, f.programm, f.name);
    const QStringList argumente = f.vorbereiten(ordner);

    Lauf lauf(ordner);
    if (weg == SofortWeg::Gehalten)
        lauf.gehalten();
    else
        lauf.signalBeimLaden(signal);
    lauf.starten(inst / f.name, argumente, inst);
    ASSERT_TRUE(lauf.prozess().waitForStarted(kStartFrist)) << f.wozu;
    if (weg == SofortWeg::Gehalten)
        ::kill(static_cast<pid_t>(lauf.prozess().processId()), signal);
    ASSERT_TRUE(lauf.prozess().waitForFinished(kStartFrist)) << f.wozu << ": the request was never taken in";
    const std::string fehler = lauf.prozess().readAllStandardError().toStdString();
    ASSERT_EQ(lauf.prozess().exitStatus(), QProcess::NormalExit) << f.wozu << ", signal " << signal << "\n" << fehler;
    EXPECT_EQ(kavro::platform::fullExitCode(lauf.prozess().exitCode(), fehler), f.code) << f.wozu << "\n" << fehler;
    EXPECT_EQ(uebrigImTmp(ordner), std::vector<std::string>{}) << f.wozu;
}

TEST_P(ProgrammEndeSofort, ARequestWhileTheProgramSetsItselfUpEndsItAsItsClose)
{
    SofortPruefen(std::get<0>(GetParam()), std::get<1>(GetParam()), SofortWeg::Gehalten);
}

// Started by hand, the program loads Qt and its libraries before its main
// runs, which takes a while on a busy machine: a request then is held too.
TEST_P(ProgrammEndeSofort, ARequestWhileItsLibrariesLoadEndsItAsItsClose)
{
    SofortPruefen(std::get<0>(GetParam()), std::get<1>(GetParam()), SofortWeg::BeimLaden);
}

const SofortFall kSofort[] = {
    {"KavroPlan", KAVROPLAN_PROGRAMM, "KavroPlan", [](const TempDir&) { return QStringList{}; }, 0},
    {"KavroPage", KAVROPAGE_PROGRAMM, "bin/KavroPage", [](const TempDir&) { return QStringList{}; }, 0},
    // A request ends a run of KavroLink with 1, as a run broken off during a device command.
    {"KavroLink", KAVROLINK_PROGRAMM, "KavroLink", [](const TempDir&) { return QStringList{}; }, 1},
    // A master reconcile that could start: told to end before its run began, it did nothing.
    {"KavroSync: a reconcile", KAVROSYNC_PROGRAMM, "App/bin/KavroSync",
     [](const TempDir& o) {
         schreibe(o / "inst" / "Data" / "KavroDeck.ini", "[Geraet1]\r\nNr=4711\r\nName=Studio\r\n");
         fs::create_directories(o / "archiv" / "Data");
         return QStringList{"Master=4711", "Slave=0", QString::fromStdString("Archiv=" + (o / "archiv").string()),
                            "MasterAbgleichen=1", "Schliessen=1",
                            QString::fromStdString("ProtokollPfad=" + (o / "prot").string())};
     },
     1026},
    {"Install", INSTALL_PROGRAMM, "Install", [](const TempDir&) { return QStringList{}; }, 0},
};

INSTANTIATE_TEST_SUITE_P(JedesProgramm, ProgrammEndeSofort,
                         ::testing::Combine(::testing::ValuesIn(kSofort), ::testing::Values(SIGTERM, SIGINT, SIGHUP)),
                         [](const ::testing::TestParamInfo<std::tuple<SofortFall, int>>& info) {
                             std::string name = std::get<0>(info.param).name;
                             name.erase(0, name.rfind('/') + 1);
                             const int signal = std::get<1>(info.param);
                             return name + (signal == SIGTERM ? "Sigterm" : signal == SIGINT ? "Sigint" : "Sighup");
                         });

// A termination request in the middle of a transfer of realistic size (a clip
// of several megabytes to the older program-stream device or to a
// transport-stream device, a file sent by KavroLink): the program breaks the
// transfer off between its blocks and ends in order. The device keeps nothing
// of it, the run reports the stop (never a success), and the temporary folder
// is empty. The device answers each datagram a little late, so the whole
// transfer would take several seconds: the request comes once part of it went.
struct TransferFall
{
    const char* wozu;
    std::uint8_t geraeteTyp;  // 193: program-stream clips, 209: transport-stream clips
    const char* format;       // the clip's container for ffmpeg; empty: KavroLink sends a plain file
    int code;                 // the exit code of the stopped run
};

void PrintTo(const TransferFall& f, std::ostream* os)
{
    *os << f.wozu;
}

class TransferEnde : public ::testing::TestWithParam<TransferFall>
{
protected:
    void SetUp() override { kavro::testsupport::QtAnwendungStarten(); }
};

TEST_P(TransferEnde, SigtermDuringATransferBreaksItOffAndLeavesNothingOnTheDevice)
{
    const TransferFall& f = GetParam();
    TempDir ordner;
    const bool clip = f.format[0] != 0;
    const fs::path name = clip ? "App/bin/KavroSync" : "KavroLink";
    const fs::path programm = einrichten(ordner, clip ? KAVROSYNC_PROGRAMM : KAVROLINK_PROGRAMM, name) / name;
    kavro::fakecoder::FakeConfig cfg;
    // KavroLink logs in without a customer number of its own.
    cfg.customerNr = clip ? 4711 : 0;
    cfg.deviceType = f.geraeteTyp;
    cfg.firmware = 0x0500;
    cfg.identFlags = 0x02;  // every block in datagrams of the UDP link, each answered
    kavro::fakecoder::FakeCoder fake(cfg);
    ASSERT_TRUE(fake.start());

    const fs::path datei = ordner / (clip ? "clip.mpg" : "gross.bin");
    if (clip) {
        ASSERT_TRUE(kavro::devicelink::test::ffmpeg(
            {"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
             "sine=frequency=440:sample_rate=48000", "-t", "10", "-c:v", "mpeg2video", "-b:v", "6M", "-minrate", "6M", "-maxrate", "6M", "-bufsize", "1835k",
             "-g", "12", "-c:a",
             "mp2", "-b:a", "192k", "-f", f.format},
            datei));
    } else {
        std::ofstream aus(datei, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 7 + i / 251);
        for (int mb = 0; mb < 4; ++mb)
            aus << block;
    }
    const std::size_t datagramme = fs::file_size(datei) / 1440;
    ASSERT_GT(datagramme, 2000u);
    fake.addFault({'F', 1, -1, kavro::fakecoder::FaultAction::DelayAnswer, 2});

    Lauf lauf(ordner);
    const fs::path ergebnis = ordner / "e.txt";
    if (clip) {
        schreibe(ordner / "inst" / "Data" / "KavroDeck.ini",
                 "[Geraet1]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\nIP=" + fake.address() + "\r\nTimeOut=50\r\n");
        lauf.starten(programm,
                     {"SendClip=1", "IndexIni=1", QString::fromStdString("Pfad=" + datei.string()), "ClipNr=17",
                      "SubNr=1", "Name=Neu", "Schliessen=1", QString::fromStdString("TimeStamp=" + ergebnis.string())},
                     ordner / "inst");
    } else {
        lauf.starten(programm,
                     {QString("/L:U%1").arg(QString::fromStdString(fake.address())),
                      QString::fromStdString("/A:" + datei.string() + ",GROSS.BIN")},
                     ordner / "inst");
    }
    // Part of the transfer went: the request comes in its middle.
    QDeadlineTimer frist(kStartFrist);
    while (fake.requests('F') < 200 && !frist.hasExpired() && lauf.prozess().state() != QProcess::NotRunning)
        lauf.prozess().waitForFinished(10);
    ASSERT_GE(fake.requests('F'), 200u) << f.wozu << ": the transfer never began\n"
                                        << lauf.prozess().readAllStandardError().toStdString();
    lauf.prozess().terminate();
    ASSERT_TRUE(lauf.prozess().waitForFinished(kEndeFrist)) << f.wozu << ": the run did not end";
    const std::string fehler = lauf.prozess().readAllStandardError().toStdString();
    EXPECT_EQ(lauf.prozess().exitStatus(), QProcess::NormalExit) << f.wozu << "\n" << fehler;
    EXPECT_EQ(kavro::platform::fullExitCode(lauf.prozess().exitCode(), fehler), f.code) << f.wozu << "\n" << fehler;
    // Broken off: not the whole of it went, and the device kept nothing.
    EXPECT_LT(fake.requests('F'), datagramme) << f.wozu;
    if (clip) {
        EXPECT_FALSE(fake.format(12, 17).has_value()) << f.wozu;
        EXPECT_FALSE(fake.format(14, 17).has_value()) << f.wozu;
        std::ifstream in(ergebnis, std::ios::binary);
        const std::string zeilen{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(zeilen.find("ClipSend:OK"), std::string::npos) << zeilen;
        EXPECT_NE(zeilen.find("ErrorCode=255"), std::string::npos) << f.wozu << ": " << zeilen;
    } else {
        EXPECT_FALSE(fake.file("GROSS.BIN").has_value()) << f.wozu;
    }
    EXPECT_EQ(uebrigImTmp(ordner), std::vector<std::string>{}) << f.wozu;
}

// Whether the process runs: it exists and is no zombie waiting for a parent
// to reap it.
bool prozessLaeuft(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string zeile;
    if (!std::getline(stat, zeile))
        return false;
    const auto klammer = zeile.rfind(')');
    return klammer != std::string::npos && klammer + 2 < zeile.size() && zeile[klammer + 2] != 'Z';
}

// A clip send whose KavroPlan is killed (kill -9) in the middle of the
// transfer: the KavroSync it started as its clip send, as it starts it, ends
// with it. It breaks the transfer off before its next block, the device keeps
// nothing of the clip (a reopening would send it again as a second item), no
// success is reported and the temporary folder is empty.
TEST(KavroSyncClipSenden, AClipSendWhoseParentIsKilledEndsWithoutTheClip)
{
    kavro::testsupport::QtAnwendungStarten();
    for (const std::uint8_t geraeteTyp : {std::uint8_t{193}, std::uint8_t{209}}) {
        SCOPED_TRACE(static_cast<int>(geraeteTyp));
        TempDir ordner;
        const fs::path name = "App/bin/KavroSync";
        const fs::path programm = einrichten(ordner, KAVROSYNC_PROGRAMM, name) / name;
        kavro::fakecoder::FakeConfig cfg;
        cfg.customerNr = 4711;
        cfg.deviceType = geraeteTyp;
        cfg.firmware = 0x0500;
        cfg.identFlags = 0x02;  // every block in datagrams of the UDP link, each answered
        kavro::fakecoder::FakeCoder fake(cfg);
        ASSERT_TRUE(fake.start());
        const fs::path datei = ordner / "clip.mpg";
        ASSERT_TRUE(kavro::devicelink::test::ffmpeg(
            {"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
             "sine=frequency=440:sample_rate=48000", "-t", "10", "-c:v", "mpeg2video", "-b:v", "6M", "-minrate", "6M",
             "-maxrate", "6M", "-bufsize", "1835k", "-g", "12", "-c:a", "mp2", "-b:a", "192k", "-f",
             geraeteTyp == 193 ? "vob" : "mpegts"},
            datei));
        const std::size_t datagramme = fs::file_size(datei) / 1440;
        fake.addFault({'F', 1, -1, kavro::fakecoder::FaultAction::DelayAnswer, 2});
        schreibe(ordner / "inst" / "Data" / "KavroDeck.ini",
                 "[Geraet1]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\nIP=" + fake.address() + "\r\nTimeOut=50\r\n");
        const fs::path ergebnis = ordner / "e.txt";
        const std::vector<std::string> argumente = {"SendClip=1",       "IndexIni=1", "Pfad=" + datei.string(),
                                                    "ClipNr=17",        "SubNr=1",    "Name=Neu",
                                                    "Schliessen=1",     "TimeStamp=" + ergebnis.string()};
        // The stand-in for KavroPlan: a process that starts the clip send as
        // KavroPlan's hand-off does and waits; made before the fork, so that
        // the child only sets its environment and starts.
        const std::vector<std::pair<std::string, std::string>> umgebung = {
            {"QT_QPA_PLATFORM", "offscreen"},
            {"XDG_RUNTIME_DIR", (ordner / "run").string()},
            {"XDG_CONFIG_HOME", (ordner / "home").string()},
            {"HOME", (ordner / "home").string()},
            {"TMPDIR", (ordner / "tmp").string()},
            {"LC_ALL", "en_US.UTF-8"}};
        int rohr[2];
        ASSERT_EQ(::pipe(rohr), 0);
        const pid_t eltern = ::fork();
        ASSERT_GE(eltern, 0);
        if (eltern == 0) {
            ::close(rohr[0]);
            for (const auto& [n, w] : umgebung)
                ::setenv(n.c_str(), w.c_str(), 1);
            const auto pid = kavro::platform::startDetached(programm, argumente, ordner / "inst",
                                                             kavro::platform::ChildLife::EndsWithParent, true);
            const int kind = pid ? pid.value() : -1;
            [[maybe_unused]] const auto n = ::write(rohr[1], &kind, sizeof kind);
            for (;;)
                ::pause();
        }
        ::close(rohr[1]);
        int sync = -1;
        ASSERT_EQ(::read(rohr[0], &sync, sizeof sync), static_cast<ssize_t>(sizeof sync));
        ::close(rohr[0]);
        ASSERT_GT(sync, 0);
        // Part of the transfer went: the parent dies in its middle.
        QDeadlineTimer frist(kStartFrist);
        while (fake.requests('F') < 200 && !frist.hasExpired() && prozessLaeuft(sync))
            QThread::msleep(10);
        ASSERT_GE(fake.requests('F'), 200u) << "the transfer never began";
        ::kill(eltern, SIGKILL);
        ::waitpid(eltern, nullptr, 0);
        QDeadlineTimer ende(kEndeFrist);
        while (prozessLaeuft(sync) && !ende.hasExpired())
            QThread::msleep(10);
        const bool beendet = !prozessLaeuft(sync);
        if (!beendet)
            ::kill(sync, SIGKILL);
        EXPECT_TRUE(beendet) << "the clip send outlived its parent";
        EXPECT_LT(fake.requests('F'), datagramme);
        EXPECT_FALSE(fake.format(12, 17).has_value());
        EXPECT_FALSE(fake.format(14, 17).has_value());
        std::ifstream in(ergebnis, std::ios::binary);
        const std::string zeilen{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(zeilen.find("ClipSend:OK"), std::string::npos) << zeilen;
        if (beendet) {
            EXPECT_EQ(uebrigImTmp(ordner), std::vector<std::string>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Geraete, TransferEnde,
                         ::testing::Values(TransferFall{"KavroSync: a clip to the program-stream device", 193, "vob", 0},
                                           TransferFall{"KavroSync: a clip to a transport-stream device", 209,
                                                        "mpegts", 0},
                                           TransferFall{"KavroLink: a file", 209, "", 1}),
                         [](const ::testing::TestParamInfo<TransferFall>& info) {
                             return std::string(info.param.format[0] ? "KavroSync" : "KavroLink") +
                                    std::to_string(info.param.geraeteTyp) + std::to_string(info.index);
                         });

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
    FallLauf run(f);
    Lauf& lauf = run.lauf();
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
    EXPECT_EQ(uebrigImTmp(run.ordner()), std::vector<std::string>{}) << f.wozu;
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

// Started without a display (cron, ssh, a service), each program comes up
// offscreen by itself instead of Qt aborting it: its window shows, and a
// request to end ends it in order.
class OhneBildschirm : public ::testing::TestWithParam<Fall>
{
protected:
    void SetUp() override { kavro::testsupport::QtAnwendungStarten(); }
};

TEST_P(OhneBildschirm, TheProgramComesUpOffscreenAndEndsInOrder)
{
    const Fall& f = GetParam();
    FallLauf run(f, true);
    Lauf& lauf = run.lauf();
    ASSERT_TRUE(lauf.gezeigt(f.gezeigt)) << f.wozu << "\n" << lauf.fehler();
    EXPECT_TRUE(lauf.beendetNach(SIGTERM)) << f.wozu << "\n" << lauf.fehler();
    EXPECT_EQ(uebrigImTmp(run.ordner()), std::vector<std::string>{}) << f.wozu;
}

const Fall kOhneBildschirmFaelle[] = {fall("KavroPlan: the first instance does not answer"),
                                      fall("KavroPage: no teletext font"), fall("KavroSync: its clip-send window"),
                                      fall("Install: its wizard"), fall("KavroLink: its window without commands")};

INSTANTIATE_TEST_SUITE_P(JedesProgramm, OhneBildschirm, ::testing::ValuesIn(kOhneBildschirmFaelle),
                         [](const ::testing::TestParamInfo<Fall>& info) {
                             std::string name = info.param.name;
                             name.erase(0, name.rfind('/') + 1);
                             return name + std::to_string(info.index);
                         });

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
