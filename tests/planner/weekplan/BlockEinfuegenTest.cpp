// Where a block may start, pasting copied and cut entries, and placing a
// catalogue block: on real tables in memory at a fixed moment, with
// scripted message boxes.
#include "planner/weekplan/BlockEinfuegen.h"

#include <gtest/gtest.h>

#include "common/texts/MsgBox.h"
#include "exchange/PlanZustand.h"
#include "planner/weekplan/PlanBearbeitungFixture.h"

namespace kavro::test {
namespace {

using texts::kIdCancel;
using texts::kIdNo;
using texts::kIdYes;

class BlockEinfuegenTest : public PlanBearbeitungTest {
 protected:
  BlockEinfuegen& einfuegen() { return bearbeitung->Einfuegen; }
};

TEST_F(BlockEinfuegenTest, StartErlaubtNachBelegungUndVorlauf) {
  const std::int32_t a = Block("A", 30);
  Haupt(a, 2, Frames(10, 15));                              // Tuesday 10:15 taken in week plan 0
  tabellen->Eintrag({.block = a, .tag = 2, .zeit = Frames(11, 0), .sender = 1});  // another week plan
  struct Fall {
    const char* was;
    std::int32_t tag, zeit, cluster;
    bool erlaubt;
    std::string grund;
  };
  const std::string belegt = "Zu dieser Zeit wurde bereits ein Block verplant.";
  const Fall faelle[] = {
      {"taken start", 2, Frames(10, 15), 16, false, belegt},
      {"a minute later", 2, Frames(10, 16), 16, true, "-"},
      {"taken in another week plan", 2, Frames(11, 0), 16, true, "-"},
      {"now today", 3, Frames(10, 0), 16, false, ""},
      {"end of the lead time", 3, Frames(10, 0, 30), 16, false, ""},
      {"after the lead time", 3, Frames(10, 0, 31), 16, true, "-"},
      {"past start today", 3, Frames(9, 0), 16, true, "-"},
      {"the same time another day", 4, Frames(10, 0), 16, true, "-"},
      {"cluster size 1 takes a taken start", 2, Frames(10, 15), 1, true, "-"},
      {"cluster size 1 takes the lead time", 3, Frames(10, 0), 1, true, "-"},
  };
  for (const Fall& f : faelle) {
    common::Zustand().oKavro.Clustergroesse = f.cluster;
    std::string grund = "-";
    EXPECT_EQ(einfuegen().Erlaubt(f.tag, f.zeit, grund), f.erlaubt) << f.was;
    EXPECT_EQ(grund, f.grund) << f.was;
  }
}

// Monday 10:00 (A), 10:30 chained to it (B) and 11:00 (C) pasted on
// Wednesday 14:00 keep their layout.
TEST_F(BlockEinfuegenTest, EinfuegenBehaeltDasBildEinesTages) {
  const std::int32_t a = Block("A", 30), b = Block("B", 30), c = Block("C", 20);
  const std::int32_t ea = Haupt(a, 1, Frames(10, 0));
  const std::int32_t eb = Kette(b, ea, 1);
  const std::int32_t ec = Haupt(c, 1, Frames(11, 0));
  Bauen();
  modell->KopierteObjekte = {Zelle(ec, 1), Zelle(eb, 1), Zelle(ea, 1)};
  BoxSkript boxen;
  EXPECT_TRUE(einfuegen().BloeckeEinfuegen(Frames(14, 0), 3, 0, 0));
  EXPECT_TRUE(boxen.gefragt.empty());
  const auto neu = Neue(Eintraege(), ec);
  ASSERT_EQ(neu.size(), 3u);
  EXPECT_EQ(neu[0].BlockID, a);
  EXPECT_EQ(neu[0].Tag, 3);
  EXPECT_EQ(neu[0].Zeit, Frames(14, 0));
  EXPECT_EQ(neu[1].BlockID, b);
  EXPECT_EQ(neu[1].Tag, 0);
  EXPECT_EQ(neu[1].HauptBlockID, neu[0].ID);
  EXPECT_EQ(neu[1].Zeile, 1);
  EXPECT_EQ(neu[2].BlockID, c);
  EXPECT_EQ(neu[2].Tag, 3);
  EXPECT_EQ(neu[2].Zeit, Frames(15, 0));
  // The copies stay in the plan and on the clipboard.
  EXPECT_EQ(Eintraege().size(), 6u);
  EXPECT_EQ(modell->KopierteObjekte.size(), 3u);
  EXPECT_EQ(modell->EingefuegteBlockzeiten.size(), 3u);
}

// The later entry's own start is checked: 15:00 is taken, Yes moves it.
TEST_F(BlockEinfuegenTest, SpaetererEintragWirdAnSeinerZeitGeprueft) {
  const std::int32_t a = Block("A", 30), c = Block("C", 20), x = Block("X", 10);
  const std::int32_t ea = Haupt(a, 1, Frames(10, 0));
  const std::int32_t ec = Haupt(c, 1, Frames(11, 0));
  const std::int32_t ex = Haupt(x, 3, Frames(15, 0));
  Bauen();
  modell->KopierteObjekte = {Zelle(ea, 1), Zelle(ec, 1)};
  BoxSkript boxen;
  boxen.antworten({kIdYes});
  EXPECT_TRUE(einfuegen().BloeckeEinfuegen(Frames(14, 0), 3, 0, 0));
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_NE(boxen.gefragt[0].text.find("15:00:00:00"), std::string::npos) << boxen.gefragt[0].text;
  const auto neu = Neue(Eintraege(), ex);
  ASSERT_EQ(neu.size(), 2u);
  EXPECT_EQ(neu[0].Zeit, Frames(14, 0));
  EXPECT_EQ(neu[1].Zeit, Frames(15, 1));
}

// Entries of two days pasted at Friday 08:00 are stacked into one chain.
TEST_F(BlockEinfuegenTest, ZweiTageWerdenGestapelt) {
  const std::int32_t a = Block("A", 30), b = Block("B", 20), c = Block("C", 10);
  const std::int32_t ea = Haupt(a, 1, Frames(10, 0));
  const std::int32_t eb = Haupt(b, 2, Frames(9, 0));
  const std::int32_t ec = Haupt(c, 1, Frames(12, 0));
  Bauen();
  modell->KopierteObjekte = {Zelle(ea, 1), Zelle(eb, 2), Zelle(ec, 1)};
  BoxSkript boxen;
  EXPECT_TRUE(einfuegen().BloeckeEinfuegen(Frames(8, 0), 5, 0, 0));
  const auto neu = Neue(Eintraege(), ec);
  ASSERT_EQ(neu.size(), 3u);
  EXPECT_EQ(neu[0].BlockID, a);
  EXPECT_EQ(neu[0].Tag, 5);
  EXPECT_EQ(neu[0].Zeit, Frames(8, 0));
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(neu[static_cast<std::size_t>(i)].Tag, 0);
    EXPECT_EQ(neu[static_cast<std::size_t>(i)].HauptBlockID, neu[0].ID);
    EXPECT_EQ(neu[static_cast<std::size_t>(i)].Zeile, i);
  }
  EXPECT_EQ(neu[1].BlockID, b);
  EXPECT_EQ(neu[2].BlockID, c);
}

// A paste onto a start where a main entry begins asks texts 658-661 with
// reason 916; the answers decide.
TEST_F(BlockEinfuegenTest, BelegterStartFragtNachEinerMinute) {
  const std::int32_t a = Block("A", 30), x = Block("X", 10);
  const std::int32_t ea = Haupt(a, 1, Frames(9, 0));
  const std::int32_t ex = Haupt(x, 2, Frames(10, 15));
  Bauen();
  struct Fall {
    std::initializer_list<int> antworten;
    std::size_t fragen;
    bool eingefuegt;
    std::int32_t zeit;
  };
  const Fall faelle[] = {{{kIdYes}, 1, true, Frames(10, 16)},
                         {{kIdNo}, 1, false, 0},
                         {{kIdCancel}, 1, false, 0}};
  for (const Fall& f : faelle) {
    modell->KopierteObjekte = {Zelle(ea, 1)};
    BoxSkript boxen;
    boxen.antworten(f.antworten);
    const auto vorher = Eintraege();
    einfuegen().BloeckeEinfuegen(Frames(10, 15), 2, 0, 0);
    ASSERT_EQ(boxen.gefragt.size(), f.fragen);
    const texts::BoxAnfrage& box = boxen.gefragt[0];
    EXPECT_EQ(box.text,
              "Der Block kann nicht um 10:15:00:00 eingefügt werden.\r\n"
              "Zu dieser Zeit wurde bereits ein Block verplant.\r\n"
              "Soll der Block 1 Minute später ausgespielt werden?");
    EXPECT_EQ(box.caption, "Block einfügen");
    EXPECT_EQ(box.flags, texts::kMbYesNoCancel | texts::kMbIconQuestion);
    const auto neu = Neue(Eintraege(), vorher.back().ID);
    ASSERT_EQ(neu.size(), f.eingefuegt ? 1u : 0u);
    if (f.eingefuegt) {
      EXPECT_EQ(neu[0].Zeit, f.zeit);
      EXPECT_EQ(neu[0].Tag, 2);
      // The moved start belongs to this paste only: the next one asks again.
      modell->EingefuegteBlockzeiten.clear();
    }
  }
  (void)ex;
}

// Inside today's lead time a start is refused with an empty reason; a
// start in the past today is taken.
TEST_F(BlockEinfuegenTest, VorlaufHeuteUndVergangenerStart) {
  const std::int32_t a = Block("A", 30);
  const std::int32_t ea = Haupt(a, 1, Frames(9, 0));
  Bauen();
  modell->KopierteObjekte = {Zelle(ea, 1)};
  {
    BoxSkript boxen;
    boxen.antworten({kIdNo});
    einfuegen().BloeckeEinfuegen(Frames(10, 0), 3, 0, 0);
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_EQ(boxen.gefragt[0].text,
              "Der Block kann nicht um 10:00:00:00 eingefügt werden.\r\n\r\n"
              "Soll der Block 1 Minute später ausgespielt werden?");
    EXPECT_EQ(Eintraege().size(), 1u);
  }
  BoxSkript boxen;
  EXPECT_TRUE(einfuegen().BloeckeEinfuegen(Frames(8, 0), 3, 0, 0));
  EXPECT_TRUE(boxen.gefragt.empty());
  ASSERT_NE(Finden(Eintraege(), a, 3), nullptr);
  EXPECT_EQ(Finden(Eintraege(), a, 3)->Zeit, Frames(8, 0));
}

// Moving a main entry without its chain: the chain stays, headed by its
// first entry at the old day and time.
TEST_F(BlockEinfuegenTest, VerschobenerHauptblockLaesstSeineKetteZurueck) {
  const std::int32_t a = Block("A", 30), b = Block("B", 20), c = Block("C", 10);
  const std::int32_t ea = Haupt(a, 1, Frames(10, 0));
  const std::int32_t eb = Kette(b, ea, 1);
  const std::int32_t ec = Kette(c, ea, 2);
  Bauen();
  modell->AusgeschnitteneObjekte = {Zelle(ea, 1)};
  BoxSkript boxen;
  EXPECT_TRUE(einfuegen().BloeckeEinfuegen(Frames(12, 0), 4, 0, 0));
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 3u);
  const Reihe* neuA = Finden(alle, a);
  ASSERT_NE(neuA, nullptr);
  EXPECT_NE(neuA->ID, ea);
  EXPECT_EQ(neuA->Tag, 4);
  EXPECT_EQ(neuA->Zeit, Frames(12, 0));
  const Reihe* rb = Finden(alle, b);
  const Reihe* rc = Finden(alle, c);
  ASSERT_TRUE(rb && rc);
  EXPECT_EQ(rb->ID, eb);
  EXPECT_EQ(rb->Tag, 1);
  EXPECT_EQ(rb->Zeit, Frames(10, 0));
  EXPECT_EQ(rb->HauptBlockID, eb);
  EXPECT_EQ(rb->Zeile, 0);
  EXPECT_EQ(rc->ID, ec);
  EXPECT_EQ(rc->HauptBlockID, eb);
  EXPECT_EQ(rc->Zeile, 1);
  EXPECT_TRUE(modell->AusgeschnitteneObjekte.empty());
  EXPECT_EQ(modell->KopierteObjekte.size(), 1u);
}

