// The page editor's start and the page-file watch: a stand-in KavroPage (a
// script in the test's App folder) records its arguments, its working folder
// and the INI it was given; page files are touched in a temporary page folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/DateiFunktionen.h"
#include "common/GeraeteIni.h"
#include "common/Log.h"
#include "common/ProcessRunner.h"
#include "common/Records.h"
#include "common/ZahlenTexte.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "exchange/Videotext.h"
#include "planner/weekplan/Seiteneditor.h"
#include "platform/IniFile.h"
#include "support/TestFrist.h"

namespace kavro::planner::weekplan {
namespace {

namespace fs = std::filesystem;
using common::Zustand;

std::vector<std::string> Zeilen(const fs::path& datei) {
  std::vector<std::string> zeilen;
  std::ifstream ein(datei);
  for (std::string z; std::getline(ein, z);) {
    if (!z.empty() && z.back() == '\r') z.pop_back();  // INI files are written with CR LF
    zeilen.push_back(z);
  }
  return zeilen;
}

class SeiteneditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texts::SprachOffsetSetzen(0);
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    ordner = fs::temp_directory_path() / ("kavro_seiteneditor_" + std::to_string(::getpid()));
    fs::remove_all(ordner);
    Zustand().reset();
    exchange::Plan().reset();
    exchange::Videotext() = {};
    common::RPfad& p = Zustand().pfad;
    p.App = (ordner / "App").string();
    p.Data = (ordner / "Data").string();
    p.DataGeraet = (ordner / "Data" / "17").string();
    p.KavroPage = (ordner / "Seiten").string();
    for (const auto& o : {p.App, p.DataGeraet, p.KavroPage}) fs::create_directories(o);
    common::LogKontextSetzen({ordner, "1.0.0.0", "pc_user", [] { return 0; }});
    Zustand().oKavro.KundenNr = 17;
    geraeteIni = fs::path(p.DataGeraet) / "17.ini";
    Zustand().iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(geraeteIni);
    // The stand-in editor: records, then waits until the test lets it end.
    protokoll = ordner / "aufruf.txt";
    weiter = ordner / "weiter";
    fs::create_directories(fs::path(p.App) / "bin");
    const fs::path skript = fs::path(p.App) / "bin" / kSeiteneditorProgramm;
    std::ofstream(skript) << "#!/bin/sh\n"
                          << "out='" << protokoll.string() << "'\n"
                          << "printf 'argc=%s\\n' \"$#\" > \"$out.tmp\"\n"
                          << "for a in \"$@\"; do printf 'arg=%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                          << "printf 'cwd=%s\\n' \"$(pwd)\" >> \"$out.tmp\"\n"
                          << "case \"$1\" in /I:*) cat \"${1#/I:}\" >> \"$out.tmp\";; esac\n"
                          << "mv \"$out.tmp\" \"$out\"\n"
                          << "i=0; while [ ! -e '" << weiter.string() << "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n";
    fs::permissions(skript, fs::perms::owner_all);
  }
  void TearDown() override {
    std::ofstream(weiter).put('x');
    Zustand().reset();
    exchange::Plan().reset();
    fs::remove_all(ordner);
  }
  // Waits for the stand-in's record (it runs on its own).
  std::vector<std::string> Aufruf() {
    const auto ende = std::chrono::steady_clock::now() + kavro::testsupport::Frist(std::chrono::seconds(10));
    while (!fs::exists(protokoll) && std::chrono::steady_clock::now() < ende)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return Zeilen(protokoll);
  }
  void EditorBeenden(const Seiteneditor& editor) {
    std::ofstream(weiter).put('x');
    const auto ende = std::chrono::steady_clock::now() + kavro::testsupport::Frist(std::chrono::seconds(10));
    while (common::ProzessLaeuft(editor.ProzessId()) && std::chrono::steady_clock::now() < ende)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  bool Enthaelt(const std::vector<std::string>& zeilen, const std::string& zeile) {
    return std::find(zeilen.begin(), zeilen.end(), zeile) != zeilen.end();
  }
  void Seitendatei(const std::string& name) { std::ofstream(fs::path(Zustand().pfad.KavroPage) / name) << "x"; }
  std::string Stempel(const std::string& name) {
    return common::DatumZeitStempel(*common::DateiDatum(fs::path(Zustand().pfad.KavroPage) / name));
  }

  fs::path ordner, geraeteIni, protokoll, weiter;
};

TEST_F(SeiteneditorTest, SlaveEditorSeesItsPageListAndTheOldFormulaReturnsAfterItEnds) {
  Zustand().oKavro.Slave = true;
  common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "Haupt + Neben");
  Zustand().ZTWDateien = {{"Haupt", 1, ""}, {"../x", 2, ""}, {"Wetter", 3, ""}};

