// The built program as the caller runs it: arguments or a parameter file, the
// protocol file in its working folder and the exit code.
#include "apps/KavroLink/LinkTestHilfen.h"
#include "apps/KavroLink/MischTestHilfen.h"
#include "teletext/MischIndex.h"
#include "platform/Process.h"
#include "support/fakecoder/FakeCoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <optional>
#include <thread>

namespace kavro::kavrolink {
namespace {

using test::lies;
using test::schreibe;
using test::TempDir;

class KavroLinkProzess : public ::testing::Test {
protected:
    platform::ProcessResult starte(const std::vector<std::string>& args) {
        platform::RunOptions opt;
        opt.workDir = tmp_.path();
        opt.timeout = std::chrono::seconds(30);
        // The program INI ("KavroW.INI") lives in the test's own folder.
        opt.extraEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + tmp_.path().string()};
        auto r = platform::runProcess(KAVROLINK_PROGRAMM, args, opt);
        EXPECT_TRUE(r.ok());
        return r.ok() ? *r : platform::ProcessResult{};
    }
    std::string protokoll() const { return lies(tmp_.path() / "LkProt.txt"); }

    TempDir tmp_;
};

TEST_F(KavroLinkProzess, P1SchreibtDieVersionszeile) {
    const auto r = starte({"/P1"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(protokoll().find(": ----- KavroLink Version: 3.01 by Halvern -----"), std::string::npos);
}

TEST_F(KavroLinkProzess, OhneP1KeinProtokoll) {
    const auto r = starte({"/D:20"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "LkProt.txt"));
}

TEST_F(KavroLinkProzess, ParameterdateiGegenDasGeraet) {
    fakecoder::FakeConfig cfg;
    cfg.customerNr = 0;
    fakecoder::FakeCoder fake(cfg);
    ASSERT_TRUE(fake.start());
    fake.addSyntheticIndex(0, 2);
    schreibe(tmp_.path() / "Bild.gcy", std::string(5000, 'g'));
    schreibe(tmp_.path() / "cmds.txt", "/p1\r\n/L:U127.0.0.1:" + std::to_string(fake.udpPort()) +
                                           "\r\n/A:Bild.gcy,BILD.GCY\r\n/LD\r\n/GF:\r\n/@\r\n");
    const auto r = starte({"/S:cmds.txt"});
    EXPECT_EQ(r.exitCode, 0) << protokoll();
    const auto datei = fake.file("BILD.GCY");
    ASSERT_TRUE(datei.has_value());
    EXPECT_EQ(datei->size(), 5000u);
    EXPECT_GE(fake.requests('p'), 1u);
    EXPECT_FALSE(fake.clockText().empty());
    // "/GF:" without a comma writes the type-0 directory to "Index.txt".
    const std::string index = lies(tmp_.path() / "Index.txt");
    EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), 2);
    EXPECT_NE(protokoll().find(": Connected\r\n"), std::string::npos);
}

TEST_F(KavroLinkProzess, FalscheTelefonNummerUndDieSchnittstellenInDerProgrammIni) {
    for (const char* zeile : {"/L:DABC", "/L:D030;1234", "/L:M1,   "}) {
        const auto r = starte({"/p1", zeile});
        EXPECT_EQ(r.exitCode, 1) << zeile;
    }
    const std::string p = protokoll();
    std::size_t abgelehnt = 0;
    for (auto at = p.find("Error: 1087 ("); at != std::string::npos; at = p.find("Error: 1087 (", at + 1)) ++abgelehnt;
    EXPECT_EQ(abgelehnt, 3u) << p;
    // The program wrote its link settings with their defaults for the operator.
    const std::string ini = lies(tmp_.path() / "KavroW.INI");
    EXPECT_NE(ini.find("[Schnittstellen]\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("COM3=/dev/ttyS2\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CapiBibliothek=libcapi20.so.3\r\n"), std::string::npos) << ini;
}

TEST_F(KavroLinkProzess, UdpAlsBefehlIstUnbekannt) {
    const auto r = starte({"/udp", "/p1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(protokoll().find("KavroLink Version: 3.01"), std::string::npos);
}

TEST_F(KavroLinkProzess, UnerreichbaresGeraet) {
    fakecoder::FakeCoder fake;  // only to own a port that nobody answers on afterwards
    ASSERT_TRUE(fake.start());
    const auto port = std::to_string(fake.udpPort());
    fake.stop();
    const auto r = starte({"/p1", "/D:2", "/L:U127.0.0.1:" + port, "/LD"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(protokoll().find(": Coder not Connected!"), std::string::npos);
}

// A termination request while the run waits at "/W" ends the run: the commands
// after the wait do not run (the page file is not made) and the run counts as
// failed, as one interrupted during a device wait does. A closed terminal
// (SIGHUP) is such a request too.
TEST_F(KavroLinkProzess, BeendenBeimWartenBeendetDenLauf) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::filesystem::remove(tmp_.path() / "LkProt.txt");
        std::atomic<int> pid{0};
        platform::RunOptions opt;
        opt.workDir = tmp_.path();
        opt.timeout = std::chrono::seconds(60);
        opt.extraEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + tmp_.path().string()};
        opt.started = [&pid](int p) { pid = p; };
        std::optional<platform::Result<platform::ProcessResult>> ergebnis;
        std::thread lauf([&] {
            ergebnis.emplace(platform::runProcess(KAVROLINK_PROGRAMM, {"/p1", "/W", "/L:Cneu.ztw"}, opt));
        });
        // The protocol names each command before it runs.
        const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (protokoll().find(": /W\r\n") == std::string::npos && std::chrono::steady_clock::now() < frist)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(protokoll().find(": /W\r\n"), std::string::npos) << protokoll();
        ::kill(pid.load(), signal);
        lauf.join();
        ASSERT_TRUE(ergebnis && ergebnis->ok()) << signal;
        EXPECT_FALSE((*ergebnis)->timedOut) << signal << ": the wait went on";
        EXPECT_EQ((*ergebnis)->exitCode, 1) << signal;
        EXPECT_EQ(protokoll().find("/L:C"), std::string::npos) << protokoll();
        EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "neu.ZTW")) << signal;
    }
}

// As the planning program runs it: in the App folder, "/p1" and one job with
// the device INI of the data folder and the merged page file in the App folder.
TEST_F(KavroLinkProzess, MischenWieKavroPlan) {
    const auto app = tmp_.path();
    std::filesystem::create_directories(app / "KavroPage");
    std::filesystem::create_directories(app / "Data");
    test::schreibeSeitenDatei(app / "KavroPage" / "News.ztw", {test::seite(100), test::seite(101, 0, 1)});
    test::schreibeSeitenDatei(app / "KavroPage" / "wetter.ztw", {test::seite(200, 0, 1)});
    schreibe(app / "Data" / "4711.ini", "[EDITOR]\r\nFLOF=1\r\n[Transmit]\r\nSenden=\"news+wetter\"\r\n");
    const std::string job = (app / "Data" / "4711.ini").string() + "," + (app / "4711.ztw").string() + ",0";

    auto r = starte({"/p1", "/CM:" + job});
    EXPECT_EQ(r.exitCode, 0) << protokoll();
    for (const char* name : {"4711.ZTW", "4711.FLO", "4711.dat"}) {
        EXPECT_TRUE(std::filesystem::exists(app / name)) << name;
    }
    EXPECT_EQ(std::filesystem::file_size(app / "4711.ZTW"), 3 * teletext::kTafelSatzGroesse);
    EXPECT_NE(protokoll().find(": ----- KavroLink Version: 3.01 by Halvern -----"), std::string::npos);
    EXPECT_NE(protokoll().find(": create *.DAT OK\r\n"), std::string::npos) << protokoll();

    for (const char* name : {"4711.ZTW", "4711.FLO", "4711.dat", "LkProt.txt"}) std::filesystem::remove(app / name);
    r = starte({"/p1", "/KI:" + job});
    EXPECT_EQ(r.exitCode, 0) << protokoll();
    EXPECT_EQ(std::filesystem::file_size(app / "4711.IDK"), 2 * teletext::kMischIndexGroesse);
    for (const char* name : {"4711.ZTW", "4711.FLO", "4711.dat"}) {
        EXPECT_FALSE(std::filesystem::exists(app / name)) << name;
    }
}

}  // namespace
}  // namespace kavro::kavrolink
