// Format header, rename/renumber body and play-status block: golden bytes and
// round trips.
#include "devicelink/FormatHeader.h"
#include "devicelink/PlayStatus.h"

#include <gtest/gtest.h>

namespace kavro::devicelink {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Both short forms put each number low byte first, so 0x1234 goes out as 34 12.
TEST(FormatHeader, ShortHeadersGoldenBytes) {
    FormatHeader h;
    h.length = 3;
    h.numberLow = 0x1234;
    h.type = 2;
    EXPECT_EQ(writeFormatHeader(h), (Bytes{0x34, 0x12, 0x02}));

    // The same header object is used again, so numberLow still holds 0x1234 and opens the longer
    // form too. The nine bytes add numberHigh after the type and then sizeUnits as four bytes: 101
    // becomes 101, 0, 0, 0.
    h.length = 9;
    h.type = 12;
    h.numberHigh = 0x0001;
    h.sizeUnits = 101;
    EXPECT_EQ(writeFormatHeader(h), (Bytes{0x34, 0x12, 0x0C, 0x01, 0x00, 101, 0, 0, 0}));
}

TEST(FormatHeader, LongHeaderLayoutAndRoundTrip) {
    FormatHeader h;
    h.length = 531;
    h.numberLow = 7;
    h.type = 4;
    h.numberHigh = 2;
    h.sizeUnits = 0x01020304;
    h.audioWord = 0xABCD;
    h.nameArea = {'P', 'l', 'a', 'y'};
    const Bytes b = writeFormatHeader(h);
    ASSERT_EQ(b.size(), 531u);
    // The low number stands in the long header twice, at the start and again at offset 9;
    // audioWord follows at 11, low byte first.
    EXPECT_EQ(b[9], 7);
    EXPECT_EQ(b[10], 0);
    EXPECT_EQ(b[11], 0xCD);
    EXPECT_EQ(b[12], 0xAB);
    EXPECT_EQ(b[19], 'P');
    // The name area begins at 19, so its four letters end at 22 and byte 23 shows that the rest is
    // filled with zeros.
    EXPECT_EQ(b[23], 0);
    for (std::size_t i = 274; i < 531; ++i) EXPECT_EQ(b[i], 0) << i;
    const auto back = readFormatHeader(b);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->numberLow, 7);
    EXPECT_EQ(back->numberHigh, 2);
    EXPECT_EQ(back->sizeUnits, 0x01020304u);
    EXPECT_EQ(back->audioWord, 0xABCD);
    // Writing the parsed header again compares all 531 bytes, so a field that the reader drops
    // shows up here even without a check of its own.
    EXPECT_EQ(writeFormatHeader(*back), b);
    // Ten bytes match none of the header lengths 3, 9 and 531.
    EXPECT_FALSE(readFormatHeader(Bytes(10, 0)).has_value());
}

TEST(FormatHeader, LengthByTypeAndDevice) {
    // Type alone does not settle the length. Type 4 on coder 2 takes 9 bytes with user 0 but 531
    // with user 64, and type 14 takes 531 on coder 12 but 9 on coder 14.
    const struct {
        std::uint8_t type, user, coder;
        std::size_t len;
    } cases[] = {{0, 0, 7, 3},  {3, 64, 7, 3},   {4, 0, 2, 9},   {4, 64, 2, 531}, {12, 0, 7, 531},
                 {13, 0, 11, 531}, {14, 0, 12, 531}, {15, 0, 13, 531}, {14, 0, 14, 9}, {16, 0, 7, 3}};
    for (const auto& c : cases) EXPECT_EQ(formatHeaderLength(c.type, c.user, c.coder), c.len) << int(c.type) << "/" << int(c.coder);
}

