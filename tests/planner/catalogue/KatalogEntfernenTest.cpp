// Items taken out of their blocks, blocks emptied and blocks taken out of the
// week plan, over the table fixtures with the recording main window and
// scripted boxes (no device: nothing here deletes from the device memory).
#include <gtest/gtest.h>

#include <algorithm>

#include "KatalogFixture.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/KatalogEntfernen.h"
#include "planner/catalogue/MarkierEngine.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::catalogue::test {
namespace {

using texts::GetTextSprache;

// Block "Im Plan" (three clips, placed in the plan), block "Frei" (one clip,
// not placed), both open in the block grid.
class Entfernen : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    for (std::int32_t d : {1, 2, 3, 4}) Inhalt(d, "Clip " + std::to_string(d), 250);
    imPlan = Block("Im Plan");
    Eintrag(imPlan, 1, 1, 250);
    Eintrag(imPlan, 2, 2, 250);
    Eintrag(imPlan, 3, 3, 250);
    frei = Block("Frei");
    Eintrag(frei, 4, 1, 250);
    Platzierung(imPlan);
    katalog->Blockzustand = {{imPlan, false, true}, {frei, false, true}};
    katalog->BlockLaden();
    exchange::Plan().reset();  // loading noted the missing autostart block
    exchange::Plan().PlayerNummern = {1};
    markierung = std::make_unique<MarkierEngine>(*katalog);
    entfernen = std::make_unique<KatalogEntfernen>(*katalog, *markierung, box);
  }
  int Zeile(std::int32_t datenID) const {
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r) {
      const auto* o = katalog->grdBlock.Objekt(r);
      if (o && !o->block && o->DatenID == datenID) return r;
    }
    return 0;
  }
  int Kopf(std::int32_t blockID) const { return katalog->KopfzeileSuchen(blockID, true); }
  void Markieren(std::initializer_list<int> zeilen) {
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r)
      if (auto* o = katalog->grdBlock.Objekt(r)) o->Markiert = false;
    for (int r : zeilen) katalog->grdBlock.Objekt(r)->Markiert = true;
    markierung->blockselekt.row = *zeilen.begin();
  }
  // (DatenID, row number) of the block's rows in the table, by row number.
  std::vector<std::pair<std::int32_t, std::int32_t>> Reihen(std::int32_t block) {
    common::cDatenBlock z;
    z.SetFilter(common::Filter::gleich("BlockID", block));
    z.AlleLaden();
    std::vector<std::pair<std::int32_t, std::int32_t>> r;
    for (const auto& e : z.DatenBlockAlle) r.emplace_back(e->DatenID, e->Zeile);
    std::sort(r.begin(), r.end(), [](auto a, auto b) { return a.second < b.second; });
    return r;
  }
  int PlanAnzahl(std::int32_t block) {
    common::cBlockZeiten z;
    z.SetFilter(common::Filter::gleich("BlockID", block));
    return z.Anzahl();
  }

  std::int32_t imPlan = 0, frei = 0;
  LoeschBox box;
  std::unique_ptr<MarkierEngine> markierung;
  std::unique_ptr<KatalogEntfernen> entfernen;
  kavro::test::BoxSkript boxen;
};

TEST_F(Entfernen, DateienAusDemBlockOhneGeraet) {
  // The middle item of the planned block: asked once with the hint that the
  // file stays on the device; the rest are renumbered from 1.
  Markieren({Zeile(2)});
  boxen.antworten({texts::kIdYes});
  entfernen->BlockDateienentfernen(false);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(406) + "\n\r" + GetTextSprache(1288) + "\r\n" + GetTextSprache(1289));
  EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(408));
  EXPECT_TRUE(boxen.gefragt[0].checkVisible);
  EXPECT_EQ(Reihen(imPlan), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {3, 2}}));
  EXPECT_EQ(Zeile(2), 0);
  EXPECT_GT(Zeile(3), 0);
  common::cDaten d;
  EXPECT_TRUE(d.LadenDatenID(2));  // the item stays in the catalogue
  const exchange::PlanZustand& p = exchange::Plan();
  EXPECT_TRUE(p.bPlaySCRVeraltet);
  EXPECT_TRUE(p.bDatenGeaendert);
  EXPECT_EQ(p.sSendenGrundCaption, GetTextSprache(2301));

  // A later removal keeps the first reason; the last item of the unplanned
  // block leaves its heading at "(0)" without touching the play script.
  exchange::Plan().sSendenGrundCaption = "erster Grund";
  Markieren({Zeile(4)});
  boxen.antworten({texts::kIdYes});
  entfernen->BlockDateienentfernen(false);
  EXPECT_TRUE(Reihen(frei).empty());
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "erster Grund");
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColNr, Kopf(frei)), GetTextSprache(399));
}

