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
        const fs::path speicher = m_installation.path() / "Device";
        ASSERT_NO_FATAL_FAILURE(demoInhalt(speicher));
        fakecoder::FakeConfig cfg = fakecoder::simulatedDevice();
        cfg.customerNr = kDemo;
        cfg.memoryDir = speicher;
        geraetAnpassen(cfg);
        m_fake = std::make_unique<fakecoder::FakeCoder>(cfg);
        std::string fehler;
        ASSERT_TRUE(m_fake->start(&fehler)) << fehler;
        m_fake->setClockOffset(std::chrono::seconds(0));
        ASSERT_TRUE(fakecoder::readStateFile(*m_fake, m_installation.path() / "Device.state", &fehler)) << fehler;
    }

    // What a test changes of the simulated device before it starts.
    virtual void geraetAnpassen(fakecoder::FakeConfig&) {}

    // The device list of the demo installation (the device with its archive),
    // the plan opened at the start.
    PlanInstallation demoInstallation() const
    {
        PlanInstallation i;
        i.geraete = {{.nr = kDemo, .name = "Demo", .ip = m_fake->address(), .timeOut = 10, .offline = false,
                      .duplikatpfad = m_installation.path() / "Data" / "Archiv" / std::to_string(kDemo)}};
        i.getDataOnLoad = true;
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

private:
    void demoInhalt(const std::filesystem::path& speicher)
    {
        const std::vector<std::string> items = demoQuellen(m_home.path() / "inhalt");
        ASSERT_EQ(items.size(), 4u) << "ffmpeg made no demo content";
        // Started directly, without a shell: the paths go through as they are.
        std::vector<std::string> argumente = {speicher.string(), (m_installation.path() / "Device.state").string()};
        // As "./kavro run" makes it: the archive holds what a send leaves there.
        if (m_mitArchiv)
            argumente.push_back("--archive=" + (m_installation.path() / "Data" / "Archiv" / std::to_string(kDemo)).string());
        argumente.insert(argumente.end(), items.begin(), items.end());
        const auto lauf = kavro::platform::runProcess(KAVRODEMO_PROGRAMM, argumente);
        ASSERT_TRUE(lauf.ok()) << lauf.error().text;
        ASSERT_EQ(lauf.value().exitCode, 0) << lauf.value().err;
    }
};

}  // namespace kavro::kavroplan::test
