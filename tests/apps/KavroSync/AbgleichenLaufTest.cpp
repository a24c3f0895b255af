// The start of a run and the reconciliation driver without a window: the
// folders, the start checks and their exit codes, the rules between the
// phases, the order of the phases with their lock files, the protocol files
// and closing.
#include "SyncTestHilfen.h"

#include "apps/KavroSync/AbgleichenLauf.h"
#include "common/AbgleichMarke.h"
#include "common/DateiSperre.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderLink.h"
#include "exchange/smTrans.h"
#include "platform/FileLock.h"
#include "platform/IniFile.h"
#include "support/NichtVerdrahtetErwarten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace kavro::kavrosync {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::lies;
using test::schreibe;
using texts::GetTextSprache;

// The folder name that the fixed clock in lauf() leads to: 14 December 2026, 05:06:07 becomes
// "20261214 050607". lauford() builds its path from it, so the two must be changed together.
constexpr const char* kStempel = "20261214 050607";

// Gives each test a temporary installation with its App folder beside Data, plus an archive
// outside it. Runs come from lauf() or, already started, from gestartet(). Their phases are small
// recorders that note the call in aufrufe and take their outcome from masterCode, slaveFehler and
// slaveWirft, so those must be set before the run starts. The recorders and senke belong to the
// fixture, not to a run: a test that makes several runs has to clear whatever it compares afresh.
class AbgleichenLaufTest : public ::testing::Test {
 protected:
  // common::Zustand() is shared by the whole process, so it is reset before any run fills its
  // paths. The user's own ini file already names a language, which keeps a run from choosing one
  // by the locale.
  void SetUp() override {
    common::Zustand().reset();
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    schreibe(inst / "Data" / "KavroDeck.ini", "[Geraet1]\r\nNr=4711\r\nName=Studio\r\n");
    schreibe(inst / "Data" / (common::PcUser() + ".ini"), "[Einstellungen]\r\nSprache=Deutsch\r\n");
    // The archive needs its Data folder: an archive without one ends the run with 1005.
    fs::create_directories(archiv / "Data");
    fs::create_directories(app);
  }
  // Locks, exchange state and message permission outlive a single run, so they are undone here,
  // while the temporary folder still exists; the fixture's members are destroyed only afterwards.
  void TearDown() override {
    common::DateiSperrenAlleAufheben();
    exchange::SM().Zuruecksetzen();
    texts::MeldungenErlaubtSetzen(false);
    common::Zustand().reset();
  }

  // A run with these arguments; its phases record their calls.
  std::unique_ptr<AbgleichenLauf> lauf(std::vector<std::string> args) {
    // The phase functions capture the fixture, so a run must not outlive the test that made it.
    AbgleichPhasen phasen;
    phasen.MasterAbgleichen = [this](AbgleichenLauf& l, TMasterAbgleichWas was, std::int32_t& code) {
      aufrufe.push_back(was == TMasterAbgleichWas::mawAbgleichen ? "MasterAbgleichen" : "?");
      // Tries to take the run's master lock a second time. Getting nothing means that the driver
      // is holding it, which is recorded as true; a lock that was obtained is let go at the end of
      // the statement.
      sperreGehalten.push_back(!platform::FileLock::tryLock(l.MasterSperre(), platform::FileLock::Mode::Exclusive));
      // Without a masterCode the phase reports the exit code the run already has, instead of
      // forcing a zero.
      if (masterCode) l.ExitCodeSetzen(*masterCode);
      code = l.ExitCode();
      return true;
    };
    phasen.MasterAbgleichPruefen = [this](AbgleichenLauf& l) {
      aufrufe.push_back("MasterAbgleichPruefen");
      // The same probe as in the phase above, since the check also has to run under the master
      // lock.
      sperreGehalten.push_back(!platform::FileLock::tryLock(l.MasterSperre(), platform::FileLock::Mode::Exclusive));
      return std::int32_t{0};
    };
    phasen.SlaveAbgleichen = [this](AbgleichenLauf& l, std::int32_t& fehler) {
      aufrufe.push_back("SlaveAbgleichen");
      // The slave phase holds its marker in App/Data.
      EXPECT_TRUE(common::AbgleichMarkeHalten(l.SlaveSperreApp()));
      // This line is looked for in the slave protocol by ProtocolFiles, which shows that text
      // written by a phase reaches the file.
      l.Zeilen().TextSchreibenCaption("im Slaveabgleich");
      // Thrown before fehler is assigned, so the driver is left with the count it passed in.
      if (slaveWirft) throw std::runtime_error("kaputt");
      fehler = slaveFehler;
      return false;
    };
    // The program path given here reappears in the parameter echo that ProtocolFiles compares. The
    // fixed clock makes the run folder's name and the age of old run folders predictable.
    return std::make_unique<AbgleichenLauf>(SyncParameter("/inst/App/bin/KavroSync", std::move(args)), app, senke,
                                            std::move(phasen), [] { return local_days{2026y / 12 / 14} + 5h + 6min + 7s; });
  }