// A keep-layout paste running past midnight inserts the earlier entries,
// reports the rest (texts 662-664) and, when moving, leaves them in place.
TEST_F(BlockEinfuegenTest, EinfuegenUeberMitternacht) {
  const std::int32_t a = Block("A", 30), c = Block("C", 20), d = Block("D", 10);
  const std::int32_t ea = Haupt(a, 1, Frames(21, 0));
  const std::int32_t ec = Haupt(c, 1, Frames(22, 30));
  const std::int32_t ed = Haupt(d, 1, Frames(23, 0));
  Bauen();
  modell->AusgeschnitteneObjekte = {Zelle(ea, 1), Zelle(ec, 1), Zelle(ed, 1)};
  BoxSkript boxen;
  EXPECT_FALSE(einfuegen().BloeckeEinfuegen(Frames(22, 0), 6, 0, 0));
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, "1 Blöcke können nicht eingefügt werden.\r\nTagesende erreicht.");
  EXPECT_EQ(boxen.gefragt[0].caption, "Block/Blöcke einfügen nicht möglich");
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 3u);
  EXPECT_EQ(Finden(alle, a)->Tag, 6);
  EXPECT_EQ(Finden(alle, a)->Zeit, Frames(22, 0));
  EXPECT_NE(Finden(alle, c)->ID, ec);
  EXPECT_EQ(Finden(alle, c)->Tag, 6);
  EXPECT_EQ(Finden(alle, c)->Zeit, Frames(23, 30));
  // D would start at midnight: it stays where it was.
  EXPECT_EQ(Finden(alle, d)->ID, ed);
  EXPECT_EQ(Finden(alle, d)->Tag, 1);
  EXPECT_EQ(Finden(alle, d)->Zeit, Frames(23, 0));
}

