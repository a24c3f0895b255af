// The redundancy list text and the hook through which the device operations
// ask the settings room for it.
#include <gtest/gtest.h>

#include "common/Records.h"
#include "exchange/PlanDienste.h"
#include "planner/settings/EinstellungenVerdrahten.h"
#include "planner/settings/RedundanzListe.h"

namespace kavro::planner::settings {
namespace {

common::RRedundanzGeraete slave(const char* nr, bool auto_) {
  common::RRedundanzGeraete g;
  g.Nr = nr;
  g.AutoSenden = auto_;
  return g;
}

TEST(RedundanzListe, Text) {
  EXPECT_EQ(RedundanzListeErstellen({}), "");
  EXPECT_EQ(RedundanzListeErstellen({slave("12", true)}), "12(1)");
  EXPECT_EQ(RedundanzListeErstellen({slave("12", true), slave("13", false)}), "12(1),13(0)");
}

TEST(RedundanzListe, UeberDenHakenDerGeraeteoperationen) {
  const exchange::PlanDienste vorher = exchange::Dienste();
  common::Zustand().reset();
  EinstellungenVerdrahten();
  ASSERT_TRUE(exchange::Dienste().RedundanzListeErstellen);
  EXPECT_EQ(exchange::Dienste().RedundanzListeErstellen(), "");
  common::Zustand().RedundanzGeraete = {slave("12", true), slave("13", false)};
  EXPECT_EQ(exchange::Dienste().RedundanzListeErstellen(), "12(1),13(0)");
  common::Zustand().reset();
  exchange::Dienste() = vorher;
}

}  // namespace
}  // namespace kavro::planner::settings