  // FormShow() has to come before Starten(), as it sets up the folders that the run works in. The
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<AbgleichenLauf> gestartet(std::vector<std::string> args) {
    auto l = lauf(std::move(args));
    EXPECT_EQ(l->FormShow(), AbgleichenLauf::Start::Abgleich);
    l->Starten();
    return l;
  }

  // Compares whole lines, so an expected text must include everything the line carries, such as
  // the device number and closing bracket in "4711)".
  bool imMemo(const std::string& text) const {
    return std::find(senke.memo.begin(), senke.memo.end(), text) != senke.memo.end();
  }
  // The run folder as long as no ProtokollPfad= is given; with one, the files lie in that folder
  // instead.
  fs::path lauford() const { return app / "Data" / kStempel; }

  // Must stay ahead of the paths below, which are initialised from it in the order of declaration.
  test::TempDir tmp;
  fs::path inst = tmp / "inst";
  fs::path app = inst / "App";
  fs::path archiv = tmp / "Archiv";
  test::RekorderSenke senke;
  std::vector<std::string> aufrufe;
  std::vector<bool> sperreGehalten;
  // Empty means that the master phase leaves the exit code alone, which a plain number could not
  // tell apart from setting 0.
  std::optional<std::int32_t> masterCode;
  std::int32_t slaveFehler = 0;
  bool slaveWirft = false;
};

// Here FormShow() itself refuses, with its own result and exit code 1, before Starten() is ever
// called. The other failures tested below pass FormShow() and appear only once the run is started.
TEST_F(AbgleichenLaufTest, WithoutAnInstallationFolderTheProgramEndsWithOne) {
  AbgleichenLauf l(SyncParameter("x", {"Schliessen=1"}), tmp / "fehlt" / "App", senke);
  EXPECT_EQ(l.FormShow(), AbgleichenLauf::Start::OhneInstallation);
  EXPECT_EQ(l.ExitCode(), 1);
  EXPECT_NE(l.StartFehler().find("does not exist"), std::string::npos);
}

