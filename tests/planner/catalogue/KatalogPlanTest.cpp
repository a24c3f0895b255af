// The catalogue and the week plan: noting the days that show a block,
// taking a block out of the plan (never the entry playing now), and the
// plan count and mark of a block's heading.
#include <gtest/gtest.h>

#include <algorithm>

#include "KatalogFixture.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"

namespace kavro::planner::catalogue::test {
namespace {

class ImPlan : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    Inhalt(1, "Bild", 75, 768, true);
    block = Block("Im Plan");
    Eintrag(block, 1, 1, 75);
    andere = Block("Andere");
    Eintrag(andere, 1, 1, 75);
    montag = Plan(block, 1, 1000);
    freitag = Plan(block, 5, 500);
    haupt = Plan(andere, 3, 0);
    kette = Plan(block, 0, 0, haupt);  // chained under Wednesday's entry
    hand = Plan(block, 2, 0, 0, -1);   // a manual start
  }
  std::int32_t Plan(std::int32_t b, std::int32_t tag, std::int32_t zeit, std::int32_t hauptID = 0,
                    std::int32_t farbe = 0) {
    common::cBlockZeiten z;
    z.Neu = true;
    z.BlockID = b;
    z.Tag = tag;
    z.Zeit = zeit;
    z.HauptBlockID = hauptID;
    z.Farbe = farbe;
    z.SenderID = 7;
    z.Speichern();
    return z.ID;
  }
  int Anzahl(std::int32_t b) {
    common::cBlockZeiten z;
    z.SetFilter(common::Filter::gleich("BlockID", b));
    return z.Anzahl();
  }
  std::int32_t block = 0, andere = 0, montag = 0, freitag = 0, haupt = 0, kette = 0, hand = 0;
};

TEST_F(ImPlan, TageDesBlocksUndDerKetten) {
  katalog->PlanDatenBlockID(0, block);
  // Own days with their following days; the chained entry by its main
  // entry's day, after the block's own entries.
  auto tage = hauptfenster->protokoll.von("BlockArrayAdd");
  ASSERT_EQ(tage.size(), 4u);
  EXPECT_EQ(tage.back(), "BlockArrayAdd(3, 7)");
  tage.pop_back();
  std::sort(tage.begin(), tage.end());
  EXPECT_EQ(tage, (std::vector<std::string>{"BlockArrayAdd(1, 7)", "BlockArrayAdd(2, 7)", "BlockArrayAdd(5, 7)"}));
  EXPECT_EQ(hauptfenster->protokoll.anzahl("FolgetageMerken"), 3u);
  // iBlock 0: every block holding the item.
  hauptfenster->protokoll.leeren();
  katalog->PlanDatenBlockID(1, 0);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockArrayAdd"), 5u);
  // Cancelled in the progress box: nothing further is noted.
  hauptfenster->protokoll.leeren();
  std::vector<std::string> texte;
  katalog->Fortschritt.Zeigen = [&](const std::string& t) { texte.push_back(t); };
  katalog->Fortschritt.Abgebrochen = [&] { return texte.size() >= 2; };
  katalog->PlanDatenBlockID(1, block, true);
  // Two entries handled, then the loop ends: the chained entry's main day is never reached.
  ASSERT_EQ(texte.size(), 2u);
  EXPECT_LE(hauptfenster->protokoll.anzahl("BlockArrayAdd"), 2u);
  for (const std::string& t : hauptfenster->protokoll.von("BlockArrayAdd")) EXPECT_NE(t, "BlockArrayAdd(3, 7)");
  EXPECT_EQ(texte.front(), texts::GetTextSprache(1392) + "1" + texts::GetTextSprache(1959) + std::to_string(block) +
                               texts::GetTextSprache(2483) + "0");
}

