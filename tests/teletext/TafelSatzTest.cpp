/*
 * Pins the byte layouts of the page record and of two index entry formats by comparing written
 * bytes with hand-built arrays and reading them back. Multi-byte numbers are expected low byte
 * first. The arrays come from golden(), which leaves unlisted offsets at zero, so stray output
 * between fields fails a test as well. Further tests cover the title helpers, building an index
 * entry from a record, and sorting the index while following one entry.
 */
#include <gtest/gtest.h>

#include <map>

#include "teletext/MischIndex.h"
#include "teletext/TafelIndex.h"
#include "teletext/TafelSatz.h"

namespace kavro::teletext {
namespace {

// Expected bytes: everything zero except the listed offsets.
template <std::size_t N>
std::array<std::uint8_t, N> golden(const std::map<std::size_t, std::vector<std::uint8_t>>& at) {
  // operator[] does no bounds check here, so an entry's offset plus its byte count has to stay
  // within N.
  std::array<std::uint8_t, N> g{};
  for (const auto& [offset, bytes] : at) {
    for (std::size_t i = 0; i < bytes.size(); ++i) g[offset + i] = bytes[i];
  }
  return g;
}

TEST(TafelSatz, GoldenBytes) {
  TafelSatz s;
  s.Version = 713;         // 0x02C9
  s.Flags = flag::Kanalbild | flag::Untertitel;
  s.TafelNr = 0x1000 | 300;  // extension record of page 300: 0x112C
  s.UnterNr = 0x85;
  s.DatumVon = EncodeDosDate(2024, 3, 1);   // 0x5861
  s.DatumBis = 0xFFFF;
  s.Text[0] = 0x01;
  s.Text[1] = 'H';
  s.Text[919] = 0x9B;
  s.Titel = MakeTitel("Wetter");
  s.FlofTlg = 3;
  s.FlofFolge = 1;
  s.FlofZeile[0] = 0x01;
  s.FlofZeile[39] = 'x';
  s.FlofLink[0] = {0x0203, 0x81};
  s.FlofLink[5] = {899, 0};  // 0x0383
  s.Sprache = 2;
  s.Rand = 4;
  s.MovieDelay = 9;
  s.MovieZeilen = 0x800003;  // rows 0 (24), 1, 23

  // The offsets follow from the field sizes. The 920 text bytes start at 11, so Text[919] lands at
  // 930, and the title fills 931 to 955 with a length byte and 24 characters. A link takes three
  // bytes, so FlofLink[5] starts at 998 + 5 * 3 = 1013.
  const auto expected = golden<kTafelSatzGroesse>({
      {0, {0xC9, 0x02}},
      {2, {0x11}},
      {4, {0x2C, 0x11, 0x85}},
      {7, {0x61, 0x58, 0xFF, 0xFF}},
      {11, {0x01, 'H'}},
      {930, {0x9B}},
      {931, {6, 'W', 'e', 't', 't', 'e', 'r'}},
      {956, {3, 1, 0x01}},
      {997, {'x'}},
      {998, {0x03, 0x02, 0x81}},
      {1013, {0x83, 0x03, 0x00}},
      {1016, {2, 4, 9, 0x03, 0x00, 0x80}},
  });
  const TafelSatzBytes bytes = WriteTafelSatz(s);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i], expected[i]) << "offset " << i;
  }
  EXPECT_EQ(ReadTafelSatz(bytes), s);
  // UnterNr sits above the 16 bits of TafelNr: 0x85 << 16 | 0x112C.
  EXPECT_EQ(s.key(), 0x85112Cu);
}

TEST(TafelSatz, ReservedBytesSurvive) {
  TafelSatzBytes raw{};
  // Offsets that belong to no field get a pattern too, so a reader that drops them is caught. The
  // title length at offset 931 becomes 120, which shows that reading keeps a length beyond 24 and
  // leaves the clamping to TitelText.
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 7 + 3);
  EXPECT_EQ(WriteTafelSatz(ReadTafelSatz(raw)), raw);
}

TEST(TafelSatz, Titles) {
  EXPECT_EQ(TitelText(MakeTitel("abc")), "abc");
  EXPECT_EQ(TitelText(MakeTitel(std::string(30, 'z'))), std::string(24, 'z'));
  TitelBytes bad{};
  bad[0] = 200;  // a length beyond 24 from a file is clamped
  EXPECT_EQ(TitelText(bad).size(), 24u);
}