TEST_F(AbgleichenLaufTest, StartMakesTheRunFolderAndClearsOldOnes) {
  // Both folders are written at the same moment, so only the date in their names tells them apart.
  // By the fixed clock the first is 13 days old and goes, the second is 4 days old and stays.
  schreibe(app / "Data" / "20261201 000000" / "Log.txt", "alt");
  schreibe(app / "Data" / "20261210 000000" / "Log.txt", "neu");
  // Without the user's ini file this counts as a first start, so the language has to be found and
  // written back.
  fs::remove(inst / "Data" / (common::PcUser() + ".ini"));
  auto l = lauf({});
  EXPECT_EQ(l->FormShow(), AbgleichenLauf::Start::Abgleich);
  const common::RPfad& p = common::Zustand().pfad;
  EXPECT_EQ(fs::path(p.Data), lauford());
  EXPECT_TRUE(fs::is_directory(lauford() / "KavroPage"));
  EXPECT_TRUE(fs::is_directory(lauford() / common::PcUser()));
  EXPECT_TRUE(fs::is_directory(inst / "ztSave"));
  EXPECT_FALSE(fs::exists(app / "Data" / "20261201 000000"));
  EXPECT_TRUE(fs::exists(app / "Data" / "20261210 000000"));
  // No Fenster=1 was given, so the window is minimised.
  EXPECT_TRUE(senke.statusSeite && senke.grid && senke.minimiert);
  EXPECT_FALSE(texts::MeldungenErlaubt());
  EXPECT_EQ(common::Zustand().Programm, "Abgleichen");
  // The language of a first start comes from the locale and is written back.
  const std::string sprache =
      platform::IniFile(inst / "Data" / (common::PcUser() + ".ini")).readString("Einstellungen", "Sprache");
  EXPECT_TRUE(sprache == "Deutsch" || sprache == "Englisch") << sprache;
  // The language stored in the file and the one handed to the window must agree, whichever the
  // locale of the test machine led to.
  EXPECT_EQ(senke.sprache, sprache == "Deutsch" ? texts::kOffsetDeutsch : texts::kOffsetEnglisch);
}

TEST_F(AbgleichenLaufTest, AGivenProtocolFolderIsTheRunFolderAndTheWindowMayStayNormal) {
  // With ProtokollPfad= no time-stamped folder is used: the data path is exactly the given folder,
  // which is created if it is not there.
  auto l = lauf({"ProtokollPfad=" + (tmp / "prot").string(), "Fenster=1"});
  EXPECT_EQ(l->FormShow(), AbgleichenLauf::Start::Abgleich);
  EXPECT_EQ(fs::path(common::Zustand().pfad.Data), tmp / "prot");
  EXPECT_TRUE(fs::is_directory(tmp / "prot"));
  EXPECT_FALSE(senke.minimiert);
}

TEST_F(AbgleichenLaufTest, StartChecksAndTheirExitCodes) {
  struct Fall {
    std::vector<std::string> args;
    std::int32_t code;
  };
  const std::string a = "Archiv=" + archiv.string();
  // Writing a file creates OhneData itself but no Data folder in it, which is the difference
  // between 1005 and the 1004 of a missing archive.
  schreibe(tmp / "OhneData" / "x", "");
  // The order of the checks shows in the two Slave=0 rows: with an empty archive the answer is
  // 1003, and only with a good archive is the slave number reached and answered with 1002. The
  // last row asks for no phase, so it ends with 0 and calls none.
  const std::vector<Fall> faelle = {
      {{"Master=4711", "MasterAbgleichen=1"}, 1003},
      {{"Slaveabgleichen=1", "Slave=0", "Archiv="}, 1003},
      {{"Master=4711", "MasterAbgleichen=1", "Archiv=" + (tmp / "fehlt").string()}, 1004},
      {{"Master=4711", "MasterAbgleichen=1", "Archiv=" + (tmp / "OhneData").string()}, 1005},
      {{"Slaveabgleichen=1", "Slave=0", a}, 1002},
      {{"Master=4711", a}, 0},
  };
  for (const Fall& f : faelle) {
    senke.memo.clear();
    aufrufe.clear();
    auto l = gestartet(f.args);
    EXPECT_EQ(l->ExitCode(), f.code) << f.args.back();
    EXPECT_TRUE(aufrufe.empty());
    if (f.code != 0) {
      // Read after the run, because the error text contains the archive paths that the run has
      // set.
      const common::RPfad& p = common::Zustand().pfad;
      EXPECT_EQ(senke.memo.back(), texts::GetError(f.code, p.Duplikat, p.Duplikat_Data)) << f.code;
    }
  }
}

