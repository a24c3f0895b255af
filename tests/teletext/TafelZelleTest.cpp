#include "teletext/TafelZelle.h"

#include <gtest/gtest.h>

namespace kavro::teletext {
namespace {

TafelText rowOf(std::initializer_list<std::uint8_t> bytes) {
  TafelText t{};
  t.fill(0x20);
  std::size_t i = 0;
  for (std::uint8_t b : bytes) t[i++] = b;
  return t;
}

// Every stored byte class survives decode and encode. The one byte that does
// not is 0xC2: its cell character 194 is the row-end mark, stored as 0x1B.
TEST(TafelZelle, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    TafelText t{};
    t.fill(0x20);
    t[5] = static_cast<std::uint8_t>(b);
    const TafelText back = EncodeText(DecodeText(t));
    const std::uint8_t expected = b == 0xC2 ? 0x1B : static_cast<std::uint8_t>(b);
    EXPECT_EQ(back[5], expected) << "byte " << b;
  }
}

TEST(TafelZelle, DecodesByteClasses) {
  struct Case {
    std::uint8_t byte;
    std::uint8_t zeichen;
    std::uint16_t attr;
  } cases[] = {
      {0x41, 'A', 0x0700},           // plain character, white on black
      {0xA0, 0x20, 0x8740},          // filler blank: bits 15 and 6
      {0x9B, 194, 0x8700},           // generated row-end mark
      {0x1B, 194, 0x0700},           // typed row-end mark
      {0xC0, 192, 0x8700},           // lower row of a double-height pair
      {0xC1, 193, 0x0700},           // Tab filler
      {0xC3, 195, 0x0700},           // mosaic blank
      {0xE9, 0xE9, 0x0700},          // wider font character, kept
      {0x81, 1, 0x8100},             // layout copy of "red": bit 15, foreground 1
  };
  for (const Case& c : cases) {
    const TafelZellen z = DecodeText(rowOf({c.byte}));
    EXPECT_EQ(z[0].Zeichen, c.zeichen) << int(c.byte);
    EXPECT_EQ(z[0].Attr, c.attr) << int(c.byte);
  }
}

TEST(TafelZelle, RunningAttributesSetAfter) {
  // red, flash, new background, "A", steady, mosaic green, separated, conceal,
  // "B", double height, start box, black background, blue text, "C"
  const TafelZellen z = DecodeText(rowOf({0x01, 0x08, 0x1D, 'A', 0x09, 0x12, 0x1A, 0x18, 'B', 0x0D, 0x0B, 0x1C, 0x04, 'C'}));
  EXPECT_EQ(z[0].Attr, 0x0100);              // the code cell takes the new colour
  EXPECT_EQ(z[1].Attr, 0x0102);              // flash
  EXPECT_EQ(z[2].Attr, 0x1102);              // background := foreground (red)
  EXPECT_EQ(z[3].Attr, 0x1102);
  EXPECT_EQ(z[5].Attr, 0x1210);              // steady, mosaic green
  EXPECT_EQ(z[8].Attr, 0x1234);              // separated, conceal
  // double height, box, black background; blue text clears mosaic and conceal, not separated
  EXPECT_EQ(z[13].Attr, 0x0429);
  // The next row starts again white on black.
  EXPECT_EQ(z[40].Attr, 0x0700);
  // Cells behind the page text are default cells.
  EXPECT_EQ(z[920], (TafelZelle{194, 0x0700}));
  EXPECT_EQ(z[1840], (TafelZelle{194, 0x0700}));
}

TEST(TafelZelle, EncodeUsesLayoutBit) {
  TafelZellen z;
  z.fill(TafelZelle{' ', 0x0700});
  z[0] = {194, 0x8700};
  z[1] = {194, 0x0700};
  z[2] = {' ', 0x8740};
  z[3] = {3, 0x8300};
  z[4] = {0xF5, 0x8700};  // above 160: stored as it is, bit 15 ignored
  const TafelText t = EncodeText(z);
  EXPECT_EQ(t[0], 0x9B);
  EXPECT_EQ(t[1], 0x1B);
  EXPECT_EQ(t[2], 0xA0);
  EXPECT_EQ(t[3], 0x83);
  EXPECT_EQ(t[4], 0xF5);
  EXPECT_EQ(t[5], 0x20);
}

}  // namespace
}  // namespace kavro::teletext
