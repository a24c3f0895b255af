// "/AA": the interpreter opens a UDP link by customer number and address (or
// the device search) and reconciles the audio archive of the current folder
// with the fake audio player.
#include "apps/KavroLink/LinkLauf.h"

#include "apps/KavroLink/LinkTestHilfen.h"
#include "support/fakecoder/FakeCoder.h"
#include "tests/devicelink/AudioArchivFixture.h"
#include "tests/devicelink/FakeDevice.h"

#include <gtest/gtest.h>

namespace kavro::kavrolink {
namespace {

namespace fs = std::filesystem;
using devicelink::PromptAnswer;
using devicelink::test::schreibeAudioArchiv;
using test::lies;
using test::OrdnerWechsel;
using test::TempDir;

// The customer number is a parameter because the device must carry the number the run will use;
// each fixture below picks the one its command line leads to.
fakecoder::FakeConfig audioPlayer(std::uint16_t kdNr) {
    fakecoder::FakeConfig cfg;
    cfg.deviceType = 0x08;  // coder type 5
    cfg.customerNr = kdNr;
    return cfg;
}

// Pairs one fake device with one interpreter run. A derived fixture changes only the device's
// customer number, through the constructor.
class AudioBefehlTest : public ::testing::Test {
protected:
    explicit AudioBefehlTest(std::uint16_t kdNr = 4711) : dev_(audioPlayer(kdNr)) {
        // A copy, so the port set next reaches the run without altering the device's own settings.
        auto settings = dev_.settings;
        settings.portMode0 = dev_.fake.udpPort();  // where a searched device is reached
        lauf_ = std::make_unique<LinkLauf>(settings, tmp_.path() / "LkProt.txt");
        // Every prompt is recorded and answered with Yes, so a deletion offered by the run is
        // carried out, and error boxes end up in fragen_ as well.
        lauf_->setHooks({{}, {}, [this](const std::string& text, devicelink::PromptButtons, bool) {
                             fragen_.push_back(text);
                             return PromptAnswer::Yes;
                         }});
    }
    // The content "old" differs from every archive text, so a replaced clip can be told from an
    // untouched one.
    void legeClipAn(std::uint32_t nummer, std::uint32_t version) {
        fakecoder::FakeFormat f;
        f.type = 4;
        f.number = nummer;
        f.version = version;
        f.data = {'o', 'l', 'd'};
        dev_.fake.putFormat(f);
    }
    std::string adresse() const { return "127.0.0.1:" + std::to_string(dev_.fake.udpPort()); }

