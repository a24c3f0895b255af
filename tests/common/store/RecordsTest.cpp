/*
 * Checks how a content number is split into format, sub-number and frame rate code and put
 * together again, how a code becomes frames per second, and that resetting the global state
 * restores its defaults.
 */
#include <gtest/gtest.h>

#include "common/Inhaltsnummer.h"
#include "common/Records.h"

namespace kavro::common {
namespace {

TEST(Inhaltsnummer, ZerlegenTabelle) {
  struct Fall {
    std::int64_t wort;
    std::int32_t format, sub, rate;
  };
  const Fall faelle[] = {
      {0, 0, 0, 25},
      {8192 + 768 + 5, 768, 5, 8192},
      {0x1705, 5888, 5, 65536},              // audio always gets the audio frame rate
      {0x1705 + 3 * 8192, 5888, 5, 65536},   // whatever its rate bits
      {4 * 8192 + 256, 256, 0, 4 * 8192},
      {7, 0, 7, 0},
  };
  for (const Fall& f : faelle) {
    const BildNrTeile t = BildNrZerlegen(f.wort);
    EXPECT_EQ(t.Format, f.format) << f.wort;
    EXPECT_EQ(t.SubNr, f.sub) << f.wort;
    EXPECT_EQ(t.FrameRateCode, f.rate) << f.wort;
  }
}

// Text that is no number is treated like "0"; "773" is 768 + 5.
TEST(Inhaltsnummer, ZerlegenText) {
  EXPECT_EQ(BildNrZerlegen(std::string_view("abc")).FrameRateCode, 25);
  EXPECT_EQ(BildNrZerlegen(std::string_view("0")).FrameRateCode, 25);
  EXPECT_EQ(BildNrZerlegen(std::string_view("773")).SubNr, 5);
}

TEST(Inhaltsnummer, Zusammensetzen) {
  EXPECT_EQ(BildNrZusammensetzen(768, 5), 773);
  // The audio rate value does not fit in 16 bits and is lost.
  EXPECT_EQ(BildNrZusammensetzen(65536 + 5888, 1), 5889);
}

TEST(Inhaltsnummer, FramerateAusCode) {
  // Only the rate part counts, so 8192 + 773 still gives 24, and an unknown code such as 9 * 8192
  // falls back to 25.
  const std::pair<std::int64_t, double> faelle[] = {{25, 25},         {0, 25},     {8192, 24},      {2 * 8192, 30},
                                                    {3 * 8192, 29.97}, {4 * 8192, 50}, {5 * 8192, 23.976},
                                                    {6 * 8192, 60},    {7 * 8192, 59.94}, {65536, 41.67},
                                                    {9 * 8192, 25},    {8192 + 773, 24}};
  for (const auto& [wert, fps] : faelle) EXPECT_DOUBLE_EQ(FramerateAusCode(wert), fps) << wert;
}

// Fills a number, a path and a list first, so that the reset has something to clear in each.
TEST(KavroZustand, ResetStartsClean) {
  Zustand().oKavro.KundenNr = 4711;
  Zustand().pfad.Data_User = "/tmp/x";
  Zustand().Geraetespeicher.push_back(DatenArray{});
  Zustand().reset();
  EXPECT_EQ(Zustand().oKavro.KundenNr, 0);
  EXPECT_TRUE(Zustand().pfad.Data_User.empty());
  EXPECT_TRUE(Zustand().Geraetespeicher.empty());
  EXPECT_EQ(DatenArray{}.FrameRateCode, 25);
  EXPECT_EQ(RGeraet{}.MasterDevice, -1);
}

}  // namespace
}  // namespace kavro::common
