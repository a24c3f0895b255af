// The slave reconcile dialog's runs with the recording stand-in as KavroSync:
// command lines of the three run kinds, the start rule of a run, and what
// the timer does with finished runs (reopen, protocol, retry, close).
#include "SlaveDialogFixture.h"

#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "exchange/RedundanzRegeln.h"
#include "exchange/SlaveDialog.h"

namespace kavro::exchange::test {
namespace {

using texts::GetTextSprache;
using namespace std::chrono_literals;

// Each Name=value pair is one element of the argument list, so the blanks in "/a b/Archiv" and
// "/s/Play 1.scr" need no quotes. The order counts as well as the content, because later tests
// pick elements by index: 1 is the slave, 2 the archive, 3 the kind of run, 7 AllesAbgleichen in a
// slave run.
TEST(SlaveThreadArgumente, OneElementPerPairValuesUnquoted) {
  EXPECT_EQ(SlaveLaufArgumente(4711, 12, "/a b/Archiv", true, "", true, "/p q"),
            (std::vector<std::string>{"Master=4711", "Slave=12", "Archiv=/a b/Archiv", "SlaveAbgleichen=1",
                                      "Protokoll=1", "Fenster=1", "Schliessen=1", "AllesAbgleichen=1",
                                      "GeraetespeicherAusArchiv=1", "ProtokollPfad=/p q"}));
  // The script path takes index 8 and moves GeraetespeicherAusArchiv to index 9. ProtokollPfad
  // stays last, which is why the protocol test below reads it with back().
  EXPECT_EQ(SlaveLaufArgumente(1, 2, "/x", false, "/s/Play 1.scr", false, "/p"),
            (std::vector<std::string>{"Master=1", "Slave=2", "Archiv=/x", "SlaveAbgleichen=1", "Protokoll=1",
                                      "Fenster=1", "Schliessen=1", "AllesAbgleichen=0", "PlaySCRDat1=/s/Play 1.scr",
                                      "GeraetespeicherAusArchiv=0", "ProtokollPfad=/p"}));
  // Both master runs pass Slave=0; element 3 is what tells a check (MasterAbgleichPruefen) from a
  // reconcile (MasterAbgleichen).
  EXPECT_EQ(MasterPruefenArgumente(4711, "/x", false),
            (std::vector<std::string>{"Master=4711", "Slave=0", "Archiv=/x", "MasterAbgleichPruefen=1", "Protokoll=1",
                                      "Fenster=1", "Schliessen=1", "GeraetespeicherAusArchiv=1",
                                      "MasterAbgleichAnzahlAnzeigen=0", "BlindDateienIgnorieren=0"}));
  // The flag works the other way round here than in MasterAbgleichArgumente: for the check true
  // gives GeraetespeicherAusArchiv=0, for the reconcile true gives 1. Swapping the two builders at
  // a call therefore needs the flag inverted too.
  EXPECT_EQ(MasterPruefenArgumente(4711, "/x", true)[7], "GeraetespeicherAusArchiv=0");
  EXPECT_EQ(MasterAbgleichArgumente(4711, "/x", true),
            (std::vector<std::string>{"Master=4711", "Slave=0", "Archiv=/x", "MasterAbgleichen=1", "Protokoll=1",
                                      "Fenster=1", "Schliessen=1", "GeraetespeicherAusArchiv=1"}));
  EXPECT_EQ(MasterAbgleichArgumente(4711, "/x", false).back(), "GeraetespeicherAusArchiv=0");
}

// Replaces the dialog's surroundings with hooks that write one line per call into ereignisse, so
// that a test can compare both which steps ran and their order. Cell texts and status texts are
// kept apart in zellen and status.
class SlaveDialogTest : public SlaveDialogFixture {
 protected:
  void SetUp() override {
    SlaveDialogFixture::SetUp();
    // Notes the wait instead of sleeping, together with the number of threads at that moment.
    // "pause 1000 threads 1" thus proves that the first run already existed when the wait before
    // the next one began.
    u.pause = [this](std::chrono::milliseconds ms) {
      ereignisse.push_back("pause " + std::to_string(ms.count()) + " threads " +
                           std::to_string(SlaveDialogThreads().Anzahl()));
    };
    // Plays the reachability check on the shared device list: 13 cannot be reached, 15 is reached
    // but must be emptied first, other numbers are usable. erreicht stays 0 here, and runs start
    // all the same, because the per-device flags decide.
    u.slavesPruefen = [this](bool autoOnly, std::int32_t& geprueft, std::int32_t& erreicht) {
      ereignisse.push_back(autoOnly ? "pruefen auto" : "pruefen");
      geprueft = erreicht = 0;
      for (auto& e : common::Zustand().RedundanzGeraete) {
        e.Erreichbar = e.Nr != "13";
        e.MussGeleertWerden = e.Nr == "15";
        // Derived from the two flags above, so it has to be set after them: for 15 Erreichbar is
        // true, yet Verwendbar becomes false.
        e.Verwendbar = e.Erreichbar && !e.MussGeleertWerden;
        e.Status = e.Erreichbar ? "" : "keine Verbindung";
        ++geprueft;
      }
    };
    // The Offline flag is noted at the moment of the call, as its value after the whole send would
    // not show what the reconnect step saw.
    u.wiederVerbinden = [this](std::int32_t i) {
      ereignisse.push_back("verbinden " + std::to_string(i) + " offline " +
                           (common::Zustand().oKavro.Offline ? "1" : "0"));
    };
    u.seitenSenden = [this] { ereignisse.push_back("seiten"); };
    u.trennen = [this] { ereignisse.push_back("trennen"); };
    u.datenHolen = [this] { ereignisse.push_back("datenHolen"); };
    u.sendeListeErstellen = [this] { ereignisse.push_back("sendeliste"); };
    u.protokollOeffnen = [this](const fs::path& p) { ereignisse.push_back("protokoll " + p.string()); };
    u.schliessen = [this] { ereignisse.push_back("schliessen"); };
    // A later text for the same cell overwrites the earlier one, so a test sees the text that
    // stands in the grid at the time of its check.
    u.zelleSetzen = [this](int zeile, int spalte, const std::string& text) {
      zellen[{zeile, spalte}] = text;
    };
    // The lock lets a report come from a run's thread while the test reads status. Reports that
    // carry no status text are left out of the list.
    u.anzeige = [this](const SlaveThreadAnzeige& a) {
      std::lock_guard lock(anzeigeSperre);
      if (a.status) status.push_back(*a.status);
    };
  }

