// The modem link against the fake Hayes modem and device over a
// pseudo-terminal pair: preparation, dial, login, file send, page fetch,
// block repeats, carrier loss and refused dial strings.
#include "devicelink/DialString.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/ModemLink.h"
#include "RecordingView.h"
#include "SerialLine.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kavro::devicelink {
namespace {

using fakecoder::SerialMode;

std::unique_ptr<TModemLink> dialUp(test::SerialDevice& dev, LinkView* view = nullptr, const std::string& phone = "0301234",
                                   int profile = 10) {
    return std::make_unique<TModemLink>(1, view, 4711, phone, profile, LinkSettings{}, dev.serial);
}

TEST(ModemLink, PreparesDialsAndLogsIn) {
    test::SerialDevice dev(SerialMode::Modem);
    test::RecordingView view;
    auto link = dialUp(dev, &view);
    ASSERT_TRUE(link->LoggedIn) << link->ErrorText();
    EXPECT_EQ(link->Kind, LinkKind::Modem);
    EXPECT_EQ(link->FirmwareNr, 832);
    EXPECT_EQ(link->port().baud(), 38400u);
    const auto cmds = dev.line.atCommands();
    const std::vector<std::string> start(cmds.begin(), cmds.begin() + std::min<std::size_t>(cmds.size(), 6));
    EXPECT_EQ(start, (std::vector<std::string>{"E1", "Z", "E0", "X3", "", "M1L1PX3S0=0"}));
    EXPECT_EQ(dev.line.dials(), (std::vector<std::string>{"0301234"}));
    EXPECT_TRUE(view.saidAction("<5863>0301234"));

    const std::size_t before = dev.line.atCommands().size();
    link->Disconnect();
    EXPECT_FALSE(link->LoggedIn);
    EXPECT_FALSE(dev.line.carrier());
    // The link does not wait for the modem's "OK" to the last command.
    ASSERT_TRUE(test::waitUntil([&] { return dev.line.atCommands().size() > before; }));
    EXPECT_EQ(dev.line.atCommands().back(), "S0=0");
}

TEST(ModemLink, OwnProfileTakesItsRateAndParts) {
    test::SerialDevice dev(SerialMode::Modem);
    TModemLink link(1, nullptr, 4711, "0301234", 0, {}, dev.serial, "ATZ &K3", 56000);
    ASSERT_TRUE(link.LoggedIn) << link.ErrorText();
    EXPECT_EQ(link.port().baud(), 56000u);  // a rate without a termios constant
    const auto cmds = dev.line.atCommands();
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), "&K3"), cmds.end());
}

TEST(ModemLink, FileSendAndPageFetch) {
    test::SerialDevice dev(SerialMode::Modem);
    test::RecordingView view;
    auto link = dialUp(dev, &view);
    ASSERT_TRUE(link->LoggedIn) << link->ErrorText();

    test::TempDir dir;
    const auto data = test::pattern(5000, 9);
    test::writeFile(dir / "m.bin", data);
    ASSERT_TRUE(SendFile(*link, dir / "m.bin", "M.bin")) << view.messages.back();
    EXPECT_EQ(dev.fake.file("M.bin"), data);

    std::vector<std::uint8_t> page(960, 'Z');
    page[0] = 0x02;
    page[1] = 0x01;
    page[2] = 0x00;
    dev.fake.putPage(page);
    ASSERT_TRUE(link->GetPage(true, 0x102)) << view.messages.back();
    EXPECT_TRUE(std::equal(page.begin(), page.end(), link->Answer.begin()));
}

TEST(ModemLink, BadHeaderChecksAreAnsweredWithRepeat) {
    test::SerialDevice dev(SerialMode::Modem);
    auto link = dialUp(dev);
    ASSERT_TRUE(link->LoggedIn);
    fakecoder::SerialFaults f;
    f.badReplyHeaders = 2;  // our side answers the device's bad headers with the repeat byte
    f.rejectedHeaders = 2;  // the device asks for our header again twice
    dev.line.arm(f);
    const int before = dev.line.repeatsAsked();
    const std::uint8_t one[1] = {1};
    link->Send(0xFF, one, 1);
    EXPECT_EQ(link->LinkCode, 0);
    ASSERT_TRUE(link->Receive()) << link->ErrorText();
    EXPECT_EQ(link->AnswerCmd, 0xFF);
    EXPECT_EQ(dev.line.repeatsAsked() - before, 2);
    EXPECT_EQ(dev.line.requests(0xFF), 1);
}

TEST(ModemLink, HeaderRejectedFourTimesGivesUp) {
    test::SerialDevice dev(SerialMode::Modem);
    auto link = dialUp(dev);
    ASSERT_TRUE(link->LoggedIn);
    fakecoder::SerialFaults f;
    f.rejectedHeaders = 4;
    dev.line.arm(f);
    const std::uint8_t one[1] = {1};
    link->Send(0xFF, one, 1);
    EXPECT_EQ(link->LinkCode, ModemCodes::TimeOutData);
    EXPECT_EQ(dev.line.requests(0xFF), 0);
}

TEST(ModemLink, CarrierLossWhileWaitingGivesTimeOut) {
    test::SerialDevice dev(SerialMode::Modem);
    auto link = dialUp(dev);
    ASSERT_TRUE(link->LoggedIn);
    fakecoder::SerialFaults f;
    f.dropCarrierOn = 0xFF;
    dev.line.arm(f);
    const std::uint8_t one[1] = {1};
    link->Send(0xFF, one, 1);
    EXPECT_FALSE(link->Receive());
    EXPECT_EQ(link->LinkCode, ModemCodes::TimeOut);
    EXPECT_EQ(link->ErrorText(), "TimeOut");
}