  Seiteneditor editor;
  ASSERT_TRUE(editor.btnVideoTextClick({true, false, {}, 1}));
  const auto aufruf = Aufruf();
  // One argument, no quotes, the App folder as working folder.
  EXPECT_TRUE(Enthaelt(aufruf, "argc=1"));
  EXPECT_TRUE(Enthaelt(aufruf, "arg=/I:" + geraeteIni.string()));
  EXPECT_TRUE(Enthaelt(aufruf, "cwd=" + Zustand().pfad.App));
  // The INI as the editor read it: the language and the slave's page list,
  // the name with folder parts left out.
  EXPECT_TRUE(Enthaelt(aufruf, "Language=1"));
  EXPECT_TRUE(Enthaelt(aufruf, "Senden=Haupt+Wetter"));

  // While it runs the formula stays as the editor needs it.
  editor.FormelZurueckPruefen();
  EXPECT_TRUE(editor.FormelAusstehend());
  EXPECT_EQ(Zustand().iniGeraeteNrKavroPage->readString("Transmit", "Senden"), "Haupt+Wetter");
  EditorBeenden(editor);
  editor.FormelZurueckPruefen();
  EXPECT_FALSE(editor.FormelAusstehend());
  EXPECT_EQ(Zustand().iniGeraeteNrKavroPage->readString("Transmit", "Senden"), "Haupt + Neben");
}

TEST_F(SeiteneditorTest, MasterFormulaIsLeftAndClosingRestoresAWaitingOne) {
  common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "Haupt");
  Zustand().ZTWDateien = {{"Neben", 1, ""}};
  Seiteneditor editor;
  ASSERT_TRUE(editor.btnVideoTextClick({true, false, {}, 0}));
  EXPECT_TRUE(Enthaelt(Aufruf(), "Senden=Haupt"));
  EXPECT_FALSE(editor.FormelAusstehend());
  EditorBeenden(editor);

  // A slave's formula waiting at the program's close goes back then.
  fs::remove(protokoll);
  fs::remove(weiter);
  Zustand().oKavro.Slave = true;
  ASSERT_TRUE(editor.btnVideoTextClick({true, false, {}, 0}));
  EXPECT_TRUE(Enthaelt(Aufruf(), "Senden=Neben"));
  editor.FormelZurueckPruefen(true);
  EXPECT_EQ(Zustand().iniGeraeteNrKavroPage->readString("Transmit", "Senden"), "Haupt");
}

TEST_F(SeiteneditorTest, AFormulaOfAClosedPlanNeverReachesAnotherDevice) {
  Zustand().oKavro.Slave = true;
  common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "Alt");
  Zustand().ZTWDateien = {{"Neu", 1, ""}};
  Seiteneditor editor;
  ASSERT_TRUE(editor.btnVideoTextClick({true, false, {}, 0}));
  Aufruf();
  // The plan closes and another device's plan opens while the editor runs.
  const fs::path andere = fs::path(Zustand().pfad.DataGeraet) / "18.ini";
  Zustand().iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(andere);
  common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "Andere");
  EditorBeenden(editor);
  editor.FormelZurueckPruefen();
  EXPECT_FALSE(editor.FormelAusstehend());
  EXPECT_EQ(platform::IniFile(andere).readString("Transmit", "Senden"), "Andere");
}

