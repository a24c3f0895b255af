// The backup prompt's text and who may delete surplus backup folders.
#include <gtest/gtest.h>

#include <vector>

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanDienste.h"
#include "exchange/SicherungenAufraeumen.h"
#include "planner/settings/SicherungenLoeschen.h"

namespace kavro::planner::settings {
namespace {

// A single folder has a text of its own without a number; from two on the count goes in front of
// the plural text.
TEST(SicherungenLoeschen, EinOrdnerOderDieAnzahl) {
  EXPECT_EQ(SicherungenLoeschenText(1), texts::GetTextSprache(1320));
  EXPECT_EQ(SicherungenLoeschenText(3), "3 " + texts::GetTextSprache(1321));
  EXPECT_NE(SicherungenLoeschenText(3).find("Ordner werden"), std::string::npos);
}

TEST(SicherungenLoeschen, NurDieBestaetigungErlaubtDasLoeschen) {
  common::Zustand().reset();
  // The hook set below refers to local variables of this test, so the earlier services are kept
  // and put back at the end.
  exchange::PlanDienste vorher = exchange::Dienste();
  std::vector<std::int32_t> gefragt;
  bool antwort = false;
  exchange::Dienste().SicherungenLoeschenFragen = [&](std::int32_t n) {
    gefragt.push_back(n);
    return antwort;
  };
  common::Zustand().pfad.SicherungNachfrage = true;
  EXPECT_FALSE(exchange::SicherungenLoeschenErlaubt(3));
  antwort = true;
  EXPECT_TRUE(exchange::SicherungenLoeschenErlaubt(3));
  // The count reaches the prompt unchanged, and each call asks anew: an answer is not remembered.
  EXPECT_EQ(gefragt, (std::vector<std::int32_t>{3, 3}));
  // Without the prompt the folders go without asking.
  common::Zustand().pfad.SicherungNachfrage = false;
  antwort = false;
  EXPECT_TRUE(exchange::SicherungenLoeschenErlaubt(2));
  EXPECT_EQ(gefragt.size(), 2u);
  // With no folders the answer is no, even with the prompt switched off.
  EXPECT_FALSE(exchange::SicherungenLoeschenErlaubt(0));
  exchange::Dienste() = vorher;
}

}  // namespace
}  // namespace kavro::planner::settings