TEST_F(AbgleichenLaufTest, ARelativeArchiveLiesInTheInstallation) {
  fs::create_directories(inst / "Archiv" / "Data");
  // The relative path is written with a backslash and still has to resolve, against the
  // installation folder rather than App or the working directory.
  auto l = gestartet({"Master=4711", "MasterAbgleichen=1", "Archiv=.\\Archiv"});
  EXPECT_EQ(l->ExitCode(), 0);
  EXPECT_EQ(fs::path(common::Zustand().pfad.Duplikat), inst / "Archiv");
  EXPECT_EQ(aufrufe, std::vector<std::string>{"MasterAbgleichen"});
}

// At most one phase runs, however many are asked for: the master check goes before the master
// reconciliation, and that before the slave. The text numbers in zeilen must appear in the memo
// and those in keine must not. With all three switches, for example, 2141 and 2142 are written,
// 2143 is not, and only MasterAbgleichPruefen is called.
TEST_F(AbgleichenLaufTest, PhaseRules) {
  struct Fall {
    std::vector<std::string> args;
    std::vector<int> zeilen;
    std::vector<int> keine;
    std::vector<std::string> phasen;
  };
  const std::vector<Fall> faelle = {
      {{"Masterabgleichen=1", "Slaveabgleichen=1", "Masterabgleichpruefen=1"}, {2141, 2142}, {2143},
       {"MasterAbgleichPruefen"}},
      {{"Masterabgleichen=1", "Slaveabgleichen=1"}, {2143}, {2141, 2142}, {"MasterAbgleichen"}},
      {{"Slaveabgleichen=1", "Masterabgleichpruefen=1"}, {2142}, {2141, 2143}, {"MasterAbgleichPruefen"}},
      {{"Slaveabgleichen=1"}, {}, {2141, 2142, 2143}, {"SlaveAbgleichen"}},
  };
  for (const Fall& f : faelle) {
    senke.memo.clear();
    aufrufe.clear();
    std::vector<std::string> args = f.args;
    // These arguments are the same for each row, so that the phase switches alone decide the
    // outcome.
    for (const char* weitere : {"Master=4711", "Slave=7", "IndexMaster=1"}) args.emplace_back(weitere);
    args.push_back("Archiv=" + archiv.string());
    auto l = gestartet(args);
    for (int nr : f.zeilen) EXPECT_TRUE(imMemo(GetTextSprache(nr))) << nr;
    for (int nr : f.keine) EXPECT_FALSE(imMemo(GetTextSprache(nr))) << nr;
    EXPECT_EQ(aufrufe, f.phasen);
    EXPECT_TRUE(imMemo(GetTextSprache(2155)));
  }
}

TEST_F(AbgleichenLaufTest, AMasterLockHeldByAnotherRunGives1008) {
  struct Fall {
    const char* schalter;
    int caption;
  };
  for (const Fall& f : {Fall{"MasterAbgleichen=1", 1995}, Fall{"Masterabgleichpruefen=1", 1997}}) {
    // Each switch gets a folder of its own, so the marker of the first pass cannot affect the
    // second.
    const fs::path ordner = tmp / "prot" / f.schalter;
    schreibe(ordner / "Masterabgleich4711", "");
    // Plays the other run. The lock must be taken before the run starts and lives until the end of
    // the loop body, so it is still held when FormClose() is called.
    auto fremd = platform::FileLock::tryLock(ordner / "Masterabgleich4711", platform::FileLock::Mode::Exclusive);
    ASSERT_TRUE(fremd);
    aufrufe.clear();
    auto l = gestartet({"Master=4711", f.schalter, "Slaveabgleichen=1", "Slave=7", "Archiv=" + archiv.string(),
                        "ProtokollPfad=" + ordner.string()});
    EXPECT_EQ(l->ExitCode(), 1008);
    EXPECT_EQ(senke.caption, GetTextSprache(f.caption));
    EXPECT_TRUE(aufrufe.empty());
    EXPECT_EQ(senke.memo.back(), texts::GetError(1008));
    // Closing does not take the other run's marker.
    l->FormClose();
    EXPECT_TRUE(fs::exists(ordner / "Masterabgleich4711"));
  }
}

