// The jobs without a file inside a whole run against the fake device: the
// archive reconcile with the recording stand-in as KavroSync (it scripts the
// exit codes the real program cannot be made to give here), the device
// update through the plan-send hook, and two slave reconciles whose threads
// are taken over after the run.
#include "AuftragsLaufFixture.h"

#include "common/texts/FehlerCodes.h"
#include "exchange/SlaveWiederaufnahme.h"
#include "platform/Process.h"
#include "support/TestFrist.h"

namespace kavro::exchange::test {
namespace {

using namespace std::chrono_literals;

class ArchivAbgleichLaufTest : public AuftragsLaufTest {
 protected:
  void SetUp() override {
    AuftragsLaufTest::SetUp();
    archiv = tmp / "Archiv";
    fs::create_directories(archiv);
    common::Zustand().oKavro.oGeraet.Duplikatpfad = archiv.string();
    common::Zustand().oKavro.oGeraet.Sektion = 1;
    sync = app / "bin" / "KavroSync";
    ASSERT_TRUE(toolstub::Einrichten(sync, TOOLSTUB_PROGRAMM));
  }

  void syncEndetMit(int code, const std::string& ausgabe = {}, int lauf = 0) {
    toolstub::Skript s;
    s.exitCode = code;
    s.standardAusgabe = ausgabe;
    ASSERT_TRUE(toolstub::SkriptSchreiben(sync, s, lauf));
  }

  int archivAbgleichLaden() {
    return laden({Text(2584)}, [](AuftragsAnfrage& a) { a.GeraeteDatenAuftrag = a.ArchivAbgleichAuftrag = true; });
  }

  fs::path archiv, sync;
};

TEST_F(ArchivAbgleichLaufTest, ACodeFrom3000UpIsSuccessWithItsText) {
  syncEndetMit(3001);
  device.fake.putFile("Files.txt", bytes(""));
  ASSERT_EQ(archivAbgleichLaden(), 1);
  lauf->btnLadenClick();

  EXPECT_TRUE(liste.Leer());
  EXPECT_TRUE(statusGezeigt(Text(1590) + texts::GetError(3001)));
  const auto aufrufe = toolstub::AufrufeLesen(sync);
  ASSERT_EQ(aufrufe.size(), 1u);
  EXPECT_EQ(fs::path(aufrufe[0].ordner), app);
  const std::vector<std::string> erwartet = {"Master=4711",       "Slave=0",    "Archiv=" + archiv.string(),
                                             "MasterAbgleichen=1", "Protokoll=1", "Fenster=1",
                                             "Schliessen=1",       "GeraetespeicherAusArchiv=0", "IndexMaster=1"};
  EXPECT_EQ(aufrufe[0].argumente, erwartet);
  EXPECT_EQ(haken.anzahl("DateiKatalogAktualisieren"), 1u);
  // Reconnected afterwards: the memory list and "Files.txt" were asked for again.
  const auto events = device.fake.fileEvents();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const FileEvent& e) {
    return e.kind == FileEvent::Kind::Fetched && e.name == "Files.txt";
  })) << "after the reconcile";
}

TEST_F(ArchivAbgleichLaufTest, ACodeBelow3000KeepsTheRowInErrorWithItsText) {
  syncEndetMit(1008);
  ASSERT_EQ(archivAbgleichLaden(), 1);
  lauf->btnLadenClick();

  ASSERT_EQ(liste.Anzahl(), 1);
  EXPECT_EQ(zelle(1, Spalte::Status), Text(1589) + texts::GetError(1008));
  EXPECT_TRUE(job(1).Fehler);
  EXPECT_FALSE(job(1).Erledigt);
  EXPECT_TRUE(job(1).ArchivAbgleich && job(1).GeraeteDatenAuftrag) << "kept as an archive reconcile";
  EXPECT_EQ(liste.Status.FehlerText, "(1 " + Text(532) + ")");
}

TEST_F(ArchivAbgleichLaufTest, AVirtualDeviceEndsAtOnceWithErrorAndDoneMarks) {
  syncEndetMit(0);
  ASSERT_EQ(archivAbgleichLaden(), 1);
  common::Zustand().oKavro.Offline = true;
  lauf->btnLadenClick();

  EXPECT_TRUE(statusGezeigt(Text(2392)));
  EXPECT_TRUE(toolstub::AufrufeLesen(sync).empty());
  ASSERT_EQ(liste.Anzahl(), 1) << "an error keeps the row";
  EXPECT_TRUE(job(1).Fehler && job(1).Erledigt);
}