// Nearly every byte of the words differs from the others, so a swapped pair or a shifted word
// fails the comparison. The digits in the field names are byte offsets: word15 ends at 16, which
// is why the first 17 bytes are compared.
TEST(NameBody, RenumberLayoutAndRoundTrip) {
    NameBody b;
    b.numberLow = 0x0102;
    b.type = 12;
    b.numberHigh = 0x0304;
    b.word9 = 0x0506;
    b.word11 = 0x0708;
    b.word13 = 0x090A;
    b.word15 = 0x0009;
    b.name19 = "old.dat";
    b.name275 = "new.dat";
    const Bytes w = writeNameBody(b);
    ASSERT_EQ(w.size(), 531u);
    const Bytes head(w.begin(), w.begin() + 17);
    EXPECT_EQ(head, (Bytes{0x02, 0x01, 12, 0x04, 0x03, 0, 0, 0, 0, 0x06, 0x05, 0x08, 0x07, 0x0A, 0x09, 0x09, 0x00}));
    EXPECT_EQ(w[19], 'o');
    EXPECT_EQ(w[275], 'n');
    const auto r = readNameBody(w);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->name19, "old.dat");
    EXPECT_EQ(r->name275, "new.dat");
    EXPECT_EQ(writeNameBody(*r), w);
}

TEST(PlayStatus, BlockLayoutAndSecondPlayer) {
    RPlayStatus p1;
    p1.PlanByte = 1;
    p1.Status = 4;
    p1.DatenID = 4711;
    p1.Laufzeit[0] = 0x59;
    p1.Laufzeit[1] = 0x12;
    p1.Laufzeit[2] = 0x01;
    p1.ScriptID = 0xFFFF;
    p1.ClusterBits = 16;
    p1.Wiederholung = 3;
    p1.SeitenAnzahl = 812;
    p1.EncoderByte = 3;
    const Bytes b1 = writePlayStatus(p1);
    ASSERT_EQ(b1.size(), 240u);
    EXPECT_EQ(b1[4], 1);
    EXPECT_EQ(b1[16], 4);
    // 4711 is 0x1267, so 0x67 stands at 18 and 0x12 at 19.
    EXPECT_EQ(b1[18], 4711 & 0xFF);
    EXPECT_EQ(b1[19], 4711 >> 8);
    EXPECT_EQ(b1[20], 0x59);
    EXPECT_EQ(b1[86], 0xFF);
    EXPECT_EQ(b1[87], 0xFF);
    EXPECT_EQ(b1[90], 16);
    EXPECT_EQ(b1[92], 3);
    EXPECT_EQ(b1[94], 812 & 0xFF);
    EXPECT_EQ(b1[145], 3);

    RPlayStatus p2;
    p2.Status = 6;
    p2.ScriptID = 0;
    // 65024 is above 32767; read as a signed 16-bit value it would come back as -512.
    p2.DatenID = 65024;
    // The reply is two blocks of 240 bytes end to end. Players count from 1, so player 2 is read
    // from offset 240, and the differing ScriptID values show that neither block is taken for the
    // other.
    Bytes reply = b1;
    const Bytes b2 = writePlayStatus(p2);
    reply.insert(reply.end(), b2.begin(), b2.end());
    const auto r2 = readPlayStatus(reply, 2);
    ASSERT_TRUE(r2.has_value());
    EXPECT_EQ(r2->Status, 6);
    EXPECT_EQ(r2->DatenID, 65024);
    EXPECT_EQ(r2->ScriptID, 0);
    const auto r1 = readPlayStatus(reply, 1);
    ASSERT_TRUE(r1.has_value());
    EXPECT_EQ(r1->ScriptID, 0xFFFF);
    EXPECT_EQ(r1->SeitenAnzahl, 812);
    EXPECT_EQ(writePlayStatus(*r1), b1);
    // A third player would need 720 bytes, but the reply has 480; the next check is one byte short
    // of a single block.
    EXPECT_FALSE(readPlayStatus(reply, 3).has_value());
    EXPECT_FALSE(readPlayStatus(Bytes(239, 0), 1).has_value());
}

}  // namespace
}  // namespace kavro::devicelink
