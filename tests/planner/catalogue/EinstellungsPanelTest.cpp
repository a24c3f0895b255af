// The add-files panel's decisions: files kept as paths (names with quotes
// and blanks survive), the enabling rules, the typed number, the 35-character
// name and the stand time's lower bound with its message.
#include <gtest/gtest.h>

#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "planner/catalogue/EinstellungsPanel.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::catalogue {
namespace {

using texts::GetTextSprache;

TEST(EinstellungsPanel, DateienBleibenPfade) {
  EinstellungsPanel p;
  EXPECT_FALSE(p.SpeichernFrei());
  const std::vector<std::string> dateien = {"/tmp/a b.jpg", "/tmp/\"zitat\".png"};
  // The text is for display: quotes inside a name are not escaped, so it could not be split back
  // reliably. The list checked next holds the paths unchanged.
  EXPECT_EQ(p.DateienGewaehlt(dateien), "\"/tmp/a b.jpg\" \"/tmp/\"zitat\".png\"");
  EXPECT_EQ(p.Dateien, dateien);
  EXPECT_TRUE(p.SpeichernFrei());
  // One number cannot serve two files, so the field opens only for a single one.
  EXPECT_FALSE(p.BildNrFrei());
  p.DateienGewaehlt({"/tmp/eins.jpg"});
  EXPECT_TRUE(p.BildNrFrei());
  p.Leeren();
  EXPECT_FALSE(p.SpeichernFrei());
}

TEST(EinstellungsPanel, NummerUndBezeichnung) {
  EinstellungsPanel p;
  // Text that is not wholly digits gives 0, and so does 99999999999, which exceeds the 32-bit
  // range.
  for (const auto& [text, nr] : std::vector<std::pair<std::string, std::int32_t>>{
           {"17", 17}, {"", 0}, {"x1", 0}, {"12a", 0}, {"-3", 0}, {"99999999999", 0}}) {
    p.BildNrGetippt(text);
    EXPECT_EQ(p.BildNr, nr) << text;
  }
  EXPECT_FALSE(p.BezeichnungFrei());
  p.NameAusDatei = false;
  EXPECT_TRUE(p.BezeichnungFrei());
  // 37 characters but 44 bytes; the cut after 35 characters keeps five umlauts, where a cut at 35
  // bytes would split the third.
  p.BezeichnungSetzen(std::string(30, 'a') + "ÄÖÜäöüß");
  EXPECT_EQ(p.Bezeichnung, std::string(30, 'a') + "ÄÖÜäö");
}

TEST(EinstellungsPanel, StandZeitMindestensZweiFrames) {
  kavro::test::BoxSkript boxen;
  boxen.antworten({texts::kIdOk});
  EinstellungsPanel p;
  // The result says whether the time was corrected. One frame is replaced by a full second, not by
  // the two-frame minimum.
  EXPECT_FALSE(p.StandZeitGeaendert("00:00:00:02"));
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_TRUE(p.StandZeitGeaendert("00:00:00:01"));
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(409) + "\n" + GetTextSprache(410));
  EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(411));
  EXPECT_EQ(p.StandZeit, "00:00:01:00");
}

}  // namespace
}  // namespace kavro::planner::catalogue