TEST_F(ArchivAbgleichLaufTest, TheDeviceUpdateSendsThePlanAndClearsTheChangeFlags) {
  struct Fall {
    bool ok;
    std::string fehler;
    std::string status;
    bool bleibt;
  };
  const Fall faelle[] = {
      {true, "", Text(1594), false},
      {false, "kein Platz", Text(1047) + "kein Platz", true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.status);
    liste.ListeLeeren();
    statusTexte.clear();
    haken.antwortSetzen("SendenFunc1", f.ok);
    haken.antwortSetzen<std::string>("SendenFunc1.fehler", f.fehler);
    ASSERT_EQ(laden({Text(1862)}, [](AuftragsAnfrage& a) { a.GeraeteDatenAuftrag = true; }), 1);
    Plan().bDatenGeaendert = true;
    Plan().bVideotextGeaendert = true;
    lauf->btnLadenClick();
    EXPECT_TRUE(statusGezeigt(f.status));
    EXPECT_EQ(liste.Anzahl(), f.bleibt ? 1 : 0);
    EXPECT_FALSE(Plan().bDatenGeaendert);
    EXPECT_FALSE(Plan().bVideotextGeaendert);
  }
  EXPECT_EQ(haken.anzahl("SendenFunc1"), 2u);
}

TEST_F(ArchivAbgleichLaufTest, TwoSlavesKeepTheRunActiveUntilBothAreTakenOver) {
  common::KavroZustand& z = common::Zustand();
  for (const std::int32_t sektion : {2, 3}) {
    common::RGeraet g;
    g.Sektion = sektion;
    g.Nr = 10 + sektion;
    g.Name = "Slave" + std::to_string(sektion);
    g.Slave = true;
    g.MasterDevice = 1;
    z.oGeraeteAlle.push_back(g);
    ASSERT_GT(laden({Text(445) + " \"" + g.Name + "\""},
                    [&](AuftragsAnfrage& a) {
                      a.SlaveAbgleichAuftrag = true;
                      a.SlaveGeraet = g;
                    }),
              0);
  }
  // The first run the stand-in makes succeeds, the second fails.
  syncEndetMit(0, {}, 1);
  syncEndetMit(1008, {}, 2);

  lauf->btnLadenClick();
  EXPECT_TRUE(lauf->Laeuft()) << "two slave threads run";
  EXPECT_TRUE(Plan().bUebertragungLaeuft);
  EXPECT_TRUE(job(1).InArbeit && job(2).InArbeit);

  const auto bis = std::chrono::steady_clock::now() + kavro::testsupport::Frist(60s);
  while (lauf->Laeuft() && std::chrono::steady_clock::now() < bis) {
    std::this_thread::sleep_for(20ms);
    lauf->SlaveThreadsUebernehmen();
  }
  EXPECT_FALSE(lauf->Laeuft());
  EXPECT_EQ(SlaveThreads().Anzahl(), 0u);

  // Which slave got the failing run?
  const auto aufrufe = toolstub::AufrufeLesen(sync);
  ASSERT_EQ(aufrufe.size(), 2u);
  std::string fehlSlave;
  for (const auto& a : aufrufe) {
    if (a.lauf != 2) continue;
    for (const auto& arg : a.argumente) {
      if (arg.rfind("Slave=", 0) == 0) fehlSlave = arg.substr(6);
    }
  }
  ASSERT_FALSE(fehlSlave.empty());
  ASSERT_EQ(liste.Anzahl(), 1) << "only the failed slave stays";
  EXPECT_TRUE(job(1).Fehler);
  EXPECT_FALSE(job(1).InArbeit);
  EXPECT_EQ(std::to_string(10 + job(1).SlaveIndex), fehlSlave);
  EXPECT_NE(job(1).ProtokollPfad.find("SlaveAbgleich" + fehlSlave + ".txt"), std::string::npos) << job(1).ProtokollPfad;
  EXPECT_EQ(zelle(1, Spalte::Status), texts::GetError(1008));
  EXPECT_GE(haken.anzahl("RedaktionsDatenSenden"), 2u) << "the end step ran again";
}

