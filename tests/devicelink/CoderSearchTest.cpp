// Device search by a loopback broadcast of the customer number.
#include "devicelink/CoderSearch.h"
#include "devicelink/Ipv4.h"
#include "FakeDevice.h"
#include "RecordingView.h"

#include <gtest/gtest.h>

namespace kavro::devicelink {
namespace {

using fakecoder::FaultAction;

TEST(CoderSearch, FindsTheDeviceByCustomerNumber) {
    test::FakeDevice dev;
    test::RecordingView view;
    const auto found = SucheCoder(&view, 4711, 5, dev.settings);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(dottedIpv4(*found), "127.0.0.1");
    EXPECT_EQ(view.messages.back(), "** OK**");
}

// The query count of 1 proves that the search went out and reached the device, so the empty result
// comes from the number 4712 and not from a datagram that was never sent.
TEST(CoderSearch, OtherCustomerNumberIsNotFound) {
    test::FakeDevice dev;
    test::RecordingView view;
    EXPECT_FALSE(SucheCoder(&view, 4712, 2, dev.settings).has_value());
    EXPECT_EQ(view.messages.back(), "Coder not found!");
    EXPECT_EQ(dev.fake.searchQueries(), 1u);
}

TEST(CoderSearch, RefusedNumbersSendNothing) {
    test::FakeDevice dev;
    // The three fixed numbers and the device's own reset guard are turned down before sending.
    // Each pass has a fresh view, so the message checked belongs to this number and not to the one
    // before.
    for (int nr : {3000, 12000, 0, static_cast<int>(dev.settings.resetGuard)}) {
        test::RecordingView view;
        EXPECT_FALSE(SucheCoder(&view, nr, 2, dev.settings).has_value());
        EXPECT_EQ(view.messages.back(), "KdNr (" + std::to_string(nr) + ") not valid");
    }
    // Datagrams on loopback arrive in order: a valid search after the refused
    // ones is the first query the device sees.
    ASSERT_TRUE(SucheCoder(nullptr, 4711, 5, dev.settings).has_value());
    EXPECT_EQ(dev.fake.searchQueries(), 1u);
}

TEST(CoderSearch, AnswerFromAnotherPortIsNotTaken) {
    test::FakeDevice dev;
    dev.fake.addFault({fakecoder::kSearchCommand, 1, 1, FaultAction::DecoyFromOtherPort, 0});
    // Both faults hit the same first search: the decoy arrives from another port and the real
    // answer is held back. A search that took a datagram from any port would return an address
    // here.
    dev.fake.addFault({fakecoder::kSearchCommand, 1, 1, FaultAction::DropAnswer, 0});
    EXPECT_FALSE(SucheCoder(nullptr, 4711, 2, dev.settings).has_value());
}

TEST(CoderSearch, ShortAnswerIsNotTaken) {
    test::FakeDevice dev;
    // The answer comes from the right device and port but is cut short, so length alone must be
    // enough to refuse it.
    dev.fake.addFault({fakecoder::kSearchCommand, 1, 1, FaultAction::ShortAnswer, 27});
    EXPECT_FALSE(SucheCoder(nullptr, 4711, 2, dev.settings).has_value());
}

}  // namespace
}  // namespace kavro::devicelink
