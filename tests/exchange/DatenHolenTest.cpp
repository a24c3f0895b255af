// Opening a device's plan end to end against the fake device in a temporary
// installation (App, Data, an archive folder): the lists fetched, the
// catalogue brought in line, the session ended; and the refusals.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "DatenHolenFixture.h"
#include "common/DataSets.h"
#include "common/Log.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/ZahlenTexte.h"
#include "common/cDaten.h"
#include "common/texts/BoxStandardTaste.h"
#include "common/texts/MsgBox.h"
#include "exchange/DatenHolen.h"
#include "exchange/DatenHolenAuftraege.h"
#include "exchange/ProgrammEndeLage.h"
#include "exchange/DatenHolenPruefungen.h"
#include "exchange/DatenHolenPlanStand.h"
#include "exchange/Ersatzplan.h"
#include "exchange/Auftragsliste.h"

namespace kavro::exchange::test {
namespace {

namespace fs = std::filesystem;
using Kind = FileEvent::Kind;
using Ergebnis = DatenHolenErgebnis;

constexpr std::uint8_t kArt = 14;  // index list of the code-209 device

// What a refusal case changes before the run.
struct Vorbereitung {
  fs::path tmp;
  fakecoder::FakeCoder& fake;
  std::vector<int>& antworten;
  std::int32_t& wahl;
};

// A device of code 209 with one player whose type the slot words leave open
// (so any standard picture passes).
inline FakeConfig einPlayer() {
  FakeConfig c = geraet209();
  devicelink::RPlayStatus p;
  p.PlanByte = 1;
  p.Status = 4;
  c.playStatus = {devicelink::writePlayStatus(p)};
  return c;
}

class PlanOeffnen : public DatenHolenTest {
 public:
  PlanOeffnen() : DatenHolenTest(einPlayer()) {}
  Vorbereitung vorbereitung() { return {tmp.path(), device.fake, antworten, wahl}; }

 protected:
  void SetUp() override {
    DatenHolenTest::SetUp();
    tabellen.reset();
    common::KavroZustand& z = common::Zustand();
    z.pfad.Pfad = tmp.path().string();
    z.pfad.App = (tmp / "App").string();
    fs::create_directories(z.pfad.App);
    fs::create_directories(tmp / "Archiv" / "Data");
    common::RGeraet g;
    g.Nr = 4711;
    g.Name = "Studio";
    g.Sektion = 1;
    g.IP = device.fake.address();
    g.IPAuto = false;
    g.TimeOut = 10;
    g.SendeplanBearbeiten = true;
    g.Duplikatpfad = (tmp / "Archiv").string();
    z.oGeraete = {g};
    (void)z.iniKavroDeck->writeString("Geraet1", "Nr", "4711");
    texts::MeldungenErlaubtSetzen(true);
    device.fake.putFile("4711.ini", bytes("[SendeplanAktuell]\r\nUhrzeit=-1\r\n"));
  }

  void TearDown() override {
    common::DatenFormSetzen(nullptr);
    form.reset();
    DatenHolenTest::TearDown();
  }

  // The archive's tables: own items and logos with these numbers.
  void ArchivTabellen(const std::vector<std::int32_t>& nummern) {
    const fs::path ordner = tmp / "Archiv" / "Data";
    {
      common::TDataSets archiv(ordner);
      archiv.DataSetsNeu();
      common::DatenFormSetzen(&archiv);
      for (const std::int32_t nr : nummern) {
        common::cDaten d;
        d.DatenID = nr;
        d.Neu = true;
        d.BildNr = nr >= common::ErsteLogoNr ? std::to_string(nr - common::ErsteLogoNr) : std::to_string(nr);
        d.Name = "Archiv " + std::to_string(nr);
        d.Video = true;
        d.Speichern();
      }
      for (const common::Tabelle t : common::AlleTabellen) {
        ASSERT_TRUE(archiv.dSet(t).saveToFile().ok());
        (void)archiv.sperren(archiv.dSet(t), false);
      }
      common::DatenFormSetzen(nullptr);
    }
    std::ofstream(ordner / "PlaySCR.dat", std::ios::binary) << "#KAVRO\r\n; VERS = 5:10\r\n";
  }

