// The rows of the block items window without a window: a plan entry's
// items with start, duration and end, the helper line's own rows, a running
// block repeated until its slot ends, and the playing-now mark that follows
// the device clock.
#include "exchange/BlockDateien.h"

#include "KatalogTabellenFixture.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"

#include <gtest/gtest.h>

namespace kavro::exchange::test {
namespace {

using namespace std::chrono_literals;

// Rate given to item 13: at this rate 500 frames last 10 seconds, where the plan's own 25 frames a
// second would make them 20.
constexpr std::int32_t kRate50 = 4 * 8192;
// Plan times count 25 frames a second, so an hour is 90000 frames and ten o'clock is 900000.
constexpr std::int32_t kZehnUhr = 10 * 90000;

// Monday 1 January 2024 at the given time of day.
common::DatumZeit Montag(std::chrono::seconds uhrzeit) {
  // The time is added to the day's midnight, so a value beyond 24h runs into Tuesday; the mark
  // test uses that to leave the day.
  return common::DatumZeit{std::chrono::local_days{std::chrono::year{2024} / 1 / 1} + uhrzeit};
}

// Fixture with three known items for the tests below: 12 and 13 last 10 seconds and 14 lasts 5.
// The expected times in the tests are sums of these lengths, so changing one here shifts them.
class BlockDateienTest : public KatalogTabellenTest {
 protected:
  void SetUp() override {
    KatalogTabellenTest::SetUp();
    common::Zustand().oKavro.ErstverbindungHergestellt = true;
    common::Zustand().GeraeteZeit = Montag(10h);
    Inhalt(12, "Morgen", 250, true);
    Inhalt(13, "Clip", 500, false, 1024);
    Inhalt(14, "Abend", 125, true);
    AufGeraet(13, 500, kRate50);
  }

  // Loads the plan entry into a fresh object, so the value compared with the window's ScriptID
  // does not come from the window itself.
  std::int32_t ScriptIDVon(std::int32_t id) {
    common::cBlockZeiten e;
    e.LadenID(id);
    return e.ScriptID;
  }

