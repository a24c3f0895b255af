// "Kanalbilder erzeugen" end to end: the whole program, offscreen, opens the
// plan of a real device (the fake play-out device on 127.0.0.1) that edits
// plan and teletext and reports a state that allows channel pictures; the
// command is then offered in the menu and the right-hand bar, and it queues
// the channel-picture job. A device in state 6 with its first flag clear
// (no player running, channel pictures refused) does not get it.
#include "support/PlanProgrammFixture.h"

#include "FakeCoder.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/PlayStatus.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/smTrans.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "support/QtTestAnwendung.h"
#include "teletext/TafelDatei.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
namespace texts = kavro::texts;

namespace {

struct Geraet {
    const char* was;
    std::uint16_t zustand;
    std::uint8_t flags;
    bool angeboten;  // teletext edited and channel pictures offered
};

// The play status of a device of one MPEG-2 player that carries teletext
// (slot value 2), with 1,200 teletext pages.
std::vector<std::uint8_t> status(std::uint16_t zustand, std::uint8_t flags)
{
    kavro::devicelink::RPlayStatus p;
    p.PlanByte = 1;
    p.Status = zustand;
    p.StatusFlags = flags;
    p.ScriptID = 0xFFFF;
    p.ClusterBits = 30;
    p.SeitenAnzahl = 1200;
    p.Betriebsart = 1;
    p.SlotWoerter[1] = 0x1F;
    p.SlotWoerter[4] = 0x1F | (2u << 16);
    return kavro::devicelink::writePlayStatus(p);
}

class E2eKanalbilder : public kavro::kavroplan::test::PlanProgrammTest, public ::testing::WithParamInterface<Geraet>
{
protected:
    void SetUp() override
    {
        PlanProgrammTest::SetUp();

        kavro::fakecoder::FakeConfig c;
        c.deviceType = 205;
        c.firmware = 0x0500;
        c.playStatus = {status(GetParam().zustand, GetParam().flags)};
        m_fake = std::make_unique<kavro::fakecoder::FakeCoder>(c);
        std::string fehler;
        ASSERT_TRUE(m_fake->start(&fehler)) << fehler;
        const std::string ini = "[SendeplanAktuell]\r\nUhrzeit=-1\r\n";
        m_fake->putFile("4711.ini", {ini.begin(), ini.end()});

        const fs::path inst = m_installation.path();
        fs::create_directories(inst / "Archiv" / "Data");
        einrichten({.geraete = {{.nr = 4711, .name = "Studio", .ip = m_fake->address(), .timeOut = 10,
                                 .offline = false, .videotext = true, .duplikatpfad = inst / "Archiv"}}});
        // The device's one page file (the mixing formula takes it by itself).
        fs::create_directories(inst / "App" / "KavroPage");
        kavro::teletext::TafelSatz seite;
        seite.Version = kavro::teletext::kVersionAndere;
        seite.TafelNr = 100;
        seite.UnterNr = 1;
        seite.Text.fill(' ');
        const auto bytes = kavro::teletext::WriteTafelSatz(seite);
        std::ofstream(inst / "App" / "KavroPage" / "news.ztw", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void TearDown() override
    {
        PlanProgrammTest::TearDown();
        if (m_fake)
            m_fake->stop();
    }

    TfSendeliste& starten() { return PlanProgrammTest::starten({.meldungen = true}); }

    // The boxes shown and the program's log, for failure messages.
    std::string boxenUndLog() const
    {
        std::string t;
        for (const kavro::texts::BoxAnfrage& b : boxen)
            t += "[" + b.text + "] ";
        std::ifstream log(m_installation.path() / "Data" / "4711" / "Log.txt", std::ios::binary);
        return t + "\n" + std::string{std::istreambuf_iterator<char>(log), {}};
    }

    std::unique_ptr<kavro::fakecoder::FakeCoder> m_fake;
};

}  // namespace

TEST_P(E2eKanalbilder, TheCommandFollowsTheDevicesStatusOnceThePlanIsOpen)
{
    auto& f = starten();
    // Before a plan is open the command is not offered.
    EXPECT_FALSE(f.menKanalbildErzeugen->isEnabled());

    int studio = -1;
    for (int i = 0; i < f.cmbKundenNr->count(); ++i)
        if (f.cmbKundenNr->itemText(i).contains("4711"))
            studio = i;
    ASSERT_GE(studio, 0);
    f.cmbKundenNr->setCurrentIndex(studio);
    emit f.cmbKundenNr->activated(studio);
    f.menVerbinden->trigger();  // "Daten holen"
    ASSERT_TRUE(kavro::exchange::Plan().bPlanOffen) << boxenUndLog();
    const kavro::common::KavroGeraet& k = kavro::common::Zustand().oKavro;
    ASSERT_FALSE(k.Offline);
    EXPECT_EQ(k.DevCode, 205);
    EXPECT_TRUE(k.SendeplanBearbeiten);
    const bool angeboten = GetParam().angeboten;
    EXPECT_EQ(k.VideotextBearbeiten, angeboten) << boxenUndLog();

    EXPECT_EQ(f.menKanalbildErzeugen->isEnabled(), angeboten);
    EXPECT_EQ(f.menKanalbildErzeugen->isVisible(), angeboten);
    EXPECT_EQ(f.PanelKanalBildErzeugen->isEnabled(), angeboten);
    EXPECT_EQ(!f.PanelKanalBildErzeugen->isHidden(), angeboten);
    if (!angeboten)
        return;

    // Chosen, it queues the channel-picture job over the page folder.
    kavro::exchange::Auftraege().ListeLeeren();
    f.menKanalbildErzeugen->trigger();
    const kavro::exchange::Auftragsliste& liste = kavro::exchange::Auftraege();
    ASSERT_EQ(liste.Anzahl(), 1);
    EXPECT_TRUE(liste.Zeile(1).Auftrag.Kanalbild);
    EXPECT_EQ(liste.Zeile(1).Zellen[kavro::exchange::Spalte::Quelle], kavro::common::Zustand().pfad.KavroPage);
}

INSTANTIATE_TEST_SUITE_P(Geraete, E2eKanalbilder,
                         ::testing::Values(Geraet{"Zustand1", 1, 0, true}, Geraet{"Zustand6OhneFlag", 6, 0, false}),
                         [](const ::testing::TestParamInfo<Geraet>& i) { return std::string(i.param.was); });
