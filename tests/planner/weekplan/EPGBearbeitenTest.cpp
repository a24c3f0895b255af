// "EPG bearbeiten" of the main window: the block dialog on its EPG page for
// the catalogue's marked block, with the main window's audio choice, after
// the settings dialog refreshed its lists; nothing without a marked block.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "planner/EinstellungsDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/weekplan/EPGBearbeiten.h"

namespace kavro::planner::weekplan::test {
namespace {

class EPGBearbeitenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Katalog().MarkierterBlock = [this] { return markiert; };
    Einstellungen().EPGLogoNeuLaden = [this] { reihenfolge.push_back("EPGLogoNeuLaden"); };
    Hauptfenster().AudioAuswahl = [] {
      return std::vector<std::pair<std::string, std::int32_t>>{{"Audio intern", 0}, {"Kanal A", 1}};
    };
    Fenster().BlockDialog = [this](const Fensterfabrik::BlockDialogDaten& d) {
      reihenfolge.push_back("BlockDialog");
      dialog = d;
    };
  }
  void TearDown() override {
    Katalog().MarkierterBlock = nullptr;
    Einstellungen().EPGLogoNeuLaden = nullptr;
    Hauptfenster().AudioAuswahl = nullptr;
    Fenster().BlockDialog = nullptr;
  }
  std::int32_t markiert = 0;
  std::vector<std::string> reihenfolge;
  std::optional<Fensterfabrik::BlockDialogDaten> dialog;
};

TEST_F(EPGBearbeitenTest, OeffnetDieEPGSeiteDesMarkiertenBlocks) {
  EXPECT_FALSE(menEPGbearbeitenClick());
  EXPECT_TRUE(reihenfolge.empty());
  EXPECT_FALSE(dialog.has_value());

  markiert = 42;
  EXPECT_TRUE(menEPGbearbeitenClick());
  EXPECT_EQ(reihenfolge, (std::vector<std::string>{"EPGLogoNeuLaden", "BlockDialog"}));
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ(dialog->iBlockID, 42);
  EXPECT_EQ(dialog->iBlockZeitID, 0);
  EXPECT_TRUE(dialog->EPG);
  EXPECT_FALSE(dialog->Platzierung);
  EXPECT_EQ(dialog->Audio, (Fensterfabrik::AudioEintraege{{"Audio intern", 0}, {"Kanal A", 1}}));
}

}  // namespace
}  // namespace kavro::planner::weekplan::test
