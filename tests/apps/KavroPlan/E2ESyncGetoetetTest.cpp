// KavroSync killed (SIGKILL) while it sends a clip for the transfer run, in
// the whole program against the simulated device. The dead send never said
// goodbye, so the device keeps its link session and answers every later
// hello as held by this PC; KavroSync's own unattended connect never takes a
// hold over. The operator gets the device back through KavroPlan's own
// connect, which asks whether to take it over:
// - at once: the run's connect after the send asks; "Verbindung erzwingen"
//   takes the device over, the row says the send gave no result, and the
//   row ticked again goes out without a question;
// - later: "Abbrechen" leaves the row "Keine Verb." and selected; the next
//   "Abarbeiten" asks again, and "Verbindung erzwingen" sends the clip.
// Either way the failed attempt leaves nothing of the clip on the device or
// in the catalogue, the clip lands once, whole, under its name, and no
// process or work file is left.
#include "E2EGeraetFixture.h"

#include "devicelink/MediaTools.h"
#include "exchange/AuftragslisteBedienung.h"
#include "exchange/DateiSendenStatus.h"
#include "exchange/DateiSendenUebergabe.h"
#include "platform/Files.h"
#include "support/ChildProcesses.h"

#include <atomic>
#include <csignal>
#include <thread>

namespace kavro::kavroplan::test {
namespace {

using namespace std::chrono_literals;

struct Fall {
    const char* name;
    bool sofortUebernehmen;  // the operator takes the device over at the run's own reconnect
};

class E2ESyncGetoetetTest : public E2EGeraetTest, public ::testing::WithParamInterface<Fall>
{
protected:
    std::string logText() const { return DateiText(m_installation.path() / "Data" / "Log.txt"); }

    // Clip blocks the device has got, over either link.
    std::size_t bloecke() const { return m_fake->count('I') + static_cast<std::size_t>(m_fake->tcpBlocks()); }

    static int zeilenNr(const std::string& name)
    {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            if (liste.Zeile(z).Zellen[exchange::Spalte::Name] == name)
                return z;
        return 0;
    }

    std::vector<fakecoder::FakeFormat> formateNamens(const std::string& name) const
    {
        std::vector<fakecoder::FakeFormat> gefunden;
        for (fakecoder::FakeFormat& f : m_fake->formats())
            if (f.name == name)
                gefunden.push_back(std::move(f));
        return gefunden;
    }

    // The question KavroPlan asks when the device names this PC's dead send
    // as its holder.
    static std::string halterFrage()
    {
        return platform::hostName() + " (127.0.0.1" + texts::GetTextSprache(1424) + "\n" +
               texts::GetTextSprache(1735);
    }