    // tmp_ and dev_ stand before lauf_ because members are destroyed in reverse order: the run
    // ends while its folder and device still exist.
    TempDir tmp_;
    devicelink::test::FakeDevice dev_;
    std::unique_ptr<LinkLauf> lauf_;
    std::vector<std::string> fragen_;
};

// Clip 1 is version 2 on the device and 3 in the archive, so it is sent. Clip 9 has version 1 on
// both sides but is marked deleted in the archive, so the run asks, gets Yes and removes it.
TEST_F(AudioBefehlTest, NeuererClipGehtGeloeschterWirdZumLoeschenAngeboten) {
    legeClipAn(1, 2);
    legeClipAn(9, 1);
    schreibeAudioArchiv(tmp_.path(), {{1, 3, false, "Eins", "version three"}, {9, 1, true, "Neun", "nine"}});
    {
        // The archive is looked up in the current folder, so the change has to be in force during
        // the run; the block limits it to that.
        OrdnerWechsel hier(tmp_.path());
        // True does not mean the commands succeeded: the failing runs below return it too. Success
        // shows in exitCode().
        ASSERT_TRUE(lauf_->ausfuehren({"/p1", "/AA:4711," + adresse()}));
    }
    EXPECT_EQ(lauf_->exitCode(), 0) << lauf_->meldung();
    EXPECT_EQ(lauf_->meldung(), "OK");
    EXPECT_EQ(lauf_->iface(), "UDP IP: " + adresse());
    EXPECT_EQ(lauf_->kundenNr(), 4711u);
    const auto eins = dev_.fake.format(4, 1);
    ASSERT_TRUE(eins);
    EXPECT_EQ(eins->version, 3u);
    EXPECT_EQ(std::string(eins->data.begin(), eins->data.end()), "version three");
    EXPECT_EQ(fragen_, std::vector<std::string>{"AudioFile Nr: 9 löschen?"});
    EXPECT_FALSE(dev_.fake.format(4, 9));
    // The search text stops at the comma because the port after it comes from the fake device.
    EXPECT_NE(lies(tmp_.path() / "LkProt.txt").find(": /AA:4711,"), std::string::npos);
}

// With no address given, exactly one search query goes out, and the interface text then shows the
// address without a port.
TEST_F(AudioBefehlTest, OhneAdresseSuchtErDasGeraet) {
    schreibeAudioArchiv(tmp_.path(), {{5, 1, false, "Fuenf", "five"}});
    {
        OrdnerWechsel hier(tmp_.path());
        ASSERT_TRUE(lauf_->ausfuehren({"/AA:4711"}));
    }
    EXPECT_EQ(lauf_->exitCode(), 0) << lauf_->meldung();
    EXPECT_EQ(dev_.fake.searchQueries(), 1u);
    EXPECT_EQ(lauf_->iface(), "UDP IP: 127.0.0.1");
    EXPECT_TRUE(dev_.fake.format(4, 5));
}

TEST_F(AudioBefehlTest, NichtGefundenOeffnetKeinenLink) {
    schreibeAudioArchiv(tmp_.path(), {{5, 1, false, "Fuenf", "five"}});
    {
        OrdnerWechsel hier(tmp_.path());
        // The failed search does not stop the line: "/LD" still runs, so the action and message
        // checked below are its own, not those of "/AA".
        ASSERT_TRUE(lauf_->ausfuehren({"/AA:4712", "/LD"}));  // no device has this number
    }
    EXPECT_EQ(lauf_->iface(), "Suche IP-ADR: ");  // no UDP link was tried
    EXPECT_EQ(lauf_->aktion(), "CMD (/LD)");
    EXPECT_EQ(lauf_->meldung(), "Coder not Connected!");
    EXPECT_EQ(dev_.fake.requests('+'), 0u);
    EXPECT_EQ(lauf_->exitCode(), 1);
}

TEST_F(AudioBefehlTest, OhneArchivMeldetErDenFehler) {
    {
        OrdnerWechsel hier(tmp_.path());
        ASSERT_TRUE(lauf_->ausfuehren({"/AA:4711," + adresse()}));
    }
    EXPECT_EQ(lauf_->meldung(), "Transmit: No Audio Archive found !");
    // The error is shown as a prompt too, and it is the only one: no clip question follows.
    EXPECT_EQ(fragen_, std::vector<std::string>{"Transmit: No Audio Archive found !"});
    EXPECT_EQ(lauf_->exitCode(), 1);
}

class KleineKundenNr : public AudioBefehlTest {
protected:
    KleineKundenNr() : AudioBefehlTest(54321) {}  // the default number of the reconciliation
};

// 42 lies below 100, so the run uses 54321 instead, the number this fixture's device carries.
TEST_F(KleineKundenNr, NummerUnter100NimmtDieVoreinstellung) {
    // An archive without entries is still an archive: the run ends with 0, unlike the missing one
    // above.
    schreibeAudioArchiv(tmp_.path(), {});
    {
        OrdnerWechsel hier(tmp_.path());
        ASSERT_TRUE(lauf_->ausfuehren({"/AA:42," + adresse()}));
    }
    EXPECT_EQ(lauf_->kundenNr(), 54321u);
    EXPECT_EQ(lauf_->exitCode(), 0) << lauf_->meldung();
}

class OffenerLink : public AudioBefehlTest {
protected:
    OffenerLink() : AudioBefehlTest(0) {}  // a run without "/AA" logs in with customer number 0
};

TEST_F(OffenerLink, EinOffenerLinkWirdGenommen) {
    schreibeAudioArchiv(tmp_.path(), {{6, 1, false, "Sechs", "six"}});
    {
        OrdnerWechsel hier(tmp_.path());
        ASSERT_TRUE(lauf_->ausfuehren({"/L:U" + adresse(), "/AA:4711,10.9.9.9"}));
    }
    EXPECT_EQ(lauf_->exitCode(), 0) << lauf_->meldung();
    EXPECT_EQ(lauf_->kundenNr(), 0u);  // nothing of the line was read
    EXPECT_EQ(dev_.fake.searchQueries(), 0u);
    EXPECT_TRUE(dev_.fake.format(4, 6));
}

}  // namespace
}  // namespace kavro::kavrolink