// Each editor started is collected once it ends (none stays a zombie until
// the program ends), whichever start it was.
TEST_F(SeiteneditorTest, EveryStartedEditorIsCollectedOnceItEnds) {
  common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "Haupt");
  Seiteneditor editor;
  std::vector<int> pids;
  for (int i = 0; i < 2; ++i) {
    fs::remove(protokoll);
    ASSERT_TRUE(editor.btnVideoTextClick({true, false, {}, 0}));
    Aufruf();
    pids.push_back(editor.ProzessId());
  }
  ASSERT_NE(pids[0], pids[1]);
  EXPECT_FALSE(editor.BeendeteAbholen());
  EXPECT_TRUE(editor.EditorLaeuft());

  std::ofstream(weiter).put('x');
  bool beendet = false;
  const auto ende = std::chrono::steady_clock::now() + kavro::testsupport::Frist(std::chrono::seconds(10));
  while (editor.EditorLaeuft() && std::chrono::steady_clock::now() < ende) {
    beendet = editor.BeendeteAbholen() || beendet;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_TRUE(beendet);
  EXPECT_FALSE(editor.EditorLaeuft());
  // Reaped: neither is a child of this process any more.
  for (const int pid : pids) {
    errno = 0;
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1) << pid;
    EXPECT_EQ(errno, ECHILD) << pid;
  }
}

TEST_F(SeiteneditorTest, WithoutPlanTheEditorGetsItsGeneralIniAndDuringARestoreTheRestoredOne) {
  Seiteneditor editor;
  ASSERT_TRUE(editor.btnVideoTextClick({false, false, {}, 1}));
  const fs::path allgemein = fs::path(Zustand().pfad.KavroPage) / "KavroPage.ini";
  auto aufruf = Aufruf();
  EXPECT_TRUE(Enthaelt(aufruf, "arg=/I:" + allgemein.string()));
  EXPECT_TRUE(Enthaelt(aufruf, "Language=1"));
  EXPECT_FALSE(fs::exists(geraeteIni));
  EditorBeenden(editor);

  const fs::path wieder = ordner / "Wiederherstellung" / "17.ini";
  fs::create_directories(wieder.parent_path());
  std::ofstream(wieder) << "[Transmit]\nSenden=Alt\n";
  for (const auto& [ini, erwartet] : std::vector<std::pair<std::string, std::string>>{
           {wieder.string(), "argc=1"}, {(ordner / "fehlt.ini").string(), "argc=0"}}) {
    SCOPED_TRACE(ini);
    fs::remove(protokoll);
    fs::remove(weiter);
    ASSERT_TRUE(editor.btnVideoTextClick({false, true, ini, 0}));
    aufruf = Aufruf();
    EXPECT_TRUE(Enthaelt(aufruf, erwartet));
    EditorBeenden(editor);
  }
  EXPECT_TRUE(Enthaelt(Zeilen(wieder), "Senden=Alt"));
}

TEST_F(SeiteneditorTest, MissingEditorIsReportedAndAWaitingFormulaGoesBackAtOnce) {
  fs::remove(fs::path(Zustand().pfad.App) / "bin" / kSeiteneditorProgramm);
  Zustand().oKavro.Slave = true;
  common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "Haupt");
  Zustand().ZTWDateien = {{"Neben", 1, ""}};
  Seiteneditor editor;
  EXPECT_FALSE(editor.btnVideoTextClick({true, false, {}, 0}));
  EXPECT_FALSE(editor.FormelAusstehend());
  EXPECT_EQ(Zustand().iniGeraeteNrKavroPage->readString("Transmit", "Senden"), "Haupt");
}

