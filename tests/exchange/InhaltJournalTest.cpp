// The device folder's record of a content run: the rows noted before the
// run, each delivered one marked with its number as it arrives, rows of an
// earlier run that were delivered but not saved kept over a new run, and
// the record cleared by a save (the rows not delivered stay while a run
// goes on). Sources with blanks, tabs and non-ASCII letters come back whole.
#include <gtest/gtest.h>

#include <filesystem>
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