TEST(ModemLink, BlockLimits) {
    test::SerialDevice dev(SerialMode::Modem);
    auto link = dialUp(dev);
    ASSERT_TRUE(link->LoggedIn);
    std::vector<std::uint8_t> big(2051, 1);
    link->Send('F', big.data(), big.size());
    EXPECT_EQ(link->ErrorText(), "To much Data");
    // An empty block is taken right after its header.
    link->Send(127, nullptr, 0);
    EXPECT_EQ(link->LinkCode, 0);
}

// The block reader's answers byte by byte: when to ask for the data, when a
// block must come again, when it is whole.
TEST(ModemFrame, ReaderAsksForDataRepeatsBadBlocksAndTakesGoodOnes) {
    using namespace ModemBytes;
    using Step = ModemFrameReader::Step;
    const auto header = [](std::uint8_t cmd, std::size_t len, std::uint8_t check) {
        return std::vector<std::uint8_t>{Ack, HeaderStart, cmd, static_cast<std::uint8_t>(len & 0xFF),
                                         static_cast<std::uint8_t>(len >> 8), HeaderEnd, check};
    };
    const auto steps = [](ModemFrameReader& r, const std::vector<std::uint8_t>& bytes) {
        std::vector<Step> out;
        for (const std::uint8_t b : bytes) out.push_back(r.feed(b));
        return out;
    };
    ModemFrameReader r;
    // A good header with two data bytes: the data are asked for, then taken.
    auto s = steps(r, header('q', 2, modemHeaderCheck('q', 2)));
    EXPECT_EQ(s.back(), Step::WantData);
    const std::uint8_t sum = static_cast<std::uint8_t>(DataEnd + 7 + 9);
    s = steps(r, {DataStart, 7, 9, DataEnd, sum});
    EXPECT_EQ(s, (std::vector<Step>{Step::More, Step::More, Step::More, Step::More, Step::Frame}));
    EXPECT_EQ(r.command(), 'q');
    ASSERT_EQ(r.length(), 2);
    EXPECT_EQ(r.buffer()[1], 7);
    EXPECT_EQ(r.buffer()[2], 9);

    // Refused: a wrong header check, a length the buffer cannot hold (check
    // right), a wrong data check.
    EXPECT_EQ(steps(r, header('q', 2, 0)).back(), Step::Repeat);
    EXPECT_EQ(steps(r, header('F', kModemRxBuffer, modemHeaderCheck('F', kModemRxBuffer))).back(), Step::Repeat);
    steps(r, header('q', 2, modemHeaderCheck('q', 2)));
    EXPECT_EQ(steps(r, {DataStart, 7, 9, DataEnd, static_cast<std::uint8_t>(sum + 1)}).back(), Step::Repeat);

    // An empty block is whole with its header; a device that missed the
    // request for data sends the header again and is heard.
    EXPECT_EQ(steps(r, header(127, 0, modemHeaderCheck(127, 0))).back(), Step::Frame);
    EXPECT_EQ(r.length(), 0);
    steps(r, header('q', 1, modemHeaderCheck('q', 1)));
    EXPECT_EQ(steps(r, header('q', 1, modemHeaderCheck('q', 1))).back(), Step::WantData);
    EXPECT_EQ(steps(r, {DataStart, 5, DataEnd, static_cast<std::uint8_t>(DataEnd + 5)}).back(), Step::Frame);
}

TEST(ModemLink, BusyLineEndsTheDial) {
    test::SerialDevice dev(SerialMode::Modem);
    dev.line.setDialAnswer("BUSY");
    test::RecordingView view;
    auto link = dialUp(dev, &view);
    EXPECT_FALSE(link->LoggedIn);
    EXPECT_TRUE(view.saidMessage("Error: 1081 (Dial:"));
    EXPECT_TRUE(view.saidMessage("BUSY)"));
}

struct PhoneCase {
    const char* name;
    const char* phone;
    bool accepted;
};

class DialStrings : public ::testing::TestWithParam<PhoneCase> {};

TEST_P(DialStrings, OnlyDialCharactersReachTheModem) {
    const PhoneCase& c = GetParam();
    EXPECT_EQ(isDialString(c.phone), c.accepted);
    if (c.accepted) return;
    test::SerialDevice dev(SerialMode::Modem);
    test::RecordingView view;
    auto link = dialUp(dev, &view, c.phone);
    EXPECT_FALSE(link->LoggedIn);
    EXPECT_TRUE(dev.line.atCommands().empty());  // the port was never touched
    EXPECT_TRUE(view.saidMessage("Error: 1087 ("));
}

INSTANTIATE_TEST_SUITE_P(Numbers, DialStrings,
                         ::testing::Values(PhoneCase{"plain", "0301234", true}, PhoneCase{"formatted", "+49 (30) 12-34,5*#", true},
                                           PhoneCase{"empty", "", false}, PhoneCase{"carriageReturn", "123\rATH", false},
                                           PhoneCase{"lineFeed", "123\n", false}, PhoneCase{"letters", "123;ATZ", false},
                                           PhoneCase{"modifier", "W123", false},
                                           PhoneCase{"blanksOnly", "   ", false},
                                           PhoneCase{"noDigit", "(+) -", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavro::devicelink
