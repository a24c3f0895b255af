// Display times typed into the catalogue grids, without a window: the rows
// they reach, the checks and their boxes, the limit question, and what the
// block, its heading, the plan cells and the file grid show afterwards.
#include <gtest/gtest.h>

#include "KatalogFixture.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::catalogue::test {
namespace {

// One day grid (Monday) with a cell of the block, for the plan display.
class EinTag : public TagesRaster {
 public:
  // The vector index is the row number. Zelle hands out pointers into this vector, so a test reads
  // here what the plan display wrote; replacing the vector makes earlier pointers invalid.
  std::vector<TagesZelle> zeilen;
  int RasterAnzahl() const override { return 1; }
  std::int32_t RasterTag(int) const override { return 1; }
  int ZeilenAnzahl(int) const override { return static_cast<int>(zeilen.size()); }
  TagesZelle* Zelle(int, int r) override { return &zeilen[static_cast<std::size_t>(r)]; }
  void ZeilenHoeheSetzen(int, int, std::int32_t) override {}
  void Neuzeichnen(int) override {}
  int HilfslinienAnzahl() const override { return 0; }
  TagesZelle* Hilfslinienobjekt(int) override { return nullptr; }
  void HilfslinienBoxHoeheSetzen(int, std::int32_t) override {}
};

// Starting point of every test: one block with three pictures of 75 frames (3 s at 25 frames) and
// a clip of 250, and a second block holding just item 65280 with time 0.
class ZeitEingabe : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    Inhalt(1, "Bild A", 75, 768, true);
    Inhalt(3, "Bild B", 75, 768, true);
    Inhalt(4, "Bild C", 75, 768, true);
    Inhalt(2, "Clip", 250);
    Inhalt(65280, "Ausgang S0", 0, 0, true);
    block = Block("Block");
    // The entry times add up to 3 x 75 + 250 = 475 frames, the duration given to the plan cell
    // below.
    for (const std::int32_t d : {1, 3, 4, 2}) Eintrag(block, d, ++n, d == 2 ? 250 : 75);
    extern_ = Block("Extern");
    Eintrag(extern_, 65280, 1, 0);
    Platzierung(block);
    katalog->Blockzustand = {{block, false, true}, {extern_, false, true}};
    katalog->BlockLaden();
    TagesZelle zelle;
    zelle.BlockID = block;
    zelle.ID = zelle.HauptBlockID = 1;
    zelle.Tag = 1;
    zelle.Zeit = 1000;
    zelle.iDauer = zelle.iDauerOriginal = 475;
    zelle.Text = "Block";
    // Row 0 is an empty cell, so the block's cell is zeilen[1].
    tag.zeilen = {TagesZelle{}, zelle};
    // The main window gets a plain pointer to a fixture member; it must not be used once the
    // fixture is gone.
    hauptfenster->tagesraster = &tag;
  }
  // Finds an item's row by block and item number, passing over headings and rows without an
  // object. The search starts at 1, so 0 means "not found"; callers use the result unchecked.
  int Zeile(std::int32_t b, std::int32_t daten) {
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r) {
      const common::TTabObjekt* o = katalog->grdBlock.Objekt(r);
      if (o && !o->block && o->blockid == b && o->DatenID == daten) return r;
    }
    return 0;
  }
  // Reads through a fresh record, so the tests see what was stored and not what the grid shows. -1
  // stands for a missing entry, because 0 is a valid time for the external item.
  std::int32_t ZeitImBlock(std::int32_t b, std::int32_t daten) {
    common::cDatenBlock z;
    return z.LadenDatenIDBlockID(daten, b) ? z.ZeitBlock : -1;
  }
  // n is not reset by SetUp: a test that calls SetUp again gets positions 5 to 8, then 9 to 12,
  // still in ascending order.
  std::int32_t block = 0, extern_ = 0, n = 0;
  EinTag tag;
  kavro::test::BoxSkript boxen;
};

