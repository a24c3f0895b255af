// Whole transfer runs against the fake play-out device: file jobs into a
// block, missing sources, retries and a stopping code, a failed data file,
// cancel during a conversion, and a device that cannot be reached.
#include "AuftragsLaufFixture.h"

#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Konvertierung.h"

#include <signal.h>

#include <fstream>

namespace kavro::exchange::test {
namespace {

using namespace std::chrono_literals;

// A block of three rows (items 1, 2, 3); their DatenBlockIDs.
struct TestBlock {
  std::int32_t id = 0;
  std::vector<std::int32_t> zeilen;
};

TestBlock BlockMitDreiZeilen() {
  TestBlock t;
  common::cBlock b;
  b.Neu = true;
  b.Name = "Morgen";
  b.Player = 0;
  b.Speichern();
  t.id = b.BlockID;
  for (std::int32_t i = 0; i < 3; ++i) {
    common::cDatenBlock z;
    z.Neu = true;
    z.BlockID = t.id;
    z.DatenID = i + 1;
    z.ZeitBlock = 75;
    z.Zeile = i + 1;
    EXPECT_EQ(z.DatenDesBlocksSpeichern(), 1);
    t.zeilen.push_back(z.DatenBlockID);
  }
  return t;
}

std::size_t Vorkommen(const std::string& text, const std::string& teil) {
  std::size_t n = 0;
  for (auto pos = text.find(teil); pos != std::string::npos; pos = text.find(teil, pos + 1)) ++n;
  return n;
}

long IniUploads(const std::vector<FileEvent>& events) {
  return std::count_if(events.begin(), events.end(),
                       [](const FileEvent& e) { return e.kind == FileEvent::Kind::Sent && e.name == "4711.ini"; });
}

// The block's items in row order.
std::vector<std::int32_t> BlockFolge(std::int32_t blockID) {
  common::cDatenBlock alle;
  alle.AlleLadenBlockID(blockID);
  std::vector<std::pair<std::int32_t, std::int32_t>> zeilen;
  for (const auto& z : alle.DatenBlockAlle) zeilen.emplace_back(z->Zeile, z->DatenID);
  std::sort(zeilen.begin(), zeilen.end());
  std::vector<std::int32_t> folge;
  for (const auto& [zeile, id] : zeilen) folge.push_back(id);
  return folge;
}

TEST_F(AuftragsLaufTest, APictureAndAClipFollowTheGivenBlockRowInOrder) {
  const TestBlock block = BlockMitDreiZeilen();
  ASSERT_EQ(laden({LaufMedien::Get().bild.string(), LaufMedien::Get().mpeg2.string()},
                  [&](AuftragsAnfrage& a) {
                    a.BlockID = block.id;
                    a.ZeileInBlock = block.zeilen[0];
                  }),
            1);
  ASSERT_EQ(liste.Anzahl(), 2);
  ASSERT_TRUE(job(1).Senden && job(2).Senden);
  zelle(1, Spalte::Nr) = "101";
  job(1).NrGueltig = 1;
  zelle(2, Spalte::Nr) = "102";
  job(2).NrGueltig = 1;
  const long iniVorher = IniUploads(device.fake.fileEvents());

  lauf->btnLadenClick();

  EXPECT_TRUE(liste.Leer()) << zeilen() << logText();
  EXPECT_FALSE(lauf->Laeuft());
  ASSERT_TRUE(device.fake.format(14, 101)) << logText();
  ASSERT_TRUE(device.fake.format(14, 102));
  EXPECT_EQ(BlockFolge(block.id), (std::vector<std::int32_t>{1, 101, 102, 2, 3}));
  EXPECT_EQ(haken.anzahl("RedaktionsDatenSenden"), 1u);
  EXPECT_EQ(haken.anzahl("BlockDauerAktualisieren"), 2u);
  EXPECT_GT(IniUploads(device.fake.fileEvents()), iniVorher) << "the per-device INI went up";
  EXPECT_NE(std::find(statusTexte.begin(), statusTexte.end(), Text(950)), statusTexte.end());
}


// The rows of a block as (row number, DatenID), in row order.
std::vector<std::pair<std::int32_t, std::int32_t>> BlockZeilen(std::int32_t blockID) {
  common::cDatenBlock alle;
  alle.AlleLadenBlockID(blockID);
  std::vector<std::pair<std::int32_t, std::int32_t>> zeilen;
  for (const auto& z : alle.DatenBlockAlle) zeilen.emplace_back(z->Zeile, z->DatenID);
  std::sort(zeilen.begin(), zeilen.end());
  return zeilen;
}

// Items sent into a block are numbered from 1 on, whether the block was
// empty or a job of the list follows the row sent before it.
TEST_F(AuftragsLaufTest, ItemsSentIntoABlockAreRowsOneTwoThree) {
  common::cBlock b;
  b.Neu = true;
  b.Name = "Leer";
  b.Speichern();
  ASSERT_EQ(laden({LaufMedien::Get().bild.string(), LaufMedien::Get().mpeg2.string()},
                  [&](AuftragsAnfrage& a) { a.BlockID = b.BlockID; }),
            1);
  zelle(1, Spalte::Nr) = "201";
  job(1).NrGueltig = 1;
  zelle(2, Spalte::Nr) = "202";
  job(2).NrGueltig = 1;
  lauf->btnLadenClick();
  ASSERT_TRUE(liste.Leer()) << zeilen() << logText();
  EXPECT_EQ(BlockZeilen(b.BlockID), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 201}, {2, 202}}));
  // The stored value: "1", the row as five digits, the picture digit.
  common::DataSet& d = form->dSetDatenBlock();
  std::vector<std::int32_t> werte;
  for (d.first(); !d.eof(); d.next())
    if (d.asInteger("BlockID").valueOr(0) == b.BlockID) werte.push_back(d.asInteger("Zeile").valueOr(0));
  std::sort(werte.begin(), werte.end());
  EXPECT_EQ(werte, (std::vector<std::int32_t>{1000011, 1000020}));
  // The block's heading is recounted as each item joins it.
  const std::string kopf = "BlockAnzahlAktualisieren(" + std::to_string(b.BlockID) + ")";
  EXPECT_EQ(haken.von("BlockAnzahlAktualisieren"), (std::vector<std::string>{kopf, kopf}));

  // One more at the end follows them.
  ASSERT_EQ(laden({LaufMedien::Get().mpeg2.string()}, [&](AuftragsAnfrage& a) { a.BlockID = b.BlockID; }), 1);
  zelle(1, Spalte::Nr) = "203";
  job(1).NrGueltig = 1;
  lauf->btnLadenClick();
  ASSERT_TRUE(liste.Leer()) << zeilen() << logText();
  EXPECT_EQ(BlockZeilen(b.BlockID),
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 201}, {2, 202}, {3, 203}}));
}

