// "Kanalbilder aktualisieren" with pages that are gone: the question per
// marked teletext item, Yes deleting it from the device lists, the tables
// and both grids, No going on, Cancel ending; names without page numbers
// skipped; a write-protected plan doing nothing but disconnect.
#include <gtest/gtest.h>

#include "KatalogFixture.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "planner/catalogue/KanalbildAktualisieren.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::catalogue::test {
namespace {

class Kanalbilder : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    common::Zustand().oKavro.Offline = true;  // virtual: deletions need no device
    const char* namen[] = {"p100s01 Wetter", "p101s02 Sport", "Kein Seitenname", "p102s01 Boerse", "p103s01 Rest"};
    block = Block("Tafeln");
    for (int i = 0; i < 5; ++i) {
      const std::int32_t id = 101 + i;
      Inhalt(id, namen[i], 75, 768, true);
      common::cDaten d;
      ASSERT_TRUE(d.LadenDatenID(id));
      d.ZTZehner = true;  // a teletext page item
      d.Speichern();
      Eintrag(block, id, i + 1, 75);
      common::DatenArray g;
      g.Nr = id;
      g.BildNr = id;
      g.Name = namen[i];
      common::Zustand().Geraetespeicher.push_back(g);
    }
    katalog->Blockzustand = {{block, false, true}};
    katalog->BlockLaden();
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
      if (auto* o = katalog->grdBlock.Objekt(r); o && !o->block) o->Markiert = true;
    hauptfenster->verbinden = true;
  }
  bool ImGrid(std::int32_t datenID) {
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
      if (auto* o = katalog->grdBlock.Objekt(r); o && !o->block && o->DatenID == datenID) return true;
    return false;
  }
  bool ImGeraetespeicher(std::int32_t nr) {
    for (const auto& e : common::Zustand().Geraetespeicher)
      if (e.Nr == nr) return true;
    return false;
  }
  std::int32_t block = 0;
  exchange::KanalbildSender sender;
};

TEST(KanalbildSeite, AusDemNamen) {
  struct Fall {
    const char* name;
    bool ok;
    int seite, unter;
  };
  for (const Fall& f : {Fall{"p100s05 Titel", true, 100, 5}, Fall{"p899s99", true, 899, 99},
                        Fall{"p1x0s05", false, 0, 0}, Fall{"p100s5", false, 0, 0}, Fall{"", false, 0, 0}}) {
    SCOPED_TRACE(f.name);
    int s = 0, u = 0;
    EXPECT_EQ(KanalbildSeiteAusName(f.name, s, u), f.ok);
    if (f.ok) {
      EXPECT_EQ(std::make_pair(s, u), std::make_pair(f.seite, f.unter));
    }
  }
}

TEST_F(Kanalbilder, VerschwundeneSeitenFragenJeEintrag) {
  kavro::test::BoxSkript boxen;
  boxen.antworten({texts::kIdYes, texts::kIdNo, texts::kIdCancel});
  EXPECT_FALSE(KanalbilderAktualisieren(*katalog, katalog->grdBlock, sender));
  // Three questions: the name without page numbers is skipped, the last
  // item is never reached after Cancel.
  ASSERT_EQ(boxen.gefragt.size(), 3u);
  EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(1290) + " p100s01 Wetter " + texts::GetTextSprache(1291) +
                                       "\r\n" + texts::GetTextSprache(1292));
  EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(1298));
  EXPECT_EQ(boxen.gefragt[0].flags & texts::kMbTastenMaske, texts::kMbYesNoCancel);
  EXPECT_NE(boxen.gefragt[2].text.find("p102s01 Boerse"), std::string::npos);
  // Yes: gone from the device lists, the tables and the grid.
  EXPECT_FALSE(common::cDaten().LadenDatenID(101));
  EXPECT_FALSE(ImGrid(101));
  EXPECT_FALSE(ImGeraetespeicher(101));
  // No and Cancel keep theirs.
  for (const std::int32_t id : {102, 103, 104, 105}) {
    EXPECT_TRUE(common::cDaten().LadenDatenID(id));
    EXPECT_TRUE(ImGrid(id));
  }
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Verbinden"), 1u);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Trennen"), 1u);
}

TEST_F(Kanalbilder, OhneVerbindungOderSchreibgeschuetztGeschiehtNichts) {
  kavro::test::BoxSkript boxen;
  boxen.antworten({texts::kIdYes, texts::kIdYes, texts::kIdYes, texts::kIdYes});
  hauptfenster->verbinden = false;
  EXPECT_FALSE(KanalbilderAktualisieren(*katalog, katalog->grdBlock, sender));
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Trennen"), 0u);
  hauptfenster->verbinden = true;
  common::Zustand().oKavro.Schreibschutz = true;
  EXPECT_FALSE(KanalbilderAktualisieren(*katalog, katalog->grdBlock, sender));
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Trennen"), 1u);
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_TRUE(common::cDaten().LadenDatenID(101));
}

TEST_F(Kanalbilder, OhneMarkierteTafelnNurVerbindenUndTrennen) {
  for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
    if (auto* o = katalog->grdBlock.Objekt(r)) o->Markiert = false;
  kavro::test::BoxSkript boxen;
  EXPECT_TRUE(KanalbilderAktualisieren(*katalog, katalog->grdBlock, sender));
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Verbinden"), 1u);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("Trennen"), 1u);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
