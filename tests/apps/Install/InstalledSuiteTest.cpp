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

    // Again over the used installation: everything replaced, the old program
    // backed up, the pages kept, no error.
    const std::string geaendert = "#!/bin/sh\necho changed by the operator\n";
    schreiben(ordner / "KavroPlan", geaendert, 0755);
    installieren();
    EXPECT_EQ(lesen(ordner / "KavroPlan"), lesen(fs::path(KAVRO_BIN_DIR) / "apps/Install/suite/KavroPlan"));
    EXPECT_EQ(lesen(ordner / "ztSave" / "KavroPlan"), geaendert);
    EXPECT_TRUE(fs::exists(app / "KavroPage" / "TEST.ZTW"));
    EXPECT_TRUE(fs::is_directory(app / "KavroPage"));

    kavroPlanStartet();
}

}  // namespace

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