  void ArbeitsTabellen() {
    form = std::make_unique<common::TDataSets>(tmp / "Data" / "pc_user");
    common::DatenFormSetzen(form.get());
    SitzungStarten(form.get());
  }

  void AufGeraet(std::uint32_t nummer, const std::string& name) {
    fakecoder::FakeFormat f;
    f.number = nummer;
    f.type = kArt;
    f.name = name;
    f.frames = 250;
    f.data.assign(2000, 0x47);
    device.fake.putFormat(f);
  }

  static std::string ListenZeilen(const common::PDatenArray& liste) {
    std::string text;
    for (const std::string& z : common::GeraetespeicherAusArray(liste)) text += z + "\r\n";
    return text;
  }

  static common::DatenArray Eintrag(std::int32_t nr, const std::string& name, std::int32_t frames = 250) {
    common::DatenArray e;
    e.Nr = e.BildNr = nr;
    e.Name = name;
    e.Frames = frames;
    return e;
  }

  static bool ImKatalog(std::int32_t nr) {
    common::cDaten d;
    return d.LadenDatenID(nr);
  }

  std::size_t datagramme() const { return device.fake.journal().size(); }

  DatenHolenAuftrag auftrag() const {
    DatenHolenAuftrag a;
    a.geraeteIndex = wahl;
    return a;
  }

