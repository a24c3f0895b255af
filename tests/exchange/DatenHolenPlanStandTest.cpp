// Which plan an opening may show and send: the archive's tables against the
// stamp of the plan the device got last, tables that cannot be read, and
// whether a session leaves the device exchanging its plan data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "common/DataSets.h"
#include "common/Records.h"
#include "exchange/DatenHolenPlanStand.h"
#include "platform/TempDir.h"

namespace kavro::exchange::test {
namespace {

namespace fs = std::filesystem;

// Stamps are "YYYYMMDD HHMMSS" text, so their order as text is their order in time: 101011 is one
// second after 101010 and gives Neuer. An empty stamp gives Unbekannt even beside a dated archive,
// while an empty archive date beside a known stamp counts as Aelter.
TEST(ArchivStand, TheArchiveAgainstTheStampOfTheDevicesLastPlan) {
  struct Fall {
    const char* stempel;
    const char* archiv;
    ArchivStand erwartet;
  };
  for (const Fall& f : {
           Fall{"", "20261215 101010", ArchivStand::Unbekannt},
           Fall{"", "", ArchivStand::Unbekannt},
           Fall{"20261215 101010", "20261215 101010", ArchivStand::Gleich},
           Fall{"20261215 101010", "20261215 101011", ArchivStand::Neuer},
           Fall{"20261215 101010", "20261216 000000", ArchivStand::Neuer},
           Fall{"20261215 101010", "20261215 101009", ArchivStand::Aelter},
           Fall{"20261215 101010", "20251231 235959", ArchivStand::Aelter},
           Fall{"20261215 101010", "", ArchivStand::Aelter},
       }) {
    SCOPED_TRACE(std::string(f.stempel) + " / " + f.archiv);
    EXPECT_EQ(ArchivStandVergleichen(f.stempel, f.archiv), f.erwartet);
  }
}

// Two sends in one second: the second one's stamp is not the first one's,
// and the archive's tables carry the stamp the device gets.
TEST(NeuerArchivStempel, ADeviceTakingTheTablesGetsAStampOtherThanItsOwn) {
  platform::test::TempDir tmp;
  const fs::path ordner = tmp.path();
  // Without a table in the folder there is no date to hand out, so the stamp stays empty.
  EXPECT_EQ(NeuerArchivStempel(ordner, ""), "");
  // The temporary stream closes at the end of the statement, so the file is on disk before its
  // date is read. The content "x" is no table, yet a date comes out of it.
  std::ofstream(ordner / "Daten.xml") << "x";
  const std::string datum = ArchivTabellenDatum(ordner);
  // Eight digits, a space and six digits. The comparisons below need a full date, so the test
  // stops here without one.
  ASSERT_EQ(datum.size(), 15U);

  // A device with no stamp, or with an older one, gets the date the tables already have, and the
  // file keeps that date.
  EXPECT_EQ(NeuerArchivStempel(ordner, ""), datum);
  EXPECT_EQ(NeuerArchivStempel(ordner, "20000101 000000"), datum);
  EXPECT_EQ(ArchivTabellenDatum(ordner), datum);

  // The device already holds this very date, so a later one is made and put on the tables as well.
  // If the tables kept the old date, comparing them with the new stamp would give Aelter instead
  // of Gleich.
  const std::string neu = NeuerArchivStempel(ordner, datum);
  EXPECT_GT(neu, datum);
  EXPECT_EQ(ArchivTabellenDatum(ordner), neu);
  EXPECT_EQ(ArchivStandVergleichen(neu, ArchivTabellenDatum(ordner)), ArchivStand::Gleich);
  EXPECT_NE(NeuerArchivStempel(ordner, neu), neu);
}

TEST(UnlesbareTabellen, CutEmptyAndForeignFilesAreNamedMissingOnesAreNot) {
  platform::test::TempDir tmp;
  const fs::path arbeit = tmp.path() / "arbeit";
  const fs::path ordner = tmp.path() / "archiv";
  fs::create_directories(arbeit);
  fs::create_directories(ordner);
  {
    // The tables work in one folder and are saved into the other under their own file names. The
    // block closes them before the saved copies are damaged.
    common::TDataSets form(arbeit);
    form.DataSetDateinamenSetzen(arbeit);
    form.DataSetsNeu();
    for (auto* d : {&form.dSetDaten(), &form.dSetBlock(), &form.dSetBlockZeit(), &form.dSetVerzeichnis()})
      ASSERT_TRUE(d->saveToFile(ordner / d->fileName().filename()));
  }
  // Two of the tables were not saved. FehlendeTabellen names them, and UnlesbareTabellen stays
  // silent about them.
  EXPECT_TRUE(UnlesbareTabellen(ordner).empty());
  EXPECT_EQ(FehlendeTabellen(ordner), (std::vector<std::string>{"DatenBlock.xml", "DatenVerzeichnis.xml"}));

  std::ifstream in(ordner / "Block.xml", std::ios::binary);
  const std::string block{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Binary mode on both sides keeps the byte count exact, so half the file ends somewhere inside
  // the XML.
  std::ofstream(ordner / "Block.xml", std::ios::binary | std::ios::trunc) << block.substr(0, block.size() / 2);
  std::ofstream(ordner / "Blockzeit.xml", std::ios::binary | std::ios::trunc);
  std::ofstream(ordner / "Daten.xml", std::ios::binary | std::ios::trunc) << "not a table";
  // The names come in table order with Daten.xml first, although Block.xml was damaged before it.
  EXPECT_EQ(UnlesbareTabellen(ordner), (std::vector<std::string>{"Daten.xml", "Block.xml", "Blockzeit.xml"}));
}

TEST(LadungAbgebrochenBei, NamesTheTableTheDeviceLacksOrThatDidNotArriveNotTheWholeOneAfterIt) {
  using Menge = std::set<std::string>;
  const std::vector<std::string> namen = PlanTabellenNamen();
  const Menge alle(namen.begin(), namen.end());
  auto ohne = [&](std::initializer_list<const char*> weg) {
    Menge m = alle;
    for (const char* n : weg) m.erase(n);
    return m;
  };
  struct Fall {
    const char* was;
    Menge aufGeraet;
    Menge geholt;
    std::string erwartet;
  };
  // The first table in plan order that fails either question is the answer. In the fourth case
  // Block.xml lies in the working folder but not on the device, so it is still named; with both
  // sets full the answer is empty.
  for (const Fall& f : {
           // A send cut off between its renames: new Daten.xml, no Block.xml,
           // DatenBlock.xml whole; the load fetched up to Daten.xml and stopped.
           Fall{"cut between renames", ohne({"Block.xml"}), Menge{"Verzeichnis.xml", "Daten.xml"}, "Block.xml"},
           Fall{"first table missing", ohne({"Verzeichnis.xml"}), Menge{}, "Verzeichnis.xml"},
           Fall{"fetch failed on a present table", alle, Menge{"Verzeichnis.xml", "Daten.xml", "Block.xml"},
                "DatenBlock.xml"},
           Fall{"stale copy of the missing table in the working folder", ohne({"Block.xml"}),
                Menge{"Verzeichnis.xml", "Daten.xml", "Block.xml"}, "Block.xml"},
           Fall{"everything arrived", alle, alle, ""},
       }) {
    const std::string halt = LadungAbgebrochenBei([&](const std::string& n) { return f.aufGeraet.count(n) > 0; },
                                                  [&](const std::string& n) { return f.geholt.count(n) > 0; });
    EXPECT_EQ(halt, f.erwartet) << f.was;
  }
}

TEST(DatenaustauschNachSitzung, OnlyAWritableOnlineSessionWithPlanEditingLeavesItOn) {
  // The starting device passes, so a refusal below can come only from the one property a case
  // changes.
  common::KavroGeraet k;
  k.SendeplanBearbeiten = true;
  k.DevCode = 205;
  EXPECT_TRUE(DatenaustauschNachSitzung(k));
  struct Fall {
    const char* was;
    void (*aendern)(common::KavroGeraet&);
  };
  for (const Fall& f : {
           Fall{"no plan editing", [](common::KavroGeraet& g) { g.SendeplanBearbeiten = false; }},
           Fall{"read-only", [](common::KavroGeraet& g) { g.Schreibschutz = true; }},
           Fall{"offline", [](common::KavroGeraet& g) { g.Offline = true; }},
           Fall{"slave", [](common::KavroGeraet& g) { g.Slave = true; }},
           Fall{"device code 211", [](common::KavroGeraet& g) { g.DevCode = 211; }},
       }) {
    // A fresh copy for each case keeps the changes from adding up.
    common::KavroGeraet g = k;
    f.aendern(g);
    EXPECT_FALSE(DatenaustauschNachSitzung(g)) << f.was;
  }
}

}  // namespace
}  // namespace kavro::exchange::test
