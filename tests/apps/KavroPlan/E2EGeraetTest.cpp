// The whole planning program against the simulated play-out device, as the
// fakecoder program is by default: the windows the start-up makes, wired as
// the program wires them, offscreen, with a private HOME and installation.
// "Daten holen" opens the plan on the device; a picture and a clip go into
// a new block, the block into today's plan; sending gives the device its
// play script and EPG; halt and start reach the device, whose status then
// reports the block playing.
#include "support/PlanProgrammFixture.h"

#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/Inhaltsnummer.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Senden.h"
#include "exchange/smTrans.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/settings/SendeplanTabellen.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "support/QtTestAnwendung.h"
#include "teletext/TafelSatz.h"
#include "teletext/ZtDef.h"
#include "support/fakecoder/FakeCoder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
namespace texts = kavro::texts;
namespace fake = kavro::fakecoder;

namespace {

constexpr std::int32_t kBild = 101;
constexpr std::int32_t kClip = 102;
constexpr std::uint32_t kClipFrames = 250;

std::string text(const std::optional<fake::Bytes>& b) { return b ? std::string(b->begin(), b->end()) : std::string(); }

class E2EGeraetTest : public kavro::kavroplan::test::PlanProgrammTest
{
protected:
    E2EGeraetTest() : m_geraet(fake::simulatedDevice()) {}

    void SetUp() override
    {
        std::string fehler;
        ASSERT_TRUE(m_geraet.start(&fehler)) << fehler;
        m_geraet.setClockOffset(std::chrono::seconds(0));  // as the fakecoder program runs its clock
        // What was sent before: a picture (one frame) and a clip of 10 s, MPEG-2 of 25 frames a second.
        const std::uint16_t wort = kavro::common::BildNrKodieren(0x0600, 1, 25);
        for (auto [nr, frames, name] : {std::tuple{kBild, 1u, "Testbild"}, std::tuple{kClip, kClipFrames, "Testclip"}}) {
            fake::FakeFormat f;
            f.number = static_cast<std::uint32_t>(nr);
            f.type = 14;
            f.name = name;
            f.sub = wort;
            f.frames = frames;
            f.data.assign(4096, 0x47);
            m_geraet.putFormat(f);
        }

        PlanProgrammTest::SetUp();
        // The device's teletext: one page file, which makes the mixing formula.
        fs::create_directories(m_installation / "App" / "KavroPage");
        {
            kavro::teletext::TafelSatz seite;
            seite.Version = kavro::teletext::kVersionAndere;
            seite.TafelNr = 100;
            seite.DatumBis = 0xFFFF;
            for (std::size_t r = 0; r < 23; ++r) seite.Text[r * 40] = 0x1B;  // empty rows
            const auto b = kavro::teletext::WriteTafelSatz(seite);
            std::ofstream(m_installation / "App" / "KavroPage" / "Seiten.ztw", std::ios::binary)
                .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        }
        // The teletext transfer program KavroPlan starts, as the installation has it.
        // Choosing the device only prepares it: "Daten holen" opens its plan.
        einrichten({.geraete = {{.nr = 4711, .name = "Simuliert", .ip = m_geraet.address(), .timeOut = 10,
                                 .videotext = true}},
                    .programme = {{"KavroLink", KAVROLINK_PROGRAMM}}});
        // Every box answered Yes (the halt's question) and noted.
        standardAntwort = texts::kIdYes;
    }

    void TearDown() override
    {
        PlanProgrammTest::TearDown();
        m_geraet.stop();
    }

