/*
 * Checks how EncodeStillFrame settles on a quantiser, with a fake encoder in place of ffmpeg. The
 * fake writes a file of predictable size to the path the request holds as frame_path, so the right
 * answer can be worked out by hand, and it records the quantiser of each run. The tests compare
 * that record, the chosen quantiser and the status. The fake and the request must name the same
 * file in the same scratch folder, or the measured size would not be the fake's.
 */
#include "tools/conv/stream/StillEncoding.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;

namespace {

// A stand-in encoder whose frame size follows size = scale / quantiser^power.
struct FakeEncoder {
    explicit FakeEncoder(std::string p) : path(std::move(p)) {}
    std::string path;
    double scale = 1e6;
    double power = 1;
    std::vector<double> quantisers;

    // The returned function holds this, so the FakeEncoder must outlive it and must not be moved
    // meanwhile.
    FrameEncoder encoder()
    {
        return [this](double q) -> StreamStatus {
            quantisers.push_back(q);
            // The cast cuts to whole bytes: quantiser 31 gives 32258 bytes, 14 gives 71428 and 2
            // gives 500000.
            WriteAll(path, std::string(static_cast<std::size_t>(scale / std::pow(q, power)), 'x'));
            return std::nullopt;
        };
    }
    double sizeAt(double q) const { return std::floor(scale / std::pow(q, power)); }
};

StillEncodeRequest request(const ScratchDir& dir, std::uint32_t bitrate)
{
    StillEncodeRequest r;
    r.frame_path = (dir / "pic.mpg~tmp.m2v").string();
    r.bitrate = bitrate;
    r.min_quantiser_scale = 2.0;
    // 34200 ticks of the 90 kHz clock are 0.38 s, the time on which the byte budgets below are
    // based.
    r.still_transfer_time = 34200;
    return r;
}

// The bit rate whose budget in 0.38 s is the given number of bytes.
std::uint32_t bitrateFor(double bytes)
{
    // 0.38 s / 8 bits = 0.0475 bytes for each bit/s. The cast rounds down, so a budget of exactly
    // 500000 would come back as 499999.96 and miss the size at quantiser 2; hence the 500010 in
    // the first case below.
    return static_cast<std::uint32_t>(bytes / 0.0475);
}

}  // namespace

TEST(StillEncoding, WithoutBitrateOneEncodeAtTheSmallestQuantiser)
{
    ScratchDir dir("encode");
    FakeEncoder fake((dir / "pic.mpg~tmp.m2v").string());
    std::ostringstream console;
    StreamContext context;
    context.verbose = true;
    context.out = &console;
    const EncodeResult r = EncodeStillFrame(request(dir, 0), fake.encoder(), context);
    ASSERT_FALSE(r.status);
    EXPECT_EQ(r.quantiser_scale, 2.0);
    EXPECT_EQ(fake.quantisers, std::vector<double>{2.0});
    // The adjacent literals join into one string, so no line break is expected before
    // "quantiser_scale".
    EXPECT_EQ(console.str(), "start encoding the MPEG-II I frame" "quantiser_scale = 2\n" " --> finished\n");
}

TEST(StillEncoding, QuantiserFollowsTheTestEncodes)
{
    ScratchDir dir("choose");
    struct Case {
        const char* name;
        double budget;                  // bytes the bit rate carries in the transfer time
        std::vector<double> encodes;    // quantisers of every ffmpeg run, in order
        double low, high;               // where the chosen quantiser must lie
    };
    const Case cases[] = {
        {"smallest fits", 500010, {31, 2}, 2, 2},
        {"between 14 and 2", 200000, {31, 2, 14, 5}, 2, 14},
        {"between 31 and 14", 50000, {31, 2, 14, 20}, 14, 31},
    };
    for (const auto& c : cases) {
        FakeEncoder fake((dir / "pic.mpg~tmp.m2v").string());
        StreamContext context;
        const EncodeResult r = EncodeStillFrame(request(dir, bitrateFor(c.budget)), fake.encoder(), context);
        ASSERT_FALSE(r.status) << c.name;
        ASSERT_EQ(fake.quantisers.size(), c.encodes.size()) << c.name;
        // The last run is left out because its quantiser is computed. The checks below cover it:
        // by range, and for four runs also by value, such as 1e6 / 200000 = 5.
        for (std::size_t i = 0; i + 1 < c.encodes.size(); ++i) EXPECT_EQ(fake.quantisers[i], c.encodes[i]) << c.name;
        EXPECT_GE(r.quantiser_scale, c.low) << c.name;
        EXPECT_LE(r.quantiser_scale, c.high) << c.name;
        // With size proportional to 1/q the line through the test points is exact.
        const double target = bitrateFor(c.budget) * 0.38 * 0.125;
        if (c.encodes.size() == 4) {
            EXPECT_NEAR(r.quantiser_scale, 1e6 / target, 0.01) << c.name;
            EXPECT_EQ(fake.quantisers.back(), r.quantiser_scale) << c.name;
        }
    }
}

TEST(StillEncoding, BitrateTooLowStopsAfterTheFirstTestEncode)
{
    ScratchDir dir("toolow");
    FakeEncoder fake((dir / "pic.mpg~tmp.m2v").string());
    StreamContext context;
    // The budget is about 32158 bytes, 100 less than the 32258 that the coarsest quantiser needs,
    // so no finer one is tried.
    const EncodeResult r = EncodeStillFrame(request(dir, bitrateFor(1e6 / 31 - 100)), fake.encoder(), context);
    ASSERT_TRUE(r.status);
    EXPECT_EQ(r.status->code, 0x0402);
    EXPECT_EQ(fake.quantisers, std::vector<double>{31});
}

TEST(StillEncoding, UnreadableTestFileIsAWarningAndEncoderFailuresStop)
{
    ScratchDir dir("unreadable");
    std::vector<std::string> warnings;
    StreamContext context;
    context.warn = [&](std::uint16_t code, const std::string& arg) { warnings.push_back(std::to_string(code) + " " + arg); };
    const StillEncodeRequest req = request(dir, 4000000);
    // This encoder reports success but writes no file, so the size cannot be read and comes back
    // as -1.
    const TestEncodeResult missing = TestEncode(req, 31, [](double) -> StreamStatus { return std::nullopt; }, context);
    EXPECT_FALSE(missing.status);
    EXPECT_EQ(missing.size, -1);
    // Codes are printed in decimal here: 1024 is 0x0400.
    EXPECT_EQ(warnings, std::vector<std::string>{"1024 " + req.frame_path});

    const EncodeResult failed = EncodeStillFrame(
        req, [](double) -> StreamStatus { return StreamError{0x1001, {}}; }, context);
    ASSERT_TRUE(failed.status);
    EXPECT_EQ(failed.status->code, 0x1001);
}
