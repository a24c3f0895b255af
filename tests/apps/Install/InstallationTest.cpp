#include "apps/Install/Installation.h"

#include "InstallTestHilfen.h"
#include "common/texts/Language.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "teletext/SchreibGrenze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unistd.h>

using namespace kavro::install;
using namespace kavro::install::test;
namespace fs = std::filesystem;

namespace {

class InstallationTest : public ::testing::Test
{
protected:
    TempOrdner tmp;
    InstallZustand z;
    SichtProtokoll sicht;

    void SetUp() override
    {
        kavro::texts::SprachSatzSetzen(kavro::texts::TextSatz::Installer);
        kavro::texts::UiSpracheSetzen(0);
        schreiben(tmp / "quelle/KavroPlan", "#!/bin/sh\necho neu\n", 0755);
        schreiben(tmp / "quelle/App/bin/KavroSync", "#!/bin/sh\n", 0755);
        schreiben(tmp / "quelle/Anlagen.CNF", "neu");
        schreiben(tmp / "quelle/KavroW.HLP", "hilfe");
        fs::path cab = cabinetMachen(tmp / "quelle", {"KavroPlan", "App/bin/KavroSync", "Anlagen.CNF", "KavroW.HLP"},
                                     tmp / "suite.cab");
        installerMachen(tmp / "Install", cab);
        fs::create_directories(tmp / "temp");
        z.programmDatei = tmp / "Install";
        z.tempDir = tmp / "temp";
        z.iniDatei = tmp / "config/KavroW.INI";
        z.menue = {tmp / "share", tmp / "config"};
        fs::create_directories(tmp / "config");
    }
    void TearDown() override { kavro::texts::SprachSatzSetzen(kavro::texts::TextSatz::Editor); }