TEST_F(AbgleichenLaufTest, AMarkerLeftByACrashedRunIsCleared) {
  // The marker file exists but nobody holds a lock on it. The lock decides, not the file: the same
  // file locked gives 1008 in the test above, here the phase runs and the code is 0.
  schreibe(tmp / "prot" / "Masterabgleich4711", "");
  auto l = gestartet({"Master=4711", "MasterAbgleichen=1", "Archiv=" + archiv.string(),
                      "ProtokollPfad=" + (tmp / "prot").string()});
  EXPECT_EQ(l->ExitCode(), 0);
  EXPECT_EQ(aufrufe, std::vector<std::string>{"MasterAbgleichen"});
}

TEST_F(AbgleichenLaufTest, MasterPhaseHoldsItsLockAndCopiesTheProtocol) {
  // The code set by the phase has to survive the end of the run and come out as the exit code.
  masterCode = 3000;
  auto l = gestartet({"Master=4711", "MasterAbgleichen=1", "Protokoll=1", "Archiv=" + archiv.string()});
  EXPECT_EQ(l->ExitCode(), 3000);
  // One entry that is true: the phase ran once, and the lock was held while it did. The marker
  // file is gone after the run.
  EXPECT_EQ(sperreGehalten, std::vector<bool>{true});
  EXPECT_FALSE(fs::exists(lauford() / "Masterabgleich4711"));
  EXPECT_TRUE(imMemo(GetTextSprache(2169) + "4711)"));
  EXPECT_TRUE(imMemo(GetTextSprache(2170) + "4711)"));
  EXPECT_EQ(senke.caption, GetTextSprache(1998) + "4711");
  // The protocol is copied into the installation's data folder, then the run waits a second.
  EXPECT_EQ(lies(inst / "Data" / "MasterAbgleich4711.txt"), lies(lauford() / "MasterAbgleich4711.txt"));
  EXPECT_EQ(senke.gewartet, std::vector<milliseconds>{seconds(1)});
}

TEST_F(AbgleichenLaufTest, SlavePhaseCountsFailuresAs3008AndLetsGoOfItsMarkers) {
  struct Fall {
    std::int32_t fehler;
    bool wirft;
    std::int32_t code;
  };
  // Any count of failures becomes the one code 3008, so 2 failures do not give 2. In the third
  // case the phase throws before it reports a count; the run still writes its closing line and
  // ends with 0.
  for (const Fall& f : {Fall{0, false, 0}, Fall{2, false, 3008}, Fall{0, true, 0}}) {
    senke.memo.clear();
    slaveFehler = f.fehler;
    slaveWirft = f.wirft;
    auto l = gestartet({"Slave=7", "Slaveabgleichen=1", "Archiv=" + archiv.string()});
    EXPECT_EQ(l->ExitCode(), f.code);
    // The closing line must be the last one in the memo, also after an exception.
    EXPECT_EQ(senke.memo.back(), GetTextSprache(2174) + "7" + GetTextSprache(2175) + std::to_string(f.code));
    EXPECT_EQ(senke.titel, GetTextSprache(2000) + "7");
    // The slave marker exists in two places, App/Data and the run folder. Both files must go, and
    // the lock held by this process on the first one as well, or a later run in the same process
    // would find it taken.
    EXPECT_FALSE(fs::exists(app / "Data" / "Slaveabgleich7"));
    EXPECT_FALSE(fs::exists(lauford() / "Slaveabgleich7"));
    EXPECT_FALSE(common::DateiGesperrt(app / "Data" / "Slaveabgleich7"));
  }
}