  // Appends to the shared list and does not clear it. Tests that call it in a loop therefore clear
  // RedundanzGeraete first, or the slaves of the pass before would be started again.
  void slaves(std::initializer_list<const char*> nummern) {
    for (const char* nr : nummern) {
      common::RRedundanzGeraete e;
      e.Nr = nr;
      e.Ausgewaehlt = true;
      e.AutoSenden = true;
      common::Zustand().RedundanzGeraete.push_back(e);
    }
  }
  // Compares whole entries: "pruefen" does not match "pruefen auto", and a protocol entry has to
  // carry the exact path.
  bool hat(const std::string& e) const { return std::find(ereignisse.begin(), ereignisse.end(), e) != ereignisse.end(); }

  // Runs the timer until the list is empty.
  void abarbeiten(SlaveDialog& d) {
    // The wait comes first because the tick acts on finished runs. A run that the tick itself
    // starts, as after code 3003 answered with yes, is still in the list afterwards.
    alleFertig();
    d.TimerTick();
  }

  // Tests that need a further hook, such as aktualisieren or protokollFehlt, set it here before
  // they construct their SlaveDialog.
  SlaveDialog::Umgebung u;
  std::vector<std::string> ereignisse;
  // The key is row, then column. Device i of the list stands in row i + 2, so the first slave is
  // found in row 2.
  std::map<std::pair<int, int>, std::string> zellen;
  std::mutex anzeigeSperre;
  std::vector<std::string> status;
};

// The refusal comes before the first hook is called: ereignisse stays empty, so there was no
// check, no reconnect and no page sent, and the connection flag is not left set.
TEST_F(SlaveDialogTest, WithoutDatenXmlNothingStarts) {
  fs::remove(archiv / "Data" / "Daten.xml");
  slaves({"12"});
  SlaveDialog d(u);
  d.Anzeigen();
  EXPECT_FALSE(d.DatenSenden(true));
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].text, GetTextSprache(1869));
  EXPECT_EQ(boxen[0].caption, GetTextSprache(1870));
  // The flags are masked to the icon part, so the test does not depend on the other bits of the
  // box, such as its buttons.
  EXPECT_EQ(boxen[0].flags & texts::kMbIconMaske, texts::kMbIconError);
  EXPECT_TRUE(ereignisse.empty());
  EXPECT_EQ(SlaveDialogThreads().Anzahl(), 0u);
  EXPECT_FALSE(common::Zustand().oKavro.RedundanzVerbindung);

