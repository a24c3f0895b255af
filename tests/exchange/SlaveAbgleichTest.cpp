// The slave reconcile threads with the recording stand-in as KavroSync: the
// command line and working folder of a run, how its exit code reads, a
// missing program, and starting one thread per slave of the current master.
#include "common/Geraeteliste.h"
#include "common/ProcessRunner.h"
#include "common/Records.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "devicelink/TempDir.h"
#include "exchange/Auftragsliste.h"
#include "exchange/SlaveAbgleich.h"
#include "exchange/SlaveAbgleichUebernahme.h"
#include "exchange/SlaveWiederaufnahme.h"
#include "platform/IniFile.h"
#include "support/plandienste/TransferHakenFake.h"
#include "toolstub/ToolStub.h"
#include "support/TestFrist.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace kavro::exchange {
namespace {

namespace fs = std::filesystem;
using texts::GetTextSprache;

class SlaveAbgleichTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::Zustand().reset();
    common::Zustand().pfad.App = app.string();
    common::Zustand().pfad.Pfad = tmp.path().string() + "/";
    // Only the folder is made here; the program appears with stub(), which the missing-program
    // test leaves out.
    fs::create_directories(app / "bin");
    master.Nr = 4711;
    master.Sektion = 1;
    // The blank in the path shows that the archive reaches the program as one argument and is not
    // split.
    master.Duplikatpfad = (tmp / "Archiv mit Blank").string();
    slave.Nr = 12;
    slave.Sektion = 2;
    slave.Slave = true;
    // Refers to the master by its section (1), not by its number 4711.
    slave.MasterDevice = 1;
  }
  void TearDown() override {
    // Threads end before the global state is reset, so that none is left running across the reset.
    SlaveThreads().AlleBeenden();
    SlaveAbgleichPauseSetzen({});
    common::Zustand().reset();
  }

  fs::path programm() const { return app / "bin" / "KavroSync"; }
  // Can be called again within a test to change the outcome. A failing ASSERT leaves only this
  // helper, not the test that called it.
  void stub(int exitCode, const std::string& fehlerAusgabe = {}) {
    ASSERT_TRUE(toolstub::Einrichten(programm(), TOOLSTUB_PROGRAMM));
    toolstub::Skript s;
    s.exitCode = exitCode;
    s.fehlerAusgabe = fehlerAusgabe;
    ASSERT_TRUE(toolstub::SkriptSchreiben(programm(), s));
  }

  // One run to its end.
  std::unique_ptr<TThreadSlaveAbgleichen> lauf(bool alles = false) {
    // Constructing the thread does not start it; Resume() does. Gestartet stays true after the end
    // while Laeuft falls back to false, so the two together tell a finished run from one that has
    // not begun.
    auto t = std::make_unique<TThreadSlaveAbgleichen>(master, slave, alles);
    EXPECT_FALSE(t->Gestartet);
    t->Resume();
    t->Warten();
    EXPECT_TRUE(t->Gestartet);
    EXPECT_FALSE(t->Laeuft);
    return t;
  }

  devicelink::test::TempDir tmp;
  fs::path app = tmp / "App";
  common::RGeraet master;
  common::RGeraet slave;
};

TEST_F(SlaveAbgleichTest, TheRunGetsOneArgumentPerPairInTheAppFolder) {
  stub(0);
  const auto t = lauf(true);
  const auto aufrufe = toolstub::AufrufeLesen(programm());
  ASSERT_EQ(aufrufe.size(), 1u);
  // Both sides are made canonical, since the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(fs::canonical(aufrufe[0].ordner), fs::canonical(app));
  const std::string protokoll = t->ProtokollPfad();
  // Each run logs into its own folder below App/Data, named by a time stamp of 8 + 1 + 6 = 15
  // characters. The slave's number is in the file name.
  const fs::path ordner = fs::path(protokoll).parent_path();
  EXPECT_EQ(ordner.parent_path(), app / "Data");
  EXPECT_EQ(ordner.filename().string().size(), 15u);  // "yyyymmdd hhnnss"
  EXPECT_EQ(fs::path(protokoll).filename(), "SlaveAbgleich12.txt");
  // The order counts, as the vectors are compared element by element. IndexMaster and IndexSlave
  // carry the sections 1 and 2, Master and Slave the numbers 4711 and 12; ProtokollPfad names the
  // folder, not the file.
  const std::vector<std::string> erwartet = {"Master=4711",
                                             "Slave=12",
                                             "Archiv=" + (tmp / "Archiv mit Blank").string(),
                                             "SlaveAbgleichen=1",
                                             "Protokoll=1",
                                             "Fenster=1",
                                             "Schliessen=1",
                                             "AllesAbgleichen=1",
                                             "IndexMaster=1",
                                             "IndexSlave=2",
                                             "GeraetespeicherAusArchiv=1",
                                             "ProtokollPfad=" + ordner.string()};
  EXPECT_EQ(aufrufe[0].argumente, erwartet);
  // Index 7 is the eighth argument, the one that follows the alles flag.
  EXPECT_EQ(SlaveAbgleichArgumente(master, slave, false, "x")[7], "AllesAbgleichen=0");
}

