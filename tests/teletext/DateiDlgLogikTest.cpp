/*
 * Runs the file dialog's logic on real page files in a folder made anew for each test: listing,
 * judging typed names, saving under another name and deleting. Where a page has to be in use, the
 * test holds it open through a TTafelDatei, as an editor would, and expects the logic to refuse.
 */
#include "teletext/DateiDlgLogik.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "teletext/TafelDatei.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::teletext {
namespace {

namespace fs = std::filesystem;

class DateiDlgLogikTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TestOrdnerPfad("kavro_dateidlg_");
    // Clears what an aborted run may have left, since stray page files would change the listing.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a page file of a single record and no index beside it. The temporary stream closes with
  // its statement, so the file is complete when the test opens it.
  void page(const std::string& name, std::uint16_t nr) {
    TafelSatz s;
    s.TafelNr = nr;
    const auto b = WriteTafelSatz(s);
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }

  fs::path dir_;
};

// The extension counts in either case and is cut from the name; "c.txt" is left out although it
// holds a valid page record.
TEST_F(DateiDlgLogikTest, ListsPageFilesSorted) {
  page("b.ZTW", 100);
  page("A.ztw", 100);
  page("c.txt", 100);
  DateiDlgLogik l(dir_);
  EXPECT_EQ(l.Dateien(), (std::vector<std::string>{"A", "b"}));
}

TEST_F(DateiDlgLogikTest, ChecksTypedNames) {
  page("a.ztw", 100);
  DateiDlgLogik l(dir_);
  // An empty name and a wildcard give 107 even when the file need not exist. "neu" is accepted as
  // a new name but gives 108 when it must exist, and an existing page is found with or without its
  // extension.
  struct Case {
    const char* text;
    bool mussExistieren;
    int code;  // 0 = accepted
  } cases[] = {{"", false, 107}, {"*.ztw", false, 107}, {"neu", false, 0},
               {"neu", true, 108}, {"a", true, 0}, {"A.ZTW", true, 0}};
  for (const Case& c : cases) {
    auto r = l.PruefeName(c.text, c.mussExistieren);
    EXPECT_EQ(r.ok() ? 0 : r.error().code, c.code) << c.text;
  }
  EXPECT_EQ(l.PruefeName("a", true).value(), dir_ / "a.ztw");  // found whatever the case
}

TEST_F(DateiDlgLogikTest, SaveAsCopiesPageAndIndex) {
  page("alt.ZTW", 100);
  {
    TTafelDatei d;
    d.SeitenOrdner = dir_;
    ASSERT_TRUE(d.Open("alt.ZTW", true, false).ok());
    d.Close();
  }
  DateiDlgLogik l(dir_);
  int asked = 0;
  // Answers "no" and counts, so the counter tells whether a question was put at all.
  auto frage = [&](const std::string&) {
    ++asked;
    return false;
  };
  auto r = l.SaveFileAs(dir_ / "alt.ZTW", "neu", frage);
  ASSERT_TRUE(r.ok()) << r.error().text;
  EXPECT_EQ(r.value(), "neu");
  EXPECT_EQ(l.MerkName, "neu");
  EXPECT_TRUE(fs::exists(dir_ / "neu.ZTW"));
  EXPECT_TRUE(fs::exists(dir_ / "neu.IDW"));
  EXPECT_EQ(asked, 0);

  // The target exists: asked; "no" keeps it.
  auto again = l.SaveFileAs(dir_ / "alt.ZTW", "neu", frage);
  EXPECT_FALSE(again.ok());
  EXPECT_EQ(again.error().code, 104);
  EXPECT_EQ(asked, 1);

  // The target is open in an editor: 103 without asking.
  TTafelDatei d;
  d.SeitenOrdner = dir_;
  ASSERT_TRUE(d.Open("neu.ZTW", true, false).ok());
  // Since the answer would be "no", a question put first would end in 104; 103 with the counter
  // still at 1 shows that the use of the target is checked earlier.
  auto busy = l.SaveFileAs(dir_ / "alt.ZTW", "neu", frage);
  EXPECT_EQ(busy.error().code, 103);
  EXPECT_EQ(asked, 1);
  // The same name ends at once.
  EXPECT_TRUE(l.SaveFileAs(dir_ / "alt.ZTW", "ALT", frage).ok());
}

TEST_F(DateiDlgLogikTest, DeleteRefusedWhileInUse) {
  page("x.ZTW", 100);
  TTafelDatei d;
  d.SeitenOrdner = dir_;
  ASSERT_TRUE(d.Open("x.ZTW", true, false).ok());
  DateiDlgLogik l(dir_);
  EXPECT_FALSE(l.DeleteFile("x").ok());
  EXPECT_TRUE(fs::exists(dir_ / "x.ZTW"));
  // The same logic object refuses before this close and deletes after it, so the state of the file
  // is looked up at each call. The index must not outlive its page.
  d.Close();
  EXPECT_TRUE(l.DeleteFile("x").ok());
  EXPECT_FALSE(fs::exists(dir_ / "x.ZTW"));
  EXPECT_FALSE(fs::exists(dir_ / "x.IDW"));
}

}  // namespace
}  // namespace kavro::teletext