TEST_F(ImPlan, EntfernenBehaeltDenLaufendenEintrag) {
  hauptfenster->laufendeEintragID = freitag;
  bool behalten = false;
  EXPECT_TRUE(katalog->BlockAusSendePlanEntfernen(block, false, &behalten));
  EXPECT_TRUE(behalten);
  // Deleted by day and time; the manual start and the playing entry stay.
  EXPECT_EQ(hauptfenster->protokoll.von("BlockzeitLoeschen"),
            (std::vector<std::string>{"BlockzeitLoeschen(" + std::to_string(kette) + ")",
                                      "BlockzeitLoeschen(" + std::to_string(montag) + ")"}));
  EXPECT_EQ(hauptfenster->protokoll.anzahl("SelektionEntfernen"), 2u);
  EXPECT_EQ(hauptfenster->protokoll.von("HilfslinieBlockEntfernen"),
            (std::vector<std::string>{"HilfslinieBlockEntfernen(" + std::to_string(block) + ")"}));
  EXPECT_EQ(Anzahl(block), 2);  // Friday's entry and the manual start
  // The block and its rows stay.
  common::cDatenBlock zeilen;
  EXPECT_EQ(zeilen.DauerErmittelnBlockID(block), 75);
}

TEST_F(ImPlan, FehlschlagUndAbbruch) {
  struct Fall {
    const char* was;
    bool loeschenGelingt;
    int abbruchNach;  // cancel reported from this poll on; -1 never
    bool ergebnis;
    std::size_t geloescht;
    bool hilfslinie;
  };
  for (const Fall& f : {Fall{"deletion fails", false, -1, false, 3, true},
                        Fall{"cancelled before", true, 0, true, 0, false},
                        Fall{"cancelled at an entry", true, 2, false, 1, false}}) {
    TearDown();
    SetUp();
    hauptfenster->blockzeitLoeschen = f.loeschenGelingt;
    int abfragen = 0;
    katalog->Fortschritt.Abgebrochen = [&] { return f.abbruchNach >= 0 && abfragen++ >= f.abbruchNach; };
    EXPECT_EQ(katalog->BlockAusSendePlanEntfernen(block, f.abbruchNach >= 0), f.ergebnis) << f.was;
    EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockzeitLoeschen"), f.geloescht) << f.was;
    EXPECT_EQ(hauptfenster->protokoll.anzahl("HilfslinieBlockEntfernen") == 1, f.hilfslinie) << f.was;
  }
}

TEST_F(ImPlan, KopfzeileZeigtZahlUndMarke) {
  katalog->Blockzustand = {{block, false, true}};
  katalog->BlockLaden();
  const int kopf = katalog->KopfzeileSuchen(block, true);
  ASSERT_GT(kopf, 0);
  const std::string p = texts::GetTextSprache(896);
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColEnde, kopf), "3" + texts::GetTextSprache(837));
  EXPECT_EQ(katalog->grdBlock.Objekt(kopf)->MarkeP, p);

  // The stored logo number reaches the item row.
  common::cDatenBlock z;
  ASSERT_TRUE(z.LadenDatenBlockID(katalog->grdBlock.Objekt(kopf + 1)->id));
  z.LogoNr = 4;
  z.BlockName = "test";
  z.DatenDesBlocksSpeichern();

  // Hidden catalogue: nothing changes unless asked to.
  for (const std::int32_t id : {montag, freitag, kette}) common::cBlockZeiten().LoeschenID(id);
  hauptfenster->blockKatalog = false;
  katalog->BlockImPlanAktualisieren(block, false);
  EXPECT_EQ(katalog->grdBlock.Objekt(kopf)->MarkeP, p);
  EXPECT_EQ(katalog->grdBlock.Objekt(kopf + 1)->Logo, 0);
  // Only the manual start is left: no count, no mark.
  katalog->BlockImPlanAktualisieren(block, true);
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColEnde, kopf), "");
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColP, kopf), "");
  EXPECT_EQ(katalog->grdBlock.Objekt(kopf)->MarkeP, "");
  EXPECT_EQ(katalog->grdBlock.Objekt(kopf + 1)->Logo, 4);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
