// The IPX link through the IPX-over-UDP layer to the fake device's IPX front:
// login, file transfer both ways, packet limits, socket numbers, time-outs and
// the answer length a peer overstates.
#include "devicelink/FileTransfer.h"
#include "devicelink/IpxLink.h"
#include "devicelink/LinkCodes.h"
#include "FakeDevice.h"
#include "RecordingView.h"
#include "WaitUntil.h"
#include "TempDir.h"
#include "support/fakecoder/FakeIpxFront.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <memory>

namespace kavro::devicelink {
namespace {

using test::pattern;
using test::readFile;
using test::writeFile;

std::uint16_t pcOffset() { return fakecoder::ipxTestPortOffset(); }
std::uint16_t deviceOffset() { return static_cast<std::uint16_t>(pcOffset() + fakecoder::kIpxTestDeviceDistance); }

IpxSettings fastIpx() {
    IpxSettings s;
    s.portOffset = pcOffset();
    s.broadcastAddress = "127.0.0.1";
    s.broadcastPortOffset = deviceOffset();
    s.packetWait = std::chrono::milliseconds(5);
    s.drainPause = std::chrono::milliseconds(1);
    return s;
}

// Over IPX the device answers a fetch in pieces that fit one packet.
fakecoder::FakeConfig ipxDeviceConfig() {
    fakecoder::FakeConfig cfg;
    cfg.fetchChunk = 450;
    return cfg;
}

struct IpxDevice {
    explicit IpxDevice(int k = 0) : dev(ipxDeviceConfig()), front(dev.fake, k, deviceOffset()) {
        std::string error;
        EXPECT_TRUE(front.start(&error)) << error;
    }
    std::unique_ptr<TIpxLink> connect(test::RecordingView* view, int k = 0, std::uint32_t network = 0,
                                      IpxSettings ipx = fastIpx()) {
        return std::make_unique<TIpxLink>(view, k, 4711, network, dev.settings, ipx);
    }
    test::FakeDevice dev;
    fakecoder::FakeIpxFront front;
};

TEST(IpxLink, LogsInAndTransfersAFileBothWays) {
    IpxDevice d;
    test::RecordingView view;
    auto link = d.connect(&view);
    ASSERT_TRUE(link->LoggedIn) << (view.messages.empty() ? "" : view.messages.back());
    EXPECT_EQ(link->Kind, LinkKind::Ipx);
    EXPECT_EQ(link->MaxData, 450);
    // The device answered the broadcast: from then on packets go to its node.
    EXPECT_NE(link->Destination.node, kIpxBroadcastNode);

    test::TempDir dir;
    const auto data = pattern(5000, 7);
    writeFile(dir / "clip.bin", data);
    ASSERT_TRUE(SendFile(*link, dir / "clip.bin", "Clip.bin")) << view.messages.back();
    EXPECT_EQ(d.dev.fake.file("Clip.bin"), data);
    // 2,048-byte blocks go in pieces of at most 450 bytes: 5 + 5 + 3 pieces.
    EXPECT_EQ(d.front.count('F'), 13u);
    ASSERT_TRUE(GetFile(*link, "Clip.bin", dir / "back.bin")) << view.messages.back();
    EXPECT_EQ(readFile(dir / "back.bin"), data);

    link.reset();
    // Nothing answers the good-bye: wait until the front has seen it.
    ASSERT_TRUE(test::waitUntil([&] { return d.front.count('~') > 0; }));
    EXPECT_EQ(d.front.count('~'), 1u);
}

TEST(IpxLink, IpxNumberSelectsTheSockets) {
    IpxDevice d(3);
    test::RecordingView view;
    auto link = d.connect(&view, 0x13);  // only the low four bits count
    ASSERT_TRUE(link->LoggedIn);
    EXPECT_EQ(link->Destination.socket, 8883);
    EXPECT_EQ(link->ReceiveAddr.socket, 8803);
}

TEST(IpxLink, PacketDataLimitIs512Bytes) {
    IpxDevice d;
    test::RecordingView view;
    auto link = d.connect(&view);
    ASSERT_TRUE(link->LoggedIn);
    link->MaxData = 1000;  // so Send hands the whole piece to the packet
    const std::vector<std::uint8_t> big(513, 1);
    const auto before = d.front.packets();
    link->Send(127, big.data(), 513);
    EXPECT_EQ(link->LinkCode, LinkCodes::TooMuchData);
    EXPECT_EQ(link->ErrorText(), "To much Data");
    link->Send(127, big.data(), 512);
    EXPECT_EQ(link->LinkCode, 0);
    ASSERT_TRUE(link->Receive());  // the answer shows the device took the packet
    EXPECT_EQ(d.front.packets(), before + 1);
}

TEST(IpxLink, NoAnswerToTheHelloIsATimeOut) {
    test::FakeDevice dev;  // no IPX front: nobody listens
    test::RecordingView view;
    IpxSettings ipx = fastIpx();
    ipx.answerWaits = 5;
    TIpxLink link(&view, 0, 4711, 0, dev.settings, ipx);
    EXPECT_FALSE(link.LoggedIn);
    EXPECT_EQ(link.LinkCode, LinkCodes::TimeOut);
    EXPECT_TRUE(view.saidMessage("Error: 1071 (<461>)"));
}

TEST(IpxLink, EmptyUiTextShowsTheCodeText) {
    struct SilentTexts : test::RecordingView {
        std::string uiText(int) const override { return {}; }
    } view;
    test::FakeDevice dev;
    IpxSettings ipx = fastIpx();
    ipx.answerWaits = 3;
    TIpxLink link(&view, 0, 4711, 0, dev.settings, ipx);
    EXPECT_TRUE(view.saidMessage("Error: 1071 (TimeOut)"));
}

TEST(IpxLink, OverstatedAnswerLengthIsCappedAtWhatArrived) {
    IpxDevice d;
    test::RecordingView view;
    auto link = d.connect(&view);
    ASSERT_TRUE(link->LoggedIn);
    d.front.overstateNextAnswer(400);
    link->Send(127, std::string());  // "next" with nothing pending: an empty answer
    ASSERT_TRUE(link->Receive());
    EXPECT_EQ(link->AnswerCmd, 127);
    EXPECT_EQ(link->AnswerLen, 0);
    EXPECT_EQ(link->GetByte(), 0);
}

TEST(IpxLink, DeviceOnAnotherNetworkKeepsGettingBroadcasts) {
    IpxDevice d;
    test::RecordingView view;
    auto link = d.connect(&view, 0, 0x01020304);
    ASSERT_TRUE(link->LoggedIn);
    EXPECT_EQ(link->Destination.node, kIpxBroadcastNode);
    EXPECT_EQ(link->Destination.network, (IpxNetwork{1, 2, 3, 4}));
}

TEST(IpxLink, CodeTexts) {
    const std::pair<int, const char*> cases[] = {{0, "No Error"},     {1, "No IPX loaded"}, {2, "Wrong Socket"},
                                                 {3, "Put: In Use"},  {4, "Get: In Use"},   {128, "To much Data"},
                                                 {143, "TimeOut"},    {255, "User break"},  {141, "8d"}};
    for (const auto& [code, text] : cases) EXPECT_EQ(ipxCodeText(code), text) << code;
}

TEST(IpxSocketLayer, ForeignDatagramsArePassedOver) {
    IpxSettings s = fastIpx();
    IpxSocket rx(s);
    ASSERT_EQ(rx.create(), 0);
    ASSERT_EQ(rx.bind(8800 + 9), 0);
    ASSERT_EQ(rx.setPacketType(16), 0);
    IpxSocket tx(s);
    ASSERT_EQ(tx.create(), 0);
    ASSERT_EQ(tx.bind(8880 + 9), 0);
    IpxAddress to;
    to.node = ipxNode(htonl(INADDR_LOOPBACK), s.portOffset);
    to.socket = 8800 + 9;
    const std::uint8_t payload[3] = {1, 2, 3};
    // Wrong packet type first, then a packet for another socket, then the right one.
    ASSERT_EQ(tx.setPacketType(4), 0);
    ASSERT_EQ(tx.sendTo(to, payload, 1), 0);
    ASSERT_EQ(tx.setPacketType(16), 0);
    fakecoder::FakeCoder::sendFrom(static_cast<std::uint16_t>(s.portOffset + 8809), {0xFF, 0xFF, 0});
    ASSERT_EQ(tx.sendTo(to, payload, 3), 0);
    std::uint8_t buf[8] = {};
    IpxAddress from;
    const auto got = rx.receive(buf, 2, from, std::chrono::milliseconds(2000));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, 2u);  // capped at the buffer
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[1], 2);
    EXPECT_EQ(from.socket, 8889);
    EXPECT_EQ(from.node, ipxNode(htonl(INADDR_LOOPBACK), s.portOffset));
    EXPECT_FALSE(rx.receive(buf, sizeof buf, from, std::chrono::milliseconds(20)));
}

}  // namespace
}  // namespace kavro::devicelink
