/*
 * Sets up installations in temporary folders and checks the paths, folders and settings that
 * result. PfadeEinrichten fills an RPfad, makes the folders and reads the device list
 * KavroDeck.ini; an empty result means the start may go on, otherwise it names the folder and the
 * reason. A blocked program folder stops the start, while a blocked backup folder or a locked
 * device list only leaves a line in the log. The last test turns such an error into the text shown
 * to the user.
 */
#include "common/ProgrammPfade.h"

#include "common/Log.h"
#include "common/StartMeldung.h"
#include "common/SystemInfo.h"
#include "platform/FileLock.h"
#include "platform/Files.h"

#include "platform/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace kavro::common;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

TEST(ProgrammPfade, FreshInstallationGetsItsFoldersAndDeviceList)
{
    TempDir dir;
    RPfad pfad;
    auto r = PfadeEinrichten(dir.path(), pfad);
    ASSERT_FALSE(r) << r->ordner << ": " << r->grund;
    // Pfad is the one path here that ends in a slash; the others are compared without one.
    EXPECT_EQ(pfad.Pfad, dir.path().string() + "/");
    EXPECT_EQ(pfad.App, (dir / "App").string());
    EXPECT_EQ(pfad.KavroPage, (dir / "App" / "KavroPage").string());
    EXPECT_EQ(pfad.Data, (dir / "Data").string());
    EXPECT_EQ(pfad.Data_User, (dir / "Data" / PcUser()).string());
    EXPECT_EQ(pfad.Hilfe, (dir / "other" / "help").string());
    EXPECT_EQ(pfad.ztsave, (dir / "ztSave").string());
    // No device list existed before the call, so these are the defaults.
    EXPECT_EQ(pfad.SicherungAnzahl, 30);
    EXPECT_TRUE(pfad.SicherungNachfrage);
    for (const auto& ordner : {pfad.App, pfad.KavroPage, pfad.Data, pfad.ztsave})
        EXPECT_TRUE(fs::is_directory(ordner)) << ordner;
    // The new list stores the backup folder relative to the installation and with Windows
    // separators, while pfad.ztsave above holds the resolved path.
    EXPECT_EQ(kavro::platform::readFile(GeraeteListeDatei(pfad)).value(),
              "[Installation]\r\nAlias=\r\n\r\n[Sicherung]\r\nPfad=.\\ztSave\r\n");
    // The user's ini file lies in Data, beside the folder Data_User and not inside it.
    EXPECT_EQ(BenutzerIniDatei(pfad), dir / "Data" / (PcUser() + ".ini"));
}

TEST(ProgrammPfade, BackupFolderFromTheDeviceList)
{
    struct Fall { std::string gespeichert; std::string erwartet; };
    TempDir dir;
    const Fall faelle[] = {
        {".\\Sicherung\\alt", (dir / "Sicherung" / "alt").string()},
        {(dir / "woanders").string(), (dir / "woanders").string()},
        {".\\ztsave", (dir / "ztSave").string()},  // the backup check's spelling: the same folder
        {".\\ZTSAVE", (dir / "ztSave").string()},
    };
    for (const auto& f : faelle) {
        fs::create_directories(dir / "Data");
        // Opening the stream truncates the list, so each row starts with its own settings alone.
        // The temporary stream closes at the end of the statement, which puts the text on disk
        // before PfadeEinrichten reads it.
        std::ofstream(dir / "Data" / "KavroDeck.ini", std::ios::binary)
            << "[Installation]\r\nAlias=Test\r\n[Sicherung]\r\nPfad=" << f.gespeichert
            << "\r\nAnzahl=5\r\nNachfrage=0\r\n";
        RPfad pfad;
        ASSERT_FALSE(PfadeEinrichten(dir.path(), pfad));
        EXPECT_EQ(pfad.ztsave, f.erwartet) << f.gespeichert;
        EXPECT_TRUE(fs::is_directory(pfad.ztsave));
        EXPECT_EQ(pfad.SicherungAnzahl, 5);
        EXPECT_FALSE(pfad.SicherungNachfrage);
    }
}

TEST(ProgrammPfade, TheBackupChecksSpellingMakesTheCanonicalFolder)
{
    TempDir dir;
    fs::create_directories(dir / "Data");
    std::ofstream(dir / "Data" / "KavroDeck.ini", std::ios::binary)
        << "[Installation]\r\nAlias=\r\n[Sicherung]\r\nPfad=.\\ztsave\r\n";
    RPfad pfad;
    ASSERT_FALSE(PfadeEinrichten(dir.path(), pfad));
    EXPECT_EQ(pfad.ztsave, (dir / "ztSave").string());
    EXPECT_TRUE(fs::is_directory(dir / "ztSave"));
    // On a file system that tells letter case apart, this shows that no second folder was made
    // under the spelling from the list.
    EXPECT_FALSE(fs::exists(dir / "ztsave"));
}

TEST(ProgrammPfade, ProgramFolderKeepsTheLinkThatStartedIt)
{
    EXPECT_EQ(ProgrammOrdnerBestimmen("/home/anna/.local/share/kavro-demo/KavroPlan"),
              fs::path("/home/anna/.local/share/kavro-demo"));
    // The step through x cancels out and the result is absolute. A bare program name, as in the
    // next check, still has to yield some folder.
    EXPECT_EQ(ProgrammOrdnerBestimmen("./x/../KavroPlan"), fs::current_path());
    EXPECT_FALSE(ProgrammOrdnerBestimmen("KavroPlan").empty());
}