TEST_F(ZeitEingabe, FuenfSekundenAufEinBildImPlan) {
  const int r = Zeile(block, 1);
  // The first argument picks the grid: true for the block grid, false for the file grid.
  // "00:00:05:00" is 5 x 25 = 125 frames.
  const auto anzeige = katalog->ZeitSpeichern(true, r, "00:00:05:00");
  EXPECT_EQ(ZeitImBlock(block, 1), 125);
  EXPECT_EQ(katalog->grdBlock.Objekt(r)->Zeit, 125);
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColZeit, r), "00:00:05:00");
  // The heading and the plan cell show the new duration (475 + 50).
  EXPECT_EQ(katalog->grdBlock.Cell(TabelleBlock.ColZeit, katalog->KopfzeileSuchen(block, true)),
            common::FramesInZeitMitTag(525, 25));
  EXPECT_EQ(tag.zeilen[1].iDauer, 525);
  EXPECT_EQ(anzeige, std::optional<std::int32_t>(125));
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
  EXPECT_TRUE(boxen.gefragt.empty());
}

TEST_F(ZeitEingabe, PruefungenUndIhreMeldungen) {
  struct Fall {
    const char* was;
    std::int32_t daten;
    const char* text;
    int meldung;  // 0 none
    std::int32_t gespeichert;
    // Expected return value: a frame count, or nullopt as with unreadable text. It can differ from
    // the stored time: one frame is refused, 75 stays stored and 25 comes back.
    std::optional<std::int32_t> anzeige;
  };
  // The cases share one set of tables, so their order matters: just the last one changes a stored
  // time. For the external item 5 s (125 frames) is refused and 250 returned, 0 passes without a
  // box, and 12 s is stored as 300.
  for (const Fall& f : {Fall{"one frame", 1, "00:00:00:01", 346, 75, 25},
                        Fall{"blanks read as 0", 1, "00:00:  :  ", 346, 75, 25},
                        Fall{"unreadable", 1, "ab:cd", 0, 75, std::nullopt},
                        Fall{"external 5 s", 65280, "00:00:05:00", 1194, 0, 250},
                        Fall{"external endless", 65280, "00:00:00:00", 0, 0, std::nullopt},
                        Fall{"external 12 s", 65280, "00:00:12:00", 0, 300, std::nullopt}}) {
    boxen.gefragt.clear();
    const std::int32_t b = f.daten == 1 ? block : extern_;
    const auto anzeige = katalog->ZeitSpeichern(true, Zeile(b, f.daten), f.text);
    EXPECT_EQ(ZeitImBlock(b, f.daten), f.gespeichert) << f.was;
    EXPECT_EQ(anzeige, f.anzeige) << f.was;
    if (f.meldung == 0) {
      EXPECT_TRUE(boxen.gefragt.empty()) << f.was;
      continue;
    }
    // Stops here if no box came up, since the next lines index the first one.
    ASSERT_EQ(boxen.gefragt.size(), 1u) << f.was;
    // rfind with position 0 matches just at the start, so the box may add more after the message
    // text.
    EXPECT_EQ(boxen.gefragt[0].text.rfind(texts::GetTextSprache(f.meldung), 0), 0u) << f.was;
    EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(348)) << f.was;
  }
}

TEST_F(ZeitEingabe, AusgangWirdZeitlichDieTageWerdenNeuGezeichnet) {
  common::cBlockZeiten z;
  z.Neu = true;
  z.BlockID = extern_;
  z.Tag = 3;
  z.SenderID = 2;
  z.Speichern();
  // Clears the log so that the counts below cover ZeitSpeichern alone, not the setup.
  hauptfenster->protokoll.leeren();
  katalog->ZeitSpeichern(true, Zeile(extern_, 65280), "00:00:12:00");
  EXPECT_EQ(hauptfenster->protokoll.anzahl("EndlosWirdZeitlichSetzen"), 1u);
  // The arguments are the day and SenderID of the placement saved above.
  EXPECT_EQ(hauptfenster->protokoll.von("BlockArrayAdd"), std::vector<std::string>{"BlockArrayAdd(3, 2)"});
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockzeitTageMerken"), 1u);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockArrayZeichnen"), 1u);
}

