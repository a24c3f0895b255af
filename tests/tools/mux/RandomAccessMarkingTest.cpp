#include "tools/mux/RandomAccessMarking.h"

#include <gtest/gtest.h>

namespace kavro::mux {
namespace {

// A video packet: header with PUSI as asked, payload bytes counting up from
// `first` (so moved bytes are easy to follow), optional adaptation field of
// `afLength` (flags 0, stuffing 0xFF).
std::string VideoPacket(bool pusi, int afLength, int first)
{
    std::string p(188, '\0');
    p[0] = 0x47;
    p[1] = static_cast<char>((pusi ? 0x40 : 0x00) | 0x01);
    p[2] = 0x00;
    p[3] = static_cast<char>(afLength >= 0 ? 0x35 : 0x15);
    size_t at = 4;
    if (afLength >= 0) {
        p[4] = static_cast<char>(afLength);
        at = 5;
        if (afLength > 0) {
            p[5] = 0;
            for (int i = 1; i < afLength; ++i)
                p[5 + i] = static_cast<char>(0xFF);
            at = 5 + afLength;
        }
    }
    for (int v = first; at < 188; ++at, ++v)
        p[at] = static_cast<char>(v & 0xFF);
    return p;
}

int AfSize(const std::string& p)
{
    return (static_cast<uint8_t>(p[3]) & 0x20) ? static_cast<uint8_t>(p[4]) + 1 : 0;
}

std::string Payload(const std::string& p)
{
    return p.substr(4 + AfSize(p));
}

TEST(RandomAccessMarking, SetPidKeepsFlagsAndCounter)
{
    std::string p = VideoPacket(true, -1, 0);
    p[1] = static_cast<char>(0xE0 | 0x1F);
    p[3] = 0x1A;
    const std::string q = SetPid(p, 0x214);
    EXPECT_EQ(static_cast<uint8_t>(q[1]), 0xE2);
    EXPECT_EQ(static_cast<uint8_t>(q[2]), 0x14);
    EXPECT_EQ(static_cast<uint8_t>(q[3]), 0x1A);
}

TEST(RandomAccessMarking, InPlaceWhenAFlagsByteExists)
{
    MuxSettings s = DefaultMuxSettings();
    MarkingCarry carry;
    std::string p = VideoPacket(true, 7, 0);
    const std::string before = p;
    MarkRandomAccess(p, AfSize(p), s, carry);
    EXPECT_EQ(static_cast<uint8_t>(p[5]), 0x60);
    EXPECT_EQ(p.substr(6), before.substr(6));
    EXPECT_TRUE(carry.carry.empty());
    EXPECT_TRUE(s.marks_inserted);
}

// Shift marking, then packets of the same PES with the given adaptation
// field lengths (-1: none), then the next PES start: the elementary stream
// read from the output equals the input's, every packet stays 188 bytes.
void ExpectStreamKeptWhole(const std::vector<int>& followers)
{
    MuxSettings s = DefaultMuxSettings();
    MarkingCarry carry;
    PacketGroup group;
    std::string input;
    std::vector<std::string> out;
    int counter = 0;
    std::string start = VideoPacket(true, -1, counter);
    input += Payload(start);
    counter += static_cast<int>(Payload(start).size());
    MarkRandomAccess(start, 0, s, carry);
    EXPECT_EQ(static_cast<uint8_t>(start[4]), 1);
    EXPECT_EQ(static_cast<uint8_t>(start[5]), 0x60);
    out.push_back(start);
    for (int af : followers) {
        std::string p = VideoPacket(false, af, counter);
        input += Payload(p);
        counter += static_cast<int>(Payload(p).size());
        TakeCarry(p, AfSize(p), carry);
        out.push_back(p);
    }
    std::string next = VideoPacket(true, -1, 0);
    if (!carry.carry.empty())
        FlushCarry(next, group, s, carry);
    for (const auto& g : group.packets)
        out.push_back(g);
    EXPECT_TRUE(carry.carry.empty());
    std::string es;
    for (const auto& p : out) {
        ASSERT_EQ(p.size(), 188u);
        es += Payload(p);
    }
    EXPECT_EQ(es, input);
}

TEST(RandomAccessMarking, CarriedBytesKeepTheStreamWhole)
{
    ExpectStreamKeptWhole({-1, -1, -1});  // flushed at the next PES start
    ExpectStreamKeptWhole({-1, 9});       // a stuffing field gives up two bytes
    ExpectStreamKeptWhole({1});           // a flags-only field is dropped
    ExpectStreamKeptWhole({0, 0});        // empty fields: a one-byte carry
    ExpectStreamKeptWhole({0, -1, 2});    // a one-byte carry shifted on, then taken
    ExpectStreamKeptWhole({});
}

TEST(RandomAccessMarking, FlushPacketLayout)
{
    MuxSettings s = DefaultMuxSettings();
    MarkingCarry carry{std::string("\xAB\xCD", 2)};
    PacketGroup group;
    FlushCarry(VideoPacket(true, -1, 0), group, s, carry);
    ASSERT_EQ(group.packets.size(), 1u);
    const std::string& f = group.packets[0];
    EXPECT_EQ(static_cast<uint8_t>(f[1]) & 0x40, 0);   // no PES start
    EXPECT_EQ(static_cast<uint8_t>(f[3]) & 0x30, 0x30);  // adaptation field and payload
    EXPECT_EQ(static_cast<uint8_t>(f[4]), 181);
    EXPECT_EQ(static_cast<uint8_t>(f[5]), 0);
    EXPECT_EQ(f.substr(6, 180), std::string(180, '\xFF'));
    EXPECT_EQ(f.substr(186), "\xAB\xCD");
}

TEST(RandomAccessMarking, StuffingFieldShrinksByTwo)
{
    MarkingCarry carry{std::string("\x01\x02", 2)};
    std::string p = VideoPacket(false, 10, 0x40);
    TakeCarry(p, AfSize(p), carry);
    EXPECT_EQ(static_cast<uint8_t>(p[4]), 8);
    EXPECT_EQ(p.substr(13, 2), "\x01\x02");
    EXPECT_EQ(static_cast<uint8_t>(p[15]), 0x40);
    EXPECT_TRUE(carry.carry.empty());
}

}  // namespace
}  // namespace kavro::mux
