// The NIT grid's columns and the check of a typed cell.
#include <gtest/gtest.h>

#include <string>

#include "common/texts/Sprache.h"
#include "planner/settings/NitSpalten.h"

namespace kavro::planner::settings {
namespace {

// Pins the column table by index and then runs proofnit over values inside, at and beyond the
// limits of each kind of check. The language offset outlives a call, so the second test sets
// German before comparing texts and sets it back after its English case.
TEST(NitSpalten, ZwoelfSpaltenMitIhrenPruefungen) {
  const auto& s = NitSpalten();
  EXPECT_EQ(s[0].Feld, "use");
  EXPECT_EQ(s[1].Feld, "");
  EXPECT_EQ(s[1].Breite, 20);
  EXPECT_EQ(s[3].Pruefung, "1-65535");
  EXPECT_EQ(s[5].Pruefung, "20000-1004000");
  EXPECT_EQ(s[6].Pruefung, "16,32,64,128,256");
  EXPECT_EQ(s[7].Pruefung, "100-7200");
  EXPECT_FALSE(s[8].Editierbar);
  EXPECT_EQ(s[11].Feld, "desc");
  EXPECT_EQ(s[11].Breite, 0);
}

TEST(NitSpalten, proofnit) {
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  const std::string nichtNumerisch = "Eingabe ist nicht numerisch:";
  const std::string ausserhalb = "Eingabe liegt außerhalb des gültigen Bereichs:";
  struct Fall {
    std::string wert, pruefung, erwartet;
  };
  // A check is either a list, a range or empty, and the list form carries its list in the message:
  // "300" gives the text, a space and the list, "x" the list without a space. The range form
  // returns the bare text. Both ends of a range are valid, and an empty check accepts "alles".
  const Fall faelle[] = {
      {"300", "16,32,64,128,256", ausserhalb + " 16,32,64,128,256"},
      {"64", "16,32,64,128,256", ""},
      {"x", "16,32,64,128,256", nichtNumerisch + "16,32,64,128,256"},
      {"abc", "1-65535", nichtNumerisch},
      {"0", "1-65535", ausserhalb},
      {"70000", "1-65535", ausserhalb},
      {"1", "1-65535", ""},
      {"65535", "1-65535", ""},
      {"", "1-65535", nichtNumerisch},
      {"1004001", "20000-1004000", ausserhalb},
      {"alles", "", ""},
  };
  for (const Fall& f : faelle) EXPECT_EQ(proofnit(f.wert, f.pruefung), f.erwartet) << f.wert << " / " << f.pruefung;

  texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
  EXPECT_EQ(proofnit("0", "1-65535"), "Input is out of range:");
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
}

}  // namespace
}  // namespace kavro::planner::settings
