// The suite as a new user gets it: the installer that the build makes is run
// to the end into an empty folder under a private HOME, then the installed
// programs are started from where they were installed, and the installer is
// run again over the used installation.
#include "InstallTestHilfen.h"
#include "WizardDurchlauf.h"
#include "common/texts/Language.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "support/QtTestAnwendung.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <thread>

using namespace kavro::install;
using namespace kavro::install::test;
namespace fs = std::filesystem;
namespace platform = kavro::platform;

namespace {

bool warten(const std::function<bool()>& bedingung, std::chrono::milliseconds hoechstens)
{
    const auto ende = std::chrono::steady_clock::now() + hoechstens;
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Ends a started program as the desktop does at log-out, and waits for it.
bool beenden(int pid)
{
    ::kill(pid, SIGTERM);
    return warten([pid] { return !platform::processRunning(pid); }, std::chrono::seconds(20));
}

class InstalledSuiteTest : public ::testing::Test
{
protected:
    TempOrdner home;
    fs::path ordner;
    std::vector<std::string> fehler;

    void SetUp() override
    {
        setenv("HOME", home.pfad().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        // The programs' single-instance sockets stay in this test.
        fs::create_directories(home / "run");
        fs::permissions(home / "run", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        kavro::texts::SprachSatzSetzen(kavro::texts::TextSatz::Installer);
        kavro::texts::UiSpracheSetzen(1);
        ordner = home / "Kavro Suite";
    }

    std::vector<std::string> installieren()
    {
        const fs::path installer = fs::path(KAVRO_BIN_DIR) / "KavroInstall";
        EXPECT_TRUE(fs::exists(installer)) << "the build makes " << installer;
        InstallZustand z = wizardZustand(installer, home.pfad());
        auto memo = durchklicken(z, ordner, fehler);
        EXPECT_TRUE(fehler.empty()) << fehler.front();
        EXPECT_NE(std::find(memo.begin(), memo.end(), " - Kavro-Installation OK "), memo.end());
        platform::IniFile ini(z.iniDatei);
        EXPECT_EQ(ini.readString("Install", "InstPath"), ordner.string());
        return memo;
    }

    // KavroPlan started as the installer and the menu entry start it: the
    // installation folder is its working folder. It must come up, make its
    // folders and stay up.
    void kavroPlanStartet()
    {
        auto pid = platform::startDetached(ordner / "KavroPlan", {}, ordner);
        ASSERT_TRUE(pid.ok()) << pid.error().text;
        const fs::path liste = ordner / "Data" / "KavroDeck.ini";
        EXPECT_TRUE(warten(
            [&] { return fs::exists(liste) || !platform::processRunning(pid.value()); }, std::chrono::seconds(60)));
        // Still up a moment after its start-up: nothing stopped it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(platform::processRunning(pid.value())) << "KavroPlan ended at its start";
        for (const char* o : {"App/KavroPage", "Data", "ztSave"})
            EXPECT_TRUE(fs::is_directory(ordner / o)) << o;
        EXPECT_TRUE(fs::exists(liste));
        EXPECT_TRUE(beenden(pid.value()));
    }
};

TEST_F(InstalledSuiteTest, InstallStartAndInstallAgain)
{
    installieren();
    // The programs of App in App/bin, App's data files beside the page folder.
    EXPECT_TRUE(fs::exists(ordner / "KavroPlan"));
    for (const char* p : {"KavroPage", "KavroLink", "KavroConv", "KavroMux"})
        EXPECT_NE(modus(ordner / "App" / "bin" / p) & 0100, 0u) << p;
    for (const char* d : {"ZT.FON", "LeerZTW.ZT", "Standard.jpg"})
        EXPECT_TRUE(fs::is_regular_file(ordner / "App" / d)) << d;
    EXPECT_TRUE(fs::exists(home / ".local/share/applications/KavroW/KavroPlan.desktop"));

    kavroPlanStartet();

    // The page editor as KavroPlan starts it: in App, with the page folder's
    // INI, on a page file made from the installed empty template.
    const fs::path app = ordner / "App";
    ASSERT_TRUE(fs::copy_file(app / "LeerZTW.ZT", app / "KavroPage" / "TEST.ZTW"));
    const fs::path ini = app / "KavroPage" / "KavroPage.ini";
    auto seite = platform::startDetached(app / "bin" / "KavroPage", {"/I:" + ini.string(), "/O:TEST.ZTW"}, app);
    ASSERT_TRUE(seite.ok()) << seite.error().text;
    // The open file's index is made (and held) when the file is open.
    EXPECT_TRUE(warten([&] { return fs::exists(app / "KavroPage" / "TEST.IDW"); }, std::chrono::seconds(60)));
    EXPECT_TRUE(platform::processRunning(seite.value()));
    EXPECT_TRUE(beenden(seite.value()));
    platform::IniFile editorIni(ini);
    EXPECT_EQ(editorIni.readInteger("KavroPage", "Version"), 713);
    // Only an editor that found its teletext font writes its special-character switch.
    EXPECT_TRUE(editorIni.valueExists("KavroPage", "SonderZ"));
    EXPECT_EQ(fs::file_size(app / "KavroPage" / "TEST.IDW"), 2u * 35u);  // pages 100 and 999

    // The device list's time is the installation stamp: an hour old, a start
    // of the program keeps it; the next installation moves it to its own
    // time and leaves the list's content as it was.
    const fs::path liste = ordner / "Data" / "KavroDeck.ini";
    const auto stundeAlt = fs::last_write_time(liste) - std::chrono::hours(1);
    fs::last_write_time(liste, stundeAlt);
    kavroPlanStartet();
    EXPECT_EQ(fs::last_write_time(liste), stundeAlt);
    const std::string listeVorher = lesen(liste);

    // Again over the used installation: everything replaced, the old program
    // backed up, the pages kept, no error.
    const std::string geaendert = "#!/bin/sh\necho changed by the operator\n";
    schreiben(ordner / "KavroPlan", geaendert, 0755);
    const auto vorInstallation = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    installieren();
    EXPECT_LE(std::chrono::duration_cast<std::chrono::seconds>(vorInstallation - fs::last_write_time(liste)).count(), 0)
        << "seconds the device list's time lies before the installation";
    EXPECT_EQ(lesen(liste), listeVorher);
    EXPECT_EQ(lesen(ordner / "KavroPlan"), lesen(fs::path(KAVRO_BIN_DIR) / "apps/Install/suite/KavroPlan"));
    EXPECT_EQ(lesen(ordner / "ztSave" / "KavroPlan"), geaendert);
    EXPECT_TRUE(fs::exists(app / "KavroPage" / "TEST.ZTW"));
    EXPECT_TRUE(fs::is_directory(app / "KavroPage"));

    kavroPlanStartet();
}

// The suite on a PC without the build: in a private mount namespace the build
// tree (and the sources) lie under an empty read-only disk while the
// installer file and every installed program start. Each program must find
// the suite's libraries relative to itself (the installer carries them in
// itself), and come up as far as it can without a device.
class OhneBauTest : public InstalledSuiteTest
{
protected:
    std::vector<Einhaengung> ohneBau;
    int zaehler = 0;

    void SetUp() override
    {
        InstalledSuiteTest::SetUp();
        if (const std::string hindernis = NamensraumHindernis(); !hindernis.empty())
            GTEST_SKIP() << "no private mount namespace to hide the build tree in: " << hindernis;
        // The build folder first: it may lie inside the sources.
        ohneBau = {{KAVRO_BIN_DIR, true, "size=4k"}, {KAVRO_SOURCE_DIR, true, "size=4k"}};
    }

    struct Lauf
    {
        int pid = -1;
        fs::path ausgabe;
        std::string text() const { return lesen(ausgabe); }
    };

    Lauf starten(const fs::path& programm, const std::vector<std::string>& args, const fs::path& arbeitsOrdner,
                 const std::vector<std::string>& umgebung = {})
    {
        Lauf l;
        l.ausgabe = home / ("ausgabe-" + std::to_string(++zaehler) + ".txt");
        l.pid = programmImNamensraum(ohneBau, programm, args, arbeitsOrdner, umgebung, l.ausgabe);
        EXPECT_GT(l.pid, 0);
        return l;
    }

    // The exit code of a run that ends by itself; -1 when it did not end.
    int ende(const Lauf& l)
    {
        const auto status = kindAbwarten(l.pid, std::chrono::seconds(60));
        EXPECT_TRUE(status.has_value()) << "still running: " << l.text();
        if (!status) {
            ::kill(l.pid, SIGKILL);
            kindAbwarten(l.pid, std::chrono::seconds(10));
            return -1;
        }
        EXPECT_TRUE(WIFEXITED(*status)) << *status << ": " << l.text();
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    // A window program: up when it names its first window (or the file it
    // makes exists), then asked to end as the desktop does; it ends in order.
    void fensterProgramm(const fs::path& programm, const std::vector<std::string>& args, const fs::path& ordner,
                         const std::function<bool()>& oben = {})
    {
        SCOPED_TRACE(programm.string());
        Lauf l = starten(programm, args, ordner, {"KAVRO_FENSTER_MELDEN=1", "QT_QPA_PLATFORM=offscreen"});
        std::optional<int> status;
        const bool gezeigt = warten(
            [&] {
                if (!status)
                    status = kindAbwarten(l.pid, std::chrono::milliseconds(0));
                return status || (l.text().find("Kavro: shown: ") != std::string::npos && (!oben || oben()));
            },
            std::chrono::seconds(60));
        ASSERT_TRUE(gezeigt) << l.text();
        ASSERT_FALSE(status.has_value()) << "ended at its start (" << *status << "): " << l.text();
        ::kill(l.pid, SIGTERM);
        const int code = ende(l);
        EXPECT_NE(code, 127) << l.text();
        EXPECT_EQ(l.text().find("error while loading shared libraries"), std::string::npos) << l.text();
    }

    // What the dynamic loader resolves for a program, without running it.
    void bibliothekenNebenDemProgramm(const fs::path& programm, bool eigene)
    {
        SCOPED_TRACE(programm.string());
        Lauf l = starten(programm, {}, home.pfad(), {"LD_TRACE_LOADED_OBJECTS=1"});
        EXPECT_EQ(ende(l), 0) << l.text();
        const std::string text = l.text();
        EXPECT_EQ(text.find("not found"), std::string::npos) << text;
        int kavro = 0;
        size_t pos = 0;
        while ((pos = text.find("libkavro_", pos)) != std::string::npos) {
            const size_t pfeil = text.find("=> ", pos);
            // "App/bin/../lib/..." as the loader writes it.
            const fs::path pfad =
                fs::path(text.substr(pfeil + 3, text.find(" (0x", pfeil + 3) - pfeil - 3)).lexically_normal();
            EXPECT_EQ(pfad.parent_path(), ordner / "App" / "lib") << pfad;
            ++kavro;
            pos = text.find('\n', pos);
        }
        if (!eigene) {
            EXPECT_EQ(kavro, 0) << "the installer is one file: " << text;
        }
    }
};

TEST_F(OhneBauTest, InstallerAndInstalledProgramsRunWithoutTheBuild)
{
    installieren();
    // The installer file as it reaches the studio PC.
    const fs::path installer = home / "KavroInstall";
    fs::copy_file(fs::path(KAVRO_BIN_DIR) / "KavroInstall", installer);

    // The test hides the build: a program of the build tree, with its run
    // path into the build, fails to load there (where the build makes the
    // suite's libraries shared ones; a sanitizer build links them in).
    const fs::path bauProgramm = home / "KavroMuxAusDemBau";
    fs::copy_file(fs::path(KAVRO_BIN_DIR) / "tools/mux/KavroMux", bauProgramm);
    std::string bibliotheken;
    platform::RunOptions spur;
    spur.extraEnv = {"LD_TRACE_LOADED_OBJECTS=1"};
    if (auto r = platform::runProcess(bauProgramm, {}, spur))
        bibliotheken = r.value().out;
    if (bibliotheken.find("libkavro_") != std::string::npos) {
        Lauf bau = starten(bauProgramm, {}, home.pfad());
        EXPECT_EQ(ende(bau), 127) << bau.text();
        EXPECT_NE(bau.text().find("error while loading shared libraries"), std::string::npos) << bau.text();
    }

    const fs::path app = ordner / "App";
    bibliothekenNebenDemProgramm(installer, false);
    bibliothekenNebenDemProgramm(ordner / "KavroPlan", true);
    for (const char* p : {"KavroSync", "KavroConv", "KavroMux", "KavroPage", "KavroLink"})
        bibliothekenNebenDemProgramm(app / "bin" / p, true);

    // The console programs: their version and usage.
    Lauf mux = starten(app / "bin/KavroMux", {}, app);
    EXPECT_EQ(ende(mux), 0);
    EXPECT_EQ(mux.text().rfind("KavroMux v", 0), 0u) << mux.text();
    Lauf conv = starten(app / "bin/KavroConv", {}, app);
    EXPECT_EQ(ende(conv), 1);
    EXPECT_NE(conv.text().find("KavroConv input_file -ACTION"), std::string::npos) << conv.text();

    // The window programs, started as the installation starts them.
    fensterProgramm(installer, {}, home.pfad());
    fensterProgramm(ordner / "KavroPlan", {}, ordner, [&] { return fs::exists(ordner / "Data/KavroDeck.ini"); });
    fensterProgramm(app / "bin/KavroSync", {}, app);
    fensterProgramm(app / "bin/KavroLink", {}, app);
    ASSERT_TRUE(fs::copy_file(app / "LeerZTW.ZT", app / "KavroPage" / "OHNEBAU.ZTW"));
    const fs::path ini = app / "KavroPage" / "KavroPage.ini";
    fensterProgramm(app / "bin/KavroPage", {"/I:" + ini.string(), "/O:OHNEBAU.ZTW"}, app,
                    [&] { return fs::exists(app / "KavroPage" / "OHNEBAU.IDW"); });
    // The editor found its font in the installation.
    EXPECT_TRUE(platform::IniFile(ini).valueExists("KavroPage", "SonderZ"));
}

}  // namespace

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
