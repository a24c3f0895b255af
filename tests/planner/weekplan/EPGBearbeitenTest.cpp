// "EPG bearbeiten" of the main window: the block dialog on its EPG page for
// the catalogue's block (marked, or else the first), with the main window's
// audio choice, after the settings dialog refreshed its lists; nothing
// without a block.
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
    Katalog().EPGBlock = [this] { return markiert; };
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
    Katalog().EPGBlock = nullptr;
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

TEST_F(EPGBearbeitenTest, TheBlockMenusEPGOpensTheEntryItWasOpenedOn) {
  // No cell, the top row and a filler open nothing.
  EXPECT_FALSE(popEPGbearbeitenClick(nullptr));
  TTabellenObject kopf;  // BlockID -2
  EXPECT_FALSE(popEPGbearbeitenClick(&kopf));
  TTabellenObject leer;
  leer.BlockID = 0;
  leer.bLeer = true;
  EXPECT_FALSE(popEPGbearbeitenClick(&leer));
  EXPECT_FALSE(dialog.has_value());

  struct Fall {
    bool hilfslinie;
    bool wiederholenGesperrt;
  };
  for (const Fall f : {Fall{false, false}, Fall{true, true}}) {
    SCOPED_TRACE(f.hilfslinie);
    dialog.reset();
    TTabellenObject eintrag;
    eintrag.BlockID = 7;
    eintrag.ID = 120;
    eintrag.iGridZeile = 5;
    eintrag.iGrid = 3;
    eintrag.bHilfslinienObjekt = f.hilfslinie;
    EXPECT_TRUE(popEPGbearbeitenClick(&eintrag));
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->iBlockID, 7);
    EXPECT_EQ(dialog->iBlockZeitID, 120);
    EXPECT_EQ(dialog->iZeile, 5);
    EXPECT_EQ(dialog->iGrid, 3);
    EXPECT_EQ(dialog->bWiederholenGesperrt, f.wiederholenGesperrt);
    // On its EPG page with the plan-entry panel, unlike the catalogue's entry.
    EXPECT_TRUE(dialog->EPG);
    EXPECT_TRUE(dialog->Platzierung);
    EXPECT_EQ(dialog->Audio.size(), 2u);
  }
}

}  // namespace
}  // namespace kavro::planner::weekplan::test