TEST_F(SeiteneditorTest, ATouchedPageFileMarksThePlanOnce) {
  Seitendatei("Haupt.ZTW");  // found without regard to case
  Seitendatei("Wetter.ztw");
  Zustand().ZTWDateien = {{"../x", 1, "20260101 000000"}, {"Haupt", 2, Stempel("Haupt.ZTW")},
                          {"Wetter", 3, Stempel("Wetter.ztw")}};
  exchange::PlanZustand& plan = exchange::Plan();
  plan.bPlanOffen = true;
  const auto nie = [] { return false; };
  // Unchanged files; "../x" is skipped, never read as a path.
  EXPECT_EQ(ApplicationEvents1Activate(nie), VideotextPruefung::Nichts);
  EXPECT_FALSE(plan.bVideotextGeaendert);

  const fs::path wetter = fs::path(Zustand().pfad.KavroPage) / "Wetter.ztw";
  fs::last_write_time(wetter, fs::last_write_time(wetter) + std::chrono::hours(1));
  // Not while a batch send or slave reconcile runs, nor without a plan.
  EXPECT_EQ(ApplicationEvents1Activate([] { return true; }), VideotextPruefung::Nichts);
  plan.bPlanOffen = false;
  EXPECT_EQ(ApplicationEvents1Activate(nie), VideotextPruefung::Nichts);
  EXPECT_FALSE(plan.bVideotextGeaendert);
  plan.bPlanOffen = true;

  EXPECT_FALSE(exchange::Videotext().ZTWGeaendert);
  EXPECT_EQ(ApplicationEvents1Activate(nie), VideotextPruefung::Geaendert);
  EXPECT_TRUE(plan.bVideotextGeaendert);
  // The send of the plan builds the teletext for this change.
  EXPECT_TRUE(exchange::Videotext().ZTWGeaendert);
  EXPECT_EQ(plan.sSendenGrundCaption, "Videotext-Datei Wetter.ztw wurde verändert");
  // Once marked, later checks only stop the timer.
  plan.sSendenGrundCaption.clear();
  EXPECT_EQ(ApplicationEvents1Activate(nie), VideotextPruefung::TimerAus);
  EXPECT_TRUE(plan.sSendenGrundCaption.empty());
}

TEST_F(SeiteneditorTest, MissingPageFilesAndTheDevicesOwnFile) {
  Seitendatei("17.ztw");
  const std::optional<common::ZTWDatei> eigene = common::ZTWDatei{"17", 0, Stempel("17.ztw")};
  const fs::path seiten = Zustand().pfad.KavroPage;
  // A missing file has the stamp of date 0: unchanged when that was kept.
  EXPECT_EQ(GeaenderteSeitendatei({{"Fehlt", 1, kStempelOhneDatei}}, seiten, eigene), std::nullopt);
  EXPECT_EQ(GeaenderteSeitendatei({{"Fehlt", 1, "20261214 100000"}}, seiten, eigene), "Fehlt.ztw");
  // The device's own file counts only when the list shows no change.
  const std::optional<common::ZTWDatei> alt = common::ZTWDatei{"17", 0, "20200101 000000"};
  EXPECT_EQ(GeaenderteSeitendatei({}, seiten, alt), "");
  EXPECT_EQ(GeaenderteSeitendatei({{"Fehlt", 1, "x"}}, seiten, alt), "Fehlt.ztw");
}

TEST_F(SeiteneditorTest, TheDevicesOwnPageFileIsWatchedFromTheReadPageList) {
  Seitendatei("17.ZTW");  // the customer number's own file, found without regard to case
  Seitendatei("Haupt.ztw");
  common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "Haupt");
  ASSERT_TRUE(exchange::ZTWDateienErmitteln());
  ASSERT_TRUE(EigeneSeitendatei().has_value());
  EXPECT_EQ(EigeneSeitendatei()->Datei, "17");
  EXPECT_EQ(EigeneSeitendatei()->Datum, Stempel("17.ZTW"));
  exchange::PlanZustand& plan = exchange::Plan();
  plan.bPlanOffen = true;
  const auto nie = [] { return false; };
  EXPECT_EQ(ApplicationEvents1Activate(nie, EigeneSeitendatei()), VideotextPruefung::Nichts);

  const fs::path eigene = fs::path(Zustand().pfad.KavroPage) / "17.ZTW";
  fs::last_write_time(eigene, fs::last_write_time(eigene) + std::chrono::hours(1));
  EXPECT_EQ(ApplicationEvents1Activate(nie, EigeneSeitendatei()), VideotextPruefung::Geaendert);
  // The own file's name stays out of the reason.
  EXPECT_EQ(plan.sSendenGrundCaption, texts::GetTextSprache(1079) + " " + texts::GetTextSprache(1188));

  // A device without one has nothing to watch.
  fs::remove(eigene);
  (void)exchange::ZTWDateienErmitteln();
  EXPECT_FALSE(EigeneSeitendatei().has_value());
}

}  // namespace
}  // namespace kavro::planner::weekplan
