// Starts the fake play-out device for one test and builds links to it with
// short waits.
#pragma once

#include "devicelink/UdpLink.h"
#include "support/TestFrist.h"
#include "support/fakecoder/FakeCoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kavro::devicelink::test {

inline LinkSettings fastSettings() {
    LinkSettings s;
    s.socketWait = std::chrono::milliseconds(3);
    s.broadcastAddress = "127.255.255.255";
    s.tcpDataAnswerLimit = std::chrono::milliseconds(300);
    s.tcpOtherAnswerLimit = std::chrono::milliseconds(150);
    s.tcpLengthPause = std::chrono::milliseconds(5);
    s.resetPause = std::chrono::milliseconds(5);
    s.updateLimit = std::chrono::milliseconds(2000);
    return s;
}

// Time-out unit count of the test links (one unit is 4 x 3 ms): long enough
// that a busy machine does not make the link retry, short enough for tests
// that wait for a lost answer. A slower build (the tests' time factor)
// stretches it.
constexpr int kTestTimeOut = -10;

inline int testTimeOut() { return kTestTimeOut * testsupport::FristFaktor(); }

class FakeDevice {
public:
    explicit FakeDevice(fakecoder::FakeConfig cfg = {}) : fake(std::move(cfg)) {
        std::string error;
        started = fake.start(&error);
        EXPECT_TRUE(started) << error;
        settings = fastSettings();
        settings.searchPort = fake.searchPort();
    }

    std::unique_ptr<TUdpLink> connect(LinkView* view = nullptr, int customerNr = 4711, int timeOut = testTimeOut()) {
        return std::make_unique<TUdpLink>(fake.address(), 0, view, customerNr, timeOut, settings);
    }

    fakecoder::FakeCoder fake;
    LinkSettings settings;
    bool started = false;
};

}  // namespace kavro::devicelink::test