TEST_F(ZeitEingabe, MarkierteBilderAlleOderNurDieBearbeitete) {
  for (const bool bearbeiteteMarkiert : {true, false}) {
    // The framework has already run SetUp once, so each round tears that state down first and
    // builds a fresh one; the last round is torn down by the framework.
    TearDown();
    SetUp();
    // The clip is marked too, in both rounds, to show that a mark alone does not give it the typed
    // time.
    for (const std::int32_t d : {1, 3, 4, 2}) katalog->grdBlock.Objekt(Zeile(block, d))->Markiert = d != 1;
    katalog->grdBlock.Objekt(Zeile(block, 1))->Markiert = bearbeiteteMarkiert;
    katalog->ZeitSpeichern(true, Zeile(block, 1), "00:00:04:00");
    // With the edited row marked, the 100 frames reach the other marked pictures; with it
    // unmarked, they keep their 75.
    const std::int32_t andere = bearbeiteteMarkiert ? 100 : 75;
    EXPECT_EQ(ZeitImBlock(block, 1), 100) << bearbeiteteMarkiert;
    EXPECT_EQ(ZeitImBlock(block, 3), andere) << bearbeiteteMarkiert;
    EXPECT_EQ(ZeitImBlock(block, 4), andere) << bearbeiteteMarkiert;
    EXPECT_EQ(ZeitImBlock(block, 2), 250) << "a clip never takes a picture's time";
  }
}

TEST_F(ZeitEingabe, GrenzeFragtOKUndAbbrechen) {
  // An item not in the device memory steps by 25 frames: twenty hours are
  // above 65,000 steps.
  const std::string zwanzigStunden = "20:00:00:00";
  // The answers are used in this order: Cancel for the first attempt, OK for the second.
  boxen.antworten({texts::kIdCancel, texts::kIdOk});
  katalog->ZeitSpeichern(true, Zeile(block, 1), zwanzigStunden);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(2203));
  EXPECT_EQ(ZeitImBlock(block, 1), 75);
  const auto anzeige = katalog->ZeitSpeichern(true, Zeile(block, 1), zwanzigStunden);
  // Twenty hours are 1,800,000 frames or 72,000 steps. OK stores the limit instead, 65,000 x 25 =
  // 1,625,000 frames, which is 18:03:20.
  EXPECT_EQ(ZeitImBlock(block, 1), 25 * 65000);
  EXPECT_EQ(anzeige, std::optional<std::int32_t>(25 * 65000));
}

TEST_F(ZeitEingabe, DateiGridZeitFuerInhaltUndAlleSeineZeilen) {
  const std::int32_t ordner = Ordner("Ordner");
  const std::int32_t zweiter = Ordner("Zweiter");
  // Two folders link the same item, so the file grid holds it in more than one row.
  Link(1, ordner);
  Link(1, zweiter);
  ImGeraet(1, "Bild A", 75, true);
  katalog->Verzeichniszustand = {{ordner, false, true}, {zweiter, false, true}};
  katalog->DateiKatalogLaden();
  std::vector<int> zeilen;
  for (int r = 1; r < katalog->grdGrafik.RowCount(); ++r) {
    const common::TTabObjekt* o = katalog->grdGrafik.Objekt(r);
    if (o && !o->block && o->DatenID == 1) zeilen.push_back(r);
  }
  // With a single row the loop below could not show that the other rows follow the edited one.
  ASSERT_GE(zeilen.size(), 2u);
  katalog->ZeitSpeichern(false, zeilen[0], "00:00:06:00");
  common::cDaten d;
  ASSERT_TRUE(d.LadenDatenID(1));
  EXPECT_EQ(d.Zeit, 150);
  // The item's entry in the device memory takes the new time as well, 6 x 25 = 150 frames.
  EXPECT_EQ(common::Zustand().Geraetespeicher[0].Zeit, 150);
  for (const int r : zeilen) {
    EXPECT_EQ(katalog->grdGrafik.Objekt(r)->Zeit, 150) << r;
    EXPECT_EQ(katalog->grdGrafik.Cell(TabelleGrafik.ColZeit, r), "00:00:06:00") << r;
  }
  // The item's time in its block stays its own.
  EXPECT_EQ(ZeitImBlock(block, 1), 75);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
