// The device-type dialog's preset from a device and the values its
// confirmed choices stand for.
#include <gtest/gtest.h>

#include "planner/settings/GeraeteTypWahl.h"

namespace kavro::planner::settings {
namespace {

using common::TPlayerTyp;

// Expected dialog items per device. Codes 205, 211 and 209 select types 2, 3 and 4 whatever the
// kind; with code 0, kind 14 selects type 1 and kinds 12 and 0 type 0. Only cluster size 16
// selects memory item 1, so 4 and 0 land on item 0. A player type without an item also shows item
// 0, and PlayerSchreiben tells it apart from a real MPEG2 choice.
TEST(GeraeteTypWahl, Vorbelegung) {
  struct Fall {
    std::int32_t art, code, cluster;
    TPlayerTyp player;
    int typ, speicher, playerItem;
    bool schreiben;
  };
  const Fall faelle[] = {
      {12, 0, 1, TPlayerTyp::P_MPEG2, 0, 0, 0, true},
      {14, 0, 16, TPlayerTyp::P_H264_MPEG1, 1, 1, 1, true},
      {14, 205, 1, TPlayerTyp::P_H264_AC3, 2, 0, 2, true},
      {14, 211, 16, TPlayerTyp::P_MPEG2, 3, 1, 0, true},
      {12, 209, 4, TPlayerTyp::P_MPEG2, 4, 0, 0, true},
      {0, 0, 0, TPlayerTyp::P_H265, 0, 0, 0, false},  // no item of its own: not written
      {0, 0, 0, TPlayerTyp::P_None, 0, 0, 0, false},
  };
  for (const Fall& f : faelle) {
    const TypAuswahl a = TypVorbelegen(f.art, f.code, f.cluster, f.player);
    EXPECT_EQ(a.Typ, f.typ) << f.art << "/" << f.code;
    EXPECT_EQ(a.Speicher, f.speicher) << f.cluster;
    EXPECT_EQ(a.Player, f.playerItem);
    EXPECT_EQ(a.PlayerSchreiben, f.schreiben);
  }
}

// The way back from items to values. Types 0 and 1 set both the kind and code 1, not the 0 used in
// the preset table. Type 2 turns a kind 12 device into kind 14, whereas type 3 leaves the previous
// kind. PlayerSchreiben is false in all rows, yet the player type is still filled in from its
// item.
TEST(GeraeteTypWahl, Uebernahme) {
  struct Fall {
    TypAuswahl auswahl;
    std::int32_t bisher;
    std::int32_t art, code, cluster;
    TPlayerTyp player;
  };
  const Fall faelle[] = {
      {{0, 0, 0, false}, 14, 12, 1, 1, TPlayerTyp::P_MPEG2},
      {{1, 1, 1, false}, 12, 14, 1, 16, TPlayerTyp::P_H264_MPEG1},
      {{2, 0, 2, false}, 12, 14, 205, 1, TPlayerTyp::P_H264_AC3},
      {{3, 1, 0, false}, 12, 12, 211, 16, TPlayerTyp::P_MPEG2},  // keeps the kind
      {{4, 0, 1, false}, 14, 14, 209, 1, TPlayerTyp::P_H264_MPEG1},
  };
  for (const Fall& f : faelle) {
    const GewaehlterTyp t = TypUebernehmen(f.auswahl, f.bisher);
    EXPECT_EQ(t.ControlerArt, f.art) << f.auswahl.Typ;
    EXPECT_EQ(t.DevCode, f.code) << f.auswahl.Typ;
    EXPECT_EQ(t.Clustergroesse, f.cluster);
    EXPECT_EQ(t.PlayerTyp, f.player);
  }
}

}  // namespace
}  // namespace kavro::planner::settings
