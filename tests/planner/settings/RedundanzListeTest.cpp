// The redundancy list text and the hook through which the device operations
// ask the settings room for it.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Records.h"
#include "exchange/PlanDienste.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/EinstellungenVerdrahten.h"
#include "planner/settings/RedundanzListe.h"

namespace kavro::planner::settings {
namespace {

// The trailing underscore is needed because auto is a keyword.
common::RRedundanzGeraete slave(const char* nr, bool auto_) {
  common::RRedundanzGeraete g;
  g.Nr = nr;
  g.AutoSenden = auto_;
  return g;
}

TEST(RedundanzListe, Text) {
  // Each device becomes its number with the AutoSenden flag as 1 or 0 in brackets. Commas stand
  // only between entries, and no devices give an empty string.
  EXPECT_EQ(RedundanzListeErstellen({}), "");
  EXPECT_EQ(RedundanzListeErstellen({slave("12", true)}), "12(1)");
  EXPECT_EQ(RedundanzListeErstellen({slave("12", true), slave("13", false)}), "12(1),13(0)");
}

TEST(RedundanzListe, UeberDenHakenDerGeraeteoperationen) {
  // The service hooks are global, so they are kept here and put back at the end for the tests that
  // follow.
  const exchange::PlanDienste vorher = exchange::Dienste();
  common::Zustand().reset();
  EinstellungenVerdrahten();
  ASSERT_TRUE(exchange::Dienste().RedundanzListeErstellen);
  EXPECT_EQ(exchange::Dienste().RedundanzListeErstellen(), "");
  // The devices are assigned after the wiring, so the hook has to read the session state when it
  // is called and not when it is installed.
  common::Zustand().RedundanzGeraete = {slave("12", true), slave("13", false)};
  EXPECT_EQ(exchange::Dienste().RedundanzListeErstellen(), "12(1),13(0)");
  common::Zustand().reset();
  exchange::Dienste() = vorher;
}

// After the slave assignment the master is chosen again in the main window
// and made the current device again (a virtual one here: no device needed).
TEST(RedundanzListe, DieAlteVerbindungKommtZurueck) {
  const exchange::PlanDienste vorher = exchange::Dienste();
  const HauptfensterDienste fensterVorher = Hauptfenster();
  common::Zustand().reset();
  const std::filesystem::path daten = std::filesystem::temp_directory_path() / "kavro-alteverbindung";
  std::filesystem::create_directories(daten);
  common::Zustand().pfad.Data = daten.string();
  common::RGeraet slave;
  slave.Nr = 12;
  slave.Sektion = 2;
  slave.Slave = true;
  common::RGeraet master;
  master.Nr = 4711;
  master.Sektion = 1;
  master.OfflineArbeiten = true;
  common::Zustand().oGeraete = {slave, master};
  // Starts on the slave's number 12, so that the later 4711 proves a real change.
  common::Zustand().oKavro.KundenNr = 12;
  std::vector<int> gewaehlt;
  // The hook refers to a local vector, which is one more reason to restore the main window
  // services before the test ends.
  Hauptfenster().GeraeteAuswahlSetzen = [&](int i) { gewaehlt.push_back(i); };

  EinstellungenVerdrahten();
  ASSERT_TRUE(exchange::Dienste().AlteVerbindungWiederherstellen);
  // The argument is a position in oGeraete counted from 0, so 1 is the master. The same index goes
  // to the main window.
  exchange::Dienste().AlteVerbindungWiederherstellen(1);
  EXPECT_EQ(gewaehlt, std::vector<int>{1});
  EXPECT_EQ(common::Zustand().oKavro.KundenNr, 4711);
  // Section 1 instead of the slave's 2 shows that the device record was exchanged along with the
  // number.
  EXPECT_EQ(common::Zustand().oKavro.oGeraet.Sektion, 1);

  common::Zustand().reset();
  std::filesystem::remove_all(daten);
  exchange::Dienste() = vorher;
  Hauptfenster() = fensterVorher;
}

}  // namespace
}  // namespace kavro::planner::settings