// Three rules meet here. Code 0 is a success, the 3000 codes listed have their own text, and the
// others get the general text with the code in brackets. A line on standard error that starts with
// "KavroSync: " is added after a line break without that prefix, and it turns even code 0 into a
// failure, then without a number. Lines with another prefix, such as "Qt: ", are dropped.
TEST_F(SlaveAbgleichTest, ExitCodesReadAsResults) {
  // What the run could not write, as it says on standard error, follows the text.
  const std::string grund = "/r/EPG_Slave.csv konnte nicht geschrieben werden: No space left on device";
  const struct {
    int code;
    bool fehlgeschlagen;
    std::string text;
    std::string fehlerAusgabe = {};
  } faelle[] = {
      {0, false, GetTextSprache(1623)},
      {1500, true, GetTextSprache(1369) + " (1500)"},
      {255, true, GetTextSprache(1369) + " (255)"},
      {3000, true, texts::GetError(3000)},
      {3004, true, texts::GetError(3004)},
      {3008, true, texts::GetError(3008)},
      {1, true, GetTextSprache(1369) + " (1)\r\n" + grund, "KavroSync: " + grund + "\n"},
      {3008, true, texts::GetError(3008) + "\r\n" + grund, "KavroSync: " + grund + "\n"},
      {0, true, GetTextSprache(1369) + "\r\n" + grund, "Qt: a warning\nKavroSync: " + grund + "\n"},
  };
  for (const auto& f : faelle) {
    stub(f.code, f.fehlerAusgabe);
    const auto t = lauf();
    EXPECT_EQ(t->Fehlgeschlagen.load(), f.fehlgeschlagen) << f.code;
    EXPECT_EQ(t->Ergebnis(), f.text) << f.code;
  }
}

TEST_F(SlaveAbgleichTest, AMissingProgramFailsWithItsText) {
  // PATH is pointed at a folder this test never creates, so that a KavroSync installed on the
  // machine cannot be found through it. The old value is copied first, because setenv may
  // invalidate the pointer from getenv.
  const std::string pfadAlt = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (tmp / "leer").c_str(), 1);
  const auto t = lauf();
  ::setenv("PATH", pfadAlt.c_str(), 1);
  EXPECT_TRUE(t->Fehlgeschlagen);
  EXPECT_EQ(t->Ergebnis(), texts::GetError(common::kExitProgrammFehlt));
  // Without this check the comparison above would also pass if both texts were empty.
  EXPECT_FALSE(t->Ergebnis().empty());
}

// Five devices are listed, but only 12 and 13 get a thread: the master is no slave, 14 works
// offline, and 15 belongs to the master in section 9.
TEST_F(SlaveAbgleichTest, OneThreadPerSlaveOfTheCurrentMasterTwoSecondsApart) {
  common::KavroZustand& z = common::Zustand();
  z.oKavro.oGeraet = master;
  common::RGeraet zweiter = slave;
  zweiter.Nr = 13;
  zweiter.Sektion = 3;
  common::RGeraet virtuell = slave;
  virtuell.Nr = 14;
  virtuell.Sektion = 4;
  virtuell.OfflineArbeiten = true;
  common::RGeraet fremd = slave;
  fremd.Nr = 15;
  fremd.Sektion = 5;
  fremd.MasterDevice = 9;
  // The offline device stands between the two valid slaves, so a skipped entry that still cost a
  // pause would show up in pausen.
  z.oGeraeteAlle = {master, slave, virtuell, zweiter, fremd};
  stub(0);
  std::vector<std::chrono::milliseconds> pausen;
  SlaveAbgleichPauseSetzen([&](std::chrono::milliseconds ms) { pausen.push_back(ms); });

  SlaveAbgleichStarten();
  // The pause lies between two starts, not before the first or after the last: two threads give
  // one pause of 2000 ms. It is checked right after the call, as the pauses are taken while
  // starting.
  EXPECT_EQ(pausen, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(2000)});
  // FertigeUebernehmen() hands over ownership, so the finished threads are kept here for the
  // checks below.
  std::vector<std::unique_ptr<TThreadSlaveAbgleichen>> fertig;
  const auto ende = std::chrono::steady_clock::now() + kavro::testsupport::Frist(std::chrono::seconds(60));
  while (SlaveThreads().Anzahl() > 0 && std::chrono::steady_clock::now() < ende) {
    for (auto& t : SlaveThreads().FertigeUebernehmen()) fertig.push_back(std::move(t));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(fertig.size(), 2u);
  std::vector<std::int32_t> slaves;
  for (const auto& t : fertig) {
    slaves.push_back(t->Slave.Nr);
    EXPECT_EQ(t->Master.Nr, 4711);
    EXPECT_FALSE(t->AllesAbgleichen);
    EXPECT_FALSE(t->Fehlgeschlagen);
  }
  // The threads run side by side and may finish in either order, so the numbers are sorted before
  // comparing.
  std::sort(slaves.begin(), slaves.end());
  EXPECT_EQ(slaves, (std::vector<std::int32_t>{12, 13}));
  EXPECT_EQ(toolstub::AufrufeLesen(programm()).size(), 2u);
}