  // Two conditions are tried one at a time: here the archive folder exists but "Daten.xml" does
  // not, in the last call the file exists but the archive folder does not.
  EXPECT_FALSE(SlaveDialog::MasterArchivVorhanden(archiv.string(), (archiv / "Data").string()));
  // One letter is enough as content: the file's presence counts, it is not parsed as XML here.
  std::ofstream(archiv / "Data" / "Daten.xml") << "x";
  EXPECT_TRUE(SlaveDialog::MasterArchivVorhanden(archiv.string(), (archiv / "Data").string()));
  EXPECT_FALSE(SlaveDialog::MasterArchivVorhanden((tmp / "fehlt").string(), (archiv / "Data").string()));
}

TEST_F(SlaveDialogTest, UnreachableSlaveKeepsItsStatusAndLaterStartsWait) {
  slaves({"12", "13", "14", "15"});
  // Set so that the reconnect entry can show it: the expected "verbinden 0 offline 1" means that
  // the flag was still set when the reconnect was called.
  common::Zustand().oKavro.Offline = true;
  SlaveDialog d(u);
  d.Anzeigen();
  EXPECT_TRUE(d.DatenSenden(true));
  // 12 at once; 13 unreachable; 14 after 1 s; 15 must be emptied first and
  // is not started either.
  const std::vector<std::string> erwartet = {"pruefen", "pause 1000 threads 1", "verbinden 0 offline 1", "seiten",
                                             "trennen"};
  // There is a single pause for two started runs: the first start needs none, and the slaves 13
  // and 15, which are passed over, add none. Reconnecting, sending pages and disconnecting follow
  // once the runs have been started.
  EXPECT_EQ(ereignisse, erwartet);
  EXPECT_TRUE(Plan().bVideotextGeaendert);  // no "4711.dat" in the archive data folder
  EXPECT_EQ(SlaveDialogThreads().Anzahl(), 2u);
  EXPECT_TRUE(common::Zustand().oKavro.RedundanzVerbindung);
  EXPECT_TRUE(common::Zustand().oKavro.Abgleichmodus);
  // Rows 2 to 5 belong to 12, 13, 14 and 15. The started ones get the running text, 13 keeps the
  // status that the check wrote, and 15 has its hint in the auto column instead.
  EXPECT_EQ((zellen[{2, kSlaveSpalteStatus}]), GetTextSprache(1366));
  EXPECT_EQ((zellen[{3, kSlaveSpalteStatus}]), "keine Verbindung");
  EXPECT_EQ((zellen[{4, kSlaveSpalteStatus}]), GetTextSprache(1366));
  EXPECT_EQ((zellen[{5, kSlaveSpalteAuto}]), GetTextSprache(1683));
  EXPECT_TRUE(d.TimerAn());

  // The records of the calls are read after the runs have ended; before that the list could be
  // incomplete.
  alleFertig();
  auto laeufe = aufrufe();
  ASSERT_EQ(laeufe.size(), 2u);
  // The two runs are independent processes, so the order in which they record themselves is not
  // fixed. Sorting the slave arguments makes the comparison stable.
  std::vector<std::string> slaveArgs;
  for (const auto& a : laeufe) slaveArgs.push_back(a.argumente[1]);
  std::sort(slaveArgs.begin(), slaveArgs.end());
  EXPECT_EQ(slaveArgs, (std::vector<std::string>{"Slave=12", "Slave=14"}));
  EXPECT_EQ(laeufe[0].argumente[2], "Archiv=" + archiv.string());
  EXPECT_EQ(laeufe[0].argumente[7], "AllesAbgleichen=1");

  // Until this tick the finished runs still count as threads and the connection flag stays set.
  // The tick writes the result texts, clears the flag, stops the timer and, as no run failed,
  // closes the dialog.
  d.TimerTick();
  EXPECT_EQ(SlaveDialogThreads().Anzahl(), 0u);
  EXPECT_EQ((zellen[{2, kSlaveSpalteStatus}]), GetTextSprache(1623));
  EXPECT_EQ((zellen[{4, kSlaveSpalteStatus}]), GetTextSprache(1623));
  EXPECT_FALSE(common::Zustand().oKavro.RedundanzVerbindung);
  EXPECT_FALSE(d.TimerAn());
  EXPECT_TRUE(hat("schliessen"));
  EXPECT_TRUE(boxen.empty());
}