// A stop while the slave rows start, one second apart: the operator's
// Cancel, or a termination request of the program. The slave whose row was
// not yet started is not started. Cancel asks the slave run already going to
// end as well, and both rows say "Abbruch durch Benutzer"; an ending program
// lets the running one finish, notes the other as a run to make at the next
// start and names it in Log.txt. Either way the next run starts clean: a
// picture sent then reaches the device.
TEST_F(ArchivAbgleichLaufTest, AStopWhileSlaveRowsStartStartsNoMoreAndTheNextRunSendsCleanly) {
  struct Fall {
    const char* wozu;
    bool abbrechen;  // Cancel; else a termination request
  } const faelle[] = {{"Cancel", true}, {"termination request", false}};
  common::KavroZustand& z = common::Zustand();
  for (const std::int32_t sektion : {2, 3}) {
    common::RGeraet g;
    g.Sektion = sektion;
    g.Nr = 10 + sektion;
    g.Name = "Slave" + std::to_string(sektion);
    g.Slave = true;
    g.MasterDevice = 1;
    z.oGeraeteAlle.push_back(g);
  }
  std::int32_t nr = 300;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wozu);
    liste.ListeLeeren();
    ASSERT_TRUE(toolstub::Einrichten(sync, TOOLSTUB_PROGRAMM));
    for (const common::RGeraet& g : z.oGeraeteAlle) {
      ASSERT_GT(laden({Text(445) + " \"" + g.Name + "\""},
                      [&](AuftragsAnfrage& a) {
                        a.SlaveAbgleichAuftrag = true;
                        a.SlaveGeraet = g;
                      }),
                0);
    }
    // The first slave's run lasts until it is told to end (Cancel), or ends
    // at once (an ending program waits for it).
    toolstub::Skript lang;
    lang.verzoegerung = f.abbrechen ? std::chrono::minutes(10) : std::chrono::milliseconds(0);
    ASSERT_TRUE(toolstub::SkriptSchreiben(sync, lang, 1));
    const std::size_t gesendetVorher = haken.anzahl("RedaktionsDatenSenden");
    int pausen = 0;
    lauf->Pause = [&](std::chrono::milliseconds) {
      if (++pausen != 2) return;
      // The first slave's run has begun.
      const auto bisGestartet = std::chrono::steady_clock::now() + kavro::testsupport::Frist(30s);
      while (toolstub::AufrufeLesen(sync).empty() && std::chrono::steady_clock::now() < bisGestartet)
        std::this_thread::sleep_for(10ms);
      if (f.abbrechen)
        lauf->btnAbbrechenClick();
      else
        platform::noteEndRequested(true);
    };
    lauf->btnLadenClick();
    lauf->Pause = [](std::chrono::milliseconds) {};
    ASSERT_EQ(pausen, 2);

    const auto bis = std::chrono::steady_clock::now() + kavro::testsupport::Frist(30s);
    while (lauf->Laeuft() && std::chrono::steady_clock::now() < bis) {
      std::this_thread::sleep_for(20ms);
      lauf->SlaveThreadsUebernehmen();
    }
    ASSERT_FALSE(lauf->Laeuft()) << "the slave run went on";
    EXPECT_EQ(toolstub::AufrufeLesen(sync).size(), 1u) << "a slave row started after the stop";
    if (f.abbrechen) {
      ASSERT_EQ(liste.Anzahl(), 2) << zeilen();
      for (int zeile : {1, 2}) {
        EXPECT_EQ(zelle(zeile, Spalte::Status), Text(955)) << zeilen();
        EXPECT_TRUE(job(zeile).Fehler);
        EXPECT_FALSE(job(zeile).InArbeit);
      }
    } else {
      EXPECT_TRUE(fs::exists(SlaveLaufDatei(z.pfad.Data_User, 3))) << "the next start makes the run";
      EXPECT_FALSE(fs::exists(SlaveLaufDatei(z.pfad.Data_User, 2))) << "that run ended";
      EXPECT_NE(logText().find("slave reconcile of device 13 was not started"), std::string::npos) << logText();
      EXPECT_EQ(haken.anzahl("RedaktionsDatenSenden"), gesendetVorher) << "an ending program's close sends the data";
      platform::noteEndRequested(false);
    }

    // The next run: its picture goes out through the clip send, which the
    // stand-in answers as sent after a moment (the run watches it meanwhile).
    const std::size_t logVorher = logText().size();
    liste.ListeLeeren();
    toolstub::Skript gesendet;
    gesendet.verzoegerung = 500ms;
    const fs::path antwort = tmp / "gesendet.txt";
    std::ofstream(antwort, std::ios::binary) << "ClipSend:OK\r\nSize=2048\r\nFrames=1";
    gesendet.dateien.push_back({"arg:TimeStamp=", antwort});
    ASSERT_TRUE(toolstub::SkriptSchreiben(sync, gesendet, 2));
    ++nr;
    ASSERT_EQ(laden({LaufMedien::Get().bild.string()}), 1);
    zelle(1, Spalte::Nr) = std::to_string(nr);
    job(1).NrGueltig = 1;
    lauf->btnLadenClick();
    EXPECT_TRUE(liste.Leer()) << zeilen() << logText();
    EXPECT_EQ(toolstub::AufrufeLesen(sync).size(), 2u) << "the picture went to the clip send";
    EXPECT_EQ(logText().find(Text(955), logVorher), std::string::npos) << logText();
  }
}

