// The device folder's record of a content run: the rows noted before the
// run, each delivered one marked with its number as it arrives, rows of an
// earlier run that were delivered but not saved kept over a new run, and
// the record cleared by a save (the rows not delivered stay while a run
// goes on). Sources with blanks, tabs and non-ASCII letters come back whole.
// The number a row goes to the device under is noted before its transfer,
// and the blocks of the run are kept until a save holds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/InhaltJournal.h"
#include "platform/TempDir.h"

namespace kavro::exchange::test {
namespace {

namespace fs = std::filesystem;
using Z = InhaltJournalZeile;

TEST(InhaltJournal, DeliveredRowsGetTheirNumbersAndOutliveANewRunUntilASave) {
  platform::test::TempDir tmp;
  const fs::path datei = tmp.path() / "7" / "Inhaltssenden.ini";
  EXPECT_TRUE(InhaltJournalLesen(datei).empty());

  const std::vector<Z> lauf = {
      {0, 12, 3, "Erster", "/home/op/Clips/Erster.mpg"},
      {0, 12, 3, "Zweiter", "/home/op/Clips/Zweiter.mpg"},
      // The same file twice into the block: each row is its own.
      {0, 12, 3, "Zweiter", "/home/op/Clips/Zweiter.mpg"},
      {0, 0, 0, "Grüße\tan alle", "/home/op/Mit Leer  und Ä/Grüße.mpg"},
  };
  ASSERT_TRUE(InhaltJournalBeginnen(datei, lauf));
  std::vector<Z> erwartet = lauf;
  erwartet[3].name = "Grüße an alle";
  EXPECT_EQ(InhaltJournalLesen(datei), erwartet);

  InhaltJournalGeliefert(datei, "/home/op/Clips/Zweiter.mpg", 12, 101);
  InhaltJournalGeliefert(datei, "/home/op/Clips/Zweiter.mpg", 12, 102);
  // Another block's row of that file is none of these.
  InhaltJournalGeliefert(datei, "/home/op/Clips/Erster.mpg", 13, 103);
  InhaltJournalGeliefert(datei, "/home/op/Mit Leer  und Ä/Grüße.mpg", 0, 104);
  erwartet[1].nummer = 101;
  erwartet[2].nummer = 102;
  erwartet[3].nummer = 104;
  EXPECT_EQ(InhaltJournalLesen(datei), erwartet);

  // A new run: the delivered rows stay (their block rows are not saved), the
  // rows not delivered are those the new run is to send.
  const std::vector<Z> neu = {{0, 20, 0, "Dritter", "/home/op/Clips/Dritter.mpg"}};
  ASSERT_TRUE(InhaltJournalBeginnen(datei, neu));
  EXPECT_EQ(InhaltJournalLesen(datei), (std::vector<Z>{erwartet[1], erwartet[2], erwartet[3], neu[0]}));

  // Saved while the run goes on: the rows it has still to send stay.
  InhaltJournalGesichert(datei, true);
  EXPECT_EQ(InhaltJournalLesen(datei), neu);
  InhaltJournalGeliefert(datei, "/home/op/Clips/Dritter.mpg", 20, 105);
  // Saved after the run: nothing is left.
  InhaltJournalGesichert(datei, false);
  EXPECT_TRUE(InhaltJournalLesen(datei).empty());
  EXPECT_FALSE(fs::exists(datei));
}

TEST(InhaltJournal, TargetsAndBlocksAreKeptUntilASaveAndARecordOfBeforeStillReads) {
  platform::test::TempDir tmp;
  const fs::path datei = tmp.path() / "Inhaltssenden.ini";
  const InhaltJournalBlock neuerBlock{31, "Neu\tim Lauf", 0x00FF00, 1, 4, 2, true, 3, true, 2};
  const InhaltJournalBlock alterBlock{12, "Vorher", -1, 0, 0, 0, false, 0, false, 0};
  const std::vector<Z> lauf = {
      {0, 0, 0, "Kavro-Standardbild (Player 1)", "/App/Standard.jpg", 0, 1},
      {0, 31, 0, "Eins", "/c/Eins.mpg"},
      {0, 31, 0, "Eins", "/c/Eins.mpg"},
      {0, 12, 0, "Zwei", "/c/Zwei.mpg"},
  };
  ASSERT_TRUE(InhaltJournalBeginnen(datei, lauf, {neuerBlock, alterBlock}));
  InhaltJournalBlock gelesen = neuerBlock;
  gelesen.name = "Neu im Lauf";
  EXPECT_EQ(InhaltJournalBloeckeLesen(datei), (std::vector<InhaltJournalBlock>{gelesen, alterBlock}));

  // The standard picture went and arrived; the first "Eins" goes as 17 and
  // is taken again as 18 (a second try); the second "Eins" is not started.
  InhaltJournalZiel(datei, "/App/Standard.jpg", 0, 5);
  InhaltJournalGeliefert(datei, "/App/Standard.jpg", 0, 5);
  InhaltJournalZiel(datei, "/c/Eins.mpg", 31, 17);
  InhaltJournalZiel(datei, "/c/Eins.mpg", 31, 18);
  std::vector<Z> erwartet = lauf;
  erwartet[0].ziel = 5;
  erwartet[0].nummer = 5;
  erwartet[1].ziel = 18;
  EXPECT_EQ(InhaltJournalLesen(datei), erwartet);

  // A new run renews what was not delivered; a block noted before keeps its note.
  InhaltJournalBlock umbenannt = neuerBlock;
  umbenannt.name = "Anders";
  ASSERT_TRUE(InhaltJournalBeginnen(datei, {lauf[1]}, {umbenannt}));
  EXPECT_EQ(InhaltJournalLesen(datei), (std::vector<Z>{erwartet[0], lauf[1]}));
  EXPECT_EQ(InhaltJournalBloeckeLesen(datei), (std::vector<InhaltJournalBlock>{gelesen, alterBlock}));

  // Saved while the run goes on: the tables hold the blocks now.
  InhaltJournalZiel(datei, "/c/Eins.mpg", 31, 19);
  InhaltJournalGesichert(datei, true);
  Z offen = lauf[1];
  offen.ziel = 19;
  EXPECT_EQ(InhaltJournalLesen(datei), std::vector<Z>{offen});
  EXPECT_TRUE(InhaltJournalBloeckeLesen(datei).empty());

  // A record an earlier version wrote: no target, no player.
  {
    std::ofstream alt(datei, std::ios::binary | std::ios::trunc);
    alt << "[Inhalt]\r\nZeile1=0\t12\t3\tAlt\t/c/Alt Datei.mpg\r\nZeile2=44\t12\t3\tGeliefert\t/c/G.mpg\r\n";
  }
  EXPECT_EQ(InhaltJournalLesen(datei),
            (std::vector<Z>{{0, 12, 3, "Alt", "/c/Alt Datei.mpg"}, {44, 12, 3, "Geliefert", "/c/G.mpg"}}));
}

TEST(InhaltJournal, NoDeviceOrAFolderThatCannotBeWrittenNotesNothing) {
  platform::test::TempDir tmp;
  const std::vector<Z> lauf = {{0, 1, 0, "A", "/a.mpg"}};
  EXPECT_FALSE(InhaltJournalBeginnen({}, lauf));
  // The record's place is taken by a folder.
  fs::create_directories(tmp.path() / "Inhaltssenden.ini" / "x");
  EXPECT_FALSE(InhaltJournalBeginnen(tmp.path() / "Inhaltssenden.ini", lauf));
  EXPECT_TRUE(InhaltJournalLesen(tmp.path() / "Inhaltssenden.ini").empty());
}

}  // namespace
}  // namespace kavro::exchange::test