// After the runs started, the master's archived INI replaces the data
// folder's copy and is the open per-device INI; without one the data
// folder's copy and the open INI stay as they were.
TEST_F(SlaveDialogTest, MasterIniFromTheArchiveReplacesTheDataFolderCopy) {
  common::KavroZustand& z = common::Zustand();
  const fs::path daten = tmp / "Data";
  fs::create_directories(daten);
  z.pfad.Data = daten.string();
  ASSERT_TRUE(platform::IniFile(daten / "4711.ini").writeString("KavroDeck", "Quelle", "daten"));
  auto alt = std::make_shared<platform::IniFile>(daten / "4711.ini");
  // Keeping alt has a second use besides the comparison: the old object stays alive, so a newly
  // opened INI cannot get the same address and the later EXPECT_NE is meaningful.
  z.iniGeraeteNr = alt;
  slaves({"12"});
  {
    SlaveDialog d(u);
    d.Anzeigen();
    EXPECT_TRUE(d.DatenSenden(false));
  }
  // No copy in the archive: nothing changed.
  EXPECT_EQ(z.iniGeraeteNr, alt);
  EXPECT_EQ(platform::IniFile(daten / "4711.ini").readString("KavroDeck", "Quelle"), "daten");
  alleFertig();
  // No tick has taken over the run of the first half, so it is still in the list and is removed
  // here before the second dialog starts its own.
  SlaveDialogThreads().AlleBeenden();

  ASSERT_TRUE(platform::IniFile(archiv / "Data" / "4711.ini").writeString("KavroDeck", "Quelle", "archiv"));
  SlaveDialog d(u);
  d.Anzeigen();
  EXPECT_TRUE(d.DatenSenden(false));
  // The content is read from disk through a new IniFile, while the checks after it look at the INI
  // held in the shared state. Both must change together, or the program would go on with the old
  // values.
  EXPECT_EQ(platform::IniFile(daten / "4711.ini").readString("KavroDeck", "Quelle"), "archiv");
  ASSERT_TRUE(z.iniGeraeteNr);
  EXPECT_NE(z.iniGeraeteNr, alt);
  EXPECT_EQ(z.iniGeraeteNr->readString("KavroDeck", "Quelle"), "archiv");
  // The archive's copy itself is untouched.
  EXPECT_EQ(platform::IniFile(archiv / "Data" / "4711.ini").readString("KavroDeck", "Quelle"), "archiv");
  alleFertig();
}

// True from DatenSenden means that the send went ahead, not that a slave run was started: with 13
// as the sole slave the list of threads stays empty. The connection flag has to be cleared here
// because no finished run will come along to do it in the timer.
TEST_F(SlaveDialogTest, NoStartedRunClearsTheRedundancyConnection) {
  slaves({"13"});
  SlaveDialog d(u);
  d.Anzeigen();
  EXPECT_TRUE(d.DatenSenden(false));
  EXPECT_EQ(SlaveDialogThreads().Anzahl(), 0u);
  EXPECT_FALSE(common::Zustand().oKavro.RedundanzVerbindung);
  EXPECT_FALSE(Plan().bVideotextGeaendert);  // not the button itself
  EXPECT_TRUE(hat("seiten"));  // changed pages go out even without a slave run
}

// A check that ends with 3004 makes DatenSenden return false, and no slave run follows; with 0 the
// slave run is started after it. The result is known when DatenSenden returns, so the call waits
// for the check to end.
TEST_F(SlaveDialogTest, MasterCheckFirstStopsTheRunOnAnyExitCode) {
  for (const int code : {3004, 0}) {
    SCOPED_TRACE(code);
    ereignisse.clear();
    common::Zustand().RedundanzGeraete.clear();
    slaves({"12"});
    // Sets the stub up afresh in each pass. Otherwise its records of earlier calls would add to
    // the count of runs checked below.
    fs::remove_all(toolstub::SteuerOrdner(programm()));
    ASSERT_TRUE(toolstub::Einrichten(programm(), TOOLSTUB_PROGRAMM));
    // The general exit code is 0 and the second line overrides it for the first call, which is the
    // check. In the pass with 3004 the check alone fails, and a slave run would still succeed if
    // it were wrongly started.
    stub(0);
    stub(code, 1);
    SlaveDialog d(u);
    d.Anzeigen();
    EXPECT_EQ(d.DatenSenden(true, true), code == 0);
    alleFertig();
    const auto laeufe = aufrufe();
    ASSERT_EQ(laeufe.size(), code == 0 ? 2u : 1u);
    EXPECT_EQ(laeufe[0].argumente[3], "MasterAbgleichPruefen=1");
    if (code == 0) {
      EXPECT_EQ(laeufe[1].argumente[3], "SlaveAbgleichen=1");
    }
    // The finished check is taken over by the timer like any run.
    EXPECT_TRUE(d.TimerAn());
    d.TimerTick();
    EXPECT_EQ(SlaveDialogThreads().Anzahl(), 0u);
  }
}

