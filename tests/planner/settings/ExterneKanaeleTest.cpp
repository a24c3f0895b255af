// The external channels the main window's week-plan choice may offer, read
// from the state words and firmware thresholds of the send-plan page.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "planner/settings/ExterneKanaele.h"

namespace kavro::planner::settings {
namespace {

// A device whose firmware knows the channels and reports their state words.
SendeplanLage Lage(std::int32_t firmware) {
  SendeplanLage l;
  l.ControlerArt = 14;
  l.Clustergroesse = 16;
  l.Firmware = firmware;
  l.FwEncoder = 500;
  l.FwStatus = 500;
  return l;
}

TEST(ExterneKanaeleTest, WhetherTheDeviceOffersItsChannels) {
  struct Fall {
    const char* was;
    std::int32_t firmware;
    bool virtuell;
    std::int32_t controlerArt;
    std::int32_t cluster;
    bool frei;
  };
  const std::vector<Fall> faelle = {
      {"firmware with channels", 500, false, 14, 16, true},
      {"older firmware", 499, false, 14, 16, false},
      {"older firmware, virtual", 499, true, 14, 16, true},
      {"kind 12 with one cluster", 600, false, 12, 1, false},
      {"kind 12 with a large memory", 600, false, 12, 16, true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    SendeplanLage l = Lage(f.firmware);
    l.Virtuell = f.virtuell;
    l.ControlerArt = f.controlerArt;
    l.Clustergroesse = f.cluster;
    const ExterneKanalLage k = ExterneKanaeleLesen(l);
    EXPECT_EQ(k.Frei, f.frei);
    EXPECT_EQ(k.EncoderModus.size(), f.frei ? 6u : 0u);
  }
}

TEST(ExterneKanaeleTest, ModesAreTheLowBitsOfEachChannelsStateWord) {
  // Firmware 504 and later keep S0/S1 four words further on than before.
  for (const std::int32_t firmware : {503, 504}) {
    SCOPED_TRACE(firmware);
    SendeplanLage l = Lage(firmware);
    l.SlotWoerter = {};
    l.SlotWoerter[1] = 0x1231;  // A: mode 1 under other state bits
    l.SlotWoerter[2] = 0x0005;  // B: mode 5
    l.SlotWoerter[3] = 0x0004;  // C: mode 4
    l.SlotWoerter[4] = 0x0000;  // D: none
    const std::size_t s0 = firmware < 504 ? 7 : 9;
    l.SlotWoerter[s0] = 0x00FF;      // S0: mode 15
    l.SlotWoerter[s0 + 1] = 0x0002;  // S1: mode 2
    const ExterneKanalLage k = ExterneKanaeleLesen(l);
    const std::map<std::int32_t, std::int32_t> erwartet = {{65280, 1}, {65281, 5}, {65282, 4},
                                                           {65283, 0}, {65024, 15}, {65025, 2}};
    EXPECT_EQ(k.EncoderModus, erwartet);
  }
  // A firmware that reports no state words gives every channel mode 0.
  SendeplanLage l = Lage(500);
  l.FwStatus = 600;
  l.SlotWoerter.fill(0x05);
  for (const auto& [nummer, modus] : ExterneKanaeleLesen(l).EncoderModus) EXPECT_EQ(modus, 0) << nummer;
}

}  // namespace
}  // namespace kavro::planner::settings
