// The drag out of the catalogue: which drag a move starts, its header, and
// the move box's size and colours.
#include <gtest/gtest.h>

#include "planner/KatalogZiehen.h"
#include "planner/catalogue/VerschiebeBox.h"
#include "planner/catalogue/ZiehenStart.h"

namespace kavro::planner::catalogue {
namespace {

// An hour is 60 * 1500 = 90000 frames, so the height is pixels per hour times frames over 90000,
// with the fraction dropped and 15 as the floor: 29 * 180000 / 90000 = 58. One frame, and the -1
// of an endless block, end on the same floor instead of a zero or negative height. A whole day at
// 29 pixels gives 24 * 29 = 696 without a cap.
TEST(KatalogZiehenTest, BoxHoeheNachDauer) {
  const struct {
    std::int32_t stundenPixel;
    std::int32_t frames;
    std::int32_t hoehe;
  } faelle[] = {
      {29, 30 * 1500, 15},   // 14.5 pixels: cut to 14, raised to 15
      {29, 120 * 1500, 58},  // two hours
      {58, 30 * 1500, 29},   // zoom 2
      {29, 1, 15},
      {29, -1, 15},          // endless
      {29, 24 * 60 * 1500, 696},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.stundenPixel << " px/h, " << f.frames << " frames");
    EXPECT_EQ(VerschiebeBoxHoehe(f.stundenPixel, f.frames), f.hoehe);
  }
}

TEST(KatalogZiehenTest, KopfHinUndZurueck) {
  KatalogZiehDaten d;
  d.Quelle = KatalogQuelle::BlockGrid;
  d.Knopf = 2;
  d.BlockID = 4711;
  d.Dauer = 180000;
  // The encoded header is lines of text with the name as the last part, as the literals in the
  // next test show. The quotes and the line break therefore have to survive; a reader that took
  // just one line for the name would lose "zweite Zeile".
  d.Name = "Nachrichten \"Abend\"\nzweite Zeile";
  d.Farbe = 0x00C0FF;
  d.SchriftFarbe = 0xFFFFFF;
  d.BoxBreite = 120;
  d.BoxHoehe = 58;
  d.Alt = true;
  const auto gelesen = KatalogZiehenLesen(KatalogZiehenKodieren(d));
  ASSERT_TRUE(gelesen.has_value());
  EXPECT_EQ(gelesen->Quelle, d.Quelle);
  EXPECT_EQ(gelesen->Koepfe, d.Koepfe);
  EXPECT_EQ(gelesen->Knopf, 2);
  EXPECT_EQ(gelesen->BlockID, 4711);
  EXPECT_EQ(gelesen->Dauer, 180000);
  EXPECT_EQ(gelesen->Name, d.Name);
  EXPECT_EQ(gelesen->Farbe, d.Farbe);
  EXPECT_EQ(gelesen->SchriftFarbe, d.SchriftFarbe);
  EXPECT_EQ(gelesen->BoxBreite, 120);
  EXPECT_EQ(gelesen->BoxHoehe, 58);
  EXPECT_TRUE(gelesen->Alt);
  // A default header has Alt unset. Together with the true read above, this shows that the flag
  // itself is carried and not a constant.
  EXPECT_FALSE(KatalogZiehenLesen(KatalogZiehenKodieren({}))->Alt);
}

TEST(KatalogZiehenTest, FremdeNutzlastWirdAbgelehnt) {
  std::string gut = KatalogZiehenKodieren({});
  EXPECT_TRUE(KatalogZiehenLesen(gut).has_value());
  // The payloads fail at different depths: nothing at all, foreign text, a header cut after 20
  // characters, and a good header whose first line no longer begins with the mark. The two
  // full-length version 2 strings differ only in their first and fourth values, so a right mark
  // and the right number of lines are not enough for the reader.
  for (const std::string& schlecht :
       {std::string(), std::string("text/plain"), gut.substr(0, 20), "X" + gut,
        std::string("KAVRO-KATALOG 2\n0\n1\n1\nabc\n0\n0\n0\n0\n0\n0\nName"),
        std::string("KAVRO-KATALOG 2\n7\n1\n1\n1\n0\n0\n0\n0\n0\n0\nName"),
        // The header before the Alt flag: not this program's drag any more.
        std::string("KAVRO-KATALOG 1\n0\n1\n1\n1\n0\n0\n0\n0\n0\nName")}) {
    SCOPED_TRACE(schlecht);
    EXPECT_FALSE(KatalogZiehenLesen(schlecht).has_value());
  }
}

class ZiehenEntscheidenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.SetRowCount(4);
    auto& kopf = grid.ObjektSetzen(1, nullptr);
    kopf.block = true;
    kopf.blockid = 12;
    kopf.Name = "Morgen";
    // 120 * 1500 = 180000 frames are two hours; the drag header takes this value over as its
    // Dauer.
    kopf.Zeit = 120 * 1500;
    kopf.Farbe = 0x00FF00;
    kopf.SchriftFarbe = 0;
    auto& ohneID = grid.ObjektSetzen(2, nullptr);
    ohneID.block = true;
    // Row 2 is a heading whose block id is 0, and such a heading starts no drag however far the
    // mouse moves.
    ohneID.blockid = 0;
    auto& eintrag = grid.ObjektSetzen(3, nullptr);
    eintrag.blockid = 12;
    eintrag.Sichtbar = true;
  }
  // GoogleTest builds a new fixture for each test, so marks and the current row set in one test do
  // not reach the next.
  KatalogGrid grid = BlockGridAnlegen();
};

