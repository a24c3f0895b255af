#include "planner/weekplan/StatusAnzeige.h"

#include "common/texts/Sprache.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;

namespace {

TPlaylist Liste() {
  PlaylistEingaben e;
  e.iZeit = 900000;
  kavro::devicelink::RPlayStatus s;
  s.Status = 1;
  s.DatenID = 5;
  s.Laufzeit[0] = 0x10;
  s.ScriptID = 3;
  e.status = s;
  e.liste = std::vector<kavro::devicelink::IdxEintrag>{{6, 0}, {7, 0}};
  e.datum = [](std::int32_t nr) { return PlaylistDatum{"Item " + std::to_string(nr), "", 100, false}; };
  e.naechster.Beginn = 900000 + 50;
  e.naechster.Name = "Neu";
  return PlaylistBauen(e).Zeilen;
}

}  // namespace

TEST(StatusAnzeige, RunningRowClipLabelAndGridLines) {
  kavro::texts::SprachOffsetSetzen(kavro::texts::kOffsetDeutsch);
  const TPlaylist l = Liste();
  // Items 5, 6, 7 of 4 s each from 09:59:50, the last cut at the next block, then its marker.
  ASSERT_EQ(l.size(), 4u);
  struct Fall {
    std::int32_t jetzt;
    std::optional<std::size_t> laufend;
  };
  for (const Fall& f : {Fall{899750, 0}, Fall{899850, 0}, Fall{899900, 1}, Fall{900050, 2}, Fall{899749, std::nullopt}}) {
    SCOPED_TRACE(f.jetzt);
    EXPECT_EQ(LaufendeZeile(l, f.jetzt), f.laufend);
  }
  EXPECT_EQ(ClipText("CLIP:", l[1], 899900), "CLIP: 6 \"Item 6\" 00:00:02");

  const auto mitZeit = StatusGridZeilen(l, 1, true);
  ASSERT_EQ(mitZeit.size(), 3u);
  EXPECT_EQ(mitZeit[0].Text, "09:59:54:00 -6-Item 6");
  EXPECT_EQ(mitZeit[2].Text, "10:00:02:00 -" + std::to_string(kMarkeNaechsterBlock) + "-Neu");
  EXPECT_EQ(mitZeit[2].Index, 3u);
  // A shuffling block shows no starts, except at markers; the following rows alternate their colour.
  const auto ohneZeit = StatusGridZeilen(l, 0, false);
  ASSERT_EQ(ohneZeit.size(), 4u);
  EXPECT_EQ(ohneZeit[0].Text, " -5-Item 5");
  EXPECT_EQ(ohneZeit[1].Text, " -6-Item 6");
  EXPECT_EQ(ohneZeit[3].Text.substr(0, 11), "10:00:02:00");
  std::vector<bool> farben;
  for (const auto& z : ohneZeit) farben.push_back(z.ZweiteFarbe);
  EXPECT_EQ(farben, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(AnstehendText(l, 2), "10:00:02:00 \"Neu\"\n");
}

TEST(StatusAnzeige, PopupEntriesFollowTheClickedRow) {
  struct Fall {
    int zeile;
    bool grafik;
    bool zwischenablage;
    StatusPopup erwartet;
  };
  const Fall faelle[] = {
      {0, false, false, {false, false, false, false}},  // nothing clicked
      {1, false, true, {false, false, false, true}},    // the running row
      {2, false, false, {true, true, true, false}},     // the next clip
      {2, true, false, {false, false, false, false}},   // the next picture is on its way
      {3, true, true, {true, true, true, true}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.zeile);
    EXPECT_EQ(StatusPopupFreigaben(f.zeile, f.grafik, f.zwischenablage), f.erwartet);
  }
}
