// The week-plan choice: players, external channels' EPG plans, buttons,
// banners and the button pressed first.
#include "planner/weekplan/PlayerWahl.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;

namespace {
// Smallest input that yields buttons; the tests add to it. Without PlanVerfuegbar there would be
// none, whatever players are listed.
PlayerWahlEingaben zweiPlayer() {
  PlayerWahlEingaben e;
  e.PlanVerfuegbar = true;
  e.Player = {{1, "H264"}, {2, "MPEG2"}};
  e.Betriebsart = 1;
  return e;
}
}  // namespace

TEST(PlayerWahl, TwoPlayersGiveTwoColouredButtonsAndMissingEpgKeys) {
  PlayerWahlEingaben e = zweiPlayer();
  e.Epg = {{"p1", "S"}};  // keys without case
  const PlayerWahlErgebnis w = PlayerWahlBauen(e);
  EXPECT_EQ(w.Eintraege, (std::vector<std::string>{"1 Codec: H264", "2 Codec: MPEG2"}));
  // iWochenplanArray counts players from 0, while EPGListe holds their numbers from 1. "p1"
  // already covers player 1, so only P2 is reported as new.
  EXPECT_EQ(w.iWochenplanArray, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(w.EpgNeu, std::vector<std::string>{"P2"});
  EXPECT_EQ(w.EPGListe, (std::vector<std::int32_t>{1, 2}));
  ASSERT_EQ(w.Knoepfe.size(), 2u);
  EXPECT_EQ(w.Knoepfe[0].Farbe, 0x8080FF);
  EXPECT_EQ(w.Knoepfe[1].Farbe, 0x80FF80);
  EXPECT_EQ(w.Knoepfe[0].Text, "P 1 Video");
  EXPECT_EQ(w.Knoepfe[1].Hinweis, "P 2 Video Codec: MPEG2");

  e.Betriebsart = 3;  // no EPG in this operating mode
  EXPECT_TRUE(PlayerWahlBauen(e).EPGListe.empty());
  // Betriebsart is still 3 here: being offline brings the EPG list back in spite of the operating
  // mode.
  e.Offline = true;
  EXPECT_EQ(PlayerWahlBauen(e).EPGListe.size(), 2u);
  e.PlanVerfuegbar = false;
  EXPECT_TRUE(PlayerWahlBauen(e).Knoepfe.empty());
}

TEST(PlayerWahl, CatalogueNamesAndBannersCaptionTheButtons) {
  PlayerWahlEingaben e = zweiPlayer();
  e.KatalogName = [](std::int32_t nr) -> std::optional<std::string> {
    // Player 2 has the plan value 1 and is looked up as 100000 + 1. Player 1 gets no name, so its
    // banner text shows.
    if (nr == 100001) return "Studio";
    return std::nullopt;
  };
  e.Encoder = {{"PlayerLogo", "logo.bmp"}, {"PlayerBanner", "1"}, {"PlayerBanner_2", "1"}};  // player 2 has no logo
  const PlayerWahlErgebnis w = PlayerWahlBauen(e);
  EXPECT_EQ(w.BannerFlags, (std::vector<bool>{true, false}));
  EXPECT_EQ(w.Knoepfe[0].Text, "Banner P1");
  EXPECT_EQ(w.Knoepfe[1].Text, "Studio");
  EXPECT_EQ(KnopfBreite(40), 70);
  // Both widths fit the text plus 10 with a minimum of 70: 61 gives 71, while 40 would give only
  // 50.
  EXPECT_EQ(KnopfBreite(61), 71);
}

TEST(PlayerWahl, ExternalChannelsTakePartByEncoderModeAndEpgSetting) {
  PlayerWahlEingaben e = zweiPlayer();
  e.ExterneKanaele = true;
  e.ControlerArt = 14;
  e.EncoderModus = {{65280, 0x21}, {65281, 5}, {65282, 2}, {65024, 15}, {65025, 0x1F}};
  // A: own plan; B: takes over the EPG of channel A through a non-player key;
  // S0: taken over by player 1 (EPG-capable); S1: by player 4 (not a player here).
  e.Epg = {{"A", "P"}, {"Extra", "PB"}, {"P1", "PS0"}, {"P4", "PS1"}};
  const PlayerWahlErgebnis w = PlayerWahlBauen(e);
  // An external channel enters the plan list as 200000 plus its number, so 65280 becomes 265280.
  // 65025 is in EPGListe only, because P4 is no player here, and 65282 with mode 2 is in neither
  // list.
  EXPECT_EQ(w.iWochenplanArray, (std::vector<std::int32_t>{0, 1, 265280, 265281, 265024}));
  EXPECT_EQ(w.EPGListe, (std::vector<std::int32_t>{1, 2, 65280, 65281, 65024, 65025}));
  EXPECT_EQ(w.Eintraege[2], "EPG f. Ext. Kanal A");
  EXPECT_EQ(w.Knoepfe[2].Farbe, 14727829);
  // A text shorter than four characters would make substr throw, as the unsigned start wraps
  // round.
  EXPECT_EQ(w.Knoepfe[2].Text.substr(w.Knoepfe[2].Text.size() - 4), " EPG");

  e.ControlerArt = 12;  // inputs A..D only on controller kind 14
  EXPECT_EQ(PlayerWahlBauen(e).iWochenplanArray, (std::vector<std::int32_t>{0, 1, 265024}));
  e.Betriebsart = 0;
  EXPECT_EQ(PlayerWahlBauen(e).iWochenplanArray, (std::vector<std::int32_t>{0, 1}));
}

TEST(PlayerWahl, TheButtonPressedFirst) {
  const std::vector<std::int32_t> ids{0, 1, 265280};
  struct Fall {
    std::int32_t last;
    bool banner;
    int knopf;
    bool versteckt;
  };
  // last is compared with the ids, not used as an index: 265280 finds button 2, and the unknown 7
  // falls back to 0. With a banner the first button is hidden, so 0 and -3 start at 1.
  for (const Fall& f : std::vector<Fall>{{1, false, 1, false}, {265280, false, 2, false}, {7, false, 0, false},
                                         {0, true, 1, true}, {1, true, 1, true}, {-3, true, 1, true}}) {
    SCOPED_TRACE(f.last);
    const StartWahl s = StartKnopf(ids, f.last, f.banner);
    EXPECT_EQ(s.Knopf, f.knopf);
    EXPECT_EQ(s.ErsterVersteckt, f.versteckt);
  }
  EXPECT_EQ(StartKnopf({}, 0, false).Knopf, -1);
  // With a single button there is no second one to move on to, so the banner leaves the start at
  // 0.
  EXPECT_EQ(StartKnopf({0}, 0, true).Knopf, 0);
}