    // Every box shown since the last clear was that question; how many.
    int nurHalterFragen() const
    {
        for (const texts::BoxAnfrage& b : boxen) {
            EXPECT_EQ(b.caption, texts::GetTextSprache(710)) << boxenText();
            EXPECT_EQ(b.text, halterFrage()) << boxenText();
        }
        return static_cast<int>(boxen.size());
    }
};

TEST_P(E2ESyncGetoetetTest, TheOperatorTakesTheDeviceBackFromTheKilledClipSend)
{
    const Fall fall = GetParam();
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    exchange::Auftraege().ListeLeeren();
    // Six seconds of MPEG-2 (150 frames): some 200 blocks of 32 KiB, of
    // which the device has got a few when the send is killed.
    const fs::path clip = m_home.path() / "Gross.mpg";
    ASSERT_TRUE(Mpeg2Clip(clip, 6));
    ASSERT_GT(fs::file_size(clip), 40u * 32768u);
    einreihen({clip});
    if (HasFatalFailure())
        return;

    // KavroSync is killed once the device has got some of the clip.
    boxen.clear();
    antworten[texts::GetTextSprache(710)] = fall.sofortUebernehmen ? texts::kIdErzwingen : texts::kIdCancel;
    const std::size_t formateVorher = m_fake->formatCount();
    const std::size_t bloeckeVorher = bloecke();
    std::atomic<int> getoetet{0};
    std::atomic<bool> aufhoeren{false};
    std::thread wache([&] {
        while (!aufhoeren && getoetet == 0) {
            const int pid = exchange::DateiSendenStatus().UebergabeProzessId.load();
            if (pid != 0 && bloecke() >= bloeckeVorher + 4 && ::kill(pid, SIGKILL) == 0)
                getoetet = pid;
            std::this_thread::sleep_for(1ms);
        }
    });
    uebertragen();
    aufhoeren = true;
    wache.join();
    ASSERT_NE(getoetet, 0) << "the clip send was never killed\n" << listeText() << logText();

    // The failed attempt: the row says so, nothing of the clip is anywhere.
    const int z = zeilenNr("Gross");
    ASSERT_GT(z, 0) << listeText();
    {
        const exchange::AuftragsZeile& r = exchange::Auftraege().Zeile(z);
        const std::string ohneErgebnis = exchange::kUebergabeOhneErgebnis;
        const std::string keineVerb = texts::GetTextSprache(903);
        EXPECT_EQ(r.Zellen[exchange::Spalte::Status],
                  fall.sofortUebernehmen ? ohneErgebnis : keineVerb + " " + ohneErgebnis)
            << listeText();
        EXPECT_TRUE(r.Auftrag.Fehler);
        EXPECT_FALSE(r.Auftrag.Erledigt);
        // Without the device the row stays selected for the next run; with
        // it, the operator ticks it again.
        EXPECT_EQ(static_cast<bool>(r.Auftrag.Senden), !fall.sofortUebernehmen) << listeText();
    }
    EXPECT_TRUE(exchange::Auftraege().Status.FehlerSichtbar);
    EXPECT_GE(nurHalterFragen(), 1) << "the run's own connect asks about the dead send's hold";
    EXPECT_EQ(m_fake->formatCount(), formateVorher);
    EXPECT_EQ(itemNummer("Gross"), 0);
    EXPECT_FALSE(exchange::SM_Connected());

    // The operator sends the row again.
    boxen.clear();
    antworten[texts::GetTextSprache(710)] = texts::kIdErzwingen;
    if (!exchange::Auftraege().Zeile(z).Auftrag.Senden)
        exchange::AuswahlUmschalten(exchange::Auftraege(), z);
    ASSERT_TRUE(exchange::Auftraege().Zeile(z).Auftrag.Senden) << listeText();
    uebertragen();

    // Taken over at once, the device is free; otherwise the next run asks once.
    EXPECT_EQ(nurHalterFragen(), fall.sofortUebernehmen ? 0 : 1);
    EXPECT_EQ(zeilenNr("Gross"), 0) << listeText() << boxenText() << logText();
    const std::int32_t nr = itemNummer("Gross");
    ASSERT_GT(nr, 0) << listeText() << logText();
    const auto formate = formateNamens("Gross");
    ASSERT_EQ(formate.size(), 1u) << "the device holds the clip once";
    EXPECT_EQ(formate[0].number, static_cast<std::uint32_t>(nr));
    EXPECT_EQ(formate[0].frames, 150u) << "the whole clip";
    EXPECT_EQ(m_fake->formatCount(), formateVorher + 1);

    // No process and no work file is left: the dead send's work folder went
    // with the next send.
    EXPECT_TRUE(kavro::test::ChildrenOf(::getpid()).empty());
    EXPECT_EQ(FremdImTmp(), std::vector<fs::path>{});
    std::vector<fs::path> antwortDateien;
    for (const auto& e : fs::directory_iterator(platform::privateWorkDir()))
        if (e.path().extension() == ".txt")
            antwortDateien.push_back(e.path());
    EXPECT_EQ(antwortDateien, std::vector<fs::path>{}) << "KavroSync's answer files";
    // The device is left free: no session marker, its lock given back.
    EXPECT_FALSE(m_fake->file("KAVRO.ini").has_value());
    EXPECT_NE(geraeteDatei(std::to_string(kAlpha) + ".ini").find("Uhrzeit=-1"), std::string::npos)
        << geraeteDatei(std::to_string(kAlpha) + ".ini");
}

INSTANTIATE_TEST_SUITE_P(Uebernahme, E2ESyncGetoetetTest,
                         ::testing::Values(Fall{"Sofort", true}, Fall{"BeimNaechstenLauf", false}),
                         [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace kavro::kavroplan::test
