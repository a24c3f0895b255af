// The send journal in the archive's "Archiv.ini": noted before a send,
// readable with its basis until the send completed, and cleared with the
// basis of edits kept there; an archive that cannot be written refuses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "exchange/SendeJournal.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"

namespace kavro::exchange::test {
namespace {

namespace fs = std::filesystem;

TEST(SendeJournal, NotedUntilTheSendCompletedWithTheBasisOfTheEdit) {
  platform::test::TempDir tmp;
  const fs::path data = tmp.path();
  // Other keys of the archive's INI stay untouched throughout.
  ASSERT_TRUE(platform::IniFile(data / "Archiv.ini").writeString("Archiv", "XMLChanged", "20261215 101010"));
  EXPECT_EQ(SendeJournalOffen(data), std::nullopt);

  struct Fall {
    const char* basis;
  };
  for (const Fall& f : {Fall{"20261215 090000"}, Fall{""}}) {
    SCOPED_TRACE(f.basis);
    ASSERT_TRUE(SendeJournalSchreiben(data, f.basis));
    EXPECT_EQ(SendeJournalOffen(data), std::optional<std::string>(f.basis));
    SendeJournalLoeschen(data);
    EXPECT_EQ(SendeJournalOffen(data), std::nullopt);
  }
  EXPECT_EQ(platform::IniFile(data / "Archiv.ini").readString("Archiv", "XMLChanged"), "20261215 101010");
}

TEST(SendeJournal, TheBasisOfKeptEditsGoesWithTheCompletedSend) {
  platform::test::TempDir tmp;
  const fs::path data = tmp.path();
  EXPECT_EQ(BasisImArchiv(data), std::nullopt);
  ASSERT_TRUE(BasisImArchivMerken(data, "20261215 080000"));
  EXPECT_EQ(BasisImArchiv(data), std::optional<std::string>("20261215 080000"));
  // A kept edit is no send under way.
  EXPECT_EQ(SendeJournalOffen(data), std::nullopt);
  SendeJournalLoeschen(data);
  EXPECT_EQ(BasisImArchiv(data), std::nullopt);
}

TEST(SendeJournal, AnArchiveThatCannotBeWrittenRefusesTheJournal) {
  platform::test::TempDir tmp;
  // "Archiv.ini" cannot be a file there.
  fs::create_directories(tmp.path() / "Archiv.ini" / "inhalt");
  EXPECT_FALSE(SendeJournalSchreiben(tmp.path(), "20261215 090000"));
  EXPECT_FALSE(SendeJournalSchreiben({}, "20261215 090000"));
  EXPECT_EQ(SendeJournalOffen({}), std::nullopt);
}

}  // namespace
}  // namespace kavro::exchange::test
