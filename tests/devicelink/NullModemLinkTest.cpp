// The null-modem link against the fake device over a pseudo-terminal pair:
// frames, the rate switch, login, file send, page fetch, repeats and refusals.
#include "devicelink/FileTransfer.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/NullModemLink.h"
#include "RecordingView.h"
#include "SerialLine.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace kavro::devicelink {
namespace {

using fakecoder::SerialMode;

TEST(NullModemFrame, HeaderAndDataChecks) {
    const std::uint8_t data[3] = {0xFF, 0xFF, 0x03};
    const auto f = buildNullModemFrame(0x1234, 7, 'O', data, 3);
    ASSERT_EQ(f.size(), 4u + 11u + 3u + 1u);
    EXPECT_EQ(f[4], 0xE4);
    EXPECT_EQ(f[5], 0x34);
    EXPECT_EQ(f[6], 0x12);
    EXPECT_EQ(f[7], 7);
    EXPECT_EQ(f[11], 'O');
    EXPECT_EQ(f[12], 3);
    // 0xE4+0x34+0x12+7+'O'+3 = 0x183: 0x83 + 0x01
    EXPECT_EQ(f[14], 0x84);
    // 0xFF+0xFF+3 = 0x201: 0x02 ^ 0x01
    EXPECT_EQ(f.back(), 0x03);
}

// Feeds the bytes up to the first that ends a frame; what it gave.
NullModemFrameReader::Step feedAll(NullModemFrameReader& r, const std::vector<std::uint8_t>& bytes) {
    for (const std::uint8_t b : bytes) {
        if (const auto step = r.feed(b); step != NullModemFrameReader::Step::More) return step;
    }
    return NullModemFrameReader::Step::More;
}

std::vector<std::uint8_t> onLine(std::vector<std::uint8_t> frame) {
    frame.insert(frame.begin(), {0x33, 0x00});  // noise, then the break
    return frame;
}

TEST(NullModemFrame, ReaderTakesWholeFramesAndRefusesBadOnes) {
    const std::uint8_t data[5] = {'S', 'T', 'A', 'T', 0};
    const auto good = onLine(buildNullModemFrame(0x4E4D, 7, 'C', data, 5));
    auto badHeader = good;
    badHeader[2 + 4 + 10] ^= 1;
    auto badData = good;
    badData.back() ^= 1;
    // A header that claims one byte more than the buffer holds, its check right.
    auto tooLong = onLine(buildNullModemFrame(0x4E4D, 7, 'C', nullptr, 0));
    tooLong[2 + 4 + 8] = (kNullModemMaxData + 1) & 0xFF;
    tooLong[2 + 4 + 9] = (kNullModemMaxData + 1) >> 8;
    tooLong[2 + 4 + 10] = nullModemHeaderCheck(&tooLong[2 + 4]);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int error;
    } refused[] = {
        {"header check", badHeader, NullModemCodes::CheckSumHeader},
        {"data check", badData, NullModemCodes::CheckSumFrameData},
        {"too long", tooLong, NullModemCodes::TooMuchData},
        {"no frame start", {0x00, 0x55, 0x55, 0x12}, NullModemCodes::NoFrameStart},
    };
    NullModemFrameReader r;
    for (const auto& c : refused) {
        EXPECT_EQ(feedAll(r, c.bytes), NullModemFrameReader::Step::Error) << c.name;
        EXPECT_EQ(r.error(), c.error) << c.name;
        // The next frame is read whole after any refusal.
        ASSERT_EQ(feedAll(r, good), NullModemFrameReader::Step::Frame) << c.name;
        EXPECT_EQ(r.blockNr(), 7u);
        EXPECT_EQ(r.command(), 'C');
        ASSERT_EQ(r.length(), 5u);
        EXPECT_TRUE(std::equal(data, data + 5, r.data().begin())) << c.name;
    }
}

struct HelloCase {
    const char* name;
    int portFlag;
    bool offerFast;
    std::size_t helloLen;
    LinkKind kind;
    std::uint32_t rate;
};

class NullModemHello : public ::testing::TestWithParam<HelloCase> {};

