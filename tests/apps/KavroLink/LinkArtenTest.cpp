// "/L:" with the transports beside UDP: the interpreter logs in through the
// null modem and the modem (fake device behind a pseudo-terminal pair), the
// IPX layer (fake device's IPX front) and the ISDN link (fake CAPI library),
// and sends a file through each.
#include "apps/KavroLink/LinkLauf.h"

#include "apps/KavroLink/LinkTestHilfen.h"
#include "devicelink/Schnittstellen.h"
#include "support/fakecapi/FakeCapiControl.h"
#include "support/fakecoder/FakeCoder.h"
#include "support/fakecoder/FakeIpxFront.h"
#include "tests/devicelink/FakeDevice.h"
#include "tests/devicelink/SerialLine.h"

#include <gtest/gtest.h>


namespace kavro::kavrolink {
namespace {

using test::lies;
using test::schreibe;
using test::TempDir;

// A run without "/AA" logs in with customer number 0.
fakecoder::FakeConfig geraet() {
    fakecoder::FakeConfig cfg;
    cfg.customerNr = 0;
    return cfg;
}

// Shared fixture for the tests of every link type. A test fills in the part of transporte_ its
// link needs and then calls setTransporte before ausfuehren, because the constructor handed the
// settings over before those edits were made.
class LinkArtenTest : public ::testing::Test {
protected:
    LinkArtenTest() { lauf_.setTransporte(transporte_); }

    // Opens the link with `linkZeile` and sends a small file; the device must
    // hold it afterwards and the run must have succeeded.
    void loginUndSenden(const std::string& linkZeile, fakecoder::FakeCoder& fake) {
        const std::string inhalt = "sent through " + linkZeile;
        schreibe(tmp_.path() / "daten.txt", inhalt);
        // Handed over again because the callers changed transporte_ after the fixture's
        // constructor ran; without this the run would be set up from the defaults.
        lauf_.setTransporte(transporte_);
        // A true result only says that the list was worked through: runs that fail to connect
        // return true as well, so the exit code has to be checked separately. "/p1" is needed
        // because the check for ": Connected" reads the protocol file. A failed ASSERT leaves only
        // this helper, and the calling test goes on with its own checks.
        ASSERT_TRUE(lauf_.ausfuehren({"/p1", linkZeile, "/A:" + (tmp_ / "daten.txt") + ",DATEN.TXT"}));
        EXPECT_EQ(lauf_.exitCode(), 0) << lauf_.meldung();
        EXPECT_NE(lies(tmp_.path() / "LkProt.txt").find(": Connected\r\n"), std::string::npos);
        const auto angekommen = fake.file("DATEN.TXT");
        ASSERT_TRUE(angekommen.has_value()) << lauf_.meldung();
        EXPECT_EQ(std::string(angekommen->begin(), angekommen->end()), inhalt);
    }