// A file sent again under a number the device holds is a new version of
// that item: its sub number goes up by one, on the device, in the device
// memory list and in the catalogue.
TEST_F(AuftragsLaufTest, AFileSentUnderAUsedNumberTakesTheNextSubNumber) {
  ASSERT_EQ(laden({LaufMedien::Get().mpeg2.string()}), 1);
  zelle(1, Spalte::Nr) = "7";
  job(1).NrGueltig = 1;
  lauf->btnLadenClick();
  ASSERT_TRUE(liste.Leer()) << zeilen() << logText();
  auto erst = device.fake.format(14, 7);
  ASSERT_TRUE(erst) << logText();
  EXPECT_EQ(erst->sub & 0xFF, 1);

  for (const int erwartet : {2, 3}) {
    liste.BildNrErsetzen = true;
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.DateiListe = {LaufMedien::Get().mpeg2.string()};
    ASSERT_EQ(liste.DateienLaden(7, false), 1);
    lauf->btnLadenClick();
    ASSERT_TRUE(liste.Leer()) << zeilen() << logText();
    const auto neu = device.fake.format(14, 7);
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->sub & 0xFF, erwartet) << "word " << neu->sub;
    EXPECT_EQ(neu->sub & 0xFF00, erst->sub & 0xFF00) << "the format part stays";
    common::cDaten d;
    ASSERT_TRUE(d.LadenDatenID(7));
    EXPECT_EQ(d.SubNr, erwartet);
    EXPECT_EQ(common::DatenAusBildNr(7).SubNr, erwartet);
  }
}