TEST_F(AbgleichenLaufTest, ProtocolFiles) {
  const std::string a = "Archiv=" + archiv.string();
  const std::string prot = "ProtokollPfad=" + (tmp / "prot").string();
  // The parameter echo and the switches go only to the protocol.
  gestartet({"Master=4711", "Slave=7", "Protokoll=1", "Slaveabgleichen=1", a, prot});
  const std::vector<std::string> slave = test::zeilen(lies(tmp / "prot" / "SlaveAbgleich7.txt"));
  // Only the beginning of the echo; the remaining arguments follow it in the line, so it is
  // searched for and not compared as a whole.
  const std::string echo = GetTextSprache(2144) + "/inst/App/bin/KavroSync Master=4711 Slave=7 Protokoll=1";
  ASSERT_FALSE(slave.empty());
  EXPECT_NE(slave[0].find(" 0 Version: 1.0.9.7 " + echo), std::string::npos) << slave[0];
  EXPECT_FALSE(imMemo(GetTextSprache(2145)));
  EXPECT_TRUE(std::any_of(slave.begin(), slave.end(),
                          [](const std::string& z) { return z.ends_with(GetTextSprache(2145)); }));
  EXPECT_TRUE(std::any_of(slave.begin(), slave.end(), [](const std::string& z) { return z.ends_with("im Slaveabgleich"); }));
  // Both numbers: every protocol line in both files.
  EXPECT_EQ(test::zeilen(lies(tmp / "prot" / "MasterAbgleich4711.txt")).size(), slave.size());

  // A second run continues the files.
  gestartet({"Master=4711", "Slave=7", "Protokoll=1", "Slaveabgleichen=1", a, prot});
  // The same folder is used again on purpose: equal runs write equally many lines, so appending
  // doubles the count, while overwriting would leave it unchanged.
  EXPECT_EQ(test::zeilen(lies(tmp / "prot" / "SlaveAbgleich7.txt")).size(), 2 * slave.size());

  // Master=0 Slave=7: only the slave file; Protokoll=0: none, but the memo gets every run line.
  gestartet({"Master=0", "Slave=7", "Protokoll=1", "Slaveabgleichen=1", a, "ProtokollPfad=" + (tmp / "p2").string()});
  // A device number of 0 gets no protocol file. This run and the next have folders of their own,
  // since files left by the runs above would spoil the checks for existence.
  EXPECT_TRUE(fs::exists(tmp / "p2" / "SlaveAbgleich7.txt"));
  EXPECT_FALSE(fs::exists(tmp / "p2" / "MasterAbgleich0.txt"));
  senke.memo.clear();
  gestartet({"Master=4711", "Slave=7", "Slaveabgleichen=1", a, "ProtokollPfad=" + (tmp / "p3").string()});
  EXPECT_FALSE(fs::exists(tmp / "p3" / "SlaveAbgleich7.txt"));
  EXPECT_FALSE(fs::exists(tmp / "p3" / "MasterAbgleich4711.txt"));
  EXPECT_TRUE(imMemo(GetTextSprache(2155)));
}

TEST_F(AbgleichenLaufTest, TheTimerRunsOnceAndClosesUnlessKeptOpen) {
  auto l = lauf({"Schliessen=1", "Master=4711", "MasterAbgleichen=1", "Archiv=" + archiv.string()});
  ASSERT_EQ(l->FormShow(), AbgleichenLauf::Start::Abgleich);
  // Timer1() answers whether the window is to close. The first call does the run and says yes
  // because of Schliessen=1; the second says no and calls no phase, so aufrufe stays at one entry.
  EXPECT_TRUE(l->Timer1());
  EXPECT_FALSE(l->Timer1());
  EXPECT_EQ(aufrufe.size(), 1u);

  auto offen = lauf({"Schliessen=1", "Master=4711", "Masterabgleichpruefen=1", "Archiv=" + archiv.string()});
  ASSERT_EQ(offen->FormShow(), AbgleichenLauf::Start::Abgleich);
  // Set after FormShow() and before the timer, this outweighs Schliessen=1.
  offen->bOffenLassen = true;
  EXPECT_FALSE(offen->Timer1());
  // Shown without Schliessen=1, the window stays for the operator to close.
  auto ohne = lauf({"Master=4711", "Fenster=1", "Archiv=" + archiv.string()});
  ASSERT_EQ(ohne->FormShow(), AbgleichenLauf::Start::Abgleich);
  EXPECT_FALSE(ohne->Timer1());
}