// The automatic path goes by AutoSenden alone: 13 has it switched off and is skipped although it
// is selected. Abgleichen returns the number of runs it started, here 1, and leaves checking and
// page sending to its caller.
TEST_F(SlaveDialogTest, AutoOnlyStartsAutoSendSlavesWithoutChecking) {
  slaves({"12", "13"});
  common::Zustand().RedundanzGeraete[1].AutoSenden = false;
  SlaveDialog d(u);
  d.Anzeigen();
  EXPECT_EQ(d.Abgleichen(true, false, "/s/Play.scr"), 1);
  EXPECT_FALSE(hat("pruefen"));
  EXPECT_FALSE(hat("seiten"));
  alleFertig();
  const auto laeufe = aufrufe();
  ASSERT_EQ(laeufe.size(), 1u);
  EXPECT_EQ(laeufe[0].argumente[7], "AllesAbgleichen=0");
  // With a script given, index 8 holds its path, as in the argument test at the top.
  EXPECT_EQ(laeufe[0].argumente[8], "PlaySCRDat1=/s/Play.scr");
}

TEST_F(SlaveDialogTest, Exit3009ReopensThePlanAndTheDialogCloses) {
  stub(3009);
  slaves({"12"});
  // Set beforehand so that its clearing can be seen: after 3009 the plan is fetched again, and the
  // local changes are no longer marked as pending.
  Plan().bDatenGeaendert = true;
  SlaveDialog d(u);
  d.Anzeigen();
  ASSERT_TRUE(d.DatenSenden(true));
  abarbeiten(d);
  EXPECT_TRUE(hat("datenHolen"));
  EXPECT_FALSE(Plan().bDatenGeaendert);
  EXPECT_FALSE(common::Zustand().oKavro.ErstverbindungHergestellt);
  EXPECT_TRUE(hat("schliessen"));
  EXPECT_EQ((zellen[{2, kSlaveSpalteStatus}]), SlaveAbgleichErgebnis(3009).text);
}

// Both answers keep the dialog open and mark the error as reported; they differ solely in whether
// the protocol is opened. The connection flag is cleared either way, as the run itself is over.
TEST_F(SlaveDialogTest, SlaveErrorOffersThatRunsProtocolAndKeepsTheDialogOpen) {
  for (const int antwortJa : {texts::kIdYes, texts::kIdNo}) {
    SCOPED_TRACE(antwortJa);
    ereignisse.clear();
    boxen.clear();
    antwort = antwortJa;
    stub(1500);
    common::Zustand().RedundanzGeraete.clear();
    slaves({"12"});
    SlaveDialog d(u);
    d.Anzeigen();
    ASSERT_TRUE(d.DatenSenden(true));
    alleFertig();
    // The path has to be read before the tick, which takes the finished run out of the list.
    const std::string protokoll = SlaveDialogThreads().Fertige().at(0)->ProtokollPfad();
    d.TimerTick();
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].caption, GetTextSprache(1504));
    EXPECT_EQ(boxen[0].text, GetTextSprache(1503) + " 12 (1500)\r\n" + texts::GetError(1500) + "\r\n" +
                                 GetTextSprache(1871));
    // The comparison holds in both directions: the entry must be there after yes and must be
    // missing after no.
    EXPECT_EQ(hat("protokoll " + protokoll), antwortJa == texts::kIdYes);
    EXPECT_EQ(fs::path(protokoll).filename(), "SlaveAbgleich12.txt");
    // The run was told to write its protocol exactly there.
    EXPECT_EQ(aufrufe().back().argumente.back(), "ProtokollPfad=" + fs::path(protokoll).parent_path().string());
    EXPECT_TRUE(d.FehlerGemeldet());
    EXPECT_FALSE(hat("schliessen"));
    EXPECT_FALSE(common::Zustand().oKavro.RedundanzVerbindung);
  }
}

