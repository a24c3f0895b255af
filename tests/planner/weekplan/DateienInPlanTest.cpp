// Files and folders dropped into the plan: a temporary folder tree dropped
// with recording plan, catalogue and transfer services; the block-name
// search over the catalogue's block table.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/DataSets.h"
#include "common/cBlock.h"
#include "planner/weekplan/DateienInPlan.h"
#include "support/TabellenImSpeicher.h"

namespace kavro::planner::weekplan {
namespace {

namespace fs = std::filesystem;

// The endings are lower case with their dot, yet b.MPG below is taken as well, so the drop
// compares them without case; .txt is left out so that a text file can stand for what is skipped.
const std::vector<std::string> kEndungen = {".mpg", ".jpg", ".mov"};
constexpr std::int32_t kDienstag = 2;
// Minutes since midnight, here 615. The plan counts 1500 units a minute, so the entries are
// expected at 615 * 1500 = 922500.
constexpr std::int32_t kUm1015 = 10 * 60 + 15;

// The catalogue, plan and transfer window as the drop sees them, recorded.
struct Aufzeichnung {
  // Blocks made during a drop are added here too, so a later folder in the same drop sees their
  // names as taken.
  std::set<std::string> bloecke;          // block names taken
  std::map<std::int32_t, std::string> neu;  // blocks made
  std::vector<NeueBlockzeit> eintraege;
  std::vector<std::pair<std::vector<std::string>, std::int32_t>> uebergaben;
  std::vector<std::string> dialoge;   // presets of the name dialog
  std::int32_t dialogAntwort = 0;     // 0: a new block named as preset
  // Only BlockNeu answers 0 then; the name dialog's answer comes from dialogAntwort alone.
  bool teletextGeraet = false;
  std::vector<std::int32_t> aktualisiert, tage;

  // The callbacks hold a pointer to this recorder, so it must stay alive and in place while they
  // are used. They read the switches when called, not when built.
  DateienInPlanDienste dienste() {
    DateienInPlanDienste d;
    d.BlockVorhanden = [this](const std::string& n) { return bloecke.count(n) > 0; };
    d.BlockNeu = [this](const std::string& n) { return teletextGeraet ? 0 : machen(n); };
    d.NeuerBlockERstellen = [this](std::string& n) {
      // The preset is noted before the answer is chosen, so a cancelled dialog shows up in the
      // list as well.
      dialoge.push_back(n);
      return dialogAntwort != 0 ? dialogAntwort : machen(n);
    };
    d.BlockzeitAnlegen = [this](const NeueBlockzeit& z) {
      eintraege.push_back(z);
      // The entry is already stored when the ID is formed, so the first one gets 101 and the
      // second 102. Block IDs start at 10, which keeps the two kinds apart in the expectations.
      return static_cast<std::int32_t>(100 + eintraege.size());
    };
    d.BlockImPlanAktualisieren = [this](std::int32_t b) { aktualisiert.push_back(b); };
    d.WochenplanTagLaden = [this](std::int32_t t) { tage.push_back(t); };
    d.DateienUebergeben = [this](const std::vector<std::string>& f, std::int32_t b) { uebergaben.emplace_back(f, b); };
    return d;
  }
  std::int32_t machen(const std::string& n) {
    bloecke.insert(n);
    // The ID is taken before the map grows: the first block is 10, the next 11.
    const auto id = static_cast<std::int32_t>(10 + neu.size());
    neu[id] = n;
    return id;
  }
};

class DateienInPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    wurzel = fs::path(tmp.path().toStdString());
  }
  // Makes missing parent folders too, so a nested file needs no Ordner call first. The stream is a
  // temporary and closes at the end of its statement, so the file is complete before the drop
  // reads the folder.
  std::string Datei(const std::string& relativ) {
    const fs::path p = wurzel / relativ;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
    return p.string();
  }
  std::string Ordner(const std::string& relativ) {
    fs::create_directories(wurzel / relativ);
    return (wurzel / relativ).string();
  }
  // The last value is the week plan's SenderID, which the entries must carry on.
  ShellDrop Drop(std::vector<std::string> pfade) { return {std::move(pfade), kDienstag, kUm1015, 2}; }

  // Deletes the folder tree when the fixture is destroyed, so each test starts with an empty one.
  QTemporaryDir tmp;
  fs::path wurzel;
  Aufzeichnung a;
};

