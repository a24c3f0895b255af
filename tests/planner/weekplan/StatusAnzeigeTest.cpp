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

// The device is asked again for the script's sake: a start due since the
// last poll, a start a moment ago the device does not report yet, a clock
// set back; never for a start asked about and reported, nor before it.
TEST(StatusAnzeige, ADueScriptStartOrAClockSetBackAsksTheDevice) {
  constexpr std::int32_t s = 25;
  constexpr std::int32_t kZehn = 36000 * s;  // 10:00:00
  const std::vector<kavro::common::RSendeListeAbJetzt> skript = {
      {kZehn, 7, "!3-10:00:00:00 /ID:7", "101"},
      {kZehn + 600 * s, 8, "!3-10:10:00:00 /R /ID:8", "102"},
      {kZehn + 900 * s, 0, "!3-10:15:00:00", "103"},  // no number: the device names nothing
  };
  struct Fall {
    const char* wie;
    std::int32_t pollZeit;
    std::int32_t jetzt;
    std::int32_t laufend;
    bool erwartet;
  };
  const Fall faelle[] = {
      {"stand-by, the first start not reached", kZehn - 10 * s, kZehn - s, 0, false},
      {"stand-by, the first start reached", kZehn - s, kZehn, 0, true},
      {"asked at the start, device a second late", kZehn, kZehn + s, 0, true},
      {"asked at the start, device still late after 4 s", kZehn + 3 * s, kZehn + 4 * s, 0, true},
      {"device never came: no asking on and on", kZehn + 5 * s, kZehn + 6 * s, 0, false},
      {"asked at the start, device reports it", kZehn, kZehn + s, 7, false},
      {"a tick held up past the grace: the start is still asked about once", kZehn - s, kZehn + 60 * s, 0, true},
      {"the next start passed during a long block", kZehn + 300 * s, kZehn + 600 * s, 7, true},
      {"a line without a number is no start to ask for", kZehn + 800 * s, kZehn + 901 * s, 8, false},
      {"midnight: the clock went back", 86399 * s, 0, 8, true},
      {"end of summer time: an hour back", 10800 * s - s, 7200 * s, 0, true},
      {"one whole second off is no clock set back", kZehn + 2 * s, kZehn + s + 12, 7, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    EXPECT_EQ(SkriptStartFaellig(skript, f.pollZeit, f.jetzt, f.laufend), f.erwartet);
  }
  EXPECT_FALSE(SkriptStartFaellig({}, kZehn, kZehn + s, 0));
}

// A tick's look at the device's status: another script number or stand-by
// begun or ended makes a full poll; the same story does not.
TEST(StatusAnzeige, AStatusThatTellsAnotherStoryAsksForTheWholeList) {
  struct Fall {
    const char* wie;
    std::uint16_t status;
    std::uint16_t scriptID;
    std::int32_t laufend;
    bool standBy;
    bool erwartet;
  };
  const Fall faelle[] = {
      {"stand-by after a manual start, still stand-by", 4, 0xFFFF, 0xFFFF, true, false},
      {"stand-by after a manual start, another PC starts one", 1, 0xFFFF, 0xFFFF, true, true},
      {"stand-by, a block starts", 1, 9, 0, true, true},
      {"a block plays on", 1, 9, 9, false, false},
      {"a block gives way to a manual start", 1, 0xFFFF, 9, false, true},
      {"the manual start ends into stand-by", 4, 0xFFFF, 0xFFFF, false, true},
      {"a stopped item of a block is no stand-by", 4, 9, 9, false, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    kavro::devicelink::RPlayStatus s;
    s.Status = f.status;
    s.ScriptID = f.scriptID;
    EXPECT_EQ(StatusWeichtAb(s, f.laufend, f.standBy), f.erwartet);
  }
}