// A run that could not write its run folder ends 3008 and says why on
// standard error: the box and the slave's cell say it too.
TEST_F(SlaveDialogTest, ARunThatCouldNotWriteSaysWhyInTheBoxAndTheCell) {
  const std::string grund = "Der Laufordner /x kann nicht beschrieben werden: No space left on device";
  toolstub::Skript s;
  // The reason is the first line without its "KavroSync: " prefix. The ExitCode line carries the
  // full number and does not appear in the box.
  s.fehlerAusgabe = "KavroSync: " + grund + "\nExitCode=3008\n";
  // A process exit status keeps 8 bits on POSIX systems: 3008 & 0xFF is 192. The box still shows
  // 3008, which can be taken from the ExitCode line but not from 192.
  s.exitCode = 3008 & 0xFF;
  ASSERT_TRUE(toolstub::SkriptSchreiben(programm(), s, 0));
  antwort = texts::kIdNo;
  slaves({"12"});
  SlaveDialog d(u);
  d.Anzeigen();
  ASSERT_TRUE(d.DatenSenden(true));
  alleFertig();
  d.TimerTick();
  ASSERT_EQ(boxen.size(), 1u);
  // The reason stands between the code's text and the closing question, on a line of its own. The
  // cell gets the same text and reason without the heading and the question.
  EXPECT_EQ(boxen[0].text, GetTextSprache(1503) + " 12 (3008)\r\n" + texts::GetError(3008) + "\r\n" + grund +
                               "\r\n" + GetTextSprache(1871));
  bool zelle = false;
  for (const auto& [ort, text] : zellen) zelle = zelle || text == texts::GetError(3008) + "\r\n" + grund;
  EXPECT_TRUE(zelle);
  EXPECT_TRUE(d.FehlerGemeldet());
}

// "Ja" to a failed run's question: the protocol the run was told to write
// when it is there; when the run could not write it (its run folder could
// not be made), a text in its place: that no protocol was written, KavroSync's
// reason (or the code's text without one), and the slave's last whole
// protocol from the installation's data folder, marked as an earlier run's.
TEST_F(SlaveDialogTest, JaShowsTheProtocolOrWhyThereIsNone) {
  const std::string grund = "Der Laufordner /i/App/Data/x kann nicht beschrieben werden: /i/App/Data: Read-only file system";
  const fs::path daten = tmp / "Data";
  common::Zustand().pfad.Data = daten.string();
  // Each case fixes what the run leaves behind and what the user is then shown. An empty gezeigt
  // goes with the case in which the protocol exists and is opened.
  const struct {
    const char* wozu;
    std::string stderrText;
    int code;
    bool protokoll;      // the run wrote its protocol
    // Written to disk in binary mode as it stands here, with the single byte E4 and CRLF. The text
    // shown must hold the UTF-8 bytes C3 A4 and a plain line feed instead, so reading the old
    // protocol converts both.
    const char* frueher;  // the last whole protocol in the installation's data folder ("" none)
    std::vector<std::string> gezeigt;  // parts of the text shown in its place (none: the protocol opened)
  } faelle[] = {
      {"written", "", 1500, true, "", {}},
      {"not written, with a reason", "KavroSync: " + grund + "\nExitCode=3008\n", 3008, false,
       "Slave-Abgleich Ende (12) mit Fehler-Nr.:0 \xE4\r\n",
       {"Der Slave-Abgleich hat kein Protokoll geschrieben: ", "SlaveAbgleich12.txt gibt es nicht.\n" + grund,
        "Das letzte vollst\xC3\xA4ndige Protokoll dieses Slaves, " + (daten / "SlaveAbgleich12.txt").string(),
        "Slave-Abgleich Ende (12) mit Fehler-Nr.:0 \xC3\xA4\n"}},
      {"not written, no reason, no earlier one", "", 1500, false, "",
       {"gibt es nicht.\n" + texts::GetError(1500),
        "Ein vollst\xC3\xA4ndiges Protokoll eines fr\xC3\xBCheren Laufs dieses Slaves gibt es nicht."}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.wozu);
    // Clears runs, boxes, events and the old protocol, so that a case cannot pass on something the
    // case before it left behind.
    SlaveDialogThreads().AlleBeenden();
    boxen.clear();
    ereignisse.clear();
    fs::remove(daten / "SlaveAbgleich12.txt");
    fs::remove_all(app / "Data");  // the run folders of the cases before
    if (*f.frueher) {
      fs::create_directories(daten);
      std::ofstream(daten / "SlaveAbgleich12.txt", std::ios::binary) << f.frueher;
    }
    toolstub::Skript s;
    s.fehlerAusgabe = f.stderrText;
    s.exitCode = f.code & 0xFF;
    ASSERT_TRUE(toolstub::SkriptSchreiben(programm(), s, 0));
    std::vector<std::string> texte;
    // Captures the texte of this pass by reference. The hook is set anew in each pass and the
    // dialog that uses it ends with the same pass.
    u.protokollFehlt = [&](const std::string& titel, const std::string& text) {
      EXPECT_EQ(titel, "SlaveAbgleich12.txt");
      texte.push_back(text);
    };
    antwort = texts::kIdYes;
    common::Zustand().RedundanzGeraete.clear();
    slaves({"12"});
    SlaveDialog d(u);
    d.Anzeigen();
    ASSERT_TRUE(d.DatenSenden(true));
    alleFertig();
    const std::string protokoll = SlaveDialogThreads().Fertige().at(0)->ProtokollPfad();
    // The stub does not write a protocol, so the test puts one exactly where the run was told to,
    // after the run has ended and before the tick looks for it.
    if (f.protokoll) {
      fs::create_directories(fs::path(protokoll).parent_path());
      std::ofstream(protokoll) << "protocol\r\n";
    }
    d.TimerTick();
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(hat("protokoll " + protokoll), f.protokoll);
    // Has to be an ASSERT: the checks after it index texte[0], which does not exist when the count
    // is wrong. In the first case gezeigt is empty and the index is not reached.
    ASSERT_EQ(texte.size(), f.protokoll ? 0u : 1u);
    for (const std::string& teil : f.gezeigt) EXPECT_NE(texte[0].find(teil), std::string::npos) << teil << "\n" << texte[0];
    if (!f.protokoll) {
      EXPECT_EQ(texte[0].find("\r"), std::string::npos);
    }
  }
}

