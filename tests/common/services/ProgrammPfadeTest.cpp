#include "common/ProgrammPfade.h"

#include "common/SystemInfo.h"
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
    ASSERT_TRUE(r.ok()) << r.error().text;
    EXPECT_EQ(pfad.Pfad, dir.path().string() + "/");
    EXPECT_EQ(pfad.App, (dir / "App").string());
    EXPECT_EQ(pfad.KavroPage, (dir / "App" / "KavroPage").string());
    EXPECT_EQ(pfad.Data, (dir / "Data").string());
    EXPECT_EQ(pfad.Data_User, (dir / "Data" / PcUser()).string());
    EXPECT_EQ(pfad.Hilfe, (dir / "other" / "help").string());
    EXPECT_EQ(pfad.ztsave, (dir / "ztSave").string());
    EXPECT_EQ(pfad.SicherungAnzahl, 30);
    EXPECT_TRUE(pfad.SicherungNachfrage);
    for (const auto& ordner : {pfad.App, pfad.KavroPage, pfad.Data, pfad.ztsave})
        EXPECT_TRUE(fs::is_directory(ordner)) << ordner;
    EXPECT_EQ(kavro::platform::readFile(GeraeteListeDatei(pfad)).value(),
              "[Installation]\r\nAlias=\r\n\r\n[Sicherung]\r\nPfad=.\\ztSave\r\n");
    EXPECT_EQ(BenutzerIniDatei(pfad), dir / "Data" / (PcUser() + ".ini"));
}

TEST(ProgrammPfade, BackupFolderFromTheDeviceList)
{
    struct Fall { std::string gespeichert; std::string erwartet; };
    TempDir dir;
    const Fall faelle[] = {
        {".\\Sicherung\\alt", (dir / "Sicherung" / "alt").string()},
        {(dir / "woanders").string(), (dir / "woanders").string()},
        {"D:\\Backup", (dir / "ztSave").string()},  // a Windows drive has no folder here
        {".\\ztsave", (dir / "ztSave").string()},     // the backup check's spelling: the same folder
        {".\\ZTSAVE", (dir / "ztSave").string()},
    };
    for (const auto& f : faelle) {
        fs::create_directories(dir / "Data");
        std::ofstream(dir / "Data" / "KavroDeck.ini", std::ios::binary)
            << "[Installation]\r\nAlias=Test\r\n[Sicherung]\r\nPfad=" << f.gespeichert
            << "\r\nAnzahl=5\r\nNachfrage=0\r\n";
        RPfad pfad;
        ASSERT_TRUE(PfadeEinrichten(dir.path(), pfad).ok());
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
    ASSERT_TRUE(PfadeEinrichten(dir.path(), pfad).ok());
    EXPECT_EQ(pfad.ztsave, (dir / "ztSave").string());
    EXPECT_TRUE(fs::is_directory(dir / "ztSave"));
    EXPECT_FALSE(fs::exists(dir / "ztsave"));
}

TEST(ProgrammPfade, ProgramFolderKeepsTheLinkThatStartedIt)
{
    EXPECT_EQ(ProgrammOrdnerBestimmen("/home/anna/.local/share/kavro-demo/KavroPlan"),
              fs::path("/home/anna/.local/share/kavro-demo"));
    EXPECT_EQ(ProgrammOrdnerBestimmen("./x/../KavroPlan"), fs::current_path());
    EXPECT_FALSE(ProgrammOrdnerBestimmen("KavroPlan").empty());
}

TEST(ProgrammPfade, UnwritableInstallationIsAnError)
{
    TempDir dir;
    std::ofstream(dir / "App") << "a file where the folder should be";
    RPfad pfad;
    auto r = PfadeEinrichten(dir.path(), pfad);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().text.find("App"), std::string::npos);
}
