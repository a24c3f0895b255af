// "Daten sichern": the backup folder's name from the device clock, what goes
// into it with a plan open and from the archive folder without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "planner/weekplan/DatenSichern.h"

namespace kavro::planner::weekplan {
namespace {

namespace fs = std::filesystem;
using common::Zustand;

// Each test works in a folder of its own below the temp directory, with the process id in its name
// so that test processes running side by side do not delete each other's files. The global state
// points into that folder and is reset on both ends, because DatenSichern reads its paths and
// clock from there.
class DatenSichernTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texts::SprachOffsetSetzen(0);
    ordner = fs::temp_directory_path() / ("kavro_sichern_" + std::to_string(::getpid()));
    fs::remove_all(ordner);
    Zustand().reset();
    common::RPfad& p = Zustand().pfad;
    p.Data = (ordner / "Data").string();
    p.KavroPage = (ordner / "Seiten").string();
    p.ztsave = (ordner / "Sicherung").string();
    // The backup folder is deliberately left uncreated, so a test can tell from its existence
    // whether a backup was started.
    for (const auto& o : {p.Data, p.KavroPage}) fs::create_directories(o);
    common::LogKontextSetzen({ordner, "1.0.0.0", "pc_user", [] { return 0; }});
    using namespace std::chrono;
    // A fixed local time makes the folder name predictable: device 17 at 20:05:09 on 14 December
    // 2026 gives "17 2026_12_14 200509".
    Zustand().GeraeteZeit = local_days{year{2026} / December / 14} + hours{20} + minutes{5} + seconds{9};
  }
  void TearDown() override {
    Zustand().reset();
    fs::remove_all(ordner);
  }
  // The parent folders come first because an ofstream does not create them. The stream is a
  // temporary, so the file is flushed and closed when the statement ends.
  static void Datei(const fs::path& p, const std::string& inhalt) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << inhalt;
  }
  // Lists one level and includes subfolders by name, so a folder copied by mistake shows up. A set
  // is used because the directory order is unspecified.
  static std::set<std::string> Inhalt(const fs::path& o) {
    std::set<std::string> namen;
    for (const auto& e : fs::directory_iterator(o)) namen.insert(e.path().filename().string());
    return namen;
  }
  fs::path ordner;
};

TEST_F(DatenSichernTest, OpenPlanStoresItsTablesPageFilesAndDeviceIni) {
  // The file on disk differs in case from the list's "Haupt". It must still be found, and the copy
  // is named after the list entry with ".ztw".
  Datei(fs::path(Zustand().pfad.KavroPage) / "haupt.ZTW", "seite");
  // This lies one level above the page folder, exactly where "../geheim" would lead if the name
  // were joined to the path as it stands.
  Datei(ordner / "geheim.ztw", "nicht hierher");
  Datei(fs::path(Zustand().pfad.Data) / "17.ini", "[Geraet]\n");
  // The entry "Fehlt" has no file on disk; it is skipped without an error text.
  Zustand().ZTWDateien = {{"Haupt", 1, ""}, {"../geheim", 2, ""}, {"Fehlt", 3, ""}};
  fs::path gespeichertIn;
  const auto e = DatenSichern({true, false, 17, {}}, [&](const fs::path& b) {
    gespeichertIn = b;
    Datei(b / "Daten.xml", "<x/>");
    return true;
  });
  const fs::path erwartet = fs::path(Zustand().pfad.ztsave) / "17 2026_12_14 200509";
  ASSERT_TRUE(e.ordner);
  EXPECT_EQ(*e.ordner, erwartet);
  EXPECT_EQ(gespeichertIn, erwartet);
  EXPECT_TRUE(e.fehler.empty()) << e.fehler;
  // A name with folder parts never reaches outside the page folder.
  EXPECT_EQ(Inhalt(erwartet), (std::set<std::string>{"Daten.xml", "Haupt.ztw", "17.ini"}));
  EXPECT_EQ(common::DateiLesen(erwartet / "Haupt.ztw"), "seite");
  EXPECT_EQ(SicherungsMeldung(erwartet), "Sicherung wurde durchgeführt in Ordner: " + erwartet.string());
}

TEST_F(DatenSichernTest, FailedPlanSaveIsReported) {
  // The folder is returned even when saving the plan fails, so callers must look at the error text
  // and not just at the folder.
  const auto e = DatenSichern({true, false, 17, {}}, [](const fs::path&) { return false; });
  ASSERT_TRUE(e.ordner);
  EXPECT_FALSE(e.fehler.empty());
}

TEST_F(DatenSichernTest, WithoutPlanTheArchiveIsCopiedAndWithoutArchiveNothingHappens) {
  int planGespeichert = 0;
  // The callback reports success if called, so only the counter can reveal that the plan was saved
  // without being open.
  const auto nie = [&](const fs::path&) { return ++planGespeichert > 0; };
  EXPECT_FALSE(DatenSichern({false, false, 17, {}}, nie).ordner);
  EXPECT_FALSE(fs::exists(Zustand().pfad.ztsave));

  const fs::path archiv = ordner / "Archiv";
  Datei(archiv / "Data" / "Daten.xml", "<daten/>");
  Datei(archiv / "Data" / "17.ini", "[x]\n");
  // The archive's subfolder must not appear in the backup: just the files directly in its Data
  // folder are copied.
  fs::create_directories(archiv / "Data" / "Unterordner");
  const auto e = DatenSichern({false, false, 17, archiv.string()}, nie);
  ASSERT_TRUE(e.ordner);
  EXPECT_EQ(Inhalt(*e.ordner), (std::set<std::string>{"Daten.xml", "17.ini"}));
  EXPECT_EQ(planGespeichert, 0);
}

}  // namespace
}  // namespace kavro::planner::weekplan
