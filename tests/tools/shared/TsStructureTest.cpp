// What the check and KavroMux both ask of a transport stream beyond its
// packets: whether its pictures fill their time stamps at the stream's rate,
// which program is followed, and when private data is AC-3.
#include "tools/shared/TsStructure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using kavro::tools::FrameRateFinding;
using kavro::tools::PrivateStreamIsAc3;
using kavro::tools::TsStructureWatch;
using kavro::tools::VideoTiming;

TEST(TsStructure, PicturesFillTheirTimeStampsAtTheStreamsRate)
{
    const struct Case {
        const char* name;
        VideoTiming timing;
        double fps;
        bool refused;
    } cases[] = {
        {"25 pictures a second, 10 s", {250, 90000, 90000 + 249 * 3600}, 25.0, false},
        {"29.97 pictures a second", {300, 0, 299 * 3003}, 30000.0 / 1001, false},
        {"a picture a PES at 50, the rate given as 25 (fields)", {500, 0, 499 * 1800}, 25.0, false},
        {"a field a PES at 25, the rate given as 50", {250, 0, 249 * 3600}, 50.0, false},
        {"two pictures cut at the ends", {248, 7200, 249 * 3600}, 25.0, false},
        {"10 s at 25 and 10 s at 50 on one clock", {750, 0, 250 * 3600 + 499 * 1800}, 25.0, true},
        {"the same, the rate read as 50", {750, 0, 250 * 3600 + 499 * 1800}, 50.0, true},
        {"a gap of a minute in 10 s of pictures", {250, 0, 249 * 3600 + 60 * 90000}, 25.0, true},
        {"no rate", {750, 0, 250 * 3600 + 499 * 1800}, 0.0, false},
        {"one picture", {1, 500, 500}, 25.0, false},
        {"time stamps that wrap", {250, 10, (std::uint64_t{1} << 33) - 10}, 25.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string finding = FrameRateFinding(c.timing, c.fps);
        EXPECT_EQ(!finding.empty(), c.refused) << finding;
        if (c.refused) {
            EXPECT_TRUE(finding.starts_with("the frame rate changes (" + std::to_string(c.timing.pictures) +
                                            " pictures at "))
                << finding;
        }
    }
}

TEST(TsStructure, PrivateDataIsAc3OnlyWhenADescriptorSaysSo)
{
    using Bytes = std::vector<std::uint8_t>;
    const struct Case {
        const char* name;
        Bytes descriptors;
        bool ac3;
    } cases[] = {
        {"none", {}, false},
        {"DVB AC-3", {0x6A, 0x01, 0x00}, true},
        {"ATSC AC-3", {0x81, 0x00}, true},
        {"registration AC-3 behind a language", {0x0A, 0x04, 'd', 'e', 'u', 0, 0x05, 0x04, 'A', 'C', '-', '3'}, true},
        {"registration of another format", {0x05, 0x04, 'H', 'D', 'M', 'V'}, false},
        {"registration cut short", {0x05, 0x02, 'A', 'C'}, false},
        {"subtitles", {0x59, 0x08, 'd', 'e', 'u', 0x10, 0, 1, 0, 1}, false},
        {"AC-3 descriptor longer than the list", {0x6A, 0x05, 0x00}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrivateStreamIsAc3(c.descriptors.data(), c.descriptors.size()), c.ac3);
    }
}

// A packet of PID `pid` carrying `payload` from its start (payload unit start).
std::vector<std::uint8_t> Packet(unsigned pid, const std::vector<std::uint8_t>& payload, unsigned counter)
{
    std::vector<std::uint8_t> p(188, 0xFF);
    p[0] = 0x47;
    p[1] = static_cast<std::uint8_t>(0x40 | (pid >> 8));
    p[2] = static_cast<std::uint8_t>(pid & 0xFF);
    p[3] = static_cast<std::uint8_t>(0x10 | (counter & 0x0F));
    std::copy(payload.begin(), payload.end(), p.begin() + 4);
    return p;
}

// A section with its pointer field; the CRC is left 0 (not read).
std::vector<std::uint8_t> Section(std::uint8_t table, std::uint16_t id, const std::vector<std::uint8_t>& body)
{
    const std::size_t length = 5 + body.size() + 4;
    std::vector<std::uint8_t> s = {0x00, table, static_cast<std::uint8_t>(0xB0 | (length >> 8)),
                                   static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(id >> 8),
                                   static_cast<std::uint8_t>(id & 0xFF), 0xC1, 0x00, 0x00};
    s.insert(s.end(), body.begin(), body.end());
    s.insert(s.end(), {0, 0, 0, 0});
    return s;
}

std::vector<std::uint8_t> Pmt(unsigned pcrPid, const std::vector<std::vector<std::uint8_t>>& streams)
{
    std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(0xE0 | (pcrPid >> 8)),
                                      static_cast<std::uint8_t>(pcrPid & 0xFF), 0xF0, 0x00};
    for (const auto& s : streams)
        body.insert(body.end(), s.begin(), s.end());
    return Section(0x02, 1, body);
}

std::vector<std::uint8_t> VideoPes(std::uint64_t pts)
{
    return {0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x80, 0x80, 0x05,
            static_cast<std::uint8_t>(0x21 | ((pts >> 29) & 0x0E)), static_cast<std::uint8_t>(pts >> 22),
            static_cast<std::uint8_t>(0x01 | ((pts >> 14) & 0xFE)), static_cast<std::uint8_t>(pts >> 7),
            static_cast<std::uint8_t>(0x01 | ((pts << 1) & 0xFE))};
}

// Of two programs the last the PAT lists is followed, as KavroMux takes it:
// its video's pictures are timed and its sound is judged; a PES that repeats
// the time stamp before it is the rest of the same picture.
TEST(TsStructure, WatchFollowsTheLastProgramOfThePat)
{
    TsStructureWatch watch;
    std::uint64_t index = 0;
    auto take = [&](const std::vector<std::uint8_t>& packet) { return watch.take(packet.data(), index++); };
    ASSERT_TRUE(take(Packet(0, Section(0x00, 1, {0x00, 0x01, 0xE1, 0x00, 0x00, 0x02, 0xE2, 0x00}), 0)));
    // Program 1 (PMT 0x100) is never followed; program 2 (PMT 0x200) has H.264 on 0x211 and MPEG audio as private data.
    ASSERT_TRUE(take(Packet(0x100, Pmt(0x110, {{0x1B, 0xE1, 0x10, 0xF0, 0x00}, {0x03, 0xE1, 0x11, 0xF0, 0x00}}), 0)));
    ASSERT_TRUE(take(Packet(0x200, Pmt(0x211, {{0x1B, 0xE2, 0x11, 0xF0, 0x00}, {0x06, 0xE2, 0x12, 0xF0, 0x00}}), 0)));
    for (std::uint64_t pts : {1000u, 1000u + 3600u, 1000u + 3600u, 1000u + 7200u})
        ASSERT_TRUE(take(Packet(0x211, VideoPes(pts), 0)));
    ASSERT_TRUE(take(Packet(0x110, VideoPes(999999), 0)));  // program 1's video
    EXPECT_TRUE(watch.programKnown());
    EXPECT_FALSE(watch.hasDeviceAudio());
    EXPECT_EQ(watch.videoTiming().pictures, 3u);
    EXPECT_EQ(watch.videoTiming().firstPts, 1000u);
    EXPECT_EQ(watch.videoTiming().lastPts, 1000u + 7200u);
    EXPECT_EQ(watch.finding(), "");
}

}  // namespace