// A run that could not start ends at once without a window, with its code
// and the code's text for standard error; with the window shown it stays for
// the operator to read, unless Schliessen=1. A run that started keeps the
// window as Schliessen= says; one neither shown nor to be closed ends after
// the run, since nobody could close its window.
TEST_F(AbgleichenLaufTest, ARunThatCouldNotStartEndsAtOnceWithoutAWindow) {
  struct Fall {
    std::vector<std::string> args;
    std::int32_t code;
    bool schliesst;
  };
  const std::string a = "Archiv=" + archiv.string();
  // The third value is the answer of Timer1(). It is true if Schliessen=1 is given or Fenster=1 is
  // not, whatever the exit code: 1003 with Fenster=1 alone stays open, and so does a run that
  // ended with 0.
  const std::vector<Fall> faelle = {
      {{"Master=4711", "MasterAbgleichen=1"}, 1003, true},
      {{"Master=4711", "MasterAbgleichen=1", "Archiv=" + (tmp / "fehlt").string()}, 1004, true},
      {{"Slaveabgleichen=1", "Slave=0", a}, 1002, true},
      {{"Master=4711", "MasterAbgleichen=1", "Fenster=1"}, 1003, false},
      {{"Master=4711", "MasterAbgleichen=1", "Fenster=1", "Schliessen=1"}, 1003, true},
      {{"Master=4711", "MasterAbgleichen=1", a}, 0, true},
      {{"Master=4711", "MasterAbgleichen=1", a, "Fenster=1"}, 0, false},
      {{"Master=4711", "MasterAbgleichen=1", a, "Schliessen=1"}, 0, true},
      {{"Master=4711", "MasterAbgleichen=1", a, "Fenster=1", "Schliessen=1"}, 0, true},
  };
  for (const Fall& f : faelle) {
    // Joins the arguments so that a failure names the row it belongs to.
    std::string name;
    for (const std::string& arg : f.args) name += arg + " ";
    SCOPED_TRACE(name);
    auto l = lauf(f.args);
    ASSERT_EQ(l->FormShow(), AbgleichenLauf::Start::Abgleich);
    EXPECT_EQ(l->Timer1(), f.schliesst);
    EXPECT_EQ(l->ExitCode(), f.code);
    const common::RPfad& p = common::Zustand().pfad;
    // A run that ended with 0 must leave this text empty; otherwise it is the program name
    // followed by the text for the code.
    EXPECT_EQ(l->StartFehler(), f.code == 0 ? "" : "KavroSync: " + texts::GetError(f.code, p.Duplikat, p.Duplikat_Data));
  }
}

TEST_F(AbgleichenLaufTest, CancelSetsTheBreaks) {
  auto l = lauf({});
  // The break is a global of the device link and TearDown() does not reset it, so the test sets it
  // before each click and clears it at the end.
  devicelink::UserBreak = false;
  l->btnAbgleichAbbrechenClick();
  EXPECT_TRUE(l->bAbbrechen);
  EXPECT_TRUE(devicelink::UserBreak);
  devicelink::UserBreak = false;
  l->btnAbbrechenClick();
  EXPECT_TRUE(devicelink::UserBreak);
  devicelink::UserBreak = false;
}

