// What the simulated device receives of a file or format until its length
// information: the bytes come out as they went in, and bytes that arrived
// stay where they are while more arrives. A store that moves them when it
// grows copies the whole clip each time, and the device's answer to the
// block that made it grow comes later than the PC waits for it.
#include "support/fakecoder/FakeIncoming.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace kavro::fakecoder {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes pattern(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return b;
}

struct Ankunft {
    const char* name;
    std::size_t pieceSize;
    std::vector<std::size_t> messages;  // the sizes of the arriving messages
};

const Ankunft kAnkuenfte[] = {
    {"Nothing", 16, {}},
    {"OneSmallMessage", 16, {5}},
    {"ExactlyOnePiece", 16, {16}},
    {"MessagesAcrossPieceBorders", 16, {7, 9, 1, 15, 16, 33}},
    {"OneMessageOverManyPieces", 16, {100}},
    {"EmptyMessagesBetween", 8, {0, 3, 0, 8, 0}},
    {"BulkBlocks", 65536, {32768, 32768, 32768, 2048}},
};

class FakeIncomingTest : public ::testing::TestWithParam<Ankunft> {};

TEST_P(FakeIncomingTest, GivesBackWhatArrivedInOrder) {
    const Ankunft& a = GetParam();
    FakeIncoming in(a.pieceSize);
    Bytes expected;
    std::uint8_t seed = 1;
    for (const std::size_t n : a.messages) {
        const Bytes m = pattern(n, seed++);
        in.append(m.data(), m.size());
        expected.insert(expected.end(), m.begin(), m.end());
        EXPECT_EQ(in.size(), expected.size());
    }
    EXPECT_EQ(in.take(), expected);
    EXPECT_EQ(in.size(), 0u);
    EXPECT_TRUE(in.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Ankuenfte, FakeIncomingTest, ::testing::ValuesIn(kAnkuenfte),
                         [](const ::testing::TestParamInfo<Ankunft>& info) { return std::string(info.param.name); });

TEST(FakeIncoming, BytesThatArrivedStayWhereTheyAreWhileMoreArrives) {
    FakeIncoming in(4096);
    const Bytes block = pattern(1000, 3);
    in.append(block.data(), block.size());
    const std::uint8_t* first = in.at(0);
    const std::uint8_t* last = in.at(999);
    // A thousand times more than the first piece holds.
    for (int i = 0; i < 4000; ++i) in.append(block.data(), block.size());
    EXPECT_EQ(in.at(0), first);
    EXPECT_EQ(in.at(999), last);
    EXPECT_EQ(*in.at(999), block[999]);
    EXPECT_EQ(*in.at(4000 * 1000 + 17), block[17]);
}

TEST(FakeIncoming, ClearForgetsWhatArrived) {
    FakeIncoming in(8);
    const Bytes m = pattern(20, 9);
    in.append(m.data(), m.size());
    in.clear();
    EXPECT_EQ(in.size(), 0u);
    in.append(m.data(), 3);
    EXPECT_EQ(in.take(), Bytes(m.begin(), m.begin() + 3));
}

}  // namespace
}  // namespace kavro::fakecoder
