/*
 * Starts the planner program and checks what an operator or a second start would meet: one running
 * instance, forms and folders made at start, settings kept on close, and failures reported. Some
 * tests run the linked program as a child process; the others build an Anwendung inside the test
 * process, where formenErzeugen must succeed before its windows are used. Results are read back
 * from the files under the installation folder, from the windows and from process-wide state such
 * as Zustand(), Fenster(), the language offset and the box presenter. That state outlives a single
 * test, while the two temporary folders belong to one test alone.
 */
#include "apps/KavroPlan/Anwendung.h"
#include "common/ui/EinzelInstanz.h"
#include "exchange/PlanDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/TransferDienste.h"

#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"

#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace kavro::kavroplan;
using kavro::common::ui::EinzelInstanz;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Every test runs with a runtime folder of its own and an installation folder
// holding a link to the built program, as an installation does.
class StartTest : public ::testing::Test
{
protected:
    // The environment is set before the test body creates an instance or starts a child, and
    // children inherit it. The file calls throw on failure, so a missing folder or link ends the
    // test before its body.
    void SetUp() override
    {
        fs::create_directories(m_runtime.path());
        ::setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
        // The program is started through this link, and its Data folder is expected beside the
        // link, not beside the built binary.
        fs::create_symlink(KAVROPLAN_PROGRAMM, m_installation / "KavroPlan");
    }
    // Blocks until the child ends or 30 seconds pass. The first instance lives in this same
    // thread, so without the pump it could not answer while the call waits. A failed launch shows
    // in ok(), a hanging child in timedOut.
    kavro::platform::Result<kavro::platform::ProcessResult> zweiterStart()
    {
        kavro::platform::RunOptions optionen;
        optionen.timeout = std::chrono::seconds(30);
        optionen.pump = [] { QCoreApplication::processEvents(); };  // lets the first instance answer
        return kavro::platform::runProcess(m_installation / "KavroPlan", {}, optionen);
    }
    TempDir m_runtime;
    TempDir m_installation;
};

}  // namespace