TEST_P(NullModemHello, RateFollowsTheDevicesAnswer) {
    const HelloCase& c = GetParam();
    test::SerialDevice dev(SerialMode::NullModem);
    dev.line.offerFastRate(c.offerFast);
    TNullModemLink link(1 | c.portFlag, nullptr, 4711, {}, dev.serial);
    ASSERT_TRUE(link.LoggedIn) << link.ErrorText();
    EXPECT_EQ(dev.line.helloData().size(), c.helloLen);
    EXPECT_EQ(link.Kind, c.kind);
    EXPECT_EQ(link.port().baud(), c.rate);
    EXPECT_EQ(link.FirmwareNr, 832);
    link.Disconnect();
    EXPECT_FALSE(link.LoggedIn);
    EXPECT_EQ(link.port().baud(), kNullModemSlowRate);
    // The farewell gets no answer, so the device may still be reading it.
    ASSERT_TRUE(test::waitUntil([&] { return dev.line.requests('~') > 0; }));
    EXPECT_EQ(dev.line.requests('~'), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, NullModemHello,
    ::testing::Values(HelloCase{"N_fast", 0, true, 2, LinkKind::NullModemFast, kNullModemFastRate},
                      HelloCase{"N_slow", 0, false, 2, LinkKind::NullModem, kNullModemSlowRate},
                      HelloCase{"T_fast", kNullModemLetterT, true, 1, LinkKind::NullModemFast, kNullModemFastRate}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NullModemLink, FileSendAndPageFetch) {
    test::SerialDevice dev(SerialMode::NullModem);
    test::RecordingView view;
    TNullModemLink link(1, &view, 4711, {}, dev.serial);
    ASSERT_TRUE(link.LoggedIn) << link.ErrorText();

    test::TempDir dir;
    const auto data = test::pattern(5000, 3);
    test::writeFile(dir / "a.bin", data);
    ASSERT_TRUE(SendFile(link, dir / "a.bin", "A.bin")) << view.messages.back();
    EXPECT_EQ(dev.fake.file("A.bin"), data);

    std::vector<std::uint8_t> page(960, 'Q');
    page[0] = 0x00;
    page[1] = 0x01;
    page[2] = 0x00;  // sub-page
    dev.fake.putPage(page);
    ASSERT_TRUE(link.GetPage(true, 0x100)) << view.messages.back();
    EXPECT_TRUE(std::equal(page.begin(), page.end(), link.Answer.begin()));
    EXPECT_FALSE(link.AckMode);
}

TEST(NullModemLink, BadReplyHeaderIsRepeatedAndAnsweredAgain) {
    test::SerialDevice dev(SerialMode::NullModem);
    test::RecordingView view;
    TNullModemLink link(1, &view, 4711, {}, dev.serial);
    ASSERT_TRUE(link.LoggedIn);
    const int before = dev.line.requests(0xFF);
    fakecoder::SerialFaults f;
    f.badReplyHeaders = 1;
    dev.line.arm(f);
    const std::uint8_t one[1] = {1};
    link.Send(0xFF, one, 1);
    EXPECT_EQ(link.LinkCode, 0);
    // The frame went out twice; the device answered the repeat without running it again.
    EXPECT_EQ(dev.line.requests(0xFF) - before, 2);
    EXPECT_EQ(dev.line.retries(), 1);
    EXPECT_TRUE(view.saidMessage("Retry: 5"));
}

// An answered frame after the ones under test: the line keeps its order, so
// once its answer is in, the device has read everything sent before it. Its
// data differ from the frames before, so the device does not take it for a repeat.
void answeredFrame(test::SerialDevice& dev, TNullModemLink& link) {
    dev.line.arm({});
    const std::uint8_t two[1] = {2};
    link.Send(0xFF, two, 1);
    EXPECT_EQ(link.LinkCode, 0) << link.ErrorText();
}

TEST(NullModemLink, FrameWithoutReplyGoesOutSixTimes) {
    test::SerialDevice dev(SerialMode::NullModem);
    dev.serial.nmReplyExtra = std::chrono::milliseconds(20);  // every wait runs out here
    TNullModemLink link(1, nullptr, 4711, {}, dev.serial);
    ASSERT_TRUE(link.LoggedIn);
    fakecoder::SerialFaults f;
    f.ignoredRequests = 100;
    dev.line.arm(f);
    link.Send('P', std::string("x"));
    EXPECT_EQ(link.LinkCode, NullModemCodes::TimeOutData);
    EXPECT_EQ(link.ErrorText(), "TimeOut Data");
    // The link has written every frame it will; the device may still be reading
    // the last. (An answered frame as a fence would need a long wait here.)
    ASSERT_TRUE(test::waitUntil([&] { return dev.line.requests('P') >= 6; }));
    EXPECT_EQ(dev.line.requests('P'), 6);
}

TEST(NullModemLink, OversizedReplyIsRefused) {
    test::SerialDevice dev(SerialMode::NullModem);
    TNullModemLink link(1, nullptr, 4711, {}, dev.serial);
    ASSERT_TRUE(link.LoggedIn);
    const int before = dev.line.requests(0xFF);
    fakecoder::SerialFaults f;
    f.oversizeReplies = 6;
    dev.line.arm(f);
    const std::uint8_t one[1] = {1};
    link.Send(0xFF, one, 1);
    // Every reply announced 3,000 bytes: none was taken, each one was asked for again.
    EXPECT_EQ(link.LinkCode, NullModemCodes::TimeOutData);
    EXPECT_FALSE(link.Receive());
    answeredFrame(dev, link);
    EXPECT_EQ(dev.line.requests(0xFF) - before, 6 + 1);
    EXPECT_EQ(dev.line.retries(), 5);
}

TEST(NullModemLink, MissingPortGivesComNumber) {
    test::RecordingView view;
    SerialSettings s;
    s.devicePath = "/dev/kavro-no-such-port";
    TNullModemLink link(1, &view, 4711, {}, s);
    EXPECT_FALSE(link.LoggedIn);
    EXPECT_EQ(link.LinkCode, NullModemCodes::ComNumber);
    EXPECT_TRUE(view.saidMessage("Error: 1809 (COM-Number)"));
}

}  // namespace
}  // namespace kavro::devicelink
