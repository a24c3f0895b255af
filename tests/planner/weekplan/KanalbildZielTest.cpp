// Where "Kanalbilder erzeugen" puts the pictures: the configured folder, or
// the folder "Kanalbild" made once and found again; a vanished block is none.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/DataSets.h"
#include "common/cBlock.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "planner/weekplan/KanalbildZiel.h"
#include "support/TabellenImSpeicher.h"

namespace kavro::planner::weekplan {
namespace {

TEST(KanalbildZielTest, FolderMadeOnceAndVanishedBlocksIgnored) {
  texts::SprachOffsetSetzen(0);
  common::TDataSets form{std::filesystem::temp_directory_path()};
  testsupport::TabellenImSpeicher(form);
  common::DatenFormSetzen(&form);
  common::cBlock block;
  block.Neu = true;
  block.Name = "Bilder";
  block.Speichern();
  ASSERT_GT(block.BlockID, 0);

  const KanalbildZiel erstes = KanalbildZielErmitteln(0, block.BlockID);
  EXPECT_TRUE(erstes.VerzeichnisNeu);
  EXPECT_GT(erstes.VerzeichnisID, 0);
  EXPECT_EQ(erstes.BlockID, block.BlockID);
  common::cVerzeichnis v;
  EXPECT_EQ(v.LadenVerzeichnisID(erstes.VerzeichnisID), erstes.VerzeichnisID);
  EXPECT_EQ(v.Name, "Kanalbild");

  const KanalbildZiel zweites = KanalbildZielErmitteln(0, block.BlockID + 50);
  EXPECT_FALSE(zweites.VerzeichnisNeu);
  EXPECT_EQ(zweites.VerzeichnisID, erstes.VerzeichnisID);
  EXPECT_EQ(zweites.BlockID, 0);
  form.dSetVerzeichnis().setFilter({});
  EXPECT_EQ(form.dSetVerzeichnis().recordCount(), 1);

  // A configured folder is taken as it is.
  EXPECT_EQ(KanalbildZielErmitteln(77, 0).VerzeichnisID, 77);
  common::DatenFormSetzen(nullptr);
}

}  // namespace
}  // namespace kavro::planner::weekplan