TEST_F(StartTest, SecondStartActivatesTheFirstAndEnds)
{
    // This object plays the first instance. InstanzVorhanden has to be asked before the child
    // starts: the answer false makes this process the instance the child then finds.
    EinzelInstanz erste(kAnwendungsTitel);
    ASSERT_FALSE(erste.InstanzVorhanden());
    int anfragen = 0;
    QObject::connect(&erste, &EinzelInstanz::aktivierenAngefragt, [&] { ++anfragen; });

    auto lauf = zweiterStart();
    ASSERT_TRUE(lauf.ok()) << lauf.error().text;
    EXPECT_FALSE(lauf->timedOut);
    EXPECT_EQ(lauf->exitCode, 0);
    // The request may already have been counted by the pump, in which case the loop does not run.
    // Otherwise it handles events for at most 100 rounds and stops at the first request.
    for (int i = 0; i < 100 && anfragen == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(anfragen, 1);
    // The second start created no form and no folder.
    EXPECT_FALSE(fs::exists(m_installation / "Data"));
    // The search is static and goes by title alone. The third title shares the beginning "KavroP"
    // with the real one and must still not match.
    EXPECT_TRUE(EinzelInstanz::AnwendungsFensterSuchen(kAnwendungsTitel));
    EXPECT_TRUE(EinzelInstanz::AnwendungsFensterSuchen("KAVROPLAN"));  // without case
    EXPECT_FALSE(EinzelInstanz::AnwendungsFensterSuchen("KavroPage"));
}

TEST_F(StartTest, AKilledFirstInstanceLeavesNothingThatBlocks)
{
    auto pid = kavro::platform::startDetached(m_installation / "KavroPlan", {}, m_installation.path());
    ASSERT_TRUE(pid.ok()) << pid.error().text;
    // Until the kill this object only supplies the socket path. InstanzVorhanden is left for
    // later, as the child is the instance for now.
    EinzelInstanz pruefer(kAnwendungsTitel);
    bool bereit = false;
    for (int i = 0; i < 1000 && !bereit; ++i) {
        // Both files are awaited, the socket and the device list, so the kill hits a program that
        // is well into its start. The limit is 1000 rounds of 10 ms, about 10 seconds.
        bereit = fs::exists(pruefer.sockelPfad()) && fs::exists(m_installation / "Data" / "KavroDeck.ini");
        if (!bereit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(bereit);
    EXPECT_TRUE(EinzelInstanz::AnwendungsFensterSuchen(kAnwendungsTitel));
    ::kill(pid.value(), SIGKILL);
    // The kill takes effect asynchronously, so the checks wait until the process is gone. SIGKILL
    // cannot be caught, so the program has no chance to remove its socket.
    while (kavro::platform::processRunning(pid.value()))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(fs::exists(pruefer.sockelPfad()));  // the stale socket is still there

    // The socket file alone does not count as a running instance. This search must come before the
    // next line, after which this process is itself the instance that would be found.
    EXPECT_FALSE(EinzelInstanz::AnwendungsFensterSuchen(kAnwendungsTitel));
    EXPECT_FALSE(pruefer.InstanzVorhanden());  // the new start becomes the instance
    // The instance that took over must also answer: a further start has to reach it and end with
    // 0, just as with an undisturbed first instance.
    int anfragen = 0;
    QObject::connect(&pruefer, &EinzelInstanz::aktivierenAngefragt, [&] { ++anfragen; });
    auto lauf = zweiterStart();
    ASSERT_TRUE(lauf.ok());
    EXPECT_EQ(lauf->exitCode, 0);
    for (int i = 0; i < 100 && anfragen == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(anfragen, 1);
}

TEST_F(StartTest, FormsComeUpInAnInstallationFolder)
{
    Anwendung anwendung(m_installation.path());
    // The forms are made only for a first instance, so this is settled before formenErzeugen.
    ASSERT_FALSE(anwendung.zweiteInstanz());
    QString fehler;
    ASSERT_TRUE(anwendung.formenErzeugen(fehler)) << fehler.toStdString();
    ASSERT_NE(anwendung.hauptfenster(), nullptr);
    EXPECT_EQ(anwendung.hauptfenster()->windowTitle(), "KavroPlan");
    ASSERT_NE(anwendung.datenForm(), nullptr);
    // The global accessor and the application must hand out the same form, since other code
    // reaches it through the accessor.
    EXPECT_EQ(kavro::common::DatenForm(), anwendung.datenForm());
    ASSERT_NE(anwendung.info(), nullptr);
    // The path is shown with a closing slash: /tmp/x appears as /tmp/x/.
    EXPECT_EQ(anwendung.info()->edtPfad->text().toStdString(), m_installation.path().string() + "/");
    EXPECT_FALSE(anwendung.info()->windowTitle().isEmpty());
    EXPECT_TRUE(fs::is_directory(m_installation / "App" / "KavroPage"));
    EXPECT_TRUE(fs::exists(m_installation / "Data" / "KavroDeck.ini"));

    // The window is really minimized first, so the last check can only hold if nachVorne restores
    // it.
    anwendung.hauptfenster()->show();
    anwendung.hauptfenster()->showMinimized();
    anwendung.nachVorne();
    EXPECT_FALSE(anwendung.hauptfenster()->isMinimized());
}

// What the transfer run and a deletion in the catalogue report reaches the
// windows the program made: the free space in the transfer window, a
// pending replacement in the main window's timer.
TEST_F(StartTest, TransferReportsReachTheProgramsWindows)
{
    Anwendung anwendung(m_installation.path());
    QString fehler;
    ASSERT_TRUE(anwendung.formenErzeugen(fehler)) << fehler.toStdString();
    ASSERT_NE(anwendung.transfer(), nullptr);
    // Both service objects below must write to this one field. They send different numbers, so the
    // second check cannot pass on text left by the first.
    QLineEdit* frei = anwendung.transfer()->edtDiskFree;
    kavro::exchange::Dienste().FreierPlatzAnzeigen(2048);
    EXPECT_EQ(frei->text().toStdString(), "2048");
    kavro::planner::Transfer().FreierPlatzAnzeigen(2010);
    EXPECT_EQ(frei->text().toStdString(), "2010");

    QTimer& ersetzen = anwendung.hauptfenster()->timDateienErsetzen;
    EXPECT_FALSE(ersetzen.isActive());
    // The delay is given in seconds and the timer counts milliseconds: 12 becomes 12000.
    kavro::exchange::Dienste().ErsetzenTimerStarten(12);
    EXPECT_TRUE(ersetzen.isActive());
    EXPECT_EQ(ersetzen.interval(), 12000);
    // A negative delay starts it at once rather than never.
    kavro::exchange::Dienste().ErsetzenTimerStarten(-5);
    EXPECT_EQ(ersetzen.interval(), 0);
    // No events are processed since the timer was started, so stopping it here keeps its timeout
    // from firing.
    ersetzen.stop();
}

// Today's play list keeps its place in the per-PC settings when the main
// window closes, and comes back there, on the monitors, when it opens again.
TEST_F(StartTest, ThePlayListKeepsItsPlaceWhenTheProgramCloses)
{
    Anwendung anwendung(m_installation.path());
    QString fehler;
    ASSERT_TRUE(anwendung.formenErzeugen(fehler)) << fehler.toStdString();
    kavro::common::Zustand().oKavro.SendeplanBearbeiten = true;
    kavro::planner::Fenster().AbspiellisteZeigen();
    QWidget* liste = nullptr;
    // The play list is found by its object name among the top-level windows; it stays null, and
    // the test stops, if none was made.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "Abspielliste")
            liste = w;
    ASSERT_NE(liste, nullptr);
    ASSERT_TRUE(liste->isVisible());
    liste->resize(612, 344);
    liste->move(70, 50);
    // The position is read back instead of assumed to be 70, 50, because a window system may place
    // the window elsewhere.
    const QPoint ort = liste->pos();

    anwendung.hauptfenster()->FormClose();
    kavro::platform::IniFile einstellungen(m_installation / "Data" / (kavro::common::PcUser() + ".ini"));
    // The defaults 0 and -1 stand for a missing key, so a value that was not written fails the
    // comparison instead of passing by chance.
    EXPECT_EQ(einstellungen.readInteger("Abspielliste", "Width", 0), 612);
    EXPECT_EQ(einstellungen.readInteger("Abspielliste", "Height", 0), 344);
    EXPECT_EQ(einstellungen.readInteger("Abspielliste", "Left", -1), ort.x());
    EXPECT_EQ(einstellungen.readInteger("Abspielliste", "Top", -1), ort.y());

    // When the program's loop ends the play list goes before the application.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // The zero timer queued just before ends the loop in its first round. It is queued because
    // quit has no effect while no loop is running.
    QApplication::exec();
    bool nochDa = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        nochDa = nochDa || w->objectName() == "Abspielliste";
    // Checked while anwendung still exists, so the window must have gone with the end of the loop
    // and not through the destructor.
    EXPECT_FALSE(nochDa);
}

TEST_F(StartTest, UnusableInstallationIsReportedInTheOperatorsLanguage)
{
    // App/KavroPage cannot be made: a file holds its place.
    fs::create_directories(m_installation / "App");
    std::ofstream(m_installation / "App" / "KavroPage") << "a file where the folder should be";
    // Without a settings file LANG decides the language; with one, its Sprache entry wins. The
    // last two rows set the two against each other: de_DE with "Englisch" must give English texts.
    const struct
    {
        const char* lang;
        const char* sprache;  // [Einstellungen] Sprache of the per-PC settings; nullptr: no settings file
        int offset;
    } faelle[] = {
        {"de_DE.UTF-8", nullptr, kavro::texts::kOffsetDeutsch},
        {"en_US.UTF-8", nullptr, kavro::texts::kOffsetEnglisch},
        {"de_DE.UTF-8", "Englisch", kavro::texts::kOffsetEnglisch},
        {"en_US.UTF-8", "Deutsch", kavro::texts::kOffsetDeutsch},
    };
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    // LC_ALL and LC_MESSAGES rank above LANG, so they had to be cleared for the rows to take
    // effect.
    for (const auto& f : faelle) {
        ::setenv("LANG", f.lang, 1);
        kavro::common::RPfad pfad;
        kavro::common::PfadeBestimmen(m_installation.path(), pfad);
        // Each row begins without a settings file, so no language carries over from the row
        // before. Removing a file that does not exist is not an error.
        fs::remove(kavro::common::BenutzerIniDatei(pfad));
        if (f.sprache) {
            fs::create_directories(pfad.Data);
            ASSERT_TRUE(kavro::platform::IniFile(kavro::common::BenutzerIniDatei(pfad))
                            .writeString("Einstellungen", "Sprache", f.sprache)
                            .ok());
        }
        // The offset is process-wide. Starting from German, an English row can only pass if the
        // start itself switches the language.
        kavro::texts::SprachOffsetSetzen(kavro::texts::kOffsetDeutsch);
        Anwendung anwendung(m_installation.path());
        QString fehler;
        EXPECT_FALSE(anwendung.formenErzeugen(fehler));
        EXPECT_EQ(anwendung.hauptfenster(), nullptr);
        // The message is text 1539, a line break, text 1540, the folder and text 1541, all in the
        // language of the row. The title is text 1542.
        const std::string erwartet = kavro::texts::GetTextSprache(1539, f.offset) + "\n"
                                     + kavro::texts::GetTextSprache(1540, f.offset) + " " + pfad.KavroPage + " "
                                     + kavro::texts::GetTextSprache(1541, f.offset);
        EXPECT_EQ(fehler.toStdString(), erwartet) << f.lang;
        EXPECT_EQ(anwendung.fehlerTitel().toStdString(), kavro::texts::GetTextSprache(1542, f.offset));
    }
    // Puts the process-wide language back for the tests that follow.
    kavro::texts::SprachOffsetSetzen(kavro::texts::kOffsetDeutsch);
    // The failure is in the log, which the start opened first.
    auto log = kavro::platform::readFile(m_installation / "Data" / "Log.txt");
    ASSERT_TRUE(log.ok());
    EXPECT_NE(log.value().find("App/KavroPage cannot be used"), std::string::npos) << log.value();
}

TEST_F(StartTest, UnreachableBackupFolderIsReportedAndReplacedByZtSave)
{
    // [Sicherung] Pfad names a folder that cannot be made (a file holds its
    // parent's place, as an unreachable share would be missing).
    std::ofstream(m_installation / "nas") << "x";
    // A path below a regular file cannot be created whatever rights the user has, which a
    // permission-based obstacle would not guarantee.
    const fs::path unerreichbar = m_installation / "nas" / "Sicherung";
    fs::create_directories(m_installation / "Data");
    std::ofstream(m_installation / "Data" / "KavroDeck.ini", std::ios::binary)
        << "[Installation]\r\nAlias=\r\n[Sicherung]\r\nPfad=" << unerreichbar.string() << "\r\n";

    Anwendung anwendung(m_installation.path());
    QString fehler;
    ASSERT_TRUE(anwendung.formenErzeugen(fehler)) << fehler.toStdString();
    std::vector<std::string> boxen;
    unsigned flags = 0;
    // Takes the place of the real message box: it records text and flags and answers OK at once,
    // so startPruefen does not wait for an operator.
    kavro::texts::BoxPresenterSetzen([&](const kavro::texts::BoxAnfrage& a) {
        boxen.push_back(a.text);
        flags = a.flags;
        return kavro::texts::BoxAntwort{kavro::texts::kIdOk, false};
    });
    anwendung.hauptfenster()->show();
    anwendung.startPruefen();
    ASSERT_EQ(boxen.size(), 1u);
    // rfind with start position 0 can only match at the beginning, so this tests that the message
    // starts with text 1271 and the quoted folder.
    EXPECT_EQ(boxen[0].rfind(kavro::texts::GetTextSprache(1271) + " \"" + unerreichbar.string() + "\"", 0), 0u)
        << boxen[0];
    // It names the folder the program now uses, and carries its icon.
    EXPECT_NE(boxen[0].find("\"" + (m_installation / "ztSave").string() + "\""), std::string::npos) << boxen[0];
    // The mask leaves only the icon bits, so the choice of buttons does not matter here.
    EXPECT_EQ(flags & kavro::texts::kMbIconMaske, kavro::texts::kMbIconWarning);
    EXPECT_EQ(kavro::common::Zustand().pfad.ztsave, (m_installation / "ztSave").string());
    EXPECT_TRUE(fs::is_directory(m_installation / "ztSave"));
    kavro::platform::IniFile liste(m_installation / "Data" / "KavroDeck.ini");
    // The state in memory holds the full path, while the device list gets the relative form with a
    // backslash.
    EXPECT_EQ(liste.readString("Sicherung", "Pfad"), ".\\ztSave");
}

// A start with an unusable backup folder and no device: the backup folder's
// box comes first and, while it waits for its answer, nothing opens over it;
// the new-device dialog comes once it was answered.
TEST_F(StartTest, TheBackupFolderBoxIsAnsweredBeforeTheNewDeviceDialogOpens)
{
    std::ofstream(m_installation / "nas") << "x";
    fs::create_directories(m_installation / "Data");
    std::ofstream(m_installation / "Data" / "KavroDeck.ini", std::ios::binary)
        << "[Installation]\r\nAlias=\r\n[Sicherung]\r\nPfad=" << (m_installation / "nas" / "Sicherung").string()
        << "\r\n";

    Anwendung anwendung(m_installation.path());
    QString fehler;
    ASSERT_TRUE(anwendung.formenErzeugen(fehler)) << fehler.toStdString();
    // The empty device list is what calls for the new-device dialog, so the test makes sure of it
    // first.
    ASSERT_TRUE(kavro::common::Zustand().oGeraete.empty());
    // Box and dialog write to this one list, so its order is the order of events. The right run
    // gives box, "Box beantwortet", "GeraetNeu"; a dialog opening over the box would swap the last
    // two.
    std::vector<std::string> folge;
    // The dialog is noted, not shown (it would wait for an answer).
    kavro::planner::Fenster().GeraetNeu = [&folge] { folge.push_back("GeraetNeu"); };
    const auto geraetNeuGefragt = [&folge] {
        return std::find(folge.begin(), folge.end(), "GeraetNeu") != folge.end();
    };
    // The box stays open as long as an operator who has not answered yet
    // would keep it: its own event loop runs meanwhile, as a modal box's does.
    kavro::texts::BoxPresenterSetzen([&](const kavro::texts::BoxAnfrage& a) {
        folge.push_back("Box:" + a.text);
        // The box stays open for 2.5 seconds of event handling, time for a queued dialog to come
        // up wrongly. If one does, the loop ends early and the order is already broken.
        const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
        while (!geraetNeuGefragt() && std::chrono::steady_clock::now() < ende)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        folge.push_back("Box beantwortet");
        return kavro::texts::BoxAntwort{kavro::texts::kIdOk, false};
    });

    anwendung.hauptfenster()->show();
    anwendung.startPruefen();
    // The dialog may come only after startPruefen has returned, so events are handled until it is
    // noted, for 30 seconds at most.
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!geraetNeuGefragt() && std::chrono::steady_clock::now() < ende)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // Exactly three entries: neither box nor dialog may come twice, and the indexes below are
    // valid.
    ASSERT_EQ(folge.size(), 3u);
    EXPECT_EQ(folge[0].rfind("Box:" + kavro::texts::GetTextSprache(1271), 0), 0u) << folge[0];
    EXPECT_EQ(folge[1], "Box beantwortet");
    EXPECT_EQ(folge[2], "GeraetNeu");
    EXPECT_EQ(kavro::common::Zustand().pfad.ztsave, (m_installation / "ztSave").string());
    // Both callbacks refer to local variables of this test and sit in process-wide objects, so
    // they are cleared before those variables go.
    kavro::planner::Fenster().GeraetNeu = nullptr;
    kavro::texts::BoxPresenterSetzen(nullptr);
    anwendung.hauptfenster()->close();
}

TEST_F(StartTest, AStartUpFailureTheProgramSurvivesIsLogged)
{
    // Another program holds the device list while the start writes back the
    // missing backup folder setting.
    fs::create_directories(m_installation / "Data");
    const fs::path liste = m_installation / "Data" / "KavroDeck.ini";
    std::ofstream(liste, std::ios::binary) << "[Installation]\r\nAlias=\r\n";
    // The lock is taken after the file was written and before the start, and sperre holds it while
    // formenErzeugen runs. The list has no [Sicherung] section, which is why the start wants to
    // write to it.
    auto sperre = kavro::platform::FileLock::tryLock(liste, kavro::platform::FileLock::Mode::Exclusive);
    ASSERT_TRUE(sperre.ok());

    Anwendung anwendung(m_installation.path());
    QString fehler;
    ASSERT_TRUE(anwendung.formenErzeugen(fehler)) << fehler.toStdString();
    auto log = kavro::platform::readFile(m_installation / "Data" / "Log.txt");
    ASSERT_TRUE(log.ok());
    EXPECT_NE(log.value().find("In " + liste.string() + " could NOT be saved"), std::string::npos) << log.value();
    // The default backup folder is made even though its setting could not be saved.
    EXPECT_TRUE(fs::is_directory(m_installation / "ztSave"));
}

TEST_F(StartTest, AFirstStartSetsUpTheInstallationAndSigtermClosesWithTheSettingsWritten)
{
    // Declared before the process object and so destroyed after it: if an assertion leaves early,
    // QProcess ends the program before its home folder is removed.
    TempDir home;
    QProcess programm;
    // The copy includes the runtime folder set in SetUp, so the child looks for a first instance
    // only there. The offscreen platform needs no display, and LC_ALL leads to "Englisch" further
    // down.
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("QT_QPA_PLATFORM", "offscreen");
    umgebung.insert("HOME", QString::fromStdString(home.path().string()));
    umgebung.insert("LC_ALL", "en_US.UTF-8");
    programm.setProcessEnvironment(umgebung);
    programm.setWorkingDirectory(QString::fromStdString(m_installation.path().string()));
    programm.start(QString::fromStdString((m_installation / "KavroPlan").string()), {});
    ASSERT_TRUE(programm.waitForStarted(30000));

    // The language is written when the window is first shown.
    const fs::path benutzer = m_installation / "Data" / (kavro::common::PcUser() + ".ini");
    bool gezeigt = false;
    // Waits up to 3000 times 10 ms, about 30 seconds. The file may exist before the language is in
    // it, so an empty value counts as not yet shown.
    for (int i = 0; i < 3000 && !gezeigt; ++i) {
        gezeigt = fs::exists(benutzer) &&
                  !kavro::platform::IniFile(benutzer).readString("Einstellungen", "Sprache").empty();
        if (!gezeigt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(gezeigt);
    for (const char* ordner : {"App", "App/KavroPage", "Data", "ztSave"})
        EXPECT_TRUE(fs::is_directory(m_installation / ordner)) << ordner;
    kavro::platform::IniFile liste(m_installation / "Data" / "KavroDeck.ini");
    EXPECT_TRUE(liste.sectionExists("Installation"));
    EXPECT_FALSE(liste.readString("Installation", "Datum").empty());
    kavro::platform::IniFile einstellungen(benutzer);
    EXPECT_EQ(einstellungen.readString("Einstellungen", "ExceptionAnzeigen"), "0");
    EXPECT_EQ(einstellungen.readString("Einstellungen", "Sprache"), "Englisch");
    // The view is not stored yet, so the value found after the end must have been written on
    // closing.
    EXPECT_FALSE(einstellungen.valueExists("Anzeige", "Ansicht"));

    programm.terminate();  // SIGTERM
    ASSERT_TRUE(programm.waitForFinished(30000));
    // A process that dies from a signal reports CrashExit. NormalExit with code 0 shows that the
    // program handled SIGTERM and left in the regular way.
    EXPECT_EQ(programm.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programm.exitCode(), 0);
    // Read through the object opened before the program ended, so the check relies on IniFile
    // fetching the current content of the file.
    EXPECT_EQ(einstellungen.readString("Anzeige", "Ansicht"), "M");
    EXPECT_EQ(einstellungen.readString("Sendeplan", "Zoom"), "1");
}

// The tests create widgets and run events, which need a Qt application, so the run goes through
// the support helper; its result is the exit code.
int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
