#include "apps/KavroPlan/Anwendung.h"
#include "common/ui/EinzelInstanz.h"

#include "common/SystemInfo.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"

#include "platform/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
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
    void SetUp() override
    {
        fs::create_directories(m_runtime.path());
        ::setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
        fs::create_symlink(KAVROPLAN_PROGRAMM, m_installation / "KavroPlan");
    }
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
    EinzelInstanz erste(kAnwendungsTitel);
    ASSERT_FALSE(erste.InstanzVorhanden());
    int anfragen = 0;
    QObject::connect(&erste, &EinzelInstanz::aktivierenAngefragt, [&] { ++anfragen; });

    auto lauf = zweiterStart();
    ASSERT_TRUE(lauf.ok()) << lauf.error().text;
    EXPECT_FALSE(lauf->timedOut);
    EXPECT_EQ(lauf->exitCode, 0);
    for (int i = 0; i < 100 && anfragen == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(anfragen, 1);
    // The second start created no form and no folder.
    EXPECT_FALSE(fs::exists(m_installation / "Data"));
    EXPECT_TRUE(EinzelInstanz::AnwendungsFensterSuchen(kAnwendungsTitel));
    EXPECT_TRUE(EinzelInstanz::AnwendungsFensterSuchen("KAVROPLAN"));  // without case
    EXPECT_FALSE(EinzelInstanz::AnwendungsFensterSuchen("KavroPage"));
}

TEST_F(StartTest, AKilledFirstInstanceLeavesNothingThatBlocks)
{
    auto pid = kavro::platform::startDetached(m_installation / "KavroPlan", {}, m_installation.path());
    ASSERT_TRUE(pid.ok()) << pid.error().text;
    EinzelInstanz pruefer(kAnwendungsTitel);
    bool bereit = false;
    for (int i = 0; i < 1000 && !bereit; ++i) {
        bereit = fs::exists(pruefer.sockelPfad()) && fs::exists(m_installation / "Data" / "KavroDeck.ini");
        if (!bereit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(bereit);
    EXPECT_TRUE(EinzelInstanz::AnwendungsFensterSuchen(kAnwendungsTitel));
    ::kill(pid.value(), SIGKILL);
    while (kavro::platform::processRunning(pid.value()))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(fs::exists(pruefer.sockelPfad()));  // the stale socket is still there

    EXPECT_FALSE(EinzelInstanz::AnwendungsFensterSuchen(kAnwendungsTitel));
    EXPECT_FALSE(pruefer.InstanzVorhanden());  // the new start becomes the instance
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
    ASSERT_FALSE(anwendung.zweiteInstanz());
    QString fehler;
    ASSERT_TRUE(anwendung.formenErzeugen(fehler)) << fehler.toStdString();
    ASSERT_NE(anwendung.hauptfenster(), nullptr);
    EXPECT_EQ(anwendung.hauptfenster()->windowTitle(), "KavroPlan");
    ASSERT_NE(anwendung.datenForm(), nullptr);
    EXPECT_EQ(kavro::common::DatenForm(), anwendung.datenForm());
    ASSERT_NE(anwendung.info(), nullptr);
    EXPECT_EQ(anwendung.info()->edtPfad->text().toStdString(), m_installation.path().string() + "/");
    EXPECT_FALSE(anwendung.info()->windowTitle().isEmpty());
    EXPECT_TRUE(fs::is_directory(m_installation / "App" / "KavroPage"));
    EXPECT_TRUE(fs::exists(m_installation / "Data" / "KavroDeck.ini"));

    anwendung.hauptfenster()->show();
    anwendung.hauptfenster()->showMinimized();
    anwendung.nachVorne();
    EXPECT_FALSE(anwendung.hauptfenster()->isMinimized());
}

TEST_F(StartTest, UnusableInstallationIsReported)
{
    std::ofstream(m_installation / "Data") << "a file where the folder should be";
    Anwendung anwendung(m_installation.path());
    QString fehler;
    EXPECT_FALSE(anwendung.formenErzeugen(fehler));
    EXPECT_TRUE(fehler.contains("Data"));
    EXPECT_EQ(anwendung.hauptfenster(), nullptr);
}

TEST_F(StartTest, AFirstStartSetsUpTheInstallationAndSigtermClosesWithTheSettingsWritten)
{
    TempDir home;
    QProcess programm;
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
    EXPECT_FALSE(einstellungen.valueExists("Anzeige", "Ansicht"));

    programm.terminate();  // SIGTERM
    ASSERT_TRUE(programm.waitForFinished(30000));
    EXPECT_EQ(programm.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programm.exitCode(), 0);
    EXPECT_EQ(einstellungen.readString("Anzeige", "Ansicht"), "M");
    EXPECT_EQ(einstellungen.readString("Sendeplan", "Zoom"), "1");
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
