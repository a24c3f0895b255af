// The pictures of the main window's buttons as a plain choice: which icon
// names and own drawings a picture name leads to, and which states are
// greyed; and when the day headers take the short weekday names.
#include "planner/weekplan/Knopfbildwahl.h"
#include "planner/weekplan/TagesKopfLage.h"

#include <gtest/gtest.h>

#include <set>

namespace kavro::planner::weekplan {
namespace {

TEST(Knopfbildwahl, EachPictureNameFindsItsPictureAndItsState) {
  struct Fall {
    const char* name;
    std::vector<std::string> themen;
    const char* eigenes;
    bool grau;
  };
  const Fall faelle[] = {
      {"imgHolen", {"go-down"}, "", false},
      {"imgSenden", {"go-up"}, "", false},
      {"imgvirtuellvirtuellaktiv", {}, "virtuell.svg", false},
      {"imgvirtuellvirtuellinaktiv", {}, "virtuell.svg", true},
      {"imgvirtuellreelaktiv", {}, "reell.svg", false},
      {"imgvirtuellreellinaktiv", {}, "reell.svg", true},
      {"imgZoomPlus", {"zoom-in"}, "lupe_plus.svg", false},
      {"imgZoomMinus", {"zoom-out"}, "lupe_minus.svg", false},
      {"imgUndo", {"edit-undo"}, "", false},
      {"imgRedo", {"edit-redo"}, "", false},
      {"imgAnsichtSendeplan", {}, "wochenmenue.svg", false},
      {"Image4", {"x-office-calendar"}, "", false},
      {"imgEPGAktiviert", {}, "epg.svg", false},
      {"imgEPGDeaktiviert", {}, "epg.svg", true},
      {"imgVideoTextAktiviert", {}, "videotext.svg", false},
      {"imgVideoTextDeaktiviert", {}, "videotext.svg", true},
      {"Image1", {"image-x-generic"}, "", false},
      {"Image2", {"preferences-system"}, "", false},
      {"imgStartAktiv", {"media-playback-start"}, "", false},
      {"imgStartInaktiv", {"media-playback-start"}, "", true},
      {"imgStartGedrueckt", {"media-playback-start"}, "", false},
      {"imgHaltAktiv", {"media-playback-stop"}, "", false},
      {"imgHaltDeaktiv", {"media-playback-stop"}, "", true},
      {"imgHaltInaktiv", {"media-playback-stop"}, "", true},
      {"imgHaltGedrueckt", {"media-playback-stop"}, "", false},
      {"imgRepeat", {}, "wiederholen.svg", false},
      {"imgAudio", {"audio-volume-high"}, "audio.svg", false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const auto w = KnopfbildWaehlen(f.name);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->Themenamen, f.themen);
    EXPECT_EQ(w->Eigenes, f.eigenes);
    EXPECT_EQ(w->Grau, f.grau);
  }
  EXPECT_FALSE(KnopfbildWaehlen("").has_value());
  EXPECT_FALSE(KnopfbildWaehlen("lblZeit").has_value());
}

// Two buttons never lead to the same picture: the table's pictures are
// told apart by their first icon name or their own drawing.
TEST(Knopfbildwahl, NoTwoButtonsShareAPicture) {
  const char* knoepfe[] = {"imgHolen", "imgSenden", "imgvirtuellvirtuellaktiv", "imgvirtuellreelaktiv",
                           "imgZoomPlus", "imgZoomMinus", "imgUndo", "imgRedo", "imgAnsichtSendeplan", "Image4",
                           "imgEPGAktiviert", "imgVideoTextAktiviert", "Image1", "Image2", "imgStartAktiv",
                           "imgHaltAktiv", "imgRepeat", "imgAudio"};
  std::set<std::string> gesehen;
  for (const char* k : knoepfe) {
    const auto w = KnopfbildWaehlen(k);
    ASSERT_TRUE(w.has_value()) << k;
    const std::string schluessel = w->Themenamen.empty() ? w->Eigenes : w->Themenamen.front();
    EXPECT_TRUE(gesehen.insert(schluessel).second) << k << " shares " << schluessel;
  }
}

TEST(TagesKopfLage, ShortNamesWhereAnyLongNameWouldBeCut) {
  // Widths of the seven long names; the fourth is not the widest (as in
  // English, where "Wednesday" is wider than "Thursday").
  const std::array<std::int32_t, 7> breiten{50, 55, 70, 60, 45, 58, 52};
  struct Fall {
    std::int32_t spalte;
    bool kurz;
  };
  const Fall faelle[] = {{200, false}, {70 + kNamensRand, false}, {70 + kNamensRand - 1, true},
                         {60 + kNamensRand, true}, {20, true}};
  for (const Fall& f : faelle)
    EXPECT_EQ(KurzeTagesnamen(f.spalte, breiten), f.kurz) << "column " << f.spalte;
}

}  // namespace
}  // namespace kavro::planner::weekplan
