// The device type text: model by device code or controller kind, size,
// virtual mark and player kind; and the values taken from the selected device.
#include <gtest/gtest.h>

#include "EinstellungsOrdner.h"
#include "common/Geraeteliste.h"
#include "planner/settings/GeraeteTab.h"
#include "planner/settings/GeraeteTypText.h"

namespace kavro::planner::settings {
namespace {

using common::TPlayerTyp;

// A code the table knows outranks the kind: 211 gives ZUVARO for kind 0 as well as kind 12. With
// codes 0 and 300 the kind decides, 12 giving QUNA and 14 QUNA-HDTV, while 13 has no model text.
// Size 1 adds Mini and 16 adds Profi; 0 and 4 add nothing. The model's own blank and the one
// before the virtual mark explain the double blank in "QUNA-HDTV  (Virtuell)". The row of -1
// values stays empty even though a player is passed.
TEST(GeraeteTypText, Tabelle) {
  struct Fall {
    int art, cluster, code;
    bool virtuell;
    TPlayerTyp player;
    const char* text;
  };
  // The blank after the model stands also when no size word follows.
  const Fall faelle[] = {
      {0, 0, 205, false, TPlayerTyp::P_None, "QUNA 4 "},
      {0, 16, 205, false, TPlayerTyp::P_None, "QUNA 4 Profi"},
      {0, 1, 209, false, TPlayerTyp::P_None, "QUNA 4C Mini"},
      {12, 1, 211, false, TPlayerTyp::P_None, "ZUVARO Mini"},
      {14, 16, 225, false, TPlayerTyp::P_None, "B5QRM Profi"},
      {0, 16, 229, false, TPlayerTyp::P_MPEG2, "MX-SDI Profi Player: MPEG2"},
      {12, 1, 0, false, TPlayerTyp::P_None, "QUNA Mini"},
      {14, 16, 300, false, TPlayerTyp::P_None, "QUNA-HDTV Profi"},
      {13, 1, 0, false, TPlayerTyp::P_None, "Mini"},
      {13, 4, 0, false, TPlayerTyp::P_None, ""},
      {-1, -1, -1, false, TPlayerTyp::P_H265, ""},
      {0, 0, 0, true, TPlayerTyp::P_H264_MPEG1, "(Virtuell) Player: H.264 MP2"},
      {12, 1, 0, true, TPlayerTyp::P_H264_AC3, "QUNA Mini (Virtuell) Player: H.264 AC3"},
      {14, 0, 0, true, TPlayerTyp::P_PMT, "QUNA-HDTV  (Virtuell) Player: PMT"},
      {0, 1, 211, false, TPlayerTyp::P_H265, "ZUVARO Mini Player: H.265"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(GeraeteTypText(f.art, f.cluster, f.code, f.virtuell, f.player), f.text);
  }
}

TEST(GeraeteTypText, Englisch) {
  texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
  // Built while English is set and compared only after German is back, so the switched language
  // does not carry over into later tests.
  const std::string text = GeraeteTypText(14, 16, 0, false, TPlayerTyp::P_None);
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  EXPECT_EQ(text, "QUNA-HDTV Pro");
}

TEST(GeraeteTypText, WerteDesAusgewaehltenGeraets) {
  test::EinstellungsOrdner ordner(
      "[Geraet1]\r\nNr=7\r\nName=Echt\r\nControlerArt=14\r\nClustergroesse=16\r\nDevCode=209\r\n"
      "[Geraet2]\r\nNr=8\r\nName=Virtuell\r\nOfflineArbeiten=1\r\nClustergroesse=1\r\n");
  ASSERT_TRUE(common::GeraeteLaden());
  GeraeteTab tab;
  tab.Laden();
  EXPECT_EQ(tab.GeraeteTypErmitteln(), "") << "no device selected";
  tab.AuswahlSetzen(0);
  EXPECT_EQ(tab.GeraeteTypErmitteln(), "QUNA 4C Profi") << "kind and size read back, code from the file";
  // Passed values win over the device's, and -1 means "take it from the device". Kind 12 replaces
  // 14, size -1 falls back to the stored 16, and code 0 overrides 209, so the kind names the
  // model.
  EXPECT_EQ(tab.GeraeteTypErmitteln(12, -1, 0), "QUNA Profi");
  tab.AuswahlSetzen(1);
  // Device 2 has neither kind nor code in the list, so no model appears. The mark comes from
  // OfflineArbeiten=1 and stays when the other values are passed in.
  EXPECT_EQ(tab.GeraeteTypErmitteln(), "Mini (Virtuell)");
  EXPECT_EQ(tab.GeraeteTypErmitteln(12, 1, 205, TPlayerTyp::P_H265), "QUNA 4 Mini (Virtuell) Player: H.265");
}

}  // namespace
}  // namespace kavro::planner::settings
