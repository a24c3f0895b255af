/*
 * Pins the header writers to exact bytes, then checks that the readers agree with them. The round
 * trip proves only that the two sides match, so the golden bytes are what ties both to the stream
 * format. The last test feeds the readers short or contradictory headers: an empty result means
 * too few bytes, while a returned header with mpeg2 or fits false was read but does not hold up.
 */
#include "tools/conv/stream/PsHeaders.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

using namespace kavro::conv::stream;
using kavro::conv::stream::test::ToHex;

TEST(PsHeaders, PackHeaderGoldenBytes)
{
    struct Case { std::uint64_t scr; std::uint32_t muxRate; const char* bytes; };
    // The SCR counts base * 300 + extension, so 342000 gives base 1140 and extension 0. The rate
    // sits above two marker bits: 3172 * 4 + 3 = 0x3193.
    const Case cases[] = {
        {0, 3172, "00 00 01 BA 44 00 04 00 04 01 00 31 93 F8"},
        {342000, 3172, "00 00 01 BA 44 00 04 23 A4 01 00 31 93 F8"},
        // SCR base 2^32 + 1 with extension 299: the top base bits and the extension land right
        {((std::uint64_t{1} << 32) + 1) * 300 + 299, 1, "00 00 01 BA 64 00 04 00 0E 57 00 00 07 F8"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToHex(MakePackHeader(c.scr, c.muxRate)), c.bytes) << c.scr;
}

TEST(PsHeaders, PesHeaderGoldenBytes)
{
    struct Case { std::uint8_t id; std::uint16_t length, stuffing; std::uint64_t pts, dts; const char* bytes; };
    // The length field counts 3 flag and size bytes, 10 timestamp bytes and the stuffing besides
    // the payload: 2015 + 13 = 2028 = 0x07EC. The timestamp room is kept even when unused and then
    // filled with FF. The last row trades 3 payload bytes for stuffing, so its length stays 2028.
    const Case cases[] = {
        {0xE0, 2015, 0, 45000, 41400, "00 00 01 E0 07 EC 80 C0 0A 31 00 03 5F 91 11 00 03 43 71"},
        {0xE0, 2015, 0, kNoTimestamp, kNoTimestamp, "00 00 01 E0 07 EC 80 00 0A FF FF FF FF FF FF FF FF FF FF"},
        {0xC0, 576, 0, 45000, kNoTimestamp, "00 00 01 C0 02 4D 80 80 0A 21 00 03 5F 91 FF FF FF FF FF"},
        {0xE0, 2012, 3, 48600, kNoTimestamp,
         "00 00 01 E0 07 EC 80 80 0D 21 00 03 7B B1 FF FF FF FF FF FF FF FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToHex(MakePesHeader(c.id, c.length, c.stuffing, c.pts, c.dts)), c.bytes);
}

TEST(PsHeaders, PaddingPackets)
{
    // The size includes the 6 header bytes, so 8 leaves a length field of 2. Below 6 no packet
    // fits and nothing is written.
    EXPECT_EQ(ToHex(MakePaddingPackets(8, 1)), "00 00 01 BE 00 02 FF FF");
    EXPECT_EQ(MakePaddingPackets(8, 2).size(), 16u);
    EXPECT_EQ(MakePaddingPackets(6, 1), std::string("\x00\x00\x01\xBE\x00\x00", 6));
    EXPECT_TRUE(MakePaddingPackets(5, 1).empty());
    EXPECT_TRUE(MakePaddingPackets(0, 3).empty());
}

TEST(PsHeaders, ReadersTakeBackWhatTheWritersWrote)
{
    for (std::uint64_t scr : {std::uint64_t{0}, std::uint64_t{342000}, std::uint64_t{8589934591} * 300 + 299}) {
        const auto pack = ReadPackHeader(MakePackHeader(scr, 3172));
        ASSERT_TRUE(pack);
        EXPECT_TRUE(pack->mpeg2);
        EXPECT_EQ(pack->scr_base * 300 + pack->scr_extension, scr);
        EXPECT_EQ(pack->program_mux_rate, 3172u);
        EXPECT_EQ(pack->size(), 14u);
    }
    struct Case { std::uint64_t pts, dts; std::uint16_t stuffing; };
    for (const Case& c : {Case{45000, 41400, 0}, Case{48600, kNoTimestamp, 4}, Case{kNoTimestamp, kNoTimestamp, 6}}) {
        const std::string packet = MakePesHeader(kVideoStreamId, 100, c.stuffing, c.pts, c.dts) + std::string(100, 'x');
        const auto pes = ReadPesHeader(packet);
        ASSERT_TRUE(pes);
        EXPECT_TRUE(pes->fits);
        EXPECT_EQ(pes->stream_id, kVideoStreamId);
        EXPECT_EQ(pes->packetSize(), packet.size());
        EXPECT_EQ(pes->payloadOffset(), 19u + c.stuffing);
        EXPECT_EQ(pes->pts_flag, c.pts != kNoTimestamp);
        EXPECT_EQ(pes->dts_flag, c.dts != kNoTimestamp);
        // A missing PTS reads as 0, which is also a valid time, so callers must look at pts_flag
        // first.
        EXPECT_EQ(pes->pts, c.pts == kNoTimestamp ? 0 : c.pts);
        if (pes->dts_flag) {
            EXPECT_EQ(pes->dts, c.dts);
        }
    }
}

TEST(PsHeaders, ReadersRefuseWhatIsNotThere)
{
    EXPECT_FALSE(ReadPackHeader(MakePackHeader(0, 1).substr(0, 13)));
    // An MPEG-1 pack header ('0010' after the start code)
    const auto mpeg1 = ReadPackHeader(std::string("\x00\x00\x01\xBA\x21\x00\x01\x00\x01\x80\x00\x01\x00\x00", 14));
    ASSERT_TRUE(mpeg1);
    EXPECT_FALSE(mpeg1->mpeg2);

    EXPECT_FALSE(ReadPesHeader(std::string("\x00\x00\x01\xE0\x00", 5)));
    // PES_header_data_length beyond the packet, and a PTS flag without room for the PTS
    const auto tooLong = ReadPesHeader(std::string("\x00\x00\x01\xE0\x00\x05\x80\x80\x09\x21\x00", 11));
    ASSERT_TRUE(tooLong);
    EXPECT_FALSE(tooLong->fits);
    // The 3 fixed bytes and 2 data bytes fill the 5-byte packet exactly; only the 5 bytes a PTS
    // takes do not fit.
    const auto noRoom = ReadPesHeader(std::string("\x00\x00\x01\xE0\x00\x05\x80\x80\x02\x21\x00", 11));
    ASSERT_TRUE(noRoom);
    EXPECT_FALSE(noRoom->fits);
}