// A clip the check refuses fails its row with the converter's reason in the
// status cell, also when a thumbnail was made of it afterwards.
TEST_F(AuftragsLaufTest, ARefusedCheckShowsItsReasonInTheStatusCell) {
  const fs::path mp4 = tmp / "clip.mp4";
  ASSERT_TRUE(devicelink::test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-t", "1", "-c:v",
                                        "libx264", "-f", "mp4"},
                                       mp4));
  for (const bool thumbnail : {true, false}) {
    SCOPED_TRACE(thumbnail ? "with thumbnail" : "without thumbnail");
    common::Zustand().oKavro.ThumbnailSpeichern = thumbnail;
    ASSERT_EQ(laden({mp4.string()}), 1);
    lauf->btnLadenClick();
    ASSERT_EQ(liste.Anzahl(), 1) << zeilen();
    EXPECT_TRUE(job(1).Fehler);
    const std::string status = zelle(1, Spalte::Status);
    EXPECT_NE(status.find("wrong container type"), std::string::npos) << status;
    EXPECT_EQ(status.find('\n'), std::string::npos) << status;
    EXPECT_EQ(device.fake.formatCount(), 0u);
    liste.ListeLeeren();
  }
}

TEST_F(AuftragsLaufTest, AMissingSourceGives700AndAResult15IsSentOnTheThirdAttempt) {
  const fs::path fehlt = tmp / "weg.mpg";
  ASSERT_EQ(laden({fehlt.string(), LaufMedien::Get().mpeg2.string()}), 1);
  zelle(2, Spalte::Nr) = "120";
  job(2).NrGueltig = 1;
  // Two attempts refused with device result 15 (each attempt over the bulk
  // link and the datagram fallback), the third accepted.
  device.fake.failNext('C', 15, 4);

  lauf->btnLadenClick();

  ASSERT_EQ(liste.Anzahl(), 1) << "only the missing source stays\n" << zeilen();
  EXPECT_EQ(zelle(1, Spalte::Status), Text(700));
  EXPECT_TRUE(job(1).Fehler && job(1).FehlerDatei);
  EXPECT_TRUE(device.fake.format(14, 120)) << logText();
  EXPECT_EQ(Vorkommen(logText(), "Error while DateiSenden->120 "), 2u) << logText();
  EXPECT_EQ(liste.Status.FehlerText, "(1 " + Text(532) + ")");
  EXPECT_EQ(liste.Status.Text, "1 " + Text(492));
  EXPECT_EQ(haken.anzahl("RedaktionsDatenSenden"), 1u);
}

TEST_F(AuftragsLaufTest, ThreeRefusalsMarkTheSendFailedAndOnlyFailedAndUnselectedRowsStay) {
  ASSERT_EQ(laden({LaufMedien::Get().mpeg2.string(), LaufMedien::Get().mpeg2.string(),
                   LaufMedien::Get().mpeg2.string()}),
            1);
  for (int z = 1; z <= 3; ++z) {
    zelle(z, Spalte::Nr) = std::to_string(130 + z);
    job(z).NrGueltig = 1;
  }
  job(3).Senden = 0;  // not selected: stays for later
  // Three attempts refused, each over the bulk link and the datagram fallback.
  device.fake.failNext('C', 15, 6);

  lauf->btnLadenClick();

  ASSERT_EQ(liste.Anzahl(), 2) << zeilen();
  EXPECT_EQ(zelle(1, Spalte::Nr), "131");
  EXPECT_TRUE(job(1).Fehler && job(1).FehlerSenden) << zelle(1, Spalte::Status);
  EXPECT_EQ(Vorkommen(logText(), "Error while DateiSenden->131 "), 3u) << "three attempts in all";
  EXPECT_FALSE(job(1).Erledigt);
  EXPECT_EQ(zelle(2, Spalte::Nr), "133");
  EXPECT_FALSE(job(2).Fehler);
  EXPECT_FALSE(device.fake.format(14, 131));
  EXPECT_TRUE(device.fake.format(14, 132)) << "the run went on after the failed row";
  EXPECT_FALSE(device.fake.format(14, 133));
  EXPECT_EQ(liste.Status.FehlerText, "(1 " + Text(532) + ")");
  EXPECT_TRUE(liste.Status.FehlerSichtbar);
}