TEST_F(DateienInPlanTest, TwoFoldersBecomeBlocksWithAMainEntryAndAChainedOne) {
  const std::string clips = Ordner("Clips");
  const std::string b = Datei("Clips/b.MPG");
  const std::string a1 = Datei("Clips/A.jpg");
  // The return values of these four are dropped because none of the files may be handed over: a
  // hidden file, two with a foreign extension and one in a subfolder, which the drop does not
  // descend into.
  Datei("Clips/.versteckt.mpg");
  Datei("Clips/notiz.txt");
  Datei("Clips/clip.mpg.txt");  // the extension counts, not a part of the name
  Datei("Clips/Unter/tief.mpg");
  const std::string news = Ordner("News");
  const std::string n1 = Datei("News/n1.mov");
  a.bloecke = {"Clips"};

  // The path in the middle does not exist and must be passed over without a block or an entry. The
  // 0 means that no target block is given.
  const auto e = DateienInPlanEinfuegen(Drop({clips, (wurzel / "fehlt").string(), news}), 0, kEndungen, a.dienste());
  ASSERT_EQ(a.neu.size(), 2u);
  EXPECT_EQ(a.neu[10], "Clips (1)");
  EXPECT_EQ(a.neu[11], "News");
  ASSERT_EQ(a.eintraege.size(), 2u);
  const NeueBlockzeit& haupt = a.eintraege[0];
  EXPECT_EQ(haupt.BlockID, 10);
  EXPECT_EQ(haupt.Tag, kDienstag);
  EXPECT_EQ(haupt.Zeit, 922500);
  EXPECT_EQ(haupt.HauptBlockID, 0);
  EXPECT_EQ(haupt.SenderID, 2);  // the shown week plan's
  const NeueBlockzeit& kette = a.eintraege[1];
  EXPECT_EQ(kette.BlockID, 11);
  // This is the ID of the first entry, not of its block 10: the second folder hangs on the entry
  // that holds the start time.
  EXPECT_EQ(kette.HauptBlockID, 101);
  EXPECT_EQ(kette.Zeile, 1);
  EXPECT_EQ(kette.SenderID, 2);
  // Each folder's media files into its own block, sorted without case.
  ASSERT_EQ(a.uebergaben.size(), 2u);
  EXPECT_EQ(a.uebergaben[0].first, (std::vector<std::string>{a1, b}));
  EXPECT_EQ(a.uebergaben[0].second, 10);
  EXPECT_EQ(a.uebergaben[1].first, (std::vector<std::string>{n1}));
  EXPECT_EQ(a.uebergaben[1].second, 11);
  EXPECT_EQ(a.aktualisiert, (std::vector<std::int32_t>{10, 11}));
  EXPECT_EQ(a.tage, (std::vector<std::int32_t>{kDienstag, kDienstag}));
  EXPECT_TRUE(a.dialoge.empty());
  EXPECT_EQ(e.Eintraege, (std::vector<std::int32_t>{101, 102}));
  EXPECT_TRUE(e.DateienUebergeben);
}

TEST_F(DateienInPlanTest, FreeNamesAndAFolderWithoutMediaFiles) {
  a.bloecke = {"Clips", "Clips (1)"};
  EXPECT_EQ(FreierBlockName("Clips", a.dienste().BlockVorhanden), "Clips (2)");
  EXPECT_EQ(FreierBlockName("Neu", a.dienste().BlockVorhanden), "Neu");
  // A folder without media files still gets its block and entry.
  const auto e = DateienInPlanEinfuegen(Drop({Ordner("Clips")}), 0, kEndungen, a.dienste());
  EXPECT_EQ(a.neu[10], "Clips (2)");
  EXPECT_EQ(a.eintraege.size(), 1u);
  EXPECT_TRUE(a.uebergaben.empty());
  EXPECT_FALSE(e.DateienUebergeben);
}

TEST_F(DateienInPlanTest, LooseFilesGoIntoOneNamedBlockInDropOrder) {
  const std::vector<std::string> dateien = {Datei("z.mpg"), Datei("Intro.Teil.jpg"), Datei("a.mov")};
  // Dropped as Intro, z, a, which is neither the order of creation nor the alphabetical one, so
  // only the drop order can give the expected list. The preset comes from the first file and loses
  // just its last extension.
  DateienInPlanEinfuegen(Drop({dateien[1], dateien[0], dateien[2]}), 0, kEndungen, a.dienste());
  EXPECT_EQ(a.dialoge, (std::vector<std::string>{"Intro.Teil"}));
  ASSERT_EQ(a.eintraege.size(), 1u);
  EXPECT_EQ(a.eintraege[0].Tag, kDienstag);
  EXPECT_EQ(a.eintraege[0].Zeit, 922500);
  ASSERT_EQ(a.uebergaben.size(), 1u);
  EXPECT_EQ(a.uebergaben[0].first, (std::vector<std::string>{dateien[1], dateien[0], dateien[2]}));
  EXPECT_EQ(a.uebergaben[0].second, 10);
}