TEST(TafelIndex, GoldenBytesAndRoundTrip) {
  TafelIndexSatz e;
  e.TafelNr = 100;
  e.UnterNr = 2;
  e.SatzNr = 0x0102;
  e.Flags = 0x81;
  e.Titel = MakeTitel("Ab");
  e.DatumVon = 0x1234;
  e.DatumBis = 0xFFFF;
  const auto expected = golden<kTafelIndexGroesse>({
      {0, {100, 0, 2, 0x02, 0x01, 0x81, 2, 'A', 'b'}},
      {31, {0x34, 0x12, 0xFF, 0xFF}},
  });
  EXPECT_EQ(WriteTafelIndexSatz(e), expected);
  EXPECT_EQ(ReadTafelIndexSatz(expected), e);

  const std::vector<TafelIndexSatz> two{e, TafelIndexSatz{}};
  const auto bytes = WriteTafelIndexBytes(two);
  ASSERT_EQ(bytes.size(), 70u);
  EXPECT_EQ(ReadTafelIndexBytes(bytes), two);
  // 69 bytes are not a multiple of the 35-byte entry, and the whole input is refused rather than
  // read as one entry.
  const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.end() - 1);
  EXPECT_FALSE(ReadTafelIndexBytes(truncated).has_value());
}

TEST(TafelIndex, EntryFromRecord) {
  TafelSatz s;
  s.TafelNr = 321;
  s.UnterNr = 4;
  s.Flags = 0x25;
  s.Titel = MakeTitel("T");
  s.DatumVon = 7;
  s.DatumBis = 8;
  const TafelIndexSatz e = IndexEntryFromRecord(s, 17);
  EXPECT_EQ(e.TafelNr, 321);
  EXPECT_EQ(e.UnterNr, 4);
  EXPECT_EQ(e.SatzNr, 17);
  EXPECT_EQ(e.Flags, 0x25);
  EXPECT_EQ(e.Titel, s.Titel);
  EXPECT_EQ(e.DatumVon, 7);
  EXPECT_EQ(e.DatumBis, 8);
}

TEST(TafelIndex, SortOrdersByKeyAndFollowsEntry) {
  std::vector<TafelIndexSatz> v;
  // TafelNr is compared first and with its 0x1000 bit, so 0x1000 | 100 sorts behind 200. Comparing
  // key() values as plain numbers would fail here: 32000.00 is 0x007D00 and would come before
  // 200.01, 0x0100C8.
  const std::pair<int, int> pages[] = {{32000, 0}, {200, 1}, {0x1000 | 100, 0x81}, {100, 0}, {200, 0x02}, {150, 0}};
  std::uint16_t rec = 0;
  for (auto [p, s] : pages) {
    TafelIndexSatz e;
    e.TafelNr = static_cast<std::uint16_t>(p);
    e.UnterNr = static_cast<std::uint8_t>(s);
    e.SatzNr = rec++;
    v.push_back(e);
  }
  // The argument is a position before sorting and the result is the same entry's position
  // afterwards, here 1 and 2.
  const int followed = SortIndexEntries(v, 1);  // page 200.01
  std::vector<std::uint16_t> records;
  for (const auto& e : v) records.push_back(e.SatzNr);
  EXPECT_EQ(records, (std::vector<std::uint16_t>{3, 5, 1, 4, 2, 0}));
  EXPECT_EQ(v[followed].SatzNr, 1);
}

TEST(MischIndex, GoldenBytesAndLimit) {
  MischIndexSatz e;
  e.TafelNr = 0x0190;
  e.UnterNr = 1;
  e.SatzNr = 5;
  e.Flags = 1;
  e.Titel = MakeTitel("K");
  e.DateiNr = 2;
  e.QuellSatzNr = 0x01020304;
  e.DatumVon = 0x2233;
  e.DatumBis = 0xFFFF;
  const auto expected = golden<kMischIndexGroesse>({
      {0, {0x90, 0x01, 1, 5, 0, 1, 1, 'K'}},
      {31, {2, 0x04, 0x03, 0x02, 0x01}},
      {44, {0x33, 0x22, 0xFF, 0xFF}},
  });
  EXPECT_EQ(WriteMischIndexSatz(e), expected);
  EXPECT_EQ(ReadMischIndexSatz(expected), e);

  // Too many entries are not an error: the list comes back cut to kMischIndexMax.
  const std::vector<MischIndexSatz> many(3020, e);
  const auto read = ReadMischIndexBytes(WriteMischIndexBytes(many));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->size(), kMischIndexMax);
  // The last date byte of an entry is at offset 47, so 47 bytes cannot hold a whole one.
  const std::vector<std::uint8_t> odd(47, 0);
  EXPECT_FALSE(ReadMischIndexBytes(odd).has_value());
}

}  // namespace
}  // namespace kavro::teletext
