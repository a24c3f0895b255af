// The device memory comparison: the pure comparison as a table of device
// lists against catalogues, then the run over the plan's tables (orphan block
// items, "Daten.xml" written while its lock is released, read-only plans).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/DataSets.h"
#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "planner/weekplan/GeraetespeicherVergleich.h"

namespace kavro::planner::weekplan {
namespace {

namespace fs = std::filesystem;
using common::DatenArray;
using common::RGeraeteSpeicherAbgleichen;

// Builds a device list entry whose number and picture number agree, since the comparison reports
// the device side by its picture number.
DatenArray Geraet(std::int32_t nr, std::string name, std::int32_t frames, bool bild = false, std::int32_t sub = 0,
                  std::uint16_t format = 0) {
  DatenArray g;
  g.Nr = g.BildNr = nr;
  g.Name = std::move(name);
  g.Frames = frames;
  g.Grafik = bild;
  g.SubNr = sub;
  g.GrafikFormat = format;
  return g;
}

// Builds a catalogue item whose picture number is its id as text. The video mark is set as the
// opposite of the picture mark, so an item is one or the other.
KatalogDatei Katalog(std::int32_t id, std::string name, std::int32_t zeit, bool bild = false, std::int32_t sub = 0,
                     std::uint16_t format = 0) {
  return {id, std::move(name), std::to_string(id), zeit, bild, !bild, sub, format};
}

// What one proposal must say.
struct Erwartet {
  std::int32_t DatenID;
  std::int32_t GeraetBildNr;
  // 1 means only on the device, 3 on both sides but different, 4 only in the catalogue.
  std::uint8_t Unterschied;
  // 1 takes the device's item over into the catalogue, 2 deletes.
  std::uint8_t Aktion;
  int Grund;  // text number
  // "V" stands for a clip and "G" for a picture; the text is empty for the side that lacks the
  // item.
  std::string GeraetArt;
  std::string DatenArt;
  // Follows the device's kind in these cases, except for a version difference (text 1460), where
  // the catalogue item's kind is used for both sides.
  bool IstBild;
  // Set for a picture in the 8000 range found only on the device, which can be deleted but not
  // taken over.
  bool NurLoeschen;
};

struct Fall {
  const char* name;
  std::vector<DatenArray> geraet;
  std::vector<KatalogDatei> katalog;
  std::vector<Erwartet> erwartet;
  // Becomes true when a proposal would alter the catalogue's content. Pure deletions and version
  // differences (text 1460) leave it false.
  bool geaendert;
};

class SpeicherVergleichTest : public ::testing::Test {
 protected:
  void SetUp() override { texts::SprachOffsetSetzen(0); }
};

TEST_F(SpeicherVergleichTest, ProposalsForEveryKindOfDifference) {
  // Outer blanks must be removed before names are cut to 34 characters. For "  Ein sehr langer
  // Name eines Clips 12345" cutting first would end after "Clips", while the catalogue's name
  // would end after "Clips 1", and equal names would seem different. Whether durations count
  // depends on the catalogue item's kind: device clip "X" with 500 frames against a catalogue
  // picture of 75 gives no proposal, but device picture "Y" with 25 against a clip of 400 does.
  const std::vector<Fall> faelle = {
      {"empty device: every catalogue clip below 8000 is to be deleted",
       {},
       {Katalog(1001, "A", 500), Katalog(1002, "B", 75, true), Katalog(8001, "Import", 25, true),
        Katalog(65100, "Logo", 0, true)},
       {{1001, 0, 4, 2, 923, "", "V", false, false}, {1002, 0, 4, 2, 923, "", "G", true, false}},
       false},
      {"picture 8xxx only on the device: delete, not offered for take-over",
       {Geraet(8003, "Bild", 25, true)},
       {},
       {{0, 8003, 1, 2, 918, "G", "", true, true}},
       false},
      {"clip only on the device: take over, marks the catalogue changed",
       {Geraet(1005, "Neu", 750)},
       {},
       {{0, 1005, 1, 1, 918, "V", "", false, false}},
       true},
      {"names equal in the first 34 characters and apart from blanks",
       {Geraet(1001, "  Ein sehr langer Name eines Clips 12345", 500),
        Geraet(1002, "Kurz ", 300)},
       {Katalog(1001, "Ein sehr langer Name eines Clips 12XYZ", 500), Katalog(1002, " Kurz", 300)},
       {},
       false},
      {"umlauts count as one character each",
       {Geraet(1001, "ÄäääääääääääääääääääääääääääääääääA", 500)},
       {Katalog(1001, "ÄäääääääääääääääääääääääääääääääääB", 500)},
       {},
       false},
      {"a renamed clip",
       {Geraet(1001, "Neuer Name", 500)},
       {Katalog(1001, "Alter Name", 500)},
       {{1001, 1001, 3, 1, 919, "V", "V", false, false}},
       true},
      {"a picture's duration is not compared, a clip's is",
       {Geraet(1001, "Bild", 25, true), Geraet(1002, "Clip", 600)},
       {Katalog(1001, "Bild", 75, true), Katalog(1002, "Clip", 500)},
       {{1002, 1002, 3, 1, 919, "V", "V", false, false}},
       true},
      {"picture became clip and clip became picture",
       {Geraet(1001, "X", 500, false), Geraet(1002, "Y", 25, true)},
       {Katalog(1001, "X", 75, true), Katalog(1002, "Y", 400, false)},
       // The picture item turned clip: only the kind differs, names and
       // (picture) duration agree, so it needs another difference to show.
       {{1002, 1002, 3, 1, 921, "G", "V", true, false}},
       true},
      {"picture item on the device as a clip with a new name",
       {Geraet(1001, "X neu", 500, false)},
       {Katalog(1001, "X", 75, true)},
       {{1001, 1001, 3, 1, 920, "V", "G", false, false}},
       true},
      {"different sub number and name: one entry, the version reason",
       {Geraet(1001, "Anders", 500, false, 3)},
       {Katalog(1001, "Name", 500, false, 2)},
       {{1001, 1001, 3, 1, 1460, "V", "V", false, false}},
       false},
      {"different format only: kinds from the catalogue item",
       {Geraet(1001, "Bild", 25, false, 0, 512)},
       {Katalog(1001, "Bild", 75, true, 0, 768)},
       {{1001, 1001, 3, 1, 1460, "G", "G", true, false}},
       false},
      {"a player's standard picture named by the program in the other language is the same picture",
       {Geraet(1003, "Kavro-Standardbild (Player 1)", 25, true), Geraet(1004, "Kavro-Default Image (P 2)", 25, true),
        Geraet(1005, "Kavro-Standardbild (P 1)", 25, true), Geraet(1006, "Kavro-Standardbild (P 1) alt", 25, true)},
       {Katalog(1003, "Kavro-Default Image (Player 1)", 75, true), Katalog(1004, "Kavro-Standardbild (P 2)", 75, true),
        Katalog(1005, "Kavro-Default Image (P 3)", 75, true), Katalog(1006, "Kavro-Default Image (P 1) alt", 75, true)},
       // Another player's picture, or a name the operator gave, still differs.
       {{1005, 1005, 3, 1, 919, "G", "G", true, false}, {1006, 1006, 3, 1, 919, "G", "G", true, false}},
       true},
      {"two device entries with the same number are compared each",
       {Geraet(1001, "Gleich", 500), Geraet(1001, "Anders", 500)},
       {Katalog(1001, "Gleich", 500)},
       {{1001, 1001, 3, 1, 919, "V", "V", false, false}},
       true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // The comparison writes durations into the device list, so it needs a modifiable copy of the
    // case's constant data.
    common::PDatenArray geraet = f.geraet;
    bool geaendert = false;
    const auto liste = GeraeteSpeicherVergleich(geraet, f.katalog, geaendert);
    EXPECT_EQ(geaendert, f.geaendert);
    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same counter.
    ASSERT_EQ(liste.size(), f.erwartet.size());
    for (std::size_t i = 0; i < liste.size(); ++i) {
      SCOPED_TRACE(i);
      const RGeraeteSpeicherAbgleichen& e = liste[i];
      const Erwartet& w = f.erwartet[i];
      EXPECT_EQ(e.DatenID, w.DatenID);
      EXPECT_EQ(e.GeraetBildNr, w.GeraetBildNr);
      EXPECT_EQ(e.Unterschied, w.Unterschied);
      EXPECT_EQ(e.Aktion, w.Aktion);
      // The proposal carries the finished text rather than its number, so the expected number is
      // looked up in the same language.
      EXPECT_EQ(e.Grund, texts::GetTextSprache(w.Grund));
      EXPECT_EQ(e.GeraetArt, w.GeraetArt);
      EXPECT_EQ(e.DatenArt, w.DatenArt);
      EXPECT_EQ(e.IstBild, w.IstBild);
      EXPECT_EQ(e.NurLoeschen, w.NurLoeschen);
    }
  }
}

TEST_F(SpeicherVergleichTest, FieldsCarryBothSidesAndKnownClipsTakeTheCatalogueDuration) {
  // Sub number and format agree on both sides, which leaves the duration as the difference: 600
  // against 500 for the first clip, 300 against 310 for the second. Both clips therefore yield an
  // entry.
  common::PDatenArray geraet = {Geraet(1001, "Clip", 600, false, 4, 256), Geraet(1002, "Bekannt", 300)};
  geraet[0].FrameRateCode = 8192;
  const std::vector<KatalogDatei> katalog = {Katalog(1001, "Clip", 500, false, 4, 256), Katalog(1002, "Bekannt", 310)};
  bool geaendert = false;
  const auto liste = GeraeteSpeicherVergleich(geraet, katalog, geaendert);
  ASSERT_EQ(liste.size(), 2u);
  const RGeraeteSpeicherAbgleichen& e = liste[0];
  EXPECT_EQ(e.GeraetName, "Clip");
  EXPECT_EQ(e.GeraetFrames, 600);
  EXPECT_EQ(e.GeraetFramerate, 8192);
  EXPECT_EQ(e.GeraetSubNr, 4);
  EXPECT_EQ(e.GeraetFormat, 256);
  EXPECT_EQ(e.DatenName, "Clip");
  EXPECT_EQ(e.DatenBildNr, 1001);
  EXPECT_EQ(e.DatenFrames, 500);
  EXPECT_EQ(e.DatenSubNr, 4);
  EXPECT_EQ(e.DatenFormat, 256);
  // The device list learns the catalogue's durations.
  EXPECT_EQ(geraet[0].Zeit, 500);
  EXPECT_EQ(geraet[1].Zeit, 310);
}

TEST_F(SpeicherVergleichTest, AppendingTakesTheActionFromTheKindUnlessGiven) {
  common::PGeraeteSpeicherAbgleichen liste;
  // Without a given action, kinds 0, 1, 3 and 4 lead to actions 0, 1, 1 and 2: what the device
  // holds is taken over, and what it lacks is deleted.
  for (const std::uint8_t u : {0, 1, 3, 4}) {
    RGeraeteSpeicherAbgleichen e;
    e.Unterschied = u;
    GeraeteSpeicherAbgleichAnfuegen(liste, e);
  }
  RGeraeteSpeicherAbgleichen e;
  e.Unterschied = 1;
  // An explicit action wins: kind 1 would otherwise give 1.
  GeraeteSpeicherAbgleichAnfuegen(liste, e, 2);
  ASSERT_EQ(liste.size(), 5u);
  EXPECT_EQ(liste[0].Aktion, 0);
  EXPECT_EQ(liste[1].Aktion, 1);
  EXPECT_EQ(liste[2].Aktion, 1);
  EXPECT_EQ(liste[3].Aktion, 2);
  EXPECT_EQ(liste[4].Aktion, 2);
}

// The run over the plan's tables, stored in a folder of their own.
class SpeicherVergleichLaufTest : public ::testing::Test {
 protected:
  // The global state is reset before the tables are built, and the form is published last, when
  // its tables exist. The record classes used by the helpers are not handed a form, so they depend
  // on this global one.
  void SetUp() override {
    texts::SprachOffsetSetzen(0);
    ordner = fs::temp_directory_path() / ("kavro_vergleich_" + std::to_string(::getpid()));
    fs::remove_all(ordner);
    fs::create_directories(ordner);
    common::Zustand().reset();
    common::LogKontextSetzen({ordner, "1.0.0.0", "pc_user", [] { return 0; }});
    form = std::make_unique<common::TDataSets>(ordner);
    form->DataSetDateinamenSetzen(ordner);
    // The tables are created empty in memory; a file appears on disk only once a table is saved.
    for (const common::Tabelle t : common::AlleTabellen) form->dSet(t).createDataSet();
    // Replaces the real file lock with a record of the calls, so a test can check both the file
    // concerned and the order of release and hold. The empty result reports success.
    form->dienste.dateiSperren = [this](const fs::path& datei, bool halten) -> platform::Result<void> {
      sperren.push_back(datei.filename().string() + (halten ? " held" : " released"));
      return {};
    };
    common::DatenFormSetzen(form.get());
  }
  void TearDown() override {
    // The global pointer is cleared before the form is destroyed, so it does not point at a
    // deleted object.
    common::DatenFormSetzen(nullptr);
    form.reset();
    common::Zustand().reset();
    fs::remove_all(ordner);
  }
  // Neu makes the record an insert. Saving clears it, and the assertion uses that to confirm that
  // the row was really stored.
  void Eintragen(std::int32_t id, const std::string& name, std::int32_t zeit) {
    common::cDaten d;
    d.Neu = true;
    d.DatenID = id;
    d.BildNr = std::to_string(id);
    d.Name = name;
    d.Zeit = zeit;
    d.Video = true;
    d.Speichern();
    ASSERT_FALSE(d.Neu);
  }
  std::int32_t InBlock(std::int32_t blockID, std::int32_t datenID) {
    common::cDatenBlock z;
    z.Neu = true;
    z.BlockID = blockID;
    z.DatenID = datenID;
    // EXPECT is used because an ASSERT returns without a value and would not compile in a function
    // that returns an id. The id returned below is available only after saving.
    EXPECT_EQ(z.DatenDesBlocksSpeichern(), 1);
    return z.DatenBlockID;
  }
  fs::path ordner;
  std::unique_ptr<common::TDataSets> form;
  std::vector<std::string> sperren;
};

TEST_F(SpeicherVergleichLaufTest, OpenPlanGetsTakeOverAndDeleteProposals) {
  // The catalogue file as loaded: still without the items added below.
  ASSERT_TRUE(form->dSetDaten().saveToFile());
  Eintragen(1001, "Im Katalog", 500);
  Eintragen(1002, "Auf beiden", 300);
  const std::int32_t bleibt = InBlock(5, 1002);
  const std::int32_t verwaist = InBlock(5, 1999);  // its item is gone
  // Item 1002 agrees in name and duration and gives no proposal. Item 1003 exists just on the
  // device and is to be taken over, while 1001 exists just in the catalogue and is to be deleted.
  common::Zustand().Geraetespeicher = {Geraet(1002, "Auf beiden", 300), Geraet(1003, "Nur im Gerät", 750)};

  bool geaendert = false;
  EXPECT_TRUE(GeraetespeicherVergleichen(geaendert, false));
  EXPECT_TRUE(geaendert);
  const auto& liste = common::Zustand().GeraeteSpeicherAbgleichListe;
  // Proposals from the device list come first, followed by catalogue items the device lacks.
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[0].GeraetBildNr, 1003);
  EXPECT_EQ(liste[0].Aktion, 1);  // "Übernehmen"
  EXPECT_EQ(liste[1].DatenID, 1001);
  EXPECT_EQ(liste[1].Aktion, 2);  // "Löschen"

  common::cDatenBlock z;
  EXPECT_TRUE(z.LadenDatenBlockID(bleibt));
  // The block item pointing to 1999 is removed because no catalogue item has that id; the one
  // pointing to 1002 stays.
  EXPECT_FALSE(z.LadenDatenBlockID(verwaist));
  // The catalogue was written while released, then held again.
  EXPECT_NE(common::DateiLesen(form->dSetDaten().fileName()).find("Im Katalog"), std::string::npos);
  // Releasing must come before writing and holding after it, with exactly one pair for the whole
  // run.
  EXPECT_EQ(sperren, (std::vector<std::string>{"Daten.xml released", "Daten.xml held"}));
}

TEST_F(SpeicherVergleichLaufTest, ReadOnlyPlanChangesNothing) {
  Eintragen(1001, "Im Katalog", 500);
  const std::int32_t verwaist = InBlock(5, 1999);
  // Three leftover entries from an earlier run must disappear even though the plan is read-only,
  // or old proposals would still be shown.
  common::Zustand().GeraeteSpeicherAbgleichListe.resize(3);
  common::Zustand().oKavro.Schreibschutz = true;
  bool geaendert = false;
  // The second argument asks for the changed mark to be set by default, yet a read-only plan
  // leaves the mark false.
  EXPECT_FALSE(GeraetespeicherVergleichen(geaendert, true));
  EXPECT_FALSE(geaendert);
  EXPECT_TRUE(common::Zustand().GeraeteSpeicherAbgleichListe.empty());
  common::cDatenBlock z;
  EXPECT_TRUE(z.LadenDatenBlockID(verwaist));
  // No lock call means that the run did not even start to rewrite the catalogue file.
  EXPECT_TRUE(sperren.empty());
}

TEST_F(SpeicherVergleichLaufTest, DefaultMarksChangedEvenWithoutDifferences) {
  Eintragen(1001, "Gleich", 500);
  common::Zustand().Geraetespeicher = {Geraet(1001, "Gleich", 500)};
  bool geaendert = false;
  // The return value tells whether there are proposals and the mark tells whether the data counts
  // as changed. The two are independent: equal lists give false, while the default passed in still
  // sets the mark.
  EXPECT_FALSE(GeraetespeicherVergleichen(geaendert, true));
  EXPECT_TRUE(geaendert);
}

}  // namespace
}  // namespace kavro::planner::weekplan
