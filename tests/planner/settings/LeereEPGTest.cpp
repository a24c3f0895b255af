// The empty EPG file of a cleared device: a golden file for a fixed clock,
// and the day split of today around midnight.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/texts/Sprache.h"
#include "exchange/LeereEPGDatei.h"

namespace kavro::planner::settings {
namespace {

using namespace std::chrono;

common::DatumZeit Zeit(unsigned t, int h, int n, int s) {
  return common::DatumZeit{local_days{year{2026} / 12 / day{t}} + hours{h} + minutes{n} + seconds{s}};
}

TEST(LeereEPG, ZweiPlayerGleichDerVorlage) {
  common::test::TestOrdner ordner;
  const std::filesystem::path datei = ordner.pfad() / "@EPG_Data.csv";
  // Wednesday 16 December 2026, 10:00:30: today splits at 10:05.
  ASSERT_TRUE(exchange::LeereEPGSchreiben(datei, 4711, 2, Zeit(16, 10, 0, 30), "Autostart"));
  EXPECT_EQ(test::DateiInhalt(datei), test::DateiInhalt(test::Testdaten() / "LeereEPG_4711_zweiPlayer.csv"));
}

// The lines of player 1 for today (Wednesday = day 3) at several times.
std::vector<std::string> Heute(common::DatumZeit jetzt) {
  std::vector<std::string> heute;
  for (const std::string& z : exchange::LeereEPGZeilen(12, 1, jetzt, "A"))
    if (z.rfind("12,P,-,3,", 0) == 0) heute.push_back(z.substr(9, 13));
  return heute;
}

TEST(LeereEPG, HeuteWirdFuenfMinutenNachJetztGeteilt) {
  struct Fall {
    common::DatumZeit jetzt;
    std::vector<std::string> erwartet;
  };
  const Fall faelle[] = {
      {Zeit(16, 0, 0, 0), {"000000,000500", "000500,235500"}},
      {Zeit(16, 23, 54, 59), {"000000,235900", "235900,000100"}},
      // Five minutes from now is tomorrow: today is a whole day, never 24:00 or later.
      {Zeit(16, 23, 55, 0), {"000000,240000"}},
      {Zeit(16, 23, 59, 59), {"000000,240000"}},
  };
  for (const Fall& f : faelle) EXPECT_EQ(Heute(f.jetzt), f.erwartet);
}

TEST(LeereEPG, KopfzeilenJePlayerUndSiebenTage) {
  const std::vector<std::string> z = exchange::LeereEPGZeilen(7, 4, Zeit(20, 23, 58, 0), "A");  // a Sunday
  ASSERT_EQ(z.size(), 4u + 4u * 7u);
  EXPECT_EQ(z[0], "7,P");
  EXPECT_EQ(z[3], "7,S");
  EXPECT_EQ(z[4], "7,P,-,0,000000,240000,\"A\",\"A\",\"A\"");
  EXPECT_EQ(z.back(), "7,S,-,6,000000,240000,\"A\",\"A\",\"A\"");
}

}  // namespace
}  // namespace kavro::planner::settings
