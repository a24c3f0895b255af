// The installation stamp is the device list's last-write time. A restart of
// the program on an untouched installation is not a new installation: only
// the first opening of a device that edits teletext finds a stamp the device
// does not know and queues the teletext renewal; the program's own writes of
// the device list (the stamp itself, the backup settings at its end, the
// device's reported code) leave the stamp where it was. An installation that
// writes the list anew is one again.
#include "E2EPlanAktuellFixture.h"

#include <sys/stat.h>

namespace kavro::kavroplan::test {
namespace {

class E2EInstallationsStempelTest : public E2EPlanAktuellTest
{
protected:
    void installieren(PlanInstallation& i) override { i.geraete.front().videotext = true; }

    // The player carries teletext (its slot value is above 1).
    void konfigurieren(fakecoder::FakeConfig& cfg) override
    {
        devicelink::RPlayStatus p1;
        p1.PlanByte = 1;
        p1.Status = 4;
        p1.ClusterBits = 24;
        p1.SlotWoerter[1] = 0x1F;
        p1.SlotWoerter[4] = 0x1F | (2u << 16);
        cfg.playStatus = {devicelink::writePlayStatus(p1)};
    }

    fs::path geraeteliste() const { return m_installation.path() / "Data" / "KavroDeck.ini"; }

    // One start of the program with the plan opened and closed: whether the
    // opening queued the renewal of the teletext.
    bool neustartMitPlan()
    {
        starten();
        alphaOeffnen();
        if (::testing::Test::HasFatalFailure())
            return false;
        EXPECT_TRUE(common::Zustand().oKavro.VideotextBearbeiten);
        const bool erneuern = exchange::Plan().bVideotextSenden;
        schliessen(texts::kIdNo);
        beenden();
        return erneuern;
    }
};

TEST_F(E2EInstallationsStempelTest, UntouchedRestartsQueueTheTeletextRenewalOnlyOnce)
{
    std::vector<int> erneuert;
    std::vector<std::string> stempel;
    for (int start = 0; start < 5; ++start) {
        SCOPED_TRACE(start);
        erneuert.push_back(neustartMitPlan() ? 1 : 0);
        if (HasFatalFailure())
            return;
        stempel.push_back(platform::IniFile(geraeteliste()).readString("Installation", "Datum"));
    }
    EXPECT_EQ(erneuert, (std::vector<int>{1, 0, 0, 0, 0})) << logNeu();
    for (const std::string& s : stempel)
        EXPECT_EQ(s, stempel.front());

    // An installation writes the list anew: the next opening renews the
    // teletext, once.
    {
        const std::string inhalt = DateiText(geraeteliste());
        fs::remove(geraeteliste());
        std::ofstream(geraeteliste(), std::ios::binary) << inhalt;
        // A second later than the stamp in any case.
        fs::last_write_time(geraeteliste(), fs::file_time_type::clock::now() + std::chrono::seconds(2));
    }
    EXPECT_TRUE(neustartMitPlan());
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(neustartMitPlan());
}

}  // namespace
}  // namespace kavro::kavroplan::test