TEST_F(AbgleichenLaufTest, EndingTheRunHoldsTheBreakThatNewConnectionsClear) {
  auto l = lauf({});
  devicelink::UserBreak = false;
  // The operator's cancel holds for the run: a new connection clears the
  // link's break, the next wait sets it again, and so does the next step's question.
  l->btnAbgleichAbbrechenClick();
  { devicelink::TCoderLink neu(nullptr, devicelink::LinkSettings{}); }
  // Merely constructing a link cleared the global break, which is why the run has to remember the
  // cancel itself.
  EXPECT_FALSE(devicelink::UserBreak);
  l->AbbruchErneuern();
  EXPECT_TRUE(devicelink::UserBreak);
  { devicelink::TCoderLink neu(nullptr, devicelink::LinkSettings{}); }
  // Clears the second flag too, as the start of a phase would. StopGefragt() must still answer
  // yes, and it puts both flags back while answering.
  l->bAbbrechen = false;
  EXPECT_TRUE(l->StopGefragt());
  EXPECT_TRUE(devicelink::UserBreak);
  EXPECT_TRUE(l->bAbbrechen);
  // A new start by the operator forgets it.
  l->StopVergessen();
  EXPECT_FALSE(l->StopGefragt());
  EXPECT_FALSE(devicelink::UserBreak);
  // With the cancel forgotten, renewing must not bring the break back.
  l->AbbruchErneuern();
  EXPECT_FALSE(devicelink::UserBreak);
  // A run told to end sets it again at the next wait, and the cancel a phase's start cleared.
  l->BeendenAnfordern();
  EXPECT_TRUE(l->BeendenAngefordert());
  { devicelink::TCoderLink neu(nullptr, devicelink::LinkSettings{}); }
  l->bAbbrechen = false;
  EXPECT_FALSE(devicelink::UserBreak);
  l->AbbruchErneuern();
  EXPECT_TRUE(devicelink::UserBreak);
  EXPECT_TRUE(l->bAbbrechen);
  // A termination request is not forgotten by a new start.
  l->StopVergessen();
  // StopVergessen() drops only the operator's cancel; the request made through BeendenAnfordern()
  // stays in force.
  EXPECT_TRUE(l->StopGefragt());
  devicelink::UserBreak = false;

  // So does a termination request that the window has not taken in yet.
  auto angefragt = lauf({});
  bool signal = false;
  // The function is asked again at each renewal and holds signal by reference, so changing the
  // variable below is enough to raise the request.
  angefragt->EndeAngefragtSetzen([&signal] { return signal; });
  angefragt->AbbruchErneuern();
  EXPECT_FALSE(devicelink::UserBreak);
  EXPECT_FALSE(angefragt->BeendenAngefordert());
  signal = true;
  // Once the function answers yes, renewing does more than set the break: it also records the
  // request, so BeendenAngefordert() turns true without a call to BeendenAnfordern().
  angefragt->AbbruchErneuern();
  EXPECT_TRUE(devicelink::UserBreak);
  EXPECT_TRUE(angefragt->BeendenAngefordert());
  devicelink::UserBreak = false;
}

TEST_F(AbgleichenLaufTest, UnwiredPhasesDoNothing) {
  // Built directly and not through lauf(), so that no phase functions are handed over.
  AbgleichenLauf l(SyncParameter("x", {"Master=4711", "MasterAbgleichen=1", "Archiv=" + archiv.string()}), app, senke);
  ASSERT_EQ(l.FormShow(), AbgleichenLauf::Start::Abgleich);
  // The absent phase is reported exactly once, by name. The run goes on to its normal end with
  // code 0 and still writes the closing text 2170.
  const std::vector<std::string> unverdrahtet = kavro::test::NichtVerdrahtetBeim([&] { l.Starten(); });
  EXPECT_EQ(unverdrahtet, std::vector<std::string>{"not wired: MasterAbgleichen"});
  EXPECT_EQ(l.ExitCode(), 0);
  EXPECT_TRUE(imMemo(GetTextSprache(2170) + "4711)"));
}

}  // namespace
}  // namespace kavro::kavrosync