TEST(ProgrammPfade, AProgramOfAppBelongsToTheFolderAboveItsBin)
{
    // A last folder named bin is dropped; without one, the program's own folder is the answer.
    EXPECT_EQ(AppOrdnerBestimmen("/opt/KavroW/App/bin/KavroPage"), fs::path("/opt/KavroW/App"));
    EXPECT_EQ(AppOrdnerBestimmen("/opt/KavroW/App/KavroPage"), fs::path("/opt/KavroW/App"));
}

TEST(ProgrammPfade, AFolderThatCannotBeMadeStopsWithItsName)
{
    // A plain file in the folder's place makes the creation fail for any user, even one whom
    // missing write permission would not stop. For "App/KavroPage" the parent App has to be made
    // first, and the error must then name KavroPage, not App.
    for (const char* belegt : {"App", "App/KavroPage", "Data"}) {
        TempDir dir;
        fs::create_directories((dir / belegt).parent_path());
        std::ofstream(dir / belegt) << "a file where the folder should be";
        RPfad pfad;
        auto r = PfadeEinrichten(dir.path(), pfad);
        ASSERT_TRUE(r) << belegt;
        EXPECT_EQ(r->ordner, (dir / belegt).string());
        EXPECT_FALSE(r->grund.empty());
    }
}

// What cannot be written or made besides the program's own folders is logged,
// and the start goes on: the log already points at the data folder.
class ProgrammPfadeLog : public ::testing::Test
{
protected:
    // The log is pointed at this fixture's Data folder before a test calls PfadeEinrichten, so the
    // lines written by that call can be read back through log().
    void SetUp() override
    {
        PfadeBestimmen(m_dir.path(), m_pfad);
        LogKontextSetzen({m_pfad.Data, "1.0.0.0", "h_u", nullptr});
    }
    // TearDown runs before the members are destroyed, so the log context lets go of the folder
    // while m_dir still exists.
    void TearDown() override { LogKontextSetzen({}); }
    // A log file that cannot be read gives an empty text, so the search in the test fails and
    // prints it.
    std::string log() const
    {
        auto r = kavro::platform::readFile(fs::path(m_pfad.Data) / kLogDatei);
        return r ? r.value() : std::string();
    }
    void geraeteListe(const std::string& sicherungsPfad)
    {
        // An output stream makes no folders, so Data has to exist before the list is written.
        fs::create_directories(m_pfad.Data);
        std::ofstream(GeraeteListeDatei(m_pfad), std::ios::binary)
            << "[Installation]\r\nAlias=\r\n[Sicherung]\r\nPfad=" << sicherungsPfad << "\r\n";
    }
    TempDir m_dir;
    RPfad m_pfad;
};

TEST_F(ProgrammPfadeLog, BackupFolderThatCannotBeMadeIsLeftToTheCheck)
{
    std::ofstream(m_dir / "datei") << "x";
    const struct
    {
        std::string gespeichert;
        std::string imLog;
    } faelle[] = {
        {(m_dir / "datei" / "ztSave").string(), "cannot be created"},  // a file holds the folder's place
        {"\\\\server\\share\\ztSave", "server"},                       // a share this PC does not know
        {"D:\\Backup", "D:"},
    };
    for (const auto& f : faelle) {
        geraeteListe(f.gespeichert);
        RPfad pfad;
        EXPECT_FALSE(PfadeEinrichten(m_dir.path(), pfad)) << f.gespeichert;
        // The configured path is kept as it was stored: at this stage nothing falls back to
        // another folder.
        EXPECT_EQ(pfad.ztsave, f.gespeichert);
        EXPECT_FALSE(fs::is_directory(pfad.ztsave));
        // The log is not emptied between the rows, so each row looks for a different text.
        EXPECT_NE(log().find(f.imLog), std::string::npos) << log();
    }
    EXPECT_TRUE(fs::is_directory(m_pfad.KavroPage));
    // On Linux a backslash is an ordinary character in a file name. Creating the share's path
    // would therefore leave an oddly named entry in the current folder.
    EXPECT_FALSE(fs::exists(fs::current_path() / "\\\\server\\share\\ztSave"));
}

TEST_F(ProgrammPfadeLog, DeviceListThatCannotBeWrittenBackIsLogged)
{
    geraeteListe("");
    // Another program holds the list for writing.
    auto sperre = kavro::platform::FileLock::tryLock(GeraeteListeDatei(m_pfad),
                                                     kavro::platform::FileLock::Mode::Exclusive);
    // Without the lock held, the list could be written back and there would be nothing to log.
    ASSERT_TRUE(sperre.ok());
    RPfad pfad;
    // A list that cannot be saved does not stop the start: the empty entry still leads to the
    // default folder, and that folder is made.
    EXPECT_FALSE(PfadeEinrichten(m_dir.path(), pfad));
    EXPECT_EQ(pfad.ztsave, (m_dir / "ztSave").string());
    EXPECT_TRUE(fs::is_directory(pfad.ztsave));
    EXPECT_NE(log().find("In " + GeraeteListeDatei(m_pfad).string() + " could NOT be saved"), std::string::npos)
        << log();
}

TEST(StartMeldung, NamesTheFolderOrTheProgramFolder)
{
    auto text = [](int nr) { return "T" + std::to_string(nr); };
    const PfadFehler fehler{"/inst/Data", "Permission denied"};
    const StartMeldung ordner = StartFehlerMeldung(fehler, true, text);
    EXPECT_EQ(ordner.titel, "T1542");
    EXPECT_EQ(ordner.text, "T1539\nT1540 /inst/Data T1541");
    // With false the message leaves out the folder. The reason "Permission denied" appears in
    // neither message.
    const StartMeldung wurzel = StartFehlerMeldung(fehler, false, text);
    EXPECT_EQ(wurzel.titel, "T1950");
    EXPECT_EQ(wurzel.text, "T1948\nT1949");
}
