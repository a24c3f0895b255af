#pragma once
// The installation "./kavro run" lays out, for tests of the whole program:
// the device "Demo" (no. 4711) on the simulated device, filled with the
// demo's content and week plan as KavroDemo writes them (two pictures, two
// clips, the blocks "Demo Bilder" and "Demo Clips" every three hours), its
// clock the PC's. The test target defines KAVRODEMO_PROGRAMM.
#include "DemoQuellen.h"
#include "support/PlanProgrammFixture.h"

#include "exchange/PlanZustand.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "platform/Process.h"
#include "support/fakecoder/FakeCoder.h"
#include "support/fakecoder/FakeState.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kavro::kavroplan::test {

class DemoGeraetTest : public PlanProgrammTest
{
protected:
    static constexpr int kDemo = 4711;

    // The program's home and the demo device running; what the program's
    // installation names then comes from demoInstallation().
    void demoGeraetStarten()
    {
        namespace fs = std::filesystem;
        testsupport::QtAnwendungStarten();
        zuhauseEinrichten(true);
        zustandLeeren();
        standardAntwort = texts::kIdCancel;
        fs::path speicher = m_installation.path() / "Device";
        fs::path zustand = m_installation.path() / "Device.state";
#ifdef KAVRO_DEMO_SKRIPT
        if (m_demoSkript) {
            speicher = m_installation.path() / "Device" / std::to_string(m_nr);
            zustand = m_installation.path() / "Device" / (std::to_string(m_nr) + ".state");
            ASSERT_NO_FATAL_FAILURE(demoSkriptInhalt());
        } else
#endif
            ASSERT_NO_FATAL_FAILURE(demoInhalt(speicher));
        fakecoder::FakeConfig cfg = fakecoder::simulatedDevice();
        cfg.customerNr = static_cast<std::uint16_t>(m_nr);
        cfg.memoryDir = speicher;
        geraetAnpassen(cfg);
        m_fake = std::make_unique<fakecoder::FakeCoder>(cfg);
        std::string fehler;
        ASSERT_TRUE(m_fake->start(&fehler)) << fehler;
        m_fake->setClockOffset(std::chrono::seconds(0));
        ASSERT_TRUE(fakecoder::readStateFile(*m_fake, zustand, &fehler)) << fehler;
    }

    // What a test changes of the simulated device before it starts.
    virtual void geraetAnpassen(fakecoder::FakeConfig&) {}

    // The device list of the demo installation (the device with its archive),
    // the plan opened at the start.
    PlanInstallation demoInstallation() const
    {
        namespace fs = std::filesystem;
        PlanInstallation i;
        i.geraete = {{.nr = m_nr, .name = "Demo", .ip = m_fake->address(), .timeOut = 10, .offline = false,
                      .duplikatpfad = m_installation.path() / "Data" / "Archiv" / std::to_string(m_nr)}};
        i.getDataOnLoad = true;
#ifdef KAVRO_DEMO_SKRIPT
        // The whole installation "./kavro run" lays out: the converters and KavroSync in App/bin, the page
        // template and the standard picture in App.
        if (m_demoSkript) {
            const fs::path inst = m_installation.path();
            fs::create_directories(inst / "App" / "KavroPage");
            for (const char* datei : {"LeerZTW.ZT", "Standard.jpg", "ZT.FON"}) {
                std::error_code ec;
                fs::copy_file(fs::path(KAVRO_BIN_DIR) / "App" / datei, inst / "App" / datei, ec);
            }
            i.programme = {{"KavroConv", KAVROCONV_PROGRAMM}, {"KavroMux", KAVROMUX_PROGRAMM},
                           {"KavroSync", KAVROSYNC_PROGRAMM}};
        }
#endif
        return i;
    }

    void TearDown() override
    {
        beenden();
        m_fake.reset();
        ::unsetenv("TMPDIR");
    }

    // The program as it starts: its window shows and, a second later, opens
    // the chosen device's plan by itself; the file catalogue it made.
    TfSendeliste& startenBisPlanOffen()
    {
        TfSendeliste& f = starten();
        f.timRootSichern.start();
        EXPECT_TRUE(WartenBis([] { return exchange::Plan().bPlanOffen; })) << boxenText();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<planner::catalogue::ui::TBlockHinzufuegen*>(w))
                m_katalog = k;
        EXPECT_NE(m_katalog, nullptr);
        return f;
    }

    std::unique_ptr<fakecoder::FakeCoder> m_fake;
    planner::catalogue::ui::TBlockHinzufuegen* m_katalog = nullptr;
    // The demo's archive filled as "./kavro run" fills it (set before demoGeraetStarten).
    bool m_mitArchiv = false;
    // The device's number (set before demoGeraetStarten).
    int m_nr = kDemo;
#ifdef KAVRO_DEMO_SKRIPT
    // Content, device and archive made by the demo script itself, as "./kavro run" makes them on a first start
    // (set before demoGeraetStarten; the target defines KAVRO_DEMO_SKRIPT and KAVRO_BAUORDNER).
    bool m_demoSkript = false;
#endif

private:
    void demoInhalt(const std::filesystem::path& speicher)
    {
        const std::vector<std::string> items = demoQuellen(m_home.path() / "inhalt");
        ASSERT_EQ(items.size(), 4u) << "ffmpeg made no demo content";
        // Started directly, without a shell: the paths go through as they are.
        std::vector<std::string> argumente = {speicher.string(), (m_installation.path() / "Device.state").string()};
        // As "./kavro run" makes it: the archive holds what a send leaves there.
        if (m_mitArchiv)
            argumente.push_back("--archive=" + (m_installation.path() / "Data" / "Archiv" / std::to_string(m_nr)).string());
        argumente.push_back("--kdnr=" + std::to_string(m_nr));
        argumente.insert(argumente.end(), items.begin(), items.end());
        const auto lauf = kavro::platform::runProcess(KAVRODEMO_PROGRAMM, argumente);
        ASSERT_TRUE(lauf.ok()) << lauf.error().text;
        ASSERT_EQ(lauf.value().exitCode, 0) << lauf.value().err;
    }

#ifdef KAVRO_DEMO_SKRIPT
    // The demo script's own content step: pictures through KavroConv, clips by ffmpeg, the files in the archive
    // folder, device and archive tables by KavroDemo.
    void demoSkriptInhalt()
    {
        const std::string befehl = std::string(". '") + KAVRO_DEMO_SKRIPT + "' && build_dir='" + KAVRO_BAUORDNER +
                                   "' && demo_nr=" + std::to_string(m_nr) + " && mkdir -p \"$1/Device/$demo_nr\" && demo_content \"$1\"";
        const auto lauf = kavro::platform::runProcess("/bin/bash", {"-c", befehl, "demo", m_installation.path().string()});
        ASSERT_TRUE(lauf.ok()) << lauf.error().text;
        ASSERT_EQ(lauf.value().exitCode, 0) << lauf.value().out << lauf.value().err;
    }
#endif
};

}  // namespace kavro::kavroplan::test