// The rows stay, selected for the next run, but each shows why it did not go.
TEST_F(AuftragsLaufTest, ADeviceThatCannotBeReachedMarksEveryRowAndSendsNothing) {
  ASSERT_EQ(laden({LaufMedien::Get().mpeg2.string()}), 1);
  common::Zustand().oKavro.ipAdresse = "127.0.0.1:1";
  common::Zustand().oKavro.TimeOut = 1;

  lauf->btnLadenClick();

  EXPECT_FALSE(lauf->Laeuft());
  ASSERT_EQ(liste.Anzahl(), 1) << zeilen();
  EXPECT_TRUE(job(1).Senden);
  EXPECT_TRUE(job(1).Fehler);
  EXPECT_FALSE(job(1).Erledigt);
  EXPECT_EQ(liste.Zeile(1).Zellen[Spalte::Status].rfind(Text(903), 0), 0u) << zeilen();
  EXPECT_TRUE(liste.Status.FehlerSichtbar);
  EXPECT_FALSE(job(1).InArbeit);
  EXPECT_EQ(haken.anzahl("RedaktionsDatenSenden"), 0u);
  EXPECT_EQ(device.fake.formatCount(), 0u);
}

// The device is lost after the run connected: the row it failed says "Keine
// Verb.", the run stops there, and that row stays selected with the rows
// after it (no mark keeps it from the next run); back again, the next run
// sends them all.
TEST_F(AuftragsLaufTest, ARowTheLostDeviceFailedStaysSelectedAndGoesOutWithTheNextRun) {
  ASSERT_EQ(laden({LaufMedien::Get().mpeg2.string(), LaufMedien::Get().mpeg2.string()}), 1);
  for (int z = 1; z <= 2; ++z) {
    zelle(z, Spalte::Nr) = std::to_string(140 + z);
    job(z).NrGueltig = 1;
  }
  // The run's own connect logs in; every later login goes unanswered.
  device.fake.addFault({'O', 2, -1, fakecoder::FaultAction::DropRequest, 0});

  lauf->btnLadenClick();

  ASSERT_EQ(liste.Anzahl(), 2) << zeilen();
  EXPECT_EQ(logText().find("Transfer run not started"), std::string::npos) << "the run itself connected";
  EXPECT_TRUE(job(1).Fehler);
  EXPECT_FALSE(job(1).FehlerSenden || job(1).Erledigt);
  EXPECT_TRUE(job(1).Senden) << "selected for the next run";
  EXPECT_EQ(zelle(1, Spalte::Status).rfind(Text(903), 0), 0u) << zeilen();
  EXPECT_EQ(Vorkommen(zelle(1, Spalte::Status), Text(903)), 1u) << zeilen();
  EXPECT_TRUE(job(2).Senden);
  EXPECT_FALSE(job(2).Erledigt);
  EXPECT_EQ(device.fake.formatCount(), 0u);

  device.fake.clearFaults();
  lauf->btnLadenClick();

  EXPECT_TRUE(liste.Leer()) << zeilen() << logText();
  EXPECT_TRUE(device.fake.format(14, 141));
  EXPECT_TRUE(device.fake.format(14, 142));
}

TEST_F(AuftragsLaufTest, ADataFileIsMarkedDoneWhenSentAndInErrorWhenNot) {
  const fs::path daten = tmp / "liste.txt";
  std::ofstream(daten) << "Zeile 1\r\n";
  ASSERT_EQ(laden({daten.string()}, [](AuftragsAnfrage& a) { a.MitEndung = true; }), 1);
  lauf->btnLadenClick();
  EXPECT_TRUE(liste.Leer());
  EXPECT_TRUE(device.fake.file("liste.txt").has_value());

  // The device refuses the file: the row stays, marked.
  ASSERT_EQ(laden({daten.string()}, [](AuftragsAnfrage& a) { a.MitEndung = true; }), 1);
  zelle(1, Spalte::Name) = "zweite.txt";
  device.fake.failNext('D', 17, 50);
  lauf->btnLadenClick();
  ASSERT_EQ(liste.Anzahl(), 1);
  EXPECT_TRUE(job(1).Fehler && job(1).FehlerSenden);
  EXPECT_FALSE(job(1).Erledigt);
  EXPECT_NE(zelle(1, Spalte::Status).find("zweite.txt"), std::string::npos) << zelle(1, Spalte::Status);
  EXPECT_FALSE(device.fake.file("zweite.txt").has_value());
  EXPECT_EQ(liste.Status.FehlerText, "(1 " + Text(532) + ")");
}