// Appending behind a block of a chain: the entries behind the insertion
// point move back.
TEST_F(BlockEinfuegenTest, AnhaengenSchiebtDieKetteDahinter) {
  const std::int32_t a = Block("A", 30), b = Block("B", 20), n = Block("N", 10);
  const std::int32_t ea = Haupt(a, 1, Frames(10, 0));
  const std::int32_t eb = Kette(b, ea, 1);
  const std::int32_t en = Haupt(n, 2, Frames(9, 0));
  Bauen();
  modell->KopierteObjekte = {Zelle(en, 2)};
  bearbeitung->Selektion.ZielObjekt = Zelle(ea, 1);
  BoxSkript boxen;
  EXPECT_TRUE(einfuegen().BloeckeEinfuegen(0, 0, ea, 0));
  const auto alle = Eintraege();
  const auto neu = Neue(alle, en);
  ASSERT_EQ(neu.size(), 1u);
  EXPECT_EQ(neu[0].HauptBlockID, ea);
  EXPECT_EQ(neu[0].Zeile, 1);
  EXPECT_EQ(neu[0].Tag, 0);
  for (const Reihe& r : alle) {
    if (r.ID == eb) {
      EXPECT_EQ(r.Zeile, 2);
    }
  }
}

// A catalogue block dropped on Tuesday 10:15: an entry of the shown week
// plan, marked, the plan's send reason set, an undo step.
TEST_F(BlockEinfuegenTest, KatalogblockAufDienstag) {
  const std::int32_t a = Block("A", 30);
  Bauen();
  bearbeitung->Undo.UndoZuruecksetzen();
  PlanSelektion& sel = bearbeitung->Selektion;
  sel.MausTag = 2;
  sel.MausZeit = Frames(10, 15);
  sel.AktuellesGrid = modell->Grids[1];
  BoxSkript boxen;
  const std::int32_t id = einfuegen().BlockAusKatalogEinfuegen(a, Frames(0, 30));
  ASSERT_NE(id, 0);
  const auto alle = Eintraege();
  ASSERT_EQ(alle.size(), 1u);
  EXPECT_EQ(alle[0].Tag, 2);
  EXPECT_EQ(alle[0].Zeit, 922500);
  EXPECT_EQ(alle[0].SenderID, 0);
  EXPECT_TRUE(Zelle(id, 2)->bMarkiert);
  ASSERT_EQ(modell->SelektierteObjekte.size(), 1u);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "Änderungen im Wochenplan wurden vorgenommen");
  EXPECT_TRUE(bearbeitung->Undo.UndoMoeglich());
  EXPECT_TRUE(boxen.gefragt.empty());
}