TEST_F(ZiehenEntscheidenTest, WasEineBewegungZieht) {
  const struct {
    const char* fall;
    GridArt art;
    // In order: left button, right button, movement on the two axes, row, and the system's drag
    // distance. A block heading ignores that distance of 10 and starts at 3 pixels, while 1 + 1 =
    // 2 is too little. Marked items need the distance: 12 starts the drag, 5 does not.
    MausZustand maus;
    int aktuelleZeile;
    bool markiert;
    ZiehArt erwartet;
  } faelle[] = {
      {"block heading, left, 3 px", GridArt::Block, {true, false, 3, 0, 1, 10}, 1, false, ZiehArt::Block},
      {"block heading, right button", GridArt::Block, {false, true, 0, 3, 1, 10}, 1, false, ZiehArt::Block},
      {"block heading, 2 px only", GridArt::Block, {true, false, 1, 1, 1, 10}, 1, false, ZiehArt::Keine},
      {"no button", GridArt::Block, {false, false, 30, 0, 1, 10}, 1, false, ZiehArt::Keine},
      {"heading without block", GridArt::Block, {true, false, 30, 0, 2, 10}, 2, false, ZiehArt::Keine},
      {"marked item, left", GridArt::Block, {true, false, 12, 0, 3, 10}, 3, true, ZiehArt::Eintraege},
      {"marked item, below system distance", GridArt::Block, {true, false, 5, 0, 3, 10}, 3, true, ZiehArt::Keine},
      {"unmarked item", GridArt::Block, {true, false, 12, 0, 3, 10}, 3, false, ZiehArt::Keine},
      {"marked item, right button", GridArt::Block, {false, true, 12, 0, 3, 10}, 3, true, ZiehArt::Eintraege},
      {"marked item, right button, too short", GridArt::Block, {false, true, 5, 0, 3, 10}, 3, true, ZiehArt::Keine},
      {"file grid marked row, right button", GridArt::Datei, {false, true, 30, 0, 3, 10}, 3, true, ZiehArt::Keine},
      {"file grid heading is no block", GridArt::Datei, {true, false, 30, 0, 1, 10}, 1, false, ZiehArt::Keine},
      {"file grid marked row", GridArt::Datei, {true, false, 30, 0, 3, 10}, 3, true, ZiehArt::Eintraege},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    grid.Row = f.aktuelleZeile;
    // The cases share one grid, so the mark on row 3 is written every time, also when it is false;
    // otherwise the mark of an earlier case would still count.
    grid.Objekt(3)->Markiert = f.markiert;
    EXPECT_EQ(ZiehenEntscheiden(grid, f.art, f.maus), f.erwartet);
  }
}