    // The block's start today: a minute ago (midnight when the day is younger).
    static std::pair<std::int32_t, std::int32_t> vorEinerMinute()
    {
        const std::time_t jetzt = std::time(nullptr) - 60;
        std::tm t{};
        ::localtime_r(&jetzt, &t);
        std::time_t heute = std::time(nullptr);
        std::tm h{};
        ::localtime_r(&heute, &h);
        const bool gestern = t.tm_mday != h.tm_mday;
        const std::int32_t tag = h.tm_wday == 0 ? 7 : h.tm_wday;  // 1 Monday .. 7 Sunday
        const std::int32_t zeit = gestern ? 0 : ((t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec) * 25;
        return {tag, zeit};
    }

    std::vector<std::string> zeilen(const std::string& name) const
    {
        std::vector<std::string> z;
        std::string s = text(m_geraet.file(name));
        std::size_t a = 0;
        while (a < s.size()) {
            std::size_t e = s.find('\n', a);
            if (e == std::string::npos) e = s.size();
            std::string zeile = s.substr(a, e - a);
            if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
            z.push_back(zeile);
            a = e + 1;
        }
        return z;
    }

    static bool enthaelt(const std::vector<std::string>& z, const std::string& gesucht)
    {
        return std::find(z.begin(), z.end(), gesucht) != z.end();
    }

    fake::FakeCoder m_geraet;
};

}  // namespace

TEST_F(E2EGeraetTest, APlanOnTheSimulatedDeviceIsSentHaltedStartedAndPlays)
{
    auto& f = starten();
    const int index = f.cmbKundenNr->findText("M-Simuliert Nr.: 4711");
    ASSERT_GE(index, 0);
    f.cmbKundenNr->setCurrentIndex(index);
    emit f.cmbKundenNr->activated(index);
    f.menVerbinden->trigger();  // "Daten holen"
    ASSERT_TRUE(kavro::exchange::Plan().bPlanOffen);

    // What the device told of itself: one MPEG-2 player, encoders, a large
    // memory (cluster 16), teletext pages, a clock that the PC set.
    const kavro::common::KavroGeraet& k = kavro::common::Zustand().oKavro;
    EXPECT_EQ(k.DevCode, 0xCD);
    EXPECT_EQ(k.Clustergroesse, 16);
    ASSERT_EQ(kavro::common::Zustand().Player.size(), 1u);
    EXPECT_EQ(kavro::common::Zustand().Player[0].Typ, kavro::common::TPlayerTyp::P_MPEG2);
    EXPECT_EQ(kavro::exchange::Plan().EncoderByte, 1);
    // "Kanalbilder erzeugen": the device allows channel pictures and the page editing is on.
    EXPECT_TRUE(f.menKanalbildErzeugen->isEnabled());
    kavro::planner::settings::SendeplanTabellen gitter;
    gitter.Lage = kavro::planner::settings::SendeplanLageLesen();
    EXPECT_TRUE(gitter.EncoderFuellen());
    EXPECT_TRUE(gitter.EncoderGefuellt);
    // The device memory list holds what the device has.
    std::vector<std::int32_t> speicher;
    for (const auto& e : kavro::common::Zustand().Geraetespeicher) speicher.push_back(e.Nr);
    EXPECT_NE(std::find(speicher.begin(), speicher.end(), kBild), speicher.end());
    EXPECT_NE(std::find(speicher.begin(), speicher.end(), kClip), speicher.end());

    // The picture and the clip in the catalogue, then in a new block: the picture for 10 s, then the clip.
    for (auto [nr, grafik, name] : {std::tuple{kBild, true, "Testbild"}, std::tuple{kClip, false, "Testclip"}}) {
        kavro::common::cDaten d;
        d.LadenDatenID(nr);  // a new row when the catalogue has none yet
        d.DatenID = nr;
        d.Name = name;
        d.BildNr = std::to_string(nr);
        d.Grafik = grafik;
        d.Video = !grafik;
        d.Zeit = grafik ? 250 : static_cast<std::int32_t>(kClipFrames);
        d.Speichern();
    }
    const std::int32_t block = kavro::planner::Katalog().BlockNeu("Abendprogramm");
    ASSERT_GT(block, 0);
    int zeile = 0;
    for (const std::int32_t nr : {kBild, kClip}) {
        kavro::common::cDatenBlock posten;
        posten.BlockID = block;
        posten.DatenID = nr;
        posten.Zeile = ++zeile;
        posten.ZeitBlock = 250;
        posten.Neu = true;
        ASSERT_EQ(posten.DatenDesBlocksSpeichern(), 1);
    }

    // Into today's plan, from a minute ago, repeated until the next block.
    const auto [tag, zeit] = vorEinerMinute();
    kavro::planner::NeueBlockzeit neu;
    neu.BlockID = block;
    neu.Tag = tag;
    neu.Zeit = zeit;
    neu.Wiederholen = -1;
    std::string grund;
    ASSERT_TRUE(kavro::planner::Hauptfenster().BlockEinfuegenErlaubt(tag, zeit, grund)) << grund;
    ASSERT_GT(kavro::planner::Hauptfenster().BlockzeitAnlegen(neu), 0);

    // Sending the plan as the program wires it (the plan send that the
    // transfer list's device update runs): tables, play script, EPG.
    std::string sendFehler;
    const bool sendOk = kavro::exchange::Dienste().SendenFunc1(sendFehler);
    ASSERT_TRUE(sendOk) << sendFehler;
    // The device holds the script: a week plan with today's start line and the block's items.
    const std::vector<std::string> skript = zeilen("@PlaySCR.act");
    ASSERT_TRUE(enthaelt(skript, "#PLAY")) << text(m_geraet.file("@PlaySCR.act"));
    EXPECT_TRUE(enthaelt(skript, "#END"));
    EXPECT_TRUE(enthaelt(skript, std::to_string(kBild) + "-250," + std::to_string(kClip)))
        << text(m_geraet.file("@PlaySCR.act"));
    const std::optional<fake::PlayScript> aktiv = m_geraet.activeScript(0);
    ASSERT_TRUE(aktiv);
    ASSERT_EQ(aktiv->week.size(), 1u);
    EXPECT_TRUE(aktiv->week[0].repeat);
    EXPECT_EQ(aktiv->week[0].day, tag % 7);
    EXPECT_EQ(aktiv->week[0].frames, zeit);
    const std::uint16_t scriptId = aktiv->week[0].scriptId;
    EXPECT_GT(scriptId, 0);
    // The EPG file and the tables of the plan reached the device too.
    bool epg = false;
    for (const fake::FileEvent& e : m_geraet.fileEvents())
        epg = epg || (e.kind == fake::FileEvent::Kind::Sent && e.name.rfind("@EPG_Data", 0) == 0);
    EXPECT_TRUE(epg);
    EXPECT_NE(text(m_geraet.file("Block.xml")).find("Abendprogramm"), std::string::npos);
    EXPECT_NE(text(m_geraet.file("Blockzeit.xml")).find(std::to_string(zeit)), std::string::npos);
    EXPECT_NE(text(m_geraet.file("Daten.xml")).find("Testclip"), std::string::npos);
    ASSERT_TRUE(m_geraet.format(14, kClip));
    EXPECT_EQ(m_geraet.format(14, kClip)->frames, kClipFrames);
    EXPECT_EQ(m_geraet.playerNow(0).scriptId, scriptId);

    // Halt: the device plays nothing.
    QTest::mouseClick(f.imgHalt, Qt::LeftButton);
    EXPECT_TRUE(m_geraet.activeScript(0)->halted);
    EXPECT_EQ(m_geraet.playerNow(0).state, fake::PlayerNow::kStandBy);
    EXPECT_TRUE(kavro::common::Zustand().oKavro.angehalten);

    // Start: the week plan runs again, the block plays, and the program's
    // status poll reports it.
    QTest::mouseClick(f.imgStart, Qt::LeftButton);
    ASSERT_FALSE(m_geraet.activeScript(0)->halted);
    const fake::PlayerNow jetzt = m_geraet.playerNow(0);
    EXPECT_EQ(jetzt.state, fake::PlayerNow::kPlaying);
    EXPECT_EQ(jetzt.scriptId, scriptId);
    EXPECT_TRUE(jetzt.item == static_cast<std::uint32_t>(kBild) || jetzt.item == static_cast<std::uint32_t>(kClip));
    // The status panel ("Senderegister", F12) shown: the program polls the device.
    auto* statusAnsicht = f.findChild<QAction*>("Sendestatus1");
    ASSERT_NE(statusAnsicht, nullptr);
    if (!statusAnsicht->isChecked())
        statusAnsicht->trigger();
    ASSERT_TRUE(statusAnsicht->isChecked());
    f.Playout().SendeStatusAktualisieren();
    EXPECT_EQ(kavro::exchange::Plan().LaufenderBlock.ScriptNr, scriptId);
    EXPECT_EQ(kavro::exchange::Plan().LaufenderBlock.BlockID, block);
}

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