// A reconcile thread whose slave has no row in the list (started elsewhere,
// or its row already gone).
TThreadSlaveAbgleichen* OhneZeileStarten(std::int32_t sektion) {
  common::RGeraet slave;
  slave.Sektion = sektion;
  slave.Nr = 10 + sektion;
  auto t = std::make_unique<TThreadSlaveAbgleichen>(common::Zustand().oKavro.oGeraet, slave, true);
  TThreadSlaveAbgleichen* p = t.get();
  SlaveThreads().Hinzufuegen(std::move(t));
  p->Resume();
  return p;
}

TEST_F(ArchivAbgleichLaufTest, TheEndStepDropsSlaveThreadsWithoutARowAndKeepsTheOthers) {
  common::KavroZustand& z = common::Zustand();
  common::RGeraet g;
  g.Sektion = 2;
  g.Nr = 12;
  g.Name = "Slave2";
  g.Slave = true;
  g.MasterDevice = 1;
  z.oGeraeteAlle.push_back(g);
  ASSERT_GT(laden({Text(445) + " \"Slave2\""},
                  [&](AuftragsAnfrage& a) {
                    a.SlaveAbgleichAuftrag = true;
                    a.SlaveGeraet = g;
                  }),
            0);
  syncEndetMit(0, {}, 1);
  syncEndetMit(0, {}, 2);
  OhneZeileStarten(9);
  ASSERT_EQ(SlaveThreads().Anzahl(), 1u);

  lauf->btnLadenClick();
  EXPECT_TRUE(lauf->Laeuft());
  ASSERT_EQ(SlaveThreads().Anzahl(), 1u) << "only the thread of the kept slave row stays";

  const auto bis = std::chrono::steady_clock::now() + kavro::testsupport::Frist(60s);
  while (lauf->Laeuft() && std::chrono::steady_clock::now() < bis) {
    std::this_thread::sleep_for(20ms);
    lauf->SlaveThreadsUebernehmen();
  }
  EXPECT_FALSE(lauf->Laeuft());
  EXPECT_TRUE(liste.Leer()) << zeilen();
  EXPECT_EQ(SlaveThreads().Anzahl(), 0u);
}

TEST_F(ArchivAbgleichLaufTest, AListEmptiedByTheEndStepEmptiesTheThreadList) {
  syncEndetMit(0, {}, 1);
  OhneZeileStarten(7);
  ASSERT_GT(laden({Text(1862)}, [](AuftragsAnfrage& a) { a.GeraeteDatenAuftrag = true; }), 0);

  lauf->btnLadenClick();

  EXPECT_TRUE(liste.Leer()) << zeilen();
  EXPECT_FALSE(lauf->Laeuft());
  EXPECT_EQ(SlaveThreads().Anzahl(), 0u);
}

}  // namespace
}  // namespace kavro::exchange::test