  // Name, start, duration and end of the item rows.
  std::vector<std::vector<std::string>> Zeilen(const BlockDateien& b) {
    // Takes only rows from kBlockDateienErsteZeile on, leaving out the titles in row 0 and the
    // block's heading. Cell 3, the item's ID, is left out too and is checked on its own.
    std::vector<std::vector<std::string>> z;
    for (std::size_t i = kBlockDateienErsteZeile; i < b.Zeilen.size(); ++i)
      z.push_back({b.Zeilen[i].Zellen[2], b.Zeilen[i].Zellen[4], b.Zeilen[i].Zellen[5], b.Zeilen[i].Zellen[6]});
    return z;
  }
};

TEST_F(BlockDateienTest, ABlockListsItsItemsInRowOrderWithTheirTimes) {
  const std::int32_t block = Block("Abendblock");
  // The last argument is the row number. The rows are entered as 3, 1, 2, 2, so the expected order
  // can only come from sorting by it.
  InBlock(block, 14, 125, 3);
  InBlock(block, 12, 250, 1);
  InBlock(block, 4711, 100, 2);  // the item is no longer in the catalogue
  InBlock(block, 13, 500, 2);
  BlockDateien b;
  b.ID = Eintrag(block, 1, kZehnUhr);
  b.BlockID = block;
  b.Beginn = kZehnUhr;
  ASSERT_TRUE(b.Laden());

  // Two rows on top plus three items: 4711 gets no row. It takes no time either, as Clip starts at
  // 10:00:10:00, right where Morgen ends.
  ASSERT_EQ(b.Zeilen.size(), 5u);
  EXPECT_EQ(b.Zeilen[0].Zellen[2], texts::GetTextSprache(902));
  EXPECT_EQ(b.Zeilen[0].Zellen[6], texts::GetTextSprache(898));
  EXPECT_EQ(Zeilen(b), (std::vector<std::vector<std::string>>{
                           {"Morgen", "10:00:00:00", "00:00:10:00", "10:00:10:00"},
                           {"Clip", "10:00:10:00", "00:00:10:00", "10:00:20:00"},  // 500 frames at 50/s
                           {"Abend", "10:00:20:00", "00:00:05:00", "10:00:25:00"},
                       }));
  EXPECT_EQ(b.Zeilen[3].Zellen[3], "13");
  const BlockDateienZeile& kopf = b.Zeilen[kBlockDateienKopfzeile];
  EXPECT_TRUE(kopf.Objekt.block);
  EXPECT_EQ(kopf.Objekt.blockid, block);
  EXPECT_EQ(kopf.Zellen[2], "Abendblock");
  EXPECT_EQ(kopf.Zellen[3], "(3)");
  EXPECT_EQ(kopf.Zellen[4], "10:00:00:00");
  EXPECT_EQ(kopf.Zellen[6], "10:00:25:00");
  EXPECT_TRUE(b.KopfzeileFest());
  EXPECT_EQ(b.ScriptID, ScriptIDVon(b.ID));
}

TEST_F(BlockDateienTest, TheAutostartBlockHeadingCarriesBlockIdMinusOne) {
  // The block is named with text 890, and the heading then carries -1 in place of the real block
  // ID.
  const std::int32_t block = Block(texts::GetTextSprache(890));
  InBlock(block, 12, 250, 1);
  BlockDateien b;
  b.ID = Eintrag(block, 1, 0);
  b.BlockID = block;
  ASSERT_TRUE(b.Laden());
  EXPECT_EQ(b.Zeilen[kBlockDateienKopfzeile].Objekt.blockid, -1);
  EXPECT_FALSE(b.KopfzeileFest()) << "one row: the heading scrolls";

  BlockDateien leer;
  EXPECT_FALSE(leer.Laden()) << "BlockID 0 hides the window";
  EXPECT_TRUE(leer.Zeilen.empty());
}

TEST_F(BlockDateienTest, AHelperLineBoxListsTheRowsUnderItsOwnNegativeBlockID) {
  const std::int32_t block = Block("Handstart");
  InBlock(block, 12, 250, 1);  // the block's own rows are not what plays
  const std::int32_t id = Eintrag(block, 1, kZehnUhr, -1);
  // A helper line's rows are stored under minus (entry ID + 1): entry 7 would have its rows under
  // block ID -8. The block named in the window has only Morgen, so a list with Abend and Clip
  // shows which rows were read.
  InBlock(-(id + 1), 14, 125, 1);
  InBlock(-(id + 1), 13, 500, 2);
  BlockDateien b;
  b.ID = id;
  b.BlockID = block;
  b.Beginn = kZehnUhr;
  ASSERT_TRUE(b.Laden());
  EXPECT_EQ(Zeilen(b), (std::vector<std::vector<std::string>>{
                           {"Abend", "10:00:00:00", "00:00:05:00", "10:00:05:00"},
                           {"Clip", "10:00:05:00", "00:00:10:00", "10:00:15:00"},
                       }));
  EXPECT_EQ(b.Zeilen[kBlockDateienKopfzeile].Zellen[5], "00:00:15:00");
}

TEST_F(BlockDateienTest, ARunningBlockShorterThanItsSlotRepeatsUntilTheSlotEnds) {
  const std::int32_t block = Block("Schleife");
  const std::int32_t z1 = InBlock(block, 12, 250, 1);
  const std::int32_t z2 = InBlock(block, 14, 125, 2);
  // A reference into the shared plan state: what is changed here later is seen by the next Laden.
  common::TAktuellerBlock& lauf = Plan().LaufenderBlock;
  lauf.Name = "Schleife";
  lauf.Beginn = kZehnUhr;
  lauf.Dauer = 1050;
  lauf.Ende = kZehnUhr + 1050;  // a 42-second slot for a 15-second list
  // The play list refers to the stored block rows by the IDs that InBlock returned, not by item
  // IDs.
  for (const std::int32_t z : {z1, z2}) {
    common::DatenArray e;
    e.DatenBlockID = z;
    lauf.Daten.push_back(e);
  }
  BlockDateien b;
  b.ID = Eintrag(block, 1, kZehnUhr);
  b.BlockID = block;
  // With this set the times come from the running block; b.Beginn stays unset, yet the first row
  // starts at ten.
  b.LaufenderBlock = true;
  ASSERT_TRUE(b.Laden());
  const auto zeilen = Zeilen(b);
  // The 15-second list starts rows at 0, 10, 15, 25, 30 and 40 seconds. The next would start at
  // 45, past the 42-second slot, so six rows remain.
  ASSERT_EQ(zeilen.size(), 6u);
  for (std::size_t i = 0; i < zeilen.size(); ++i) EXPECT_EQ(zeilen[i][0], i % 2 == 0 ? "Morgen" : "Abend") << i;
  EXPECT_EQ(zeilen[4][1], "10:00:30:00");
  EXPECT_EQ(zeilen[5][3], "10:00:45:00") << "the last row that starts within the slot is listed whole";
  const BlockDateienZeile& kopf = b.Zeilen[kBlockDateienKopfzeile];
  EXPECT_EQ(kopf.Zellen[2], "Schleife");
  EXPECT_EQ(kopf.Zellen[3], "(6)");
  // The heading's duration is the slot's 42 seconds, while its end is that of the last listed row,
  // 45 seconds after the start.
  EXPECT_EQ(kopf.Zellen[5], "00:00:42:00");
  EXPECT_EQ(kopf.Zellen[6], "10:00:45:00");

  // Without a play list: the rows kept for the running entry.
  lauf.Daten.clear();
  InBlock(-(b.ID + 1), 13, 1000, 1);  // 20 s at 50/s
  // Loading again replaces the rows: three are left, starting at 0, 20 and 40 seconds, and none of
  // the six from before.
  ASSERT_TRUE(b.Laden());
  EXPECT_EQ(Zeilen(b), (std::vector<std::vector<std::string>>{
                           {"Clip", "10:00:00:00", "00:00:20:00", "10:00:20:00"},
                           {"Clip", "10:00:20:00", "00:00:20:00", "10:00:40:00"},
                           {"Clip", "10:00:40:00", "00:00:20:00", "10:01:00:00"},
                       }));

  // Rows without any length do not repeat for ever.
  InBlock(-(b.ID + 1), 12, 0, 0);
  common::cDatenBlock alle;
  alle.AlleLadenBlockID(-(b.ID + 1));
  // With a total length of 0 another pass would never bring the start nearer to the slot's end, so
  // the list must stop after one pass, with its two rows.
  for (auto& z : alle.DatenBlockAlle) {
    z->ZeitBlock = 0;
    z->DatenDesBlocksSpeichern();
  }
  ASSERT_TRUE(b.Laden());
  EXPECT_EQ(b.Anzahl(), 2);
}

TEST_F(BlockDateienTest, TheMarkFollowsTheDeviceClockOnTheBoxesDay) {
  const std::int32_t block = Block("Abendblock");
  InBlock(block, 12, 250, 1);
  InBlock(block, 13, 500, 2);
  InBlock(block, 14, 125, 3);
  BlockDateien b;
  b.ID = Eintrag(block, 1, kZehnUhr);
  b.BlockID = block;
  b.Beginn = kZehnUhr;
  // Day 1 is Monday, the day that Montag builds; the last step below moves the clock to Tuesday
  // and loses the mark.
  b.Tag = 1;
  ASSERT_TRUE(b.Laden());
  // Must follow Laden, which fills in ScriptID. The mark is shown only while the running block's
  // number equals it.
  Plan().LaufenderBlock.ScriptNr = b.ScriptID;
  // Collects every marked row, so a mark left behind on the previous row would fail the
  // comparison.
  auto markiert = [&] {
    std::vector<int> z;
    for (int i = 0; i < static_cast<int>(b.Zeilen.size()); ++i)
      if (b.Zeilen[static_cast<std::size_t>(i)].Objekt.Aktuell) z.push_back(i);
    return z;
  };

  struct Schritt {
    std::chrono::seconds uhr;
    std::int32_t script;
    bool sichtbar;
    int zeile;
    bool geaendert;
    const char* was;
  };
  const std::int32_t s = b.ScriptID;
  // The steps build on each other: geaendert compares with the mark the step before left, so they
  // cannot be reordered. Rows 2, 3 and 4 end 10, 20 and 25 seconds after ten. At exactly 10
  // seconds rows 2 and 3 both match, and row 2 gets the mark.
  const Schritt schritte[] = {
      {10h + 5s, s, true, 2, true, "in the first item"},
      {10h + 6s, s, true, 2, false, "still there: nothing to repaint"},
      {10h + 15s, s, true, 3, true, "the mark moves on"},
      {10h + 10s, s, true, 2, true, "a row's end belongs to it, the first match wins"},
      {10h + 30s, s, true, -1, true, "after the block"},
      {10h + 21s, s, true, 4, true, "the last item"},
      {10h + 21s, s + 1, true, -1, true, "another entry plays"},
      {10h + 21s, s, false, -1, false, "hidden: no mark, nothing changed"},
      {10h + 21s, s, true, 4, true, "shown again"},
      {24h + 10h + 21s, s, true, -1, true, "Tuesday: another day's box"},
  };
  for (const Schritt& st : schritte) {
    common::Zustand().GeraeteZeit = Montag(st.uhr);
    Plan().LaufenderBlock.ScriptNr = st.script;
    const BlockDateien::Marke m = b.MarkeAktualisieren(st.sichtbar);
    EXPECT_EQ(m.Zeile, st.zeile) << st.was;
    EXPECT_EQ(m.Geaendert, st.geaendert) << st.was;
    EXPECT_EQ(markiert(), st.zeile < 0 ? std::vector<int>{} : std::vector<int>{st.zeile}) << st.was;
  }
}

TEST_F(BlockDateienTest, ScrollingToTheMarkedRow) {
  struct Fall {
    int zeile, top, sichtbar, anzahl;
    std::optional<int> ziel;
  };
  // With top row 2, row 5 is three rows below and becomes the new top, while row 4 is only two
  // below. A mark of -1 must not count as lying above the top row.
  const Fall faelle[] = {
      {5, 2, 4, 20, 5},              // more than 2 rows below the top row
      {4, 2, 4, 20, std::nullopt},   // 2 rows away: stays
      {5, 2, 30, 20, std::nullopt},  // every row fits
      {2, 9, 4, 20, 2},              // above the top row
      {-1, 2, 4, 20, std::nullopt},  // no mark
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(BlockDateienScrollZiel(f.zeile, f.top, f.sichtbar, f.anzahl), f.ziel) << f.zeile << " " << f.top;
}

TEST_F(BlockDateienTest, ThumbnailsAreReadOnce) {
  const std::int32_t block = Block("Abendblock");
  InBlock(block, 12, 250, 1);
  InBlock(block, 14, 125, 2);
  const std::string jpeg = Jpeg(50, 38, Qt::green);
  // Only item 12 gets a thumbnail; item 14 in row 3 stands for the case without one.
  Thumbnail(common::Tabelle::Thumbs, 12, jpeg);
  BlockDateien b;
  b.BlockID = block;
  ASSERT_TRUE(b.Laden());
  // The index counts from the title row, so 2 is the first item. This first call must come before
  // the table is emptied, as it is what makes the row keep the picture.
  EXPECT_EQ(b.Thumbnail(2), jpeg);
  EXPECT_EQ(b.Thumbnail(3), "") << "no thumbnail: nothing, and no error";
  form->dSetThumbs().createDataSet();  // the table is emptied: the row keeps what it read
  EXPECT_EQ(b.Thumbnail(2), jpeg);
  // The title row and an index past the end give an empty string too.
  EXPECT_EQ(b.Thumbnail(0), "");
  EXPECT_EQ(b.Thumbnail(99), "");
}

}  // namespace
}  // namespace kavro::exchange::test