  std::unique_ptr<common::TDataSets> form;
  std::int32_t wahl = 0;  // the device chosen
};

TEST_F(PlanOeffnen, AFullRunFetchesTheListsAlignsTheCatalogueAndEndsTheSession) {
  // Catalogue in the archive: 5 on the device, 6 only in the archive's
  // memory list, 7 in neither.
  ArchivTabellen({5, 6, 7});
  ArbeitsTabellen();
  AufGeraet(5, "Auf dem Geraet");
  AufGeraet(8, "Neu auf dem Geraet");
  std::ofstream(tmp / "Archiv" / "Data" / "GeraetespeicherArchiv.txt", std::ios::binary)
      << ListenZeilen({Eintrag(5, "Auf dem Geraet"), Eintrag(6, "Nur im Archiv")});
  // Two logos listed; only the first one's file is on the device.
  const std::string files = ListenZeilen({Eintrag(64769, "Senderlogo", 0), Eintrag(64771, "Verschwunden", 0)});
  device.fake.putFile("Files.txt", bytes(files));
  device.fake.putFile("01.ELG", bytes("logo"));
  std::vector<std::string> menues;
  Dienste().HolenFreigeben = [&](bool an) { menues.push_back(an ? "holen an" : "holen aus"); };

  ASSERT_EQ(DatenHolen(auftrag()), Ergebnis::Geoeffnet) << (boxen.empty() ? "" : boxen.front().text);
  const common::KavroZustand& z = common::Zustand();

  // The memory and file lists.
  ASSERT_EQ(z.Geraetespeicher.size(), 2u);
  EXPECT_EQ(z.Geraetespeicher[0].Nr, 5);
  EXPECT_EQ(z.Geraetespeicher[1].Nr, 8);
  EXPECT_EQ(z.ArchivSpeicher.size(), 2u);
  ASSERT_EQ(z.GeraeteDateien.size(), 1u);
  EXPECT_EQ(z.GeraeteDateien[0].Nr, 64769);
  // The catalogue: the device's new item and the logo are in, 7 and the
  // vanished logo are gone, 6 stays for the archive.
  EXPECT_TRUE(ImKatalog(8));
  EXPECT_TRUE(ImKatalog(64769));
  EXPECT_FALSE(ImKatalog(64771));
  EXPECT_FALSE(ImKatalog(7));
  EXPECT_TRUE(ImKatalog(5));
  EXPECT_TRUE(ImKatalog(6));
  // The first reason wins.
  EXPECT_EQ(Plan().sSendenGrundCaption, texts::GetTextSprache(902) + " 7" + texts::GetTextSprache(1245));
  EXPECT_TRUE(Plan().bDatenGeaendert);
  EXPECT_TRUE(Plan().bPlanOffen);
  // The players' script state was read from the script the archive held.
  ASSERT_EQ(z.Player.size(), 1u);
  EXPECT_EQ(z.oKavro.PlaySCRVersion, common::VersionInZahl("5.10"));
  EXPECT_TRUE(z.oKavro.ErstverbindungHergestellt);

  // The session ended: lock released, marker erased, nothing else written.
  EXPECT_FALSE(SM_Connected());
  const std::vector<FileEvent> ereignisse = device.fake.fileEvents();
  ASSERT_FALSE(ereignisse.empty());
  EXPECT_EQ(ereignisse.back(), (FileEvent{Kind::Erased, "KAVRO.ini", {}}));
  EXPECT_EQ(ereignisse.front(), (FileEvent{Kind::Sent, "KAVRO.ini", {}}));
  const std::filesystem::path kopie = tmp / "geraet.ini";
  devicelink::test::writeFile(kopie, *device.fake.file("4711.ini"));
  EXPECT_EQ(iniWert(kopie, "SendeplanAktuell", "Uhrzeit"), "-1");
  for (const FileEvent& e : ereignisse) EXPECT_NE(e.kind, Kind::Renamed) << e.name;
  // Menus off while it ran, on again at the end.
  ASSERT_GE(menues.size(), 2u);
  EXPECT_EQ(menues.front(), "holen aus");
  EXPECT_EQ(menues.back(), "holen an");
  EXPECT_TRUE(boxen.empty());
  // The tables came from the archive: the device memory is not compared.
  EXPECT_EQ(fenster.anzahl("GeraetespeicherVergleichen"), 0u);
}

TEST_F(PlanOeffnen, TablesThatCannotBeLoadedGiveAnEmptyPlanAndReason1297) {
  ArchivTabellen({5});
  fs::remove(tmp / "Archiv" / "Data" / "Block.xml");
  ArbeitsTabellen();
  ASSERT_EQ(DatenHolen(auftrag()), Ergebnis::Geoeffnet);
  EXPECT_EQ(Plan().sSendenGrundCaption, texts::GetTextSprache(1297));
  EXPECT_TRUE(statusGezeigt(1953));
  // The empty plan has special items only; the archive's item is not in it.
  EXPECT_FALSE(ImKatalog(5));
  EXPECT_TRUE(Plan().bPlanOffen);
}

// Tables that cannot be loaded from a device whose lists come garbled (its
// directory names none of them, although it hands each one out): the empty
// stand-in would go over the device's plan, so the opening asks, naming the
// risk. No (or no box shown) opens it read-only and leaves the device's
// memory uncompared; Yes lets it be edited. A device that holds no table
// (never sent to) gives its empty plan without a question.
TEST_F(PlanOeffnen, AnEmptyStandInForTablesTheDeviceHoldsIsEditedOnlyWhenTheOperatorSaysSo) {
  struct Fall {
    const char* was;
    bool geraetHatPlan;
    int antwort;
    bool gefragt;
    bool schreibschutz;
  };
  const Fall faelle[] = {
      {"the device holds the plan, answered No", true, texts::kIdNo, true, true},
      {"the device holds the plan, no box shown", true, 0, true, true},
      {"the device holds the plan, answered Yes", true, texts::kIdYes, true, false},
      {"a device never sent to", false, texts::kIdNo, false, false},
  };
  // The tables a plan sent earlier left on the device.
  ArchivTabellen({5});
  std::map<std::string, std::vector<std::uint8_t>> plan;
  for (const std::string& t : PlanTabellenNamen()) {
    std::ifstream in(tmp / "Archiv" / "Data" / t, std::ios::binary);
    plan[t].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::remove_all(tmp / "Archiv" / "Data");
  fs::create_directories(tmp / "Archiv" / "Data");
  ArbeitsTabellen();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    for (const auto& [name, inhalt] : plan) {
      if (f.geraetHatPlan) device.fake.putFile(name, inhalt);
      else fs::remove(device.fake.memoryDir() / name);
    }
    device.fake.garbleAnswers({'*'});
    common::Zustand().oKavro.Schreibschutz = false;
    boxen.clear();
    status.clear();
    fenster.leeren();
    antworten = {f.antwort};
    ASSERT_EQ(DatenHolen(auftrag()), Ergebnis::Geoeffnet);
    device.fake.garbleAnswers({});
    EXPECT_GT(device.fake.garbledCount(), 0u);
    // The load failed (status 1953); the first reason, 1296, names the empty archive.
    EXPECT_TRUE(statusGezeigt(1953));
    const ErsatzplanLage lage{.geraet = true, .archiv = false};
    const bool gefragt = std::any_of(boxen.begin(), boxen.end(), [&](const texts::BoxAnfrage& b) {
      return b.caption == texts::GetTextSprache(1953) && b.text == ErsatzplanFrage(lage) &&
             (b.flags & texts::kMbDefButtonMaske) == texts::kMbDefButton2;
    });
    EXPECT_EQ(gefragt, f.gefragt);
    EXPECT_EQ(common::Zustand().oKavro.Schreibschutz, f.schreibschutz);
    // A plan only shown compares nothing with the device's garbled memory list.
    EXPECT_EQ(fenster.anzahl("GeraetespeicherVergleichen"), f.schreibschutz ? 0u : 1u);
    // The device's tables are untouched by the look (no probe copy left behind).
    for (const auto& [name, inhalt] : plan) {
      EXPECT_EQ(device.fake.file(name).has_value(), f.geraetHatPlan) << name;
      EXPECT_FALSE(fs::exists(fs::path(common::Zustand().pfad.Data_User) / ("Probe" + name))) << name;
    }
  }
}

TEST_F(PlanOeffnen, WithoutTablesInTheArchiveTheyComeFromTheDeviceWithReason1296) {
  ArbeitsTabellen();
  ASSERT_EQ(DatenHolen(auftrag()), Ergebnis::Geoeffnet);
  EXPECT_EQ(Plan().sSendenGrundCaption, texts::GetTextSprache(1296));
  // Tables from the device: its memory is compared with the catalogue once.
  EXPECT_EQ(fenster.anzahl("GeraetespeicherVergleichen"), 1u);
}

TEST_F(PlanOeffnen, AChangedArchiveGivesReason1300) {
  ArchivTabellen({});
  ArbeitsTabellen();
  device.fake.putFile("4711.ini", bytes("[SendeplanAktuell]\r\nUhrzeit=-1\r\n[Archiv]\r\nXMLChanged=20010101 000000\r\n"));
  ASSERT_EQ(DatenHolen(auftrag()), Ergebnis::Geoeffnet);
  EXPECT_EQ(Plan().sSendenGrundCaption, texts::GetTextSprache(1300));
}

TEST_F(PlanOeffnen, PendingJobsAreSentDroppedOrKeepTheOldPlan) {
  struct Fall {
    int antwort;
    bool weiter;
    bool liste;  // jobs still in the list afterwards
  };
  common::LogKontextSetzen({tmp / "Data", "1.0.0.0", "pc_user", [] { return 4711; }});
  const fs::path logDatei = tmp / "Data" / "Log.txt";
  for (const Fall& f : {Fall{texts::kIdCancel, false, true}, Fall{texts::kIdNo, true, false},
                        Fall{texts::kIdYes, false, true}}) {
    SCOPED_TRACE(f.antwort);
    fs::remove(logDatei);
    Auftragsliste& liste = Auftraege();
    liste.ListeLeeren();
    liste.UebertragungZuruecksetzen();
    common::Zustand().oKavro.ErstverbindungHergestellt = true;
    Plan().bPlanOffen = true;
    std::ofstream(tmp / "App" / "bild.jpg") << "x";
    liste.Anfrage.DateiListe = {(tmp / "App" / "bild.jpg").string()};
    ASSERT_GT(liste.DateienLaden(0, false), 0);
    boxen.clear();
    antworten = {f.antwort};
    int geschlossen = 0;
    Dienste().PlanSchliessen = [&] {
      ++geschlossen;
      return true;
    };
    // Yes starts the transfer (the recording window sends nothing, so the
    // jobs stay).
    fenster.leeren();
    EXPECT_EQ(ProofAuftrag(), f.weiter);
    EXPECT_EQ(fenster.anzahl("UebertragungStarten"), f.antwort == texts::kIdYes ? 1u : 0u);
    // Jobs left after "Ja" are named, with why the plan stays open.
    ASSERT_EQ(boxen.size(), f.antwort == texts::kIdYes ? 2u : 1u);
    EXPECT_EQ(boxen[0].text, texts::GetTextSprache(2541) + "\r\n" + texts::GetTextSprache(2547));
    if (f.antwort == texts::kIdYes) {
      EXPECT_EQ(boxen[1].text.rfind(texts::GetTextSprache(8151), 0), 0u) << boxen[1].text;
      EXPECT_NE(boxen[1].text.find("bild"), std::string::npos) << boxen[1].text;
    }
    EXPECT_EQ(AuftraegeAnstehend(), f.liste);
    EXPECT_EQ(geschlossen, f.weiter ? 1 : 0);
    // "Nein" drops the jobs: the log names each, so that what never reached
    // the device can be found; kept jobs are not named as dropped.
    const std::string log = common::DateiLesen(logDatei);
    const std::size_t verworfen = log.find("jobs not to be sent: the waiting jobs were not run:");
    if (f.antwort == texts::kIdNo) {
      ASSERT_NE(verworfen, std::string::npos) << log;
      EXPECT_NE(log.find("bild", verworfen), std::string::npos) << log;
    } else {
      EXPECT_EQ(verworfen, std::string::npos) << log;
    }
  }
  Auftraege().ListeLeeren();
  common::LogKontextSetzen({});
}

// Closing runs only for a plan that is open (or being restored) after a
// first connection; the session is let go only when the closing succeeded.
// A plan whose closing failed stays open and what was to follow waits. As
// the program ends, the operator chooses to end (the changes kept for the
// next opening) or to stay; an end nobody attends asks nothing and ends, so
// that an unreachable device never keeps the program from closing.
TEST_F(PlanOeffnen, TheOpenPlanIsClosedAndTheSessionResetOnlyAfterASuccessfulClosing) {
  struct Fall {
    const char* name;
    bool erstverbindung;
    bool offen;
    bool wiederherstellung;
    bool schliessenOk;
    bool programmEnde;
    bool unbeaufsichtigt;
    int geschlossen;
    int zurueckgesetzt;
    bool weiter;
    bool frage;  // "end and keep, or stay?" (text 8150), answered "Nein"
  };
  const Fall faelle[] = {
      {"open plan closed", true, true, false, true, false, false, 1, 1, true, false},
      {"closing failed", true, true, false, false, false, false, 1, 0, false, false},
      {"closing failed as the program ends: the operator stays", true, true, false, false, true, false, 1, 0, false,
       true},
      {"closing failed as the program ends unattended", true, true, false, false, true, true, 1, 1, true, false},
      {"restore without open plan", true, false, true, true, false, false, 1, 1, true, false},
      {"plan closed already", true, false, false, true, false, false, 0, 0, true, false},
      {"never connected", false, true, false, true, false, false, 0, 0, true, false},
  };
  Auftraege().ListeLeeren();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    common::Zustand().oKavro.ErstverbindungHergestellt = f.erstverbindung;
    common::Zustand().oKavro.Wiederherstellung = f.wiederherstellung;
    Plan().bPlanOffen = f.offen;
    Plan().bProgrammBeenden = f.programmEnde;
    EndeUnbeaufsichtigt() = f.unbeaufsichtigt;
    antworten = {texts::kIdNo};
    int geschlossen = 0;
    int zurueckgesetzt = 0;
    Dienste().PlanSchliessen = [&] {
      ++geschlossen;
      return f.schliessenOk;
    };
    Dienste().SitzungZuruecksetzen = [&] { ++zurueckgesetzt; };
    boxen.clear();
    EXPECT_EQ(ProofAuftrag(), f.weiter);
    ASSERT_EQ(boxen.size(), f.frage ? 1u : 0u);
    if (f.frage) {
      EXPECT_EQ(boxen[0].text, texts::GetTextSprache(8150));
    }
    EXPECT_EQ(geschlossen, f.geschlossen);
    EXPECT_EQ(zurueckgesetzt, f.zurueckgesetzt);
  }
  EndeUnbeaufsichtigt() = false;
  Plan().bProgrammBeenden = false;
  Dienste().PlanSchliessen = nullptr;
  Dienste().SitzungZuruecksetzen = nullptr;
  common::Zustand().oKavro.Wiederherstellung = false;
}

struct Weigerung {
  const char* name;
  void (*vorbereiten)(Vorbereitung&);
  Ergebnis ergebnis;
  int text;        // the box's first text
  bool verbunden;  // the device was reached
};

class PlanOeffnenVerweigert : public PlanOeffnen, public ::testing::WithParamInterface<Weigerung> {};

TEST_P(PlanOeffnenVerweigert, StopsWithItsBoxAndLeavesNoPlanOpen) {
  const Weigerung& f = GetParam();
  ArbeitsTabellen();
  Vorbereitung v = vorbereitung();
  f.vorbereiten(v);
  const std::size_t vorher = datagramme();
  DatenHolenAuftrag a = auftrag();
  a.geraeteIndex = wahl;
  EXPECT_EQ(DatenHolen(a), f.ergebnis);
  ASSERT_FALSE(boxen.empty());
  EXPECT_EQ(boxen.back().text.rfind(texts::GetTextSprache(f.text), 0), 0u) << boxen.back().text;
  if (!f.verbunden) {
    EXPECT_EQ(datagramme(), vorher);
  }
  EXPECT_FALSE(Plan().bPlanOffen);
  EXPECT_FALSE(SM_Connected());
  if (f.verbunden) {
    EXPECT_FALSE(common::Zustand().oKavro.ErstverbindungHergestellt);
    EXPECT_EQ(device.fake.fileEvents().back(), (FileEvent{Kind::Erased, "KAVRO.ini", {}}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, PlanOeffnenVerweigert,
    ::testing::Values(
        Weigerung{"KeinGeraet", [](Vorbereitung& t) { t.wahl = -1; }, Ergebnis::KeinGeraet, 1279, false},
        Weigerung{"ArchivInApp",
                  [](Vorbereitung& t) {
                    common::Zustand().oGeraete[0].Duplikatpfad = (t.tmp / "App" / "Archiv").string();
                  },
                  Ergebnis::ArchivImProgramm, 2484, false},
        Weigerung{"ArchivIstData",
                  [](Vorbereitung& t) { common::Zustand().oGeraete[0].Duplikatpfad = (t.tmp / "Data").string(); },
                  Ergebnis::ArchivImProgramm, 2484, false},
        Weigerung{"ArchivNichtSchreibbar",
                  [](Vorbereitung& t) {
                    // A file where the folder should be: nothing can be written
                    // there, not even by root.
                    std::ofstream(t.tmp / "ArchivDatei") << "x";
                    common::Zustand().oGeraete[0].Duplikatpfad = (t.tmp / "ArchivDatei").string();
                  },
                  Ergebnis::ArchivNichtSchreibbar, 1549, false},
        Weigerung{"VirtuellOhneSlotModus", [](Vorbereitung&) { common::Zustand().oGeraete[0].OfflineArbeiten = true; },
                  Ergebnis::ErstverbindungFehlt, 2393, false},
        Weigerung{"KeineRechte", [](Vorbereitung&) { common::Zustand().oGeraete[0].SendeplanBearbeiten = false; },
                  Ergebnis::KeineRechte, 1900, true},
        Weigerung{"ZweitesGeraetImArchivAbgebrochen",
                  [](Vorbereitung& t) {
                    t.fake.putFile("4711.ini", bytes("[KavroDeck]\r\nSendeplandatenaustausch=1\r\n"));
                    std::ofstream(t.tmp / "Archiv" / "Data" / "815.ini") << "[KavroDeck]\r\n";
                    t.antworten = {texts::kIdCancel};
                  },
                  Ergebnis::ArchivGeteilt, 652, true}),
    [](const ::testing::TestParamInfo<Weigerung>& info) { return std::string(info.param.name); });

TEST(AnderesGeraet, OnlyNumberedIniFilesOfAnotherDeviceCount) {
  struct Fall {
    std::vector<const char*> dateien;
    bool anderes;
  };
  const Fall faelle[] = {
      {{"4711.ini", "Archiv.ini", "Daten.xml"}, false},
      {{"815.ini"}, true},
      {{"815.INI"}, true},
      {{"815.ini.bak"}, true},
      {{"4711.ini.bak", "0815x.ini", "815.txt"}, false},
  };
  for (const Fall& f : faelle) {
    TempDir tmp;
    for (const char* d : f.dateien) std::ofstream(tmp / d) << "x";
    EXPECT_EQ(AnderesGeraetImArchiv(tmp.path(), 4711), f.anderes) << f.dateien.front();
  }
}

}  // namespace
}  // namespace kavro::exchange::test