TEST_F(ZiehenEntscheidenTest, BlockKopfWirdZumZiehKopf) {
  // The true gives Knopf 2, 96 is passed on as the box width, and 29 pixels per hour turn the
  // heading's 180000 frames into the height 58.
  const KatalogZiehDaten d = BlockZiehDaten(grid, 1, true, 96, 29);
  EXPECT_EQ(d.Quelle, KatalogQuelle::BlockGrid);
  EXPECT_TRUE(d.Koepfe);
  EXPECT_EQ(d.Knopf, 2);
  EXPECT_EQ(d.BlockID, 12);
  EXPECT_EQ(d.Dauer, 180000);
  EXPECT_EQ(d.Name, "Morgen");
  EXPECT_EQ(d.Farbe, 0x00FF00);
  EXPECT_EQ(d.BoxBreite, 96);
  EXPECT_EQ(d.BoxHoehe, 58);
}

// The move box of a dragged block: the header's size, the block's colours or
// the plan's colour 2 for a block without one, the designed box otherwise.
TEST(VerschiebeBoxTest, GroesseUndFarbeAusDemZiehKopf) {
  KatalogFarben plan;
  plan.Farbe2 = 0x7F5F3F;
  plan.FontFarbe2 = 0xFFFFFF;
  struct Fall {
    const char* name;
    std::int32_t breite, hoehe, farbe, schrift;
    VerschiebeBoxAussehen erwartet;
  };
  // The value -1 means no colour, while 0 is real black, so the choice must not test for zero.
  // With -1 the font colour is replaced as well: the third case hands in 0 and gets 0xFFFFFF. A
  // size of 0 by 0 falls back to the designed box but leaves the block's colour alone.
  const Fall faelle[] = {
      {"coloured block", 96, 58, 0x00C0FF, 0x000000, {96, 58, 0x00C0FF, 0x000000}},
      {"black block with white text", 40, 15, 0x000000, 0xFFFFFF, {40, 15, 0x000000, 0xFFFFFF}},
      {"no colour of its own", 96, 15, -1, 0, {96, 15, 0x7F5F3F, 0xFFFFFF}},
      {"no plan shown", 0, 0, 0x00FF00, 0, {kBoxEntwurfBreite, kBoxEntwurfHoehe, 0x00FF00, 0}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    KatalogZiehDaten d;
    d.BoxBreite = f.breite;
    d.BoxHoehe = f.hoehe;
    d.Farbe = f.farbe;
    d.SchriftFarbe = f.schrift;
    const VerschiebeBoxAussehen a = VerschiebeBoxBestimmen(d, plan);
    EXPECT_EQ(a.Breite, f.erwartet.Breite);
    EXPECT_EQ(a.Hoehe, f.erwartet.Hoehe);
    EXPECT_EQ(a.Farbe, f.erwartet.Farbe);
    EXPECT_EQ(a.SchriftFarbe, f.erwartet.SchriftFarbe);
  }
  // From a heading to the box: one day column of 96 pixels, two hours at 29
  // pixels an hour.
  KatalogZiehDaten kopf;
  kopf.Dauer = 2 * 90'000;
  kopf.Farbe = -1;
  kopf.BoxBreite = 96;
  // VerschiebeBoxBestimmen receives no zoom, so the height has to be worked out before and travel
  // in the header: 29 * 180000 / 90000 = 58.
  kopf.BoxHoehe = VerschiebeBoxHoehe(29, kopf.Dauer);
  const VerschiebeBoxAussehen a = VerschiebeBoxBestimmen(kopf, plan);
  EXPECT_EQ(a.Breite, 96);
  EXPECT_EQ(a.Hoehe, 58);
  EXPECT_EQ(a.Farbe, plan.Farbe2);
}

}  // namespace
}  // namespace kavro::planner::catalogue