    // Must stay declared before lauf_, whose initialiser already uses tmp_.path(). Destruction
    // runs in reverse, so the interpreter is gone before the folder object is.
    TempDir tmp_;
    TransportEinstellungen transporte_;
    LinkLauf lauf_{devicelink::test::fastSettings(), tmp_.path() / "LkProt.txt"};
};

// One row per link letter: the test name suffix, the behaviour of the fake line, the link line to
// run and the text iface() must show afterwards.
struct SeriellerFall {
    const char* name;
    fakecoder::SerialMode mode;
    const char* zeile;
    const char* iface;
    // The modem row holds 0 here, a value that is not compared, since the modem branch of the test
    // looks at the dialling instead.
    std::size_t helloLaenge;  // null modem: 2 bytes after "N", 1 after "T"
};

class SeriellerLink : public LinkArtenTest, public ::testing::WithParamInterface<SeriellerFall> {};

TEST_P(SeriellerLink, LoggtEinUndSendetEineDatei) {
    const SeriellerFall& f = GetParam();
    devicelink::test::SerialDevice dev(f.mode, geraet());
    transporte_.serial = dev.serial;
    loginUndSenden(f.zeile, dev.fake);
    EXPECT_EQ(lauf_.iface(), f.iface);
    // The two modes leave different traces on the line: a modem is dialled and gets AT commands, a
    // null modem gets hello bytes whose number depends on the letter.
    if (f.mode == fakecoder::SerialMode::Modem) {
        // Has to be an ASSERT, because front() on an empty list of dials would be undefined.
        ASSERT_EQ(dev.line.dials().size(), 1u);
        EXPECT_NE(dev.line.dials().front().find("030 1234-5"), std::string::npos) << dev.line.dials().front();
        // The interpreter prepares the modem with profile 10.
        const auto at = dev.line.atCommands();
        EXPECT_NE(std::find(at.begin(), at.end(), "M1L1PX3S0=0"), at.end());
    } else {
        EXPECT_EQ(dev.line.helloData().size(), f.helloLaenge);
    }
}

// The lower-case "/l:t2" also covers that neither the command nor the link letter depends on case,
// and its digit 2 must come back as COM2. The names become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Buchstaben, SeriellerLink,
    ::testing::Values(SeriellerFall{"N", fakecoder::SerialMode::NullModem, "/L:N1", "NullMod  COM1", 2},
                      SeriellerFall{"T", fakecoder::SerialMode::NullModem, "/l:t2", "NullMod  COM2", 1},
                      SeriellerFall{"M", fakecoder::SerialMode::Modem, "/L:M1,030 1234-5", "Moddem  COM1", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkArtenTest, ModemMitBuchstabenInDerNummerWaehltNicht) {
    devicelink::test::SerialDevice dev(fakecoder::SerialMode::Modem, geraet());
    transporte_.serial = dev.serial;
    lauf_.setTransporte(transporte_);
    // "/LD" needs a link, so its "Coder not Connected!" is the last message and replaces the one
    // about the number. That complaint is therefore looked up in the protocol, which "/p1"
    // switches on.
    ASSERT_TRUE(lauf_.ausfuehren({"/p1", "/L:M1,0301;ATH", "/LD"}));
    EXPECT_TRUE(dev.line.dials().empty());
    EXPECT_EQ(lauf_.meldung(), "Coder not Connected!");
    EXPECT_NE(lies(tmp_.path() / "LkProt.txt").find("Falsche Telefon-Nr.!"), std::string::npos);
    EXPECT_EQ(lauf_.exitCode(), 1);
}

TEST_F(LinkArtenTest, NullModemAufDemGeraetDerEinstellungFuerCom3) {
    devicelink::test::SerialDevice dev(fakecoder::SerialMode::NullModem, geraet());
    // The pseudo-terminal stands where a USB adapter would: named for COM 3.
    schreibe(tmp_.path() / "KavroW.INI", "[Schnittstellen]\r\nCOM3=" + dev.line.slavePath() + "\r\n");
    auto eingestellt = devicelink::SchnittstellenLesen(tmp_.path() / "KavroW.INI");
    // COM3 resolves to the path from the INI file, while COM1, which has no entry there, keeps its
    // standard device path.
    ASSERT_EQ(devicelink::serialDevicePath(eingestellt.serial, 3), dev.line.slavePath());
    ASSERT_EQ(devicelink::serialDevicePath(eingestellt.serial, 1), "/dev/ttyS0");
    auto serial = dev.serial;  // the short waits of the test line
    // A pattern that leads to no existing device: the login can only succeed if the entry for COM3
    // in ports takes precedence over it.
    serial.devicePath = "/dev/kavro-no-such-port%d";
    serial.ports = eingestellt.serial.ports;
    transporte_.serial = serial;

    const std::string inhalt(3000, 'n');  // more than one frame each way
    schreibe(tmp_.path() / "hin.bin", inhalt);
    lauf_.setTransporte(transporte_);
    // The order matters: "/A:" stores the file as RUND.BIN, and "/R:" fetches that same file back
    // under a new name, so one comparison at the end covers both directions.
    ASSERT_TRUE(lauf_.ausfuehren({"/p1", "/L:N3", "/A:" + (tmp_ / "hin.bin") + ",RUND.BIN",
                                  "/R:RUND.BIN," + (tmp_ / "zurueck.bin")}));
    EXPECT_EQ(lauf_.exitCode(), 0) << lauf_.meldung();
    EXPECT_EQ(lauf_.iface(), "NullMod  COM3");
    EXPECT_EQ(lies(tmp_.path() / "zurueck.bin"), inhalt);
}

TEST_F(LinkArtenTest, ModemWaehltKeineNummerNurAusBlanks) {
    devicelink::test::SerialDevice dev(fakecoder::SerialMode::Modem, geraet());
    transporte_.serial = dev.serial;
    lauf_.setTransporte(transporte_);
    // Blanks alone do not count as a number. The line is refused with error 1087 before the port
    // is opened, unlike a number with letters, which is reported as "Falsche Telefon-Nr.!".
    ASSERT_TRUE(lauf_.ausfuehren({"/p1", "/L:M1,   ", "/LD"}));
    EXPECT_TRUE(dev.line.dials().empty());
    EXPECT_TRUE(dev.line.atCommands().empty());  // the port was never touched
    EXPECT_NE(lies(tmp_.path() / "LkProt.txt").find("Error: 1087 ("), std::string::npos);
    EXPECT_EQ(lauf_.exitCode(), 1);
}

std::uint16_t pcOffset() { return fakecoder::ipxTestPortOffset(); }
// The fake device listens a fixed distance away from the PC side, so both can run on one host
// without sharing ports. The cast is needed because the sum is computed as int.
std::uint16_t geraetOffset() { return static_cast<std::uint16_t>(pcOffset() + fakecoder::kIpxTestDeviceDistance); }

TEST_F(LinkArtenTest, IpxLoggtEinUndSendetEineDatei) {
    devicelink::test::FakeDevice dev(geraet());
    fakecoder::FakeIpxFront front(dev.fake, 3, geraetOffset());
    std::string fehler;
    ASSERT_TRUE(front.start(&fehler)) << fehler;
    transporte_.ipx.portOffset = pcOffset();
    transporte_.ipx.broadcastAddress = "127.0.0.1";
    // Broadcasts go to the loopback address with the device's offset, not the PC's, since that is
    // where the front was started.
    transporte_.ipx.broadcastPortOffset = geraetOffset();
    transporte_.ipx.packetWait = std::chrono::milliseconds(5);
    transporte_.ipx.drainPause = std::chrono::milliseconds(1);
    loginUndSenden("/L:I3", dev.fake);
    EXPECT_EQ(lauf_.iface(), "UDP IPX- 3");
    EXPECT_GE(front.count('F'), 1u);  // the data went through the IPX front
}

class IsdnTest : public LinkArtenTest {
protected:
    // The base constructor has already passed transporte_ on when this body runs, so each ISDN
    // test still has to call setTransporte, directly or through loginUndSenden.
    IsdnTest() {
        transporte_.isdn.capiLibrary = FAKECAPI_PATH;
        transporte_.isdn.tick = std::chrono::milliseconds(2);
    }
    devicelink::test::FakeDevice dev_{geraet()};
    fakecapi::FakeCapiControl capi_{FAKECAPI_PATH};
};

TEST_F(IsdnTest, WaehltLoggtEinUndSendetEineDatei) {
    capi_.configure(dev_.fake.udpPort(), 0, 1);
    loginUndSenden("/L:D030 123-45", dev_.fake);
    EXPECT_EQ(lauf_.iface(), "ISDN: 030 123-45");
    // The number is dialled without its blank and hyphen, "030 123-45" becoming "03012345", while
    // iface() shows it as typed.
    EXPECT_STREQ(capi_.lastCalled(), "03012345");
    EXPECT_GE(capi_.dataRequests(), 1);
}

TEST_F(IsdnTest, BesetztLaesstDenLinkUnverbunden) {
    // The second argument is 0 in the tests that connect; this value makes the call fail with the
    // "besetzt" entry in the protocol.
    capi_.configure(dev_.fake.udpPort(), 0x34B9, 1);
    lauf_.setTransporte(transporte_);
    ASSERT_TRUE(lauf_.ausfuehren({"/p1", "/L:D0301", "/LD"}));
    EXPECT_NE(lies(tmp_.path() / "LkProt.txt").find("CAPI-Err: besetzt"), std::string::npos);
    EXPECT_EQ(lauf_.meldung(), "Coder not Connected!");
    EXPECT_EQ(lauf_.exitCode(), 1);
}

TEST_F(IsdnTest, FalscheNummernWerdenNichtGewaehlt) {
    capi_.configure(dev_.fake.udpPort(), 0, 1);
    {
        // A number that is dialled, so a later dial would show.
        LinkLauf gut(devicelink::test::fastSettings(), tmp_.path() / "gut.txt");
        // This run has its own interpreter and no "/p1", so LkProt.txt holds entries of the
        // refused lines only and the count at the end stays exact.
        gut.setTransporte(transporte_);
        gut.ausfuehren({"/L:D0301"});
        ASSERT_EQ(gut.exitCode(), 0) << gut.meldung();
        ASSERT_STREQ(capi_.lastCalled(), "0301");
    }
    // Baseline after the successful call: the number last called and this counter must both stay
    // unchanged through the refused lines.
    const int daten = capi_.dataRequests();
    for (const char* zeile : {"/L:DABC", "/L:D030;1234", "/L:D0301W234", "/L:D   "}) {
        // A new interpreter for each line, all with the same protocol file. The four entries
        // counted below also show that a later run appends to the file.
        LinkLauf lauf(devicelink::test::fastSettings(), tmp_.path() / "LkProt.txt");
        lauf.setTransporte(transporte_);
        ASSERT_TRUE(lauf.ausfuehren({"/p1", zeile, "/LD"}));
        EXPECT_EQ(lauf.exitCode(), 1) << zeile;
        EXPECT_STREQ(capi_.lastCalled(), "0301") << zeile;
        EXPECT_EQ(capi_.dataRequests(), daten) << zeile;
    }
    const std::string protokoll = lies(tmp_.path() / "LkProt.txt");
    std::size_t abgelehnt = 0;
    // Searching on from p + 1 steps past the hit just counted, so each entry counts once.
    for (auto p = protokoll.find("Error: 1087 ("); p != std::string::npos; p = protokoll.find("Error: 1087 (", p + 1)) {
        ++abgelehnt;
    }
    EXPECT_EQ(abgelehnt, 4u) << protokoll;
}

TEST_F(LinkArtenTest, OhneCapiBibliothekKeinIsdn) {
    transporte_.isdn.capiLibrary = (tmp_ / "libcapi20-missing.so.3");
    lauf_.setTransporte(transporte_);
    // No device command follows, so the message of the failed link line is still the last one and
    // can be compared directly.
    ASSERT_TRUE(lauf_.ausfuehren({"/L:D0301"}));
    EXPECT_EQ(lauf_.meldung(), "Error: 1080 (no CAPI found)");
    EXPECT_EQ(lauf_.exitCode(), 1);
}

}  // namespace
}  // namespace kavro::kavrolink