TEST_F(AuftragsLaufTest, CancelDuringAConversionEndsTheConverterAndTheRun) {
  fs::remove(app / "bin" / "KavroMux");
  ASSERT_TRUE(toolstub::Einrichten(app / "bin" / "KavroMux", TOOLSTUB_PROGRAMM));
  toolstub::Skript langsam;
  langsam.verzoegerung = 60s;
  ASSERT_TRUE(toolstub::SkriptSchreiben(app / "bin" / "KavroMux", langsam));
  ASSERT_EQ(laden({LaufMedien::Get().h264.string(), LaufMedien::Get().mpeg2.string()}), 1);
  // The player plays MPEG-2: the H.264 clip is converted.
  common::Zustand().oKavro.PlayerTyp = common::TPlayerTyp::P_MPEG2;

  int pid = -1;
  anzeige.beimPumpen = [&] {
    TThreadKonvertieren* t = DateiSendenStatus().ThreadKonvertieren.load();
    if (pid > 0 || t == nullptr || t->ProzessID.load() <= 0) return;
    pid = t->ProzessID.load();
    lauf->btnAbbrechenClick();
  };
  const auto start = std::chrono::steady_clock::now();
  lauf->btnLadenClick();

  EXPECT_LT(std::chrono::steady_clock::now() - start, 50s) << "the converter did not run to its end";
  ASSERT_GT(pid, 0) << logText();
  EXPECT_NE(::kill(pid, 0), 0) << "the converter is gone";
  EXPECT_FALSE(lauf->Laeuft());
  ASSERT_EQ(liste.Anzahl(), 2);
  EXPECT_EQ(zelle(1, Spalte::Status), Text(955));
  EXPECT_TRUE(job(1).Fehler);
  EXPECT_TRUE(job(2).Senden) << "the second row was not worked on";
  EXPECT_EQ(device.fake.formatCount(), 0u);
  EXPECT_EQ(haken.anzahl("RedaktionsDatenSenden"), 1u) << "the end step ran";
  EXPECT_FALSE(lauf->AbbruchGesetzt());
}

TEST_F(AuftragsLaufTest, CancelOutsideARunEmptiesTheList) {
  ASSERT_EQ(laden({LaufMedien::Get().mpeg2.string()}), 1);
  lauf->btnAbbrechenClick();
  EXPECT_TRUE(liste.Leer());
  EXPECT_EQ(haken.anzahl("RedaktionsDatenSenden"), 0u);
}
}  // namespace

TEST_F(AuftragsLaufTest, AReplacedClipInTheRunningBlockMovesTodaysPlanByTheDifference) {
  // Clip 300 now lasts 30 s; the block playing lists it after the item
  // running now with its old 20 s.
  common::Zustand().GeraeteZeit = common::DatumZeit{std::chrono::local_days{std::chrono::year{2026} / 12 / 16} +
                                                    std::chrono::hours{10}};
  const std::int32_t jetzt = common::GeraeteZeitInFrames();
  common::cDaten clip;
  clip.Neu = true;
  clip.DatenID = 300;
  clip.Name = "Ersetzt";
  clip.Zeit = 750;
  clip.Video = true;
  clip.Speichern();
  std::vector<std::pair<std::int32_t, std::int32_t>> verschoben;
  Dienste().TagesplanVerschieben = [&](std::int32_t ab, std::int32_t um) { verschoben.emplace_back(ab, um); };

  common::TAktuellerBlock& b = Plan().LaufenderBlock;
  b.Beginn = jetzt - 100;
  b.Daten.resize(2);
  b.Daten[0].Nr = 20;
  b.Daten[0].Zeit = 200;
  b.Daten[0].Beginn = jetzt - 100;
  b.Daten[0].Ende = jetzt + 100;
  b.Daten[1].Nr = 300;
  b.Daten[1].Zeit = 500;
  b.Daten[1].Beginn = jetzt + 100;
  b.Daten[1].Ende = jetzt + 600;
  b.Dauer = 700;
  lauf->DateiAktualisieren(300, false);
  EXPECT_EQ(b.Dauer, 950);
  EXPECT_EQ(haken.von("TagNeuZeichnen"), std::vector<std::string>{"TagNeuZeichnen(0)"}) << "the whole week is redrawn";
  EXPECT_EQ(verschoben, (std::vector<std::pair<std::int32_t, std::int32_t>>{{jetzt, 250}}));

  // The same length again, or no running list: nothing moves.
  verschoben.clear();
  lauf->DateiAktualisieren(300, false);
  b.Daten.clear();
  lauf->DateiAktualisieren(300, false);
  EXPECT_TRUE(verschoben.empty());
  Dienste().TagesplanVerschieben = nullptr;
}

}  // namespace kavro::exchange::test