TEST_F(Entfernen, NichtJaOderKopfzeileAendertNichts) {
  struct Fall {
    const char* was;
    int zeile;
    int antwort;
    std::size_t fragen;
  };
  for (const Fall& f : {Fall{"No", Zeile(1), texts::kIdNo, 1}, Fall{"heading is current", Kopf(imPlan), texts::kIdYes, 0}}) {
    boxen.gefragt.clear();
    Markieren({f.zeile});
    boxen.antworten({f.antwort});
    entfernen->BlockDateienentfernen(false);
    EXPECT_EQ(boxen.gefragt.size(), f.fragen) << f.was;
    EXPECT_EQ(Reihen(imPlan).size(), 3u) << f.was;
    EXPECT_FALSE(exchange::Plan().bDatenGeaendert) << f.was;
  }
}

TEST_F(Entfernen, BlockLeerenNichtWennErLaeuft) {
  hauptfenster->aktuelleBloecke = {imPlan};
  markierung->blockselekt.row = Kopf(imPlan);
  EXPECT_FALSE(entfernen->BlockDatenLoeschen(imPlan, false));
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(368));
  EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(369));
  EXPECT_EQ(Reihen(imPlan).size(), 3u);

  // Not playing: every row goes from table and grid, the heading stays with
  // "(0)" and the next block's rows are untouched.
  hauptfenster->aktuelleBloecke.clear();
  EXPECT_TRUE(entfernen->BlockDatenLoeschen(imPlan, false));
  EXPECT_TRUE(Reihen(imPlan).empty());
  EXPECT_EQ(Zeile(1) + Zeile(2) + Zeile(3), 0);
  EXPECT_EQ(katalog->grdBlock.RowCount(), Kopf(imPlan) + 1);  // "Frei" stands above it
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColNr, Kopf(imPlan)), GetTextSprache(399));
  EXPECT_GT(Zeile(4), 0);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockArrayZeichnen"), 1u);
}

TEST_F(Entfernen, AusWochenplanAusblenden) {
  // An item row marked first: nothing, even with headings marked below it.
  ASSERT_LT(Zeile(4), Kopf(imPlan));
  Markieren({Zeile(4), Kopf(imPlan)});
  entfernen->BlockSendeplanEntfernen();
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_EQ(PlanAnzahl(imPlan), 1);

  // Two headings: one question, No ends.
  Platzierung(frei);
  Markieren({Kopf(imPlan), Kopf(frei)});
  boxen.antworten({texts::kIdNo});
  entfernen->BlockSendeplanEntfernen();
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(1202));
  EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(1203));
  EXPECT_EQ(PlanAnzahl(frei), 1);

  // Yes: both leave the plan (the blocks stay), the progress box shows with
  // its button disabled and closes, reason 2302, one undo snapshot.
  std::vector<std::string> gezeigt;
  int geschlossen = 0;
  box.Zeigen = [&](const std::string& c, const std::string&, bool frei) {
    gezeigt.push_back(c);
    EXPECT_FALSE(frei);
  };
  box.Schliessen = [&] { ++geschlossen; };
  boxen.antworten({texts::kIdYes});
  entfernen->BlockSendeplanEntfernen();
  EXPECT_EQ(PlanAnzahl(imPlan), 0);
  EXPECT_EQ(PlanAnzahl(frei), 0);
  EXPECT_GT(Kopf(imPlan), 0);
  EXPECT_EQ(gezeigt, std::vector<std::string>{GetTextSprache(2504)});
  EXPECT_EQ(geschlossen, 1);
  // Each block's removal lets the box be cancelled and names every plan entry
  // it takes out.
  EXPECT_EQ(fortschritt.von("AbbrechenFreigeben"),
            (std::vector<std::string>{"AbbrechenFreigeben(true)", "AbbrechenFreigeben(true)"}));
  EXPECT_EQ(fortschritt.anzahl("Zeigen"), 2u);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, GetTextSprache(2302));
  EXPECT_EQ(hauptfenster->protokoll.anzahl("DataSetUndoAdd"), 1u);
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColP, Kopf(imPlan)), "");
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
