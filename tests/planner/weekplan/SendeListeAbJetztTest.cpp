#include "planner/weekplan/SendeListeAbJetzt.h"
#include "planner/weekplan/AktuellerBlock.h"

#include <fstream>

#include "platform/TempDir.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;
using kavro::platform::test::TempDir;

namespace {

const std::vector<std::string> kSkript = {
    "!1-06:00:00:00 /ID:99",  // the header: never a start line
    "; comment",
    "#PLAY",
    "!0-06:00:00:00 /R /ID:12",
    "1",
    "12-3,",
    "!1-07:00:00:00 /ID:13",
    "5",
    "!0-08:00:00:00 /ID: 1 4 / C",
    "7",
    "LOGO,",
    " blank line is no item",
    "!0-09:00:00:00 /ID:x1",
    "8",
    "!x-10:00:00:00 /C /ID:15",
    "9",
    "#end",
    "10",
};

}  // namespace

TEST(SendeListeAbJetzt, ReadsTodaysStartLinesWithTheirItems) {
  struct Fall {
    int tag;
    std::vector<std::int32_t> zeitmarken;
    std::vector<std::int32_t> nummern;
    std::vector<std::string> dateien;
  };
  // Sunday is digit 0; a digit that is no number counts as 0; the line with
  // a bad script number is skipped with its items; items after "#end" still
  // belong to the open entry.
  const std::vector<Fall> faelle = {
      {0,
       {6 * 90000, 8 * 90000, 10 * 90000},
       {12, 14, 15},
       {"1,12-3", "7,LOGO", "9,10"}},
      {1, {7 * 90000}, {13}, {"5"}},
      {3, {}, {}, {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.tag);
    const HeutigeSendeliste h = SendeListeAbJetztLesen(kSkript, f.tag);
    ASSERT_EQ(h.Eintraege.size(), f.zeitmarken.size());
    for (std::size_t i = 0; i < h.Eintraege.size(); ++i) {
      EXPECT_EQ(h.Eintraege[i].Zeitmarke, f.zeitmarken[i]);
      EXPECT_EQ(h.Eintraege[i].ScriptNr, f.nummern[i]);
      EXPECT_EQ(h.Eintraege[i].Dateien, f.dateien[i]);
    }
  }
  const HeutigeSendeliste sonntag = SendeListeAbJetztLesen(kSkript, 0);
  EXPECT_EQ(sonntag.Eintraege[0].Startzeile, "!0-06:00:00:00 /R /ID:12");
  // The play section runs from "#PLAY" (included) to "#end" (excluded).
  ASSERT_EQ(sonntag.PlaySektionZeilen.size(), 14u);
  EXPECT_EQ(sonntag.PlaySektionZeilen.front(), "#PLAY");
  EXPECT_EQ(sonntag.PlaySektionZeilen.back(), "9");
}

// The next day's midnight start: the first numbered line of that day at
// 00:00:00:00; a later line of that day, or one without a number, is none.
TEST(SendeListeAbJetzt, TheNextDaysMidnightStartIsFound) {
  const std::vector<std::string> skript = {
      "header",
      "#PLAY",
      "!5-00:00:00:00",
      "1",
      "!5-00:00:00:00 /R /ID:21",
      "2",
      "!5-00:00:01:00 /ID:22",
      "!6-00:00:01:00 /ID:31",
      "#END",
  };
  const auto freitag = MitternachtsStartLesen(skript, 5);
  ASSERT_TRUE(freitag.has_value());
  EXPECT_EQ(freitag->ScriptNr, 21);
  EXPECT_EQ(freitag->Startzeile, "!5-00:00:00:00 /R /ID:21");
  EXPECT_FALSE(MitternachtsStartLesen(skript, 6).has_value());
  EXPECT_FALSE(MitternachtsStartLesen(skript, 4).has_value());
}

TEST(SendeListeAbJetzt, DayDigitsCountSundayAsZero) {
  EXPECT_EQ(SkriptTagZiffer(1), 1);
  EXPECT_EQ(SkriptTagZiffer(6), 6);
  EXPECT_EQ(SkriptTagZiffer(7), 0);
}

TEST(SendeListeAbJetzt, FindsThePlansScriptWithoutCase) {
  TempDir ordner;
  for (const char* name : {"PlayScr.dat", "playscr_3.DAT", "PlaySCR_2.dat.bak"}) std::ofstream(ordner / name) << "x";
  EXPECT_EQ(SendeListeDatei(ordner.path(), 0)->filename(), "PlayScr.dat");
  EXPECT_EQ(SendeListeDatei(ordner.path(), 2)->filename(), "playscr_3.DAT");
  EXPECT_FALSE(SendeListeDatei(ordner.path(), 1));       // "PlaySCR_2.dat" is not there
  EXPECT_FALSE(SendeListeDatei(ordner.path(), 10000));   // a channel plan has no script of its own
  EXPECT_FALSE(SendeListeDatei(ordner.path(), 265024));
}

TEST(AktuellerBlock, ItemFramesOfScriptLines) {
  const auto bild = [](std::int32_t nr) { return nr == 12 ? 40 : 0; };
  const auto zeit = [](std::int32_t nr) { return nr == 7 ? 250 : 0; };
  const std::vector<std::pair<std::string, std::int32_t>> faelle = {
      {"12-3", 120}, {"7", 250}, {"LOGO", 0}, {"12-x", 0}, {"", 0}, {"x-3", 0}};
  for (const auto& [posten, frames] : faelle) EXPECT_EQ(SkriptPostenFrames(posten, bild, zeit), frames) << posten;
}

TEST(AktuellerBlock, TheLastStartNotAfterNowRuns) {
  std::vector<kavro::common::RSendeListeAbJetzt> liste(3);
  liste[0].Zeitmarke = 100;
  liste[1].Zeitmarke = 200;
  liste[2].Zeitmarke = 300;
  EXPECT_FALSE(GeplanterEintrag(liste, 99));  // before the first start the block stays as it was
  EXPECT_EQ(GeplanterEintrag(liste, 100), 0u);
  EXPECT_EQ(GeplanterEintrag(liste, 299), 1u);
  EXPECT_EQ(GeplanterEintrag(liste, 5000), 2u);
}