// The timer's take-over: the busy row of each finished slave is released and
// marked; a row of another slave stays busy.
TEST_F(SlaveAbgleichTest, FinishedRunsAreTakenOverIntoTheirJobRows) {
  stub(3001);
  kavro::test::TransferHakenFake hauptfenster;  // the transfer panel starts hidden
  Auftragsliste liste;
  // Adds one slave job and marks its row busy by hand, as no queue runs here. The number is
  // section times ten, so the row for section 2 has 20 while the thread's slave has 12: the
  // take-over has to match by section.
  const auto zeileFuer = [&](std::int32_t sektion) {
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.DateiListe = {"Slave abgleichen"};
    liste.Anfrage.SlaveAbgleichAuftrag = true;
    liste.Anfrage.SlaveGeraet.Sektion = sektion;
    liste.Anfrage.SlaveGeraet.Nr = sektion * 10;
    const int zeile = liste.DateienLaden(0, false);
    EXPECT_GT(zeile, 0);
    liste.Zeile(zeile).Auftrag.InArbeit = 1;
    return zeile;
  };
  // The foreign row comes first, so that taking the first busy row would fail the test.
  const int fremd = zeileFuer(7);
  const int eigen = zeileFuer(slave.Sektion);
  EXPECT_EQ(hauptfenster.protokoll.anzahl("Dateibertragung1Click"), 1) << "the first job shows the panel, once";
  auto thread = std::make_unique<TThreadSlaveAbgleichen>(master, slave, false);
  // Kept only to start the thread after the list has taken ownership; not to be used once the
  // take-over has removed it.
  TThreadSlaveAbgleichen* t = thread.get();
  SlaveThreads().Hinzufuegen(std::move(thread));
  EXPECT_EQ(SlaveAbgleicheUebernehmen(liste), 0);  // not started yet: stays in the list
  t->Resume();
  int uebernommen = 0;
  const auto ende = std::chrono::steady_clock::now() + kavro::testsupport::Frist(std::chrono::seconds(60));
  // Each pass collects what has finished so far; the deadline keeps a hanging run from blocking
  // the test.
  while (uebernommen == 0 && std::chrono::steady_clock::now() < ende) {
    uebernommen = SlaveAbgleicheUebernehmen(liste);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(uebernommen, 1);
  EXPECT_EQ(SlaveThreads().Anzahl(), 0u);
  const common::TObj& o = liste.Zeile(eigen).Auftrag;
  // A failed run frees the row but does not count as done: Fehler is set and Erledigt stays 0. The
  // row also receives the log path and the error text.
  EXPECT_EQ(o.InArbeit, 0);
  EXPECT_EQ(o.Fehler, 1);
  EXPECT_EQ(o.Erledigt, 0);
  EXPECT_EQ(fs::path(o.ProtokollPfad).filename(), "SlaveAbgleich12.txt");
  EXPECT_EQ(liste.Zeile(eigen).Zellen[Spalte::Status], texts::GetError(3001));
  EXPECT_EQ(liste.Zeile(fremd).Auftrag.InArbeit, 1);
}

// Which slave rows a new reconcile job of the slave replaces, and which
// failed rows the tidying drops: a failure shows until a later run of the
// same slave has ended.
TEST_F(SlaveAbgleichTest, AFailedSlaveRowStaysUntilALaterRunOfItsSlaveEnded) {
  // DateienLaden() reaches the main window through hooks, so the fake has to exist before the
  // first row is loaded.
  kavro::test::TransferHakenFake hauptfenster;
  struct Zeile {
    std::int32_t sektion;
    bool inArbeit, fehler, erledigt;
  };
  // SlaveIndex holds the section, the key by which rows of the same slave are recognised.
  const auto obj = [](const Zeile& z) {
    common::TObj o;
    o.SlaveAbgleich = 1;
    o.SlaveIndex = z.sektion;
    o.InArbeit = z.inArbeit;
    o.Fehler = z.fehler;
    o.Erledigt = z.erledigt;
    return o;
  };
  // SlaveZeileWeicht: only a merely waiting row of that slave.
  EXPECT_TRUE(SlaveZeileWeicht(obj({2, false, false, false}), 2));
  EXPECT_FALSE(SlaveZeileWeicht(obj({2, false, false, false}), 3)) << "another slave";
  EXPECT_FALSE(SlaveZeileWeicht(obj({2, true, false, false}), 2)) << "its run goes on";
  EXPECT_FALSE(SlaveZeileWeicht(obj({2, false, true, false}), 2)) << "it shows a failure";
  EXPECT_FALSE(SlaveZeileWeicht(obj({2, false, false, true}), 2)) << "done";
  common::TObj datei;
  EXPECT_FALSE(SlaveZeileWeicht(datei, 0)) << "no slave job";

  struct Fall {
    const char* name;
    std::vector<Zeile> zeilen;
    std::vector<std::int32_t> bleiben;  // sections of the rows left, in order
  };
  // A failed row goes only if a row further down, for the same section, has failed or is done. In
  // "a later success" the first row of section 2 yields to its third, while section 3 has no later
  // run and stays: three rows become {3, 2}, and the return value is 1.
  const Fall faelle[] = {
      {"alone", {{2, false, true, false}}, {2}},
      {"a later failure", {{2, false, true, false}, {2, false, true, false}}, {2}},
      {"a later success", {{2, false, true, false}, {3, false, true, false}, {2, false, false, true}}, {3, 2}},
      {"the later run still goes on", {{2, false, true, false}, {2, true, false, false}}, {2, 2}},
      {"a waiting row is no end", {{2, false, true, false}, {2, false, false, false}}, {2, 2}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Auftragsliste liste;
    for (const Zeile& z : f.zeilen) {
      liste.UebertragungZuruecksetzen();
      liste.Anfrage.DateiListe = {"Slave abgleichen"};
      liste.Anfrage.SlaveAbgleichAuftrag = true;
      liste.Anfrage.SlaveGeraet.Sektion = z.sektion;
      const int nr = liste.DateienLaden(0, false);
      ASSERT_GT(nr, 0);
      // Replaces the whole job that loading created, so the row holds exactly the state of the
      // case.
      liste.Zeile(nr).Auftrag = obj(z);
    }
    const int vorher = liste.Anzahl();
    EXPECT_EQ(SlaveFehlerUeberholt(liste), vorher - static_cast<int>(f.bleiben.size()));
    std::vector<std::int32_t> bleiben;
    // Rows count from 1, and Anzahl() itself is the last valid row.
    for (int z = 1; z <= liste.Anzahl(); ++z) bleiben.push_back(liste.Zeile(z).Auftrag.SlaveIndex);
    EXPECT_EQ(bleiben, f.bleiben);
  }
}

// A run keeps its record while KavroSync runs; a record left behind (the
// program was killed) names the run at the next start, by the devices of
// the list, and is gone once read.
TEST_F(SlaveAbgleichTest, ARunsRecordOutlivesAKilledProgramOnly) {
  stub(0);
  const fs::path daten = tmp / "Data" / "pc_user";
  fs::create_directories(daten);
  // Has to be set before the run, because the record is looked for in this folder afterwards.
  common::Zustand().pfad.Data_User = daten.string();
  lauf();
  EXPECT_FALSE(fs::exists(SlaveLaufDatei(daten, slave.Sektion))) << "a run that ended leaves no record";

  // Writing the record without a run leaves the same trace as a program killed midway.
  SlaveLaufMerken(daten, master, slave);
  common::RGeraet fremd = slave;
  fremd.Sektion = 9;  // no longer in the device list
  SlaveLaufMerken(daten, master, fremd);
  ASSERT_TRUE(fs::exists(SlaveLaufDatei(daten, slave.Sektion)));
  // Reading consumes both records, also the one whose section 9 is not in the list, but only the
  // run with known devices is returned. Master and slave are looked up by the list passed in.
  const auto laeufe = AbgebrocheneSlaveLaeufe(daten, {master, slave});
  ASSERT_EQ(laeufe.size(), 1u);
  EXPECT_EQ(laeufe[0].master.Nr, 4711);
  EXPECT_EQ(laeufe[0].slave.Nr, 12);
  EXPECT_FALSE(fs::exists(SlaveLaufDatei(daten, slave.Sektion)));
  EXPECT_FALSE(fs::exists(SlaveLaufDatei(daten, 9)));
  // A second read finds nothing, so an interrupted run is reported only once.
  EXPECT_TRUE(AbgebrocheneSlaveLaeufe(daten, {master, slave}).empty());
  EXPECT_TRUE(AbgebrocheneSlaveLaeufe({}, {master, slave}).empty());
}

}  // namespace
}  // namespace kavro::exchange