// With a target block given, the files go straight to it: no name is asked for and the plan gets
// no new entry.
TEST_F(DateienInPlanTest, FilesIntoAGivenBlockMakeNoEntry) {
  const std::string f = Datei("x.mpg");
  DateienInPlanEinfuegen(Drop({f}), 42, kEndungen, a.dienste());
  EXPECT_TRUE(a.dialoge.empty());
  EXPECT_TRUE(a.eintraege.empty());
  ASSERT_EQ(a.uebergaben.size(), 1u);
  EXPECT_EQ(a.uebergaben[0].second, 42);
}

TEST_F(DateienInPlanTest, FolderAndFilesTogetherChainTheFilesBlock) {
  const std::string clips = Ordner("Clips");
  Datei("Clips/c.mpg");
  const std::string f1 = Datei("f1.mpg"), f2 = Datei("f2.mpg");
  // The folder is handled first although f1 stands before it, so its entry becomes 101 and the
  // loose files' entry is chained to that one.
  DateienInPlanEinfuegen(Drop({f1, clips, f2}), 0, kEndungen, a.dienste());
  // The name dialog is preset with the last folder block's name.
  EXPECT_EQ(a.dialoge, (std::vector<std::string>{"Clips"}));
  ASSERT_EQ(a.eintraege.size(), 2u);
  EXPECT_EQ(a.eintraege[0].Zeit, 922500);
  EXPECT_EQ(a.eintraege[1].HauptBlockID, 101);  // not a second main entry at the same start
  EXPECT_EQ(a.eintraege[1].Zeile, 1);
  ASSERT_EQ(a.uebergaben.size(), 2u);
  EXPECT_EQ(a.uebergaben[1].first, (std::vector<std::string>{f1, f2}));
}

TEST_F(DateienInPlanTest, CancelledNameDialogEndsTheDropButKeepsTheFolderBlocks) {
  const std::string clips = Ordner("Clips");
  Datei("Clips/c.mpg");
  // The answer -2 counts as a cancel. The folder was finished before the dialog came up, so its
  // entry and its files remain.
  a.dialogAntwort = -2;
  const auto e = DateienInPlanEinfuegen(Drop({clips, Datei("f.mpg")}), 0, kEndungen, a.dienste());
  EXPECT_TRUE(e.Abgebrochen);
  EXPECT_EQ(a.eintraege.size(), 1u);
  ASSERT_EQ(a.uebergaben.size(), 1u);  // the folder's files only
  EXPECT_EQ(a.uebergaben[0].second, 10);
}

// Both ways to a block are tried on one recorder: the folder fails through BlockNeu's 0, the loose
// file through the dialog's answer. The empty lists at the end therefore cover both drops.
TEST_F(DateienInPlanTest, NoBlockOnATeletextOnlyDeviceEndsTheDrop) {
  a.teletextGeraet = true;
  const auto ordner = DateienInPlanEinfuegen(Drop({Ordner("Clips")}), 0, kEndungen, a.dienste());
  EXPECT_TRUE(ordner.KeinBlock);
  a.dialogAntwort = -3;  // anything but a BlockID or a cancel: nothing made
  const auto dateien = DateienInPlanEinfuegen(Drop({Datei("f.mpg")}), 0, kEndungen, a.dienste());
  EXPECT_TRUE(dateien.KeinBlock);
  EXPECT_TRUE(a.eintraege.empty());
  EXPECT_TRUE(a.uebergaben.empty());
}

TEST(BlockNameVorhandenTest, NamesWithQuotesAreSearchedAsTheyAre) {
  common::TDataSets form{fs::temp_directory_path()};
  testsupport::TabellenImSpeicher(form);
  // The block class and the name search are not handed the tables, so the local form is registered
  // for them and must outlive every call up to the reset below.
  common::DatenFormSetzen(&form);
  for (const std::string name : {"Tom's", "Tom's (1)", "A' OR '1'='1", "Grüße & <Co>"}) {
    common::cBlock b;
    b.Neu = true;
    b.Name = name;
    b.Speichern();
  }
  EXPECT_TRUE(BlockNameVorhanden("Tom's"));
  // "Tom" and "A" are only beginnings of stored names; the search must match whole names.
  EXPECT_FALSE(BlockNameVorhanden("Tom"));
  EXPECT_FALSE(BlockNameVorhanden("A"));
  EXPECT_TRUE(BlockNameVorhanden("Grüße & <Co>"));  // stored with entities, found as typed
  // The real search takes the place of the recorder's callback here: "Tom's" and "Tom's (1)" are
  // both stored, so the count goes on to 2.
  EXPECT_EQ(FreierBlockName("Tom's", BlockNameVorhanden), "Tom's (2)");
  // Unregistered before the local form is destroyed, so that no pointer to it is left for later
  // tests.
  common::DatenFormSetzen(nullptr);
}

}  // namespace
}  // namespace kavro::planner::weekplan