// The catalogue's refusals: a playing target, a blocked append position, a
// taken drop time answered No.
TEST_F(BlockEinfuegenTest, KatalogblockAbgelehnt) {
  const std::int32_t a = Block("A", 30), n = Block("N", 10);
  const std::int32_t ea = Haupt(a, 2, Frames(10, 0));
  const std::int32_t ex = Haupt(a, 2, Frames(10, 30));
  Bauen();
  PlanSelektion& sel = bearbeitung->Selektion;
  {
    sel.ZielObjekt = Zelle(ea, 2);
    sel.ZielObjekt->bLaeuft = true;
    BoxSkript boxen;
    EXPECT_EQ(einfuegen().BlockAusKatalogEinfuegen(n, Frames(0, 10)), 0);
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_EQ(boxen.gefragt[0].text,
              "An dem Block kann nichts angehangen werden.\r\n"
              "Dieser oder ein zugehöriger Block werden aktuell ausgespielt.");
    sel.ZielObjekt->bLaeuft = false;
  }
  {
    // Appending behind A would start at 10:30, where X begins.
    BoxSkript boxen;
    EXPECT_EQ(einfuegen().BlockAusKatalogEinfuegen(n, Frames(0, 10)), 0);
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_NE(boxen.gefragt[0].text.find("gesperrten Bereich"), std::string::npos);
  }
  {
    sel.ZielObjekt = nullptr;
    sel.MausTag = 2;
    sel.MausZeit = Frames(10, 30);
    BoxSkript boxen;
    boxen.antworten({kIdNo});
    EXPECT_EQ(einfuegen().BlockAusKatalogEinfuegen(n, Frames(0, 10)), 0);
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_EQ(boxen.gefragt[0].flags, texts::kMbYesNo | texts::kMbIconQuestion);
  }
  EXPECT_EQ(Eintraege().size(), 2u);
  (void)ex;
}

}  // namespace
}  // namespace kavro::test
