// The ISDN link through the fake CAPI library to the fake device: dialling,
// login, file transfer, a refused call, a missing library, block limits and
// the status texts.
#include "devicelink/FileTransfer.h"
#include "devicelink/IsdnLink.h"
#include "FakeDevice.h"
#include "RecordingView.h"
#include "TempDir.h"
#include "support/fakecapi/FakeCapiControl.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavro::devicelink {
namespace {

using test::pattern;
using test::readFile;
using test::writeFile;

// Each test builds an IsdnDevice, which starts a fake device and points the fake CAPI library at
// its UDP port, and then creates a TIsdnLink. The link's constructor already dials and logs in, so
// a test reads LoggedIn, LinkCode and the recorded messages right after it. FAKECAPI_PATH goes
// both to the control object here and to the link's settings, so both work on the same library.
// Whatever a test wants from the library (a refusal, a late confirmation, a padded block) has to
// be set before the call it should affect.
class FakeCapi : public fakecapi::FakeCapiControl {
public:
    FakeCapi() : FakeCapiControl(FAKECAPI_PATH) {}
};

fakecoder::FakeConfig isdnDeviceConfig() {
    fakecoder::FakeConfig cfg;
    cfg.fetchChunk = kIsdnMaxData;  // a fetch answer fits one data block
    return cfg;
}

IsdnSettings fastIsdn() {
    IsdnSettings s;
    s.capiLibrary = FAKECAPI_PATH;
    s.tick = std::chrono::milliseconds(2);
    return s;
}

struct IsdnDevice {
    // The body reads the UDP port from dev, which works because members are built before the body
    // runs. A refuseWith of 0 lets the call through.
    IsdnDevice(unsigned refuseWith = 0, bool installed = true) : dev(isdnDeviceConfig()) {
        capi.configure(dev.fake.udpPort(), refuseWith, installed ? 1 : 0);
    }
    // The number goes to the link as typed, so that cleaning it up is part of what is tested.
    // Callers declare the view before the link, so it outlives the link that holds its address.
    std::unique_ptr<TIsdnLink> dial(test::RecordingView& view, const std::string& number = "030 123-45") {
        return std::make_unique<TIsdnLink>(&view, "0?x", 4711, number, dev.settings, fastIsdn());
    }
    test::FakeDevice dev;
    FakeCapi capi;
};

TEST(IsdnLink, DialsLogsInAndTransfersAFileBothWays) {
    IsdnDevice d;
    test::RecordingView view;
    auto link = d.dial(view);
    // back() on an empty vector is undefined, hence the check before the last message is printed.
    ASSERT_TRUE(link->LoggedIn) << (view.messages.empty() ? "" : view.messages.back());
    EXPECT_STREQ(d.capi.lastCalled(), "03012345");  // only the digits are dialled
    // The status line shows the number as it was passed in, blank and dash included.
    EXPECT_TRUE(view.saidAction("W\u00e4hle: 030 123-45  (using CAPI 2.0)"));
    EXPECT_EQ(link->capi()->CallState, 3);
    // dial() passes "0?x" as the own number; only the digit is left.
    EXPECT_EQ(link->capi()->OwnNumber, "0");

    test::TempDir dir;
    // 3,000 bytes are far more than the 126 one data block takes, so both directions must run over
    // many blocks.
    const auto data = pattern(3000, 3);
    writeFile(dir / "clip.bin", data);
    ASSERT_TRUE(SendFile(*link, dir / "clip.bin", "Clip.bin")) << view.messages.back();
    EXPECT_EQ(d.dev.fake.file("Clip.bin"), data);
    ASSERT_TRUE(GetFile(*link, "Clip.bin", dir / "back.bin")) << view.messages.back();
    EXPECT_EQ(readFile(dir / "back.bin"), data);

    link->Disconnect();
    // The state falls from 3 back to 1, and capi() can still be read after the call has ended.
    EXPECT_EQ(link->capi()->CallState, 1);
    EXPECT_FALSE(link->LoggedIn);
}

TEST(IsdnLink, RefusedCallsShowTheirReason) {
    // The first three reasons have a text of their own; 0x3495 has none and is shown as its hex
    // digits.
    const std::pair<unsigned, const char*> cases[] = {{0x34B9, "CAPI-Err: besetzt"},
                                                      {0x34BB, "CAPI-Err: antwortet nicht"},
                                                      {0x330A, "CAPI-Err: kein Amt"},
                                                      {0x3495, "CAPI-Err: 3495"}};
    for (const auto& [reason, text] : cases) {
        IsdnDevice d(reason);
        test::RecordingView view;
        auto link = d.dial(view);
        EXPECT_FALSE(link->LoggedIn);
        // The code is the same for all four reasons; only the text tells them apart.
        EXPECT_EQ(link->LinkCode, IsdnStatus::CapiError);
        EXPECT_EQ(link->ErrorText(), text);
        EXPECT_TRUE(view.saidMessage(std::string("Error: 1081 (") + text + ")")) << text;
    }
}

TEST(IsdnLink, MissingLibraryGivesNoCapi) {
    test::RecordingView view;
    IsdnSettings s = fastIsdn();
    s.capiLibrary = "/nonexistent/libcapi20.so.3";
    TIsdnLink link(&view, "0", 4711, "123", {}, s);
    EXPECT_FALSE(link.LoggedIn);
    // A library that cannot be loaded ends in Waiting, reported under 1080 just like an
    // uninstalled CAPI; the text makes the difference.
    EXPECT_EQ(link.LinkCode, IsdnStatus::Waiting);
    EXPECT_TRUE(view.saidMessage("Error: 1080 (no CAPI found)"));
}

TEST(IsdnLink, UninstalledCapiGivesNoInit) {
    IsdnDevice d(0, false);
    test::RecordingView view;
    auto link = d.dial(view);
    EXPECT_EQ(link->LinkCode, IsdnStatus::NoInit);
    EXPECT_TRUE(view.saidMessage("Error: 1080 (CAPI: no Init)"));
}

TEST(IsdnLink, EmptyNumberIsRefused) {
    test::RecordingView view;
    TIsdnLink link(&view, "0", 4711, "", {}, fastIsdn());
    EXPECT_TRUE(view.saidMessage("Error: 1087 (Keine Telefon-Nr. !)"));
}

TEST(IsdnLink, BlockLimitsAndSplitting) {
    IsdnDevice d;
    test::RecordingView view;
    auto link = d.dial(view);
    ASSERT_TRUE(link->LoggedIn);
    const std::vector<std::uint8_t> big(127, 5);
    // PutData is called directly because Send would split the block, and the limit would never be
    // hit.
    link->capi()->PutData('F', big.data(), 127);
    EXPECT_EQ(link->LinkCode, IsdnStatus::TooMuchData);
    EXPECT_EQ(link->ErrorText(), "To much Data");
    // Counted after login and after the refused block, so the difference holds only what the next
    // Send hands over.
    const int before = d.capi.dataRequests();
    link->Send('F', big.data(), 127);  // Send splits: 126 + 1
    // TooMuchData was still set when Send began, so 0 shows that an old code does not survive a
    // new Send.
    EXPECT_EQ(link->LinkCode, 0);
    EXPECT_EQ(d.capi.dataRequests(), before + 2);
}

TEST(IsdnLink, ReceivedDataIsCappedAtTheBlockSize) {
    IsdnDevice d;
    test::RecordingView view;
    auto link = d.dial(view);
    ASSERT_TRUE(link->LoggedIn);
    // The device answers "next" with nothing pending by an empty answer; the
    // library pads the block by `extra` bytes of 0xA5. The receive takes what
    // the block holds, never more than a block may carry.
    const struct {
        std::uint16_t extra;
        std::uint16_t expectedLen;
    } cases[] = {{0, 0}, {5, 5}, {kIsdnMaxData, kIsdnMaxData}, {kIsdnMaxData + 1, kIsdnMaxData}, {1000, kIsdnMaxData}};
    for (const auto& c : cases) {
        // The padding applies to the next block, so it is set before the request that brings the
        // answer.
        d.capi.overstateNext(c.extra);
        link->Send(127, std::string());
        ASSERT_TRUE(link->Receive()) << c.extra;
        EXPECT_EQ(link->AnswerCmd, 127) << c.extra;
        ASSERT_EQ(link->AnswerLen, c.expectedLen) << c.extra;
        for (std::uint16_t i = 0; i < link->AnswerLen; ++i) ASSERT_EQ(link->GetByte(), 0xA5) << c.extra << " at " << i;
        // With extra 1000, for example, 126 bytes of 0xA5 can be read and the next GetByte gives
        // 0.
        EXPECT_EQ(link->GetByte(), 0) << "nothing past the answer, extra " << c.extra;
    }
}

TEST(IsdnLink, BlockArrivingWhileASendAwaitsItsConfirmationGivesDataRdy) {
    IsdnDevice d;
    test::RecordingView view;
    auto link = d.dial(view);
    ASSERT_TRUE(link->LoggedIn);
    d.capi.confirmLate(1);
    link->Send(127, std::string());  // answered by the device before the block is confirmed
    EXPECT_EQ(link->LinkCode, 0);
    // The first answer has not been fetched with Receive, so this Send meets it and ends with
    // DataArrived instead of 0.
    link->Send(127, std::string());
    EXPECT_EQ(link->LinkCode, IsdnStatus::DataArrived);
    EXPECT_EQ(link->ErrorText(), "DataRdy");
    EXPECT_FALSE(link->capi()->DataOutstanding);
}

// The second argument shows up in the text for 64, where 0xABCD becomes "CAPI-Err: ABCD"; the
// table passes 0.
TEST(IsdnLink, StatusTexts) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0, "No Error"},       {65, "no CAPI found"}, {66, "No AppNr"}, {67, "CAPI: no Init"}, {128, "To much Data"},
        {129, "Not connected"}, {130, "DataRdy"},     {135, "TimeOut"}, {255, "User break"}};
    for (const auto& [status, text] : cases) EXPECT_EQ(isdnStatusText(status, 0), text) << status;
    EXPECT_EQ(isdnStatusText(64, 0xABCD), "CAPI-Err: ABCD");
}

}  // namespace
}  // namespace kavro::devicelink