// For each exit code the table lists whether a question is asked and which steps follow. Example:
// 3003 with yes starts another master run and leaves the rest undone, while 3003 with no fetches
// the data and makes the send list. In both cases, as after 3002, the dialog stays open.
TEST_F(SlaveDialogTest, MasterReconcileOutcomes) {
  const struct {
    int code;
    int antwort;
    bool frage, neuerLauf, datenHolen, sendeliste, schliessen;
  } faelle[] = {
      {3003, texts::kIdYes, true, true, false, false, false},
      {3003, texts::kIdNo, true, false, true, true, false},
      {3002, texts::kIdNo, true, false, true, false, false},
      {3001, texts::kIdYes, false, false, true, true, true},
      {3000, texts::kIdYes, false, false, true, false, true},
      {0, texts::kIdYes, false, false, false, false, true},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.code);
    ereignisse.clear();
    boxen.clear();
    antwort = f.antwort;
    stub(f.code);
    SlaveDialog d(u);
    d.Anzeigen();
    ASSERT_TRUE(d.MasterAbgleichenStarten());
    EXPECT_FALSE(d.MasterAbgleichenStarten());  // refused while a thread exists
    abarbeiten(d);
    // Codes without a question must not show a box at all, so the answer given for 3001, 3000 and
    // 0 has no effect.
    EXPECT_EQ(boxen.size(), f.frage ? 1u : 0u);
    if (f.frage) {
      EXPECT_EQ(boxen[0].text, GetTextSprache(1505) + "\r\n" + GetTextSprache(1506));
      EXPECT_EQ(boxen[0].caption, GetTextSprache(1507));
    }
    EXPECT_EQ(SlaveDialogThreads().Anzahl(), f.neuerLauf ? 1u : 0u);
    EXPECT_EQ(hat("datenHolen"), f.datenHolen);
    EXPECT_EQ(hat("sendeliste"), f.sendeliste);
    EXPECT_EQ(hat("schliessen"), f.schliessen);
    if (f.code == 0) {
      // After code 0 sending is enabled, and the last status says so. back() is used because
      // status is not cleared between the passes.
      EXPECT_TRUE(d.DatenSendenAn());
      std::lock_guard lock(anzeigeSperre);
      EXPECT_EQ(status.back(), GetTextSprache(1717));
    }
    // The new run after 3003 with yes is still in the list. Without this the next pass could not
    // start, as a start is refused while a thread exists.
    SlaveDialogThreads().AlleBeenden();
  }
  const auto laeufe = aufrufe();
  ASSERT_FALSE(laeufe.empty());
  EXPECT_EQ(laeufe[0].argumente, MasterAbgleichArgumente(4711, archiv.string(), false));
}