    void installieren(const fs::path& ordner)
    {
        z.installDir = ordner.string();
        z.wPath = ordner.string();
        Installation inst(z, sicht);
        ASSERT_EQ(inst.PrepareFolder(), Installation::Vorbereitung::Weiter);
        auto r = inst.InstallFiles();
        ASSERT_TRUE(r.ok()) << r.error().text;
        inst.FinishInstallation();
    }
};

TEST(MaskePasst, DosMasks)
{
    struct Fall
    {
        const char* maske;
        const char* name;
        bool passt;
    };
    const Fall faelle[] = {
        {"*.ZTW", "A1.ztw", true},   {"A*.ZTW", "a1.ZTW", true},     {"A*.ZTW", "B1.ZTW", false},
        {"KavroW?.PIF", "KavroW1.PIF", true}, {"KavroW?.PIF", "KavroW.PIF", false}, {"R*.STS", "R12.STS", true},
        {"*.H31", "x.H95", false},   {"*", "", true},                {"G*.GCY", "G001.gcy", true},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(MaskePasst(f.maske, f.name), f.passt) << f.maske << " " << f.name;
}

TEST(TextFormat, FillsInOrder)
{
    EXPECT_EQ(TextFormat(" kann %s nicht nach %s schreiben", {"a", "b"}), " kann a nicht nach b schreiben");
    EXPECT_EQ(TextFormat(" (%d: %s)", {"2", "/x"}), " (2: /x)");
    EXPECT_EQ(TextFormat("100%", {}), "100%");
}

TEST_F(InstallationTest, FirstInstallationExtractsAndWritesTheIni)
{
    fs::path ordner = tmp / "KavroW";
    installieren(ordner);
    EXPECT_EQ(sicht.fragen.size(), 1u);  // the folder was created after asking
    EXPECT_TRUE(fs::is_directory(ordner / "ztSave"));
    EXPECT_EQ(lesen(ordner / "KavroPlan"), "#!/bin/sh\necho neu\n");
    EXPECT_NE(modus(ordner / "App/bin/KavroSync") & 0100, 0u);
    // The memo names the folder every step works in.
    EXPECT_NE(std::find(sicht.memoZeilen.begin(), sicht.memoZeilen.end(), "CDir: " + ordner.string()),
              sicht.memoZeilen.end());
    EXPECT_FALSE(fs::exists(tmp / "temp/KavroSetup.cab"));
    // Nothing to back up in a new folder.
    EXPECT_TRUE(fs::is_empty(ordner / "ztSave"));

    kavro::platform::IniFile ini(z.iniDatei);
    EXPECT_EQ(ini.readString("Install", "InstPath"), ordner.string());
    EXPECT_TRUE(ini.valueExists("Install", "InstDir"));
    EXPECT_EQ(ini.readString("Install", "InstDir"), "");
    EXPECT_EQ(ini.readSection("Install").size(), 3u);
    EXPECT_TRUE(fs::exists(tmp / "share/applications/KavroW/KavroPlan.desktop"));
    EXPECT_EQ(sicht.memoZeilen.back(), " - Kavro-Installation OK ");
    // The INI file keeps the user's own permissions.
    EXPECT_EQ(modus(z.iniDatei) & 0002, 0u);
}

// A folder typed relative to the wizard's start folder is stored and used absolute: the INI names it, the
// menu entry starts the program by its whole path.
TEST_F(InstallationTest, RelativeFolderIsStoredAbsolute)
{
    const fs::path vorher = fs::current_path();
    fs::current_path(tmp.pfad());
    installieren("relinst");
    fs::current_path(vorher);
    const fs::path ordner = tmp / "relinst";
    EXPECT_EQ(z.installDir, ordner.string());
    EXPECT_TRUE(fs::exists(ordner / "KavroPlan"));
    kavro::platform::IniFile ini(z.iniDatei);
    EXPECT_EQ(ini.readString("Install", "InstPath"), ordner.string());
    const std::string eintrag = lesen(tmp / "share/applications/KavroW/KavroPlan.desktop");
    EXPECT_NE(eintrag.find("Exec=" + (ordner / "KavroPlan").string()), std::string::npos) << eintrag;
}

TEST_F(InstallationTest, SecondInstallationBacksUpAndKeepsTheConfiguration)
{
    fs::path ordner = tmp / "KavroW";
    installieren(ordner);
    schreiben(ordner / "KavroPlan", "#!/bin/sh\necho alt\n", 0755);
    schreiben(ordner / "Anlagen.CNF", "meine Geräte");
    schreiben(ordner / "KavroPage/Nachrichten.ZTW", "seiten");
    // The page files in use: App/KavroPage.
    schreiben(ordner / "App/KavroPage/Wetter.ZTW", "wetter");
    schreiben(ordner / "A100.ZTW", "a");
    schreiben(ordner / "a100.idw", "a");
    schreiben(ordner / "Transmit/R1.STS", "r");
    // A backup folder spelt otherwise (made on Windows, or by an older installer) is the one used.
    fs::rename(ordner / "ztSave", ordner / "ZTSAVE");
    z.oldVersion = 606;

    SichtProtokoll zweite;
    z.previousInstallPath.clear();
    z.installDir = ordner.string();
    z.wPath = ordner.string();
    Installation inst(z, zweite);
    ASSERT_EQ(inst.PrepareFolder(), Installation::Vorbereitung::Weiter);
    EXPECT_TRUE(zweite.fragen.empty());
    ASSERT_TRUE(inst.InstallFiles().ok());

    EXPECT_EQ(lesen(ordner / "ZTSAVE/KavroPlan"), "#!/bin/sh\necho alt\n");
    // The backed-up program is still a program.
    EXPECT_EQ(modus(ordner / "ZTSAVE/KavroPlan") & 0777, 0755u);
    std::string aus;
    EXPECT_EQ(ausfuehren((ordner / "ZTSAVE/KavroPlan").string(), {}, &aus), 0);
    EXPECT_EQ(aus, "alt\n");
    EXPECT_EQ(lesen(ordner / "ZTSAVE/Wetter.ZTW"), "wetter");
    EXPECT_EQ(lesen(ordner / "App/KavroPage/Wetter.ZTW"), "wetter");
    EXPECT_EQ(lesen(ordner / "ZTSAVE/KavroW.HLP"), "hilfe");
    EXPECT_EQ(lesen(ordner / "ZTSAVE/Nachrichten.ZTW"), "seiten");
    EXPECT_FALSE(fs::exists(ordner / "ztSave"));
    EXPECT_EQ(lesen(ordner / "KavroPlan"), "#!/bin/sh\necho neu\n");
    EXPECT_EQ(lesen(ordner / "Anlagen.CNF"), "meine Geräte");
    EXPECT_FALSE(fs::exists(ordner / "Anlagen.CCC"));
    EXPECT_FALSE(fs::exists(ordner / "A100.ZTW"));
    EXPECT_FALSE(fs::exists(ordner / "a100.idw"));
    EXPECT_FALSE(fs::exists(ordner / "Transmit/R1.STS"));
}

// An update that fails on a full disk (here a write limit below a file of
// the cabinet, after its "Anlagen.CNF") leaves the device configuration of
// the installation it updated under its name, and every file that was there
// whole; a retry then installs as if nothing had happened.
TEST_F(InstallationTest, FailedUpdatePutsTheConfigurationBack)
{
    const fs::path ordner = tmp / "KavroW";
    installieren(ordner);
    schreiben(ordner / "Anlagen.CNF", "meine Geräte");
    schreiben(ordner / "KavroPlan", "#!/bin/sh\necho alt\n", 0755);

    // The new version carries a file larger than the disk takes; packed, the
    // cabinet itself still fits.
    schreiben(tmp / "gross/KavroPlan", "#!/bin/sh\necho neu\n", 0755);
    schreiben(tmp / "gross/Anlagen.CNF", "neu");
    schreiben(tmp / "gross/App/Grafik.dat", std::string(256 * 1024, 'g'));
    const fs::path cab = cabinetMachen(tmp / "gross", {"Anlagen.CNF", "KavroPlan", "App/Grafik.dat"}, tmp / "gross.cab");
    ASSERT_LT(fs::file_size(cab), 16u * 1024);
    installerMachen(tmp / "Install", cab);

    z.installDir = ordner.string();
    z.wPath = ordner.string();
    Installation inst(z, sicht);
    ASSERT_EQ(inst.PrepareFolder(), Installation::Vorbereitung::Weiter);
    const auto r = [&] {
        kavro::teletext::test::SchreibGrenze voll(64 * 1024);
        return inst.InstallFiles();
    }();
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().text.find("Grafik.dat"), std::string::npos) << r.error().text;
    EXPECT_EQ(lesen(ordner / "Anlagen.CNF"), "meine Geräte");
    EXPECT_FALSE(fs::exists(ordner / "Anlagen.CCC"));
    // What the cabinet had written before is whole; the file that did not fit is not there.
    const std::string plan = lesen(ordner / "KavroPlan");
    EXPECT_TRUE(plan == "#!/bin/sh\necho alt\n" || plan == "#!/bin/sh\necho neu\n") << plan;
    EXPECT_FALSE(fs::exists(ordner / "App/Grafik.dat"));
    for (const auto& e : fs::recursive_directory_iterator(ordner))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    // Once there is room, the same installation goes through and keeps the configuration.
    ASSERT_TRUE(inst.InstallFiles().ok());
    EXPECT_EQ(lesen(ordner / "Anlagen.CNF"), "meine Geräte");
    EXPECT_EQ(lesen(ordner / "KavroPlan"), "#!/bin/sh\necho neu\n");
    EXPECT_EQ(fs::file_size(ordner / "App/Grafik.dat"), 256u * 1024);
}

// A temporary folder that cannot take the packed programs (full, a file-size
// limit) is said in the installation's language with the system's error
// number, leaves no cut-short cabinet behind, and installs nothing.
TEST_F(InstallationTest, AFullTemporaryFolderIsSaidWithItsErrorNumber)
{
    const fs::path ordner = tmp / "KavroW";
    z.installDir = ordner.string();
    z.wPath = ordner.string();
    Installation inst(z, sicht);
    ASSERT_EQ(inst.PrepareFolder(), Installation::Vorbereitung::Weiter);
    const auto r = [&] {
        kavro::teletext::test::SchreibGrenze voll(100);
        return inst.InstallFiles();
    }();
    ASSERT_FALSE(r.ok());
    const std::string erwartet =
        " *** Fehler: kann KavroSetup.cab nicht nach " + (tmp / "temp").string() + " schreiben (" + std::to_string(EFBIG) + ")";
    EXPECT_EQ(r.error().text, erwartet);
    EXPECT_EQ(r.error().code, EFBIG);
    EXPECT_NE(std::find(sicht.memoZeilen.begin(), sicht.memoZeilen.end(), erwartet), sicht.memoZeilen.end());
    EXPECT_TRUE(fs::is_empty(tmp / "temp"));
    EXPECT_FALSE(fs::exists(ordner / "KavroPlan"));
}

TEST_F(InstallationTest, FolderQuestionsAndFailures)
{
    // Declined: back to the folder page, nothing made.
    sicht.antwort = false;
    z.installDir = (tmp / "neu").string();
    EXPECT_EQ(Installation(z, sicht).PrepareFolder(), Installation::Vorbereitung::OrdnerSeite);
    EXPECT_FALSE(fs::exists(tmp / "neu"));

    // A folder typed with a closing separator is not created; ZtSave fails.
    sicht.antwort = true;
    z.installDir = (tmp / "mitstrich").string() + "/";
    EXPECT_EQ(Installation(z, sicht).PrepareFolder(), Installation::Vorbereitung::OrdnerSeite);
    ASSERT_EQ(sicht.fehlerTexte.size(), 1u);
    EXPECT_NE(sicht.fehlerTexte[0].find("Verzeichnis kann nicht angelegt werden (2: "), std::string::npos)
        << sicht.fehlerTexte[0];
    EXPECT_FALSE(fs::exists(tmp / "mitstrich"));

    // A locked old font file stops before anything is installed.
    fs::create_directories(tmp / "gesperrt/ZTEXT.FON/inhalt");
    z.installDir = (tmp / "gesperrt").string();
    EXPECT_EQ(Installation(z, sicht).PrepareFolder(), Installation::Vorbereitung::SchriftGesperrt);
}

// The font that the extraction replaces cannot be renamed (here a folder
// holds the place of its renamed name, which stops root too): at the top, as
// older installations kept it, or in App, where the suite keeps it. Either
// stops the installation before the backup.
TEST_F(InstallationTest, ALockedFontStopsBeforeTheBackupAtTheTopAndInApp)
{
    for (const char* ort : {"oben", "App"}) {
        SCOPED_TRACE(ort);
        const fs::path ordner = tmp / (std::string("schrift-") + ort);
        const fs::path schriftOrdner = std::string(ort) == "App" ? ordner / "App" : ordner;
        schreiben(ordner / "KavroPlan", "alt", 0755);
        schreiben(schriftOrdner / "ZT.FON", "font");
        fs::create_directories(schriftOrdner / "ZT.OLD" / "inhalt");
        z.installDir = ordner.string();
        z.wPath = ordner.string();
        EXPECT_EQ(Installation(z, sicht).PrepareFolder(), Installation::Vorbereitung::SchriftGesperrt);
        EXPECT_EQ(lesen(schriftOrdner / "ZT.FON"), "font");
        EXPECT_FALSE(fs::exists(ordner / "ztSave"));
    }
}

// A temporary folder that exists but cannot be written (read-only; for
// root, who writes into any folder whatever its mode, one of the kernel's) is
// passed over as a missing one is: the installer's work folder lies in /tmp
// and the installation runs. An installation that fails on the way keeps no
// backup folder it made and left empty.
TEST_F(InstallationTest, AnUnwritableTemporaryFolderIsPassedOverAndAFailureLeavesNoEmptyBackup)
{
    const bool root = ::geteuid() == 0;
    const fs::path gesperrt = root ? fs::path("/sys") : tmp / "gesperrt";
    if (!root) {
        fs::create_directories(gesperrt);
        fs::permissions(gesperrt, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const char* alt = std::getenv("TMPDIR");
    const std::string vorher = alt ? alt : "";
    ::setenv("TMPDIR", gesperrt.c_str(), 1);
    // As the installer's start takes it.
    z.tempDir = kavro::platform::privateWorkDir();
    installieren(tmp / "KavroW");
    if (alt)
        ::setenv("TMPDIR", vorher.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    if (!root)
        fs::permissions(gesperrt, fs::perms::owner_all);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(z.tempDir.parent_path().parent_path(), fs::path("/tmp"));
    EXPECT_EQ(lesen(tmp / "KavroW/KavroPlan"), "#!/bin/sh\necho neu\n");

    // A new folder whose files cannot be installed (an installer without its cabinet).
    schreiben(tmp / "Install", "only a program, no sections", 0755);
    z.installDir = (tmp / "Neu").string();
    z.wPath = z.installDir;
    Installation inst(z, sicht);
    ASSERT_EQ(inst.PrepareFolder(), Installation::Vorbereitung::Weiter);
    ASSERT_TRUE(fs::is_directory(tmp / "Neu/ztSave"));
    EXPECT_FALSE(inst.InstallFiles().ok());
    EXPECT_FALSE(fs::exists(tmp / "Neu/ztSave"));
    // A backup folder with something in it stays.
    fs::create_directories(tmp / "Neu2");
    z.installDir = (tmp / "Neu2").string();
    z.wPath = z.installDir;
    schreiben(tmp / "Neu2/ztSave/alt.txt", "gesichert");
    Installation zweite(z, sicht);
    ASSERT_EQ(zweite.PrepareFolder(), Installation::Vorbereitung::Weiter);
    EXPECT_FALSE(zweite.InstallFiles().ok());
    EXPECT_EQ(lesen(tmp / "Neu2/ztSave/alt.txt"), "gesichert");
}

TEST_F(InstallationTest, AnEmptyPathIsRefusedBeforeAnythingIsMade)
{
    for (const char* leer : {"", "   "}) {
        SichtProtokoll s;
        z.installDir = leer;
        z.wPath = leer;
        EXPECT_EQ(Installation(z, s).PrepareFolder(), Installation::Vorbereitung::OrdnerSeite);
        EXPECT_TRUE(s.fragen.empty());
        ASSERT_EQ(s.fehlerTexte.size(), 1u);
        EXPECT_EQ(s.fehlerTexte[0], " Kein Installations-Verzeichnis angegeben.");
    }
    EXPECT_FALSE(fs::exists("/ztSave"));
}

TEST_F(InstallationTest, IniEntriesThatCannotBeWrittenAreReportedNotOk)
{
    // The INI file is in Windows-1252: a Cyrillic folder name cannot stand in it.
    fs::path ordner = tmp / "Установка";
    installieren(ordner);
    EXPECT_TRUE(fs::exists(ordner / "KavroPlan"));
    kavro::platform::IniFile ini(z.iniDatei);
    EXPECT_EQ(ini.readString("Install", "InstPath"), "");
    EXPECT_EQ(std::find(sicht.memoZeilen.begin(), sicht.memoZeilen.end(), " - Kavro-Installation OK "),
              sicht.memoZeilen.end());
    EXPECT_EQ(sicht.memoZeilen.back(), kavro::texts::GetLangText(19));
    int gemeldet = 0;
    for (const std::string& z : sicht.memoZeilen) {
        if (z.rfind(" *** Eintrag [Install] ", 0) != 0)
            continue;
        ++gemeldet;
        // The German line gives its reason in German.
        EXPECT_EQ(z.substr(z.size() - kavro::texts::GetLangText(24).size()), kavro::texts::GetLangText(24)) << z;
        EXPECT_EQ(z.find("Windows-1252:"), std::string::npos) << z;
    }
    EXPECT_EQ(gemeldet, 2);  // InstPath and the dated entry; InstDir is empty and was written
    ASSERT_EQ(sicht.fehlerTexte.size(), 1u);
    EXPECT_NE(sicht.fehlerTexte[0].find("[Install] InstPath"), std::string::npos) << sicht.fehlerTexte[0];
    EXPECT_NE(sicht.fehlerTexte[0].find(z.iniDatei.string()), std::string::npos);
}

TEST(IniFehlerGrund, ReasonsInTheWizardsLanguage)
{
    kavro::texts::SprachSatzSetzen(kavro::texts::TextSatz::Installer);
    struct Fall
    {
        int code;
        int text;
    };
    for (int sprache : {0, 1}) {
        kavro::texts::UiSpracheSetzen(sprache);
        for (Fall f : {Fall{kavro::platform::kErrUnmappable, 24}, Fall{kavro::platform::kErrInvalidName, 25},
                       Fall{kavro::platform::kErrFileIo, 26}, Fall{kavro::platform::kErrLocked, 26}}) {
            const std::string grund = IniFehlerGrund({f.code, "english system text"});
            EXPECT_EQ(grund, kavro::texts::GetLangText(f.text)) << f.code;
            EXPECT_FALSE(grund.empty());
        }
    }
    kavro::texts::UiSpracheSetzen(0);
    kavro::texts::SprachSatzSetzen(kavro::texts::TextSatz::Editor);
}

// Only the programs started from the installation's own folder count as
// running: the same programs elsewhere (another installation, the build) do not.
TEST(LaufendeProgrammeIn, OnlyProgramsOfTheFolder)
{
    TempOrdner tmp;
    const auto sleep = kavro::platform::findProgram("sleep", {});
    ASSERT_TRUE(sleep.has_value());
    for (const char* p : {"hier/App/bin/KavroSync", "hier2/KavroPlan", "anders/KavroPlan"}) {
        fs::create_directories((tmp / p).parent_path());
        fs::copy_file(*sleep, tmp / p);
    }
    auto starten = [&](const char* p) {
        auto pid = kavro::platform::startDetached(tmp / p, {"60"}, tmp.pfad());
        EXPECT_TRUE(pid.ok());
        return pid ? pid.value() : -1;
    };
    const int anders = starten("anders/KavroPlan");
    const int zweite = starten("hier2/KavroPlan");
    EXPECT_TRUE(LaufendeProgrammeIn(tmp / "hier").empty());  // "hier2" is another folder
    const int sync = starten("hier/App/bin/KavroSync");
    EXPECT_EQ(LaufendeProgrammeIn(tmp / "hier"), std::vector<int>{sync});
    EXPECT_EQ(LaufendeProgrammeIn(tmp.pfad().string() + "/hier/"), std::vector<int>{sync});
    EXPECT_TRUE(LaufendeProgrammeIn(tmp / "fehlt").empty());
    // A program replaced by an update while it runs still runs from here.
    fs::remove(tmp / "hier/App/bin/KavroSync");
    EXPECT_EQ(LaufendeProgrammeIn(tmp / "hier"), std::vector<int>{sync});
    for (int pid : {anders, zweite, sync})
        EXPECT_TRUE(kavro::platform::endDetached(pid));
    EXPECT_TRUE(LaufendeProgrammeIn(tmp / "hier").empty());
}

TEST_F(InstallationTest, ProgramsOfAnOlderLayoutLeaveTheirPlacesInApp)
{
    fs::path ordner = tmp / "KavroW";
    // An older installation kept the programs in App itself: the editor's
    // program took the place of the page folder.
    schreiben(ordner / "KavroPlan", "#!/bin/sh\n", 0755);
    schreiben(ordner / "App/KavroPage", "#!/bin/sh\n", 0755);
    schreiben(ordner / "App/KavroSync", "#!/bin/sh\n", 0755);
    schreiben(ordner / "App/Notizen.txt", "bleibt");
    installieren(ordner);
    EXPECT_FALSE(fs::exists(ordner / "App/KavroPage"));
    EXPECT_FALSE(fs::exists(ordner / "App/KavroSync"));
    EXPECT_TRUE(fs::exists(ordner / "App/bin/KavroSync"));
    EXPECT_EQ(lesen(ordner / "App/Notizen.txt"), "bleibt");
    EXPECT_EQ(sicht.memoZeilen.back(), " - Kavro-Installation OK ");
}

TEST_F(InstallationTest, MissingCabinetSectionEndsTheInstallation)
{
    schreiben(tmp / "Install", "only a program, no sections", 0755);
    z.installDir = (tmp / "KavroW").string();
    fs::create_directories(tmp / "KavroW");
    Installation inst(z, sicht);
    auto r = inst.InstallFiles();
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().text.find("Cabinet not found"), std::string::npos) << r.error().text;
}

TEST_F(InstallationTest, IniSectionsOfOlderVersionsAreCleared)
{
    kavro::platform::IniFile ini(z.iniDatei);
    ASSERT_TRUE(ini.writeString("KavroPaint", "Pfad", "x").ok());
    ASSERT_TRUE(ini.writeInteger("KavroPage", "Version", 600).ok());
    ASSERT_TRUE(ini.writeInteger("Manager", "Version", 605).ok());
    installieren(tmp / "KavroW");
    EXPECT_FALSE(ini.sectionExists("KavroPaint"));
    EXPECT_FALSE(ini.sectionExists("KavroPage"));
    EXPECT_TRUE(ini.sectionExists("Manager"));

    ASSERT_TRUE(ini.writeString("KavroPaint", "Version", "7").ok());
    ASSERT_TRUE(ini.writeInteger("KavroPage", "Version", 601).ok());
    installieren(tmp / "KavroW");
    EXPECT_TRUE(ini.sectionExists("KavroPaint"));
    EXPECT_TRUE(ini.sectionExists("KavroPage"));
}

TEST_F(InstallationTest, PreviousInstallationFromTheIni)
{
    kavro::platform::IniFile ini(z.iniDatei);
    fs::path vorher = tmp / "opt/KavroW";
    fs::create_directories(vorher);
    ASSERT_TRUE(ini.writeString("Install", "InstPath", (tmp / "opt").string()).ok());
    ASSERT_TRUE(ini.writeString("Install", "InstDir", "KavroW").ok());
    ASSERT_TRUE(ini.writeInteger("Manager", "Version", 612).ok());
    Installation(z, sicht).VorherigeInstallationLesen();
    EXPECT_EQ(z.wPath, vorher.string());
    std::string gross = vorher.string();
    for (char& c : gross)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(z.previousInstallPath, gross);
    EXPECT_EQ(z.oldVersion, 612);

    // A folder that is gone counts as none: the proposal under HOME.
    fs::remove_all(tmp / "opt");
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", tmp.pfad().c_str(), 1);
    Installation(z, sicht).VorherigeInstallationLesen();
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(z.wPath, (tmp / "KavroW").string());
}

TEST_F(InstallationTest, GraphicsArchiveTakeOver)
{
    fs::path ordner = tmp / "KavroW";
    fs::create_directories(ordner);
    z.installDir = ordner.string();
    Installation inst(z, sicht);

    z.grfDir = (tmp / "leer").string();
    fs::create_directories(z.grfDir);
    EXPECT_EQ(inst.TakeOverGraphicsArchive(), 1);
    EXPECT_EQ(sicht.beeps, 1);

    schreiben(tmp / "alt/ZGRAF/ZGRAF.IGY", "index");
    schreiben(tmp / "alt/ZGRAF/G001.GCY", "bild1");
    schreiben(tmp / "alt/ZGRAF/G002.GCY", "bild2");
    schreiben(ordner / "ZGRAF/G002.GCY", "schon da");
    z.grfDir = (tmp / "alt").string();
    sicht.vmemoZeilen.clear();
    EXPECT_EQ(inst.TakeOverGraphicsArchive(), 0);
    EXPECT_EQ(lesen(ordner / "ZGRAF/G001.GCY"), "bild1");
    EXPECT_EQ(lesen(ordner / "ZGRAF/G002.GCY"), "schon da");
    EXPECT_FALSE(fs::exists(ordner / "ZGRAF/ZGRAF.IGY"));
    EXPECT_NE(std::find(sicht.vmemoZeilen.begin(), sicht.vmemoZeilen.end(), "*** Datei existiert schon !"),
              sicht.vmemoZeilen.end());
    EXPECT_EQ(sicht.vmemoZeilen.back(), " Das Archiv ist übernommen!");
}

TEST_F(InstallationTest, ReadmeOpensTheChosenLanguage)
{
    Installation inst(z, sicht);
    inst.ShowReadme();
    EXPECT_TRUE(sicht.geoeffnet.empty());
    z.readme = true;
    z.deutsch = false;
    inst.ShowReadme();
    ASSERT_EQ(sicht.geoeffnet.size(), 1u);
    EXPECT_EQ(sicht.geoeffnet[0], tmp / "temp/Readme.txt");
    EXPECT_EQ(lesen(tmp / "temp/Readme.txt"), "English notes\n");
}

TEST_F(InstallationTest, PaintCheckRunsOnlyWhenInstalled)
{
    fs::path ordner = tmp / "KavroW";
    fs::create_directories(ordner);
    z.installDir = ordner.string();
    Installation inst(z, sicht);
    inst.RunPaintCheck();
    EXPECT_FALSE(fs::exists(ordner / "ZGraf"));
    schreiben(ordner / "KavroPaint", "#!/bin/sh\necho \"$@\" > \"$PWD/aufruf.txt\"\n", 0755);
    inst.RunPaintCheck();
    EXPECT_TRUE(fs::is_directory(ordner / "ZGraf"));
    EXPECT_EQ(lesen(ordner / "aufruf.txt"), "/CHK /CHK\n");
}

}  // namespace