TEST_F(SlaveDialogTest, MasterCheckStatusTexts) {
  // 3004 and 3005 share one text, 0 has its own, and a code outside these, such as 3000, falls
  // back to the general error text.
  const struct {
    int code;
    std::string text;
  } faelle[] = {
      {3004, "Masterabgleich sollte durchgeführt werden"},
      {3005, "Masterabgleich sollte durchgeführt werden"},
      {0, "Masterabgleich muss nicht durchgeführt werden"},
      {3000, texts::GetError(3000)},
  };
  slaves({"12"});
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.code);
    stub(f.code);
    status.clear();
    SlaveDialog d(u);
    ASSERT_TRUE(d.MasterPruefenStarten());
    alleFertig();
    {
      std::lock_guard lock(anzeigeSperre);
      // Exactly two reports are expected, one at the start and one at the end. It is an ASSERT
      // because the next lines index both.
      ASSERT_EQ(status.size(), 2u);
      EXPECT_EQ(status[0], "Masterabgleich wird geprüft");
      EXPECT_EQ(status[1], f.text);
    }
    // This test does not tick the timer, so the finished check is removed by hand before the next
    // pass starts another.
    SlaveDialogThreads().AlleBeenden();
  }
  EXPECT_EQ(aufrufe().back().argumente, MasterPruefenArgumente(4711, archiv.string(), false));
}

TEST_F(SlaveDialogTest, RowsAndGridClicks) {
  geraet(2, 12, "Reserve", false);
  ASSERT_TRUE(common::GeraeteLaden());
  slaves({"12", "14"});
  common::Zustand().RedundanzGeraete[1].AutoSenden = false;
  // 14 has automatic sending off and must also be emptied. The emptying hint takes the place of
  // the normal auto text, and the row is marked red.
  common::Zustand().RedundanzGeraete[1].MussGeleertWerden = true;
  std::vector<common::PRedundanzGeraete> anfragen;
  u.aktualisieren = [&](const common::PRedundanzGeraete& a) { anfragen.push_back(a); };
  SlaveDialog d(u);
  d.SlaveListeAnzeigen();
  ASSERT_EQ(d.Zeilen().size(), 2u);
  EXPECT_EQ(d.MasterNummer(), 4711);
  EXPECT_EQ(d.Zeilen()[0].Name, common::GeraeteNameHolen(12, true));
  EXPECT_EQ(d.Zeilen()[0].AutoText, GetTextSprache(1624));
  EXPECT_FALSE(d.Zeilen()[0].Rot);
  EXPECT_EQ(d.Zeilen()[1].AutoText, "Das Gerät muss vorerst geleert werden");
  EXPECT_TRUE(d.Zeilen()[1].Rot);

  // The tick box changes the shared list and the dialog's rows together; the grid shows the rows,
  // while the start goes by the list.
  d.HakenUmschalten(0);
  EXPECT_FALSE(common::Zustand().RedundanzGeraete[0].Ausgewaehlt);
  EXPECT_FALSE(d.Zeilen()[0].Ausgewaehlt);
  d.HakenSetzen(0, true);
  EXPECT_TRUE(common::Zustand().RedundanzGeraete[0].Ausgewaehlt);

  // Unlike the tick box, the auto switch goes out as a request: a list with one device that
  // carries the inverted value and Hinzufuegen. The tick box calls before it have added no
  // request, hence the count of 1.
  d.AutoSendenUmschalten(1);
  ASSERT_EQ(anfragen.size(), 1u);
  ASSERT_EQ(anfragen[0].size(), 1u);
  EXPECT_EQ(anfragen[0][0].Nr, "14");
  EXPECT_TRUE(anfragen[0][0].AutoSenden);
  EXPECT_TRUE(anfragen[0][0].Hinzufuegen);
  EXPECT_FALSE(anfragen[0][0].Entfernen);

  antwort = texts::kIdNo;
  // Removal asks first. With no as the answer the count of requests stays at 1; with yes a second
  // one follows for the same device, marked Entfernen.
  EXPECT_FALSE(d.Entfernen(0));
  EXPECT_EQ(anfragen.size(), 1u);
  antwort = texts::kIdYes;
  EXPECT_TRUE(d.Entfernen(0));
  ASSERT_EQ(anfragen.size(), 2u);
  EXPECT_EQ(anfragen[1][0].Nr, "12");
  EXPECT_TRUE(anfragen[1][0].Entfernen);
  EXPECT_EQ(boxen.back().text, GetTextSprache(1516));
  EXPECT_EQ(boxen.back().caption, GetTextSprache(1517));
}

}  // namespace
}  // namespace kavro::exchange::test
