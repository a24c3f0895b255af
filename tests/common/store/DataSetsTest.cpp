/*
 * Tests how the table set is loaded from an archive folder or a device into the user folder, and
 * what happens with old, broken, oddly named or absent files. The fixture points the global paths
 * in Zustand() at a temporary folder, Fuellen puts table files into the source, and
 * DataSetLaden(true) reads the archive while DataSetLaden(false) asks the fake device. The tests
 * then compare the copied files, the rows in the open tables, the file locks, the log lines and
 * the tables reported as changed. Later tests cover emptying tables, recognising the old date form
 * and sorting through an index.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "TestOrdner.h"
#include "common/DataSetSortierung.h"
#include "common/DataSets.h"
#include "common/DateiSperre.h"
#include "common/DatenLog.h"
#include "common/Records.h"
#include "common/TabellenAktualisieren.h"

namespace kavro::common {
namespace {

using test::DateiInhalt;
using test::DateiSchreiben;
using test::Testdaten;
using test::TestOrdner;

// True when another process could take the file's lock.
bool AndererProzessKannSperren(const std::filesystem::path& datei) {
  // The probe runs in a child that opens the file anew, because these locks belong to an open file
  // description and not to a process. The child's end closes its descriptor, so a lock it did get
  // is gone again before the parent goes on.
  const pid_t kind = ::fork();
  if (kind == 0) {
    const int fd = ::open(datei.c_str(), O_RDWR);
    // Zeroing matters twice: start 0 with length 0 covers the whole file however long it grows,
    // and the F_OFD commands demand that l_pid is 0.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ::_exit(fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(kind, &status, 0);
  // A file that cannot be opened also gives false, just like a locked one. A false answer
  // therefore proves a lock only together with a check that the file is there and can be opened.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Stands in for the device with a plain folder: its directory listing is built from the files
// really present, and fetching a file is a copy. Tests steer it through the public fields, by
// cutting the connection or naming one file whose transfer fails.
class FakeGeraet : public GeraeteDateien {
 public:
  explicit FakeGeraet(std::filesystem::path speicher) : speicher_(std::move(speicher)) {}
  bool verbunden() const override { return verbunden_; }
  std::vector<std::string> verzeichnisZeilen() const override {
    std::vector<std::string> zeilen;
    for (const auto& e : std::filesystem::directory_iterator(speicher_)) {
      // The number in brackets is the same on each line, so entries differ just by the file name
      // after it.
      zeilen.push_back("(  1234) " + e.path().filename().string());
    }
    return zeilen;
  }
  bool dateiHolen(std::string_view name, const std::filesystem::path& ziel) override {
    // The name is noted before the transfer can fail, so geholt lists what was asked for and not
    // what arrived.
    geholt.emplace_back(name);
    if (kaputt == name) return false;
    // With the error code a file missing in the folder gives false, as a failed transfer would,
    // instead of an exception that ends the test.
    std::error_code ec;
    std::filesystem::copy_file(speicher_ / std::string(name), ziel, std::filesystem::copy_options::overwrite_existing,
                               ec);
    return !ec;
  }
  bool verbunden_ = true;
  std::string kaputt;
  std::vector<std::string> geholt;

 private:
  std::filesystem::path speicher_;
};

// Each test gets its own folder, table set and fake device, while the paths live in global state
// that has to be reset before and after.
class DataSetsLaden : public ::testing::Test {
 protected:
  void SetUp() override {
    Zustand().reset();
    RPfad& p = Zustand().pfad;
    p.Data = (ordner / "Data").string();
    p.Data_User = (ordner / "Data" / "pc_user").string();
    p.DataGeraet = (ordner / "Data" / "4711").string();
    p.Duplikat = (ordner / "Archiv").string();
    p.Duplikat_Data = (ordner / "Archiv" / "Data").string();
    // The folder has to exist even for tests that put nothing in it, since listing a missing
    // directory throws.
    std::filesystem::create_directories(ordner / "geraet");
    // The tables take their file names from Data_User, so this call has to come after the paths
    // are set.
    form.DataSetDateinamenSetzen(p.Data_User);
    // Collects the table names reported as changed, such as "dSetThumbs", so that tests can tell
    // an altered table from one that was copied as it was.
    form.dienste.geaendertSetzen = [this](std::string_view n) { geaendert.emplace_back(n); };
    form.dienste.geraet = &geraet;
  }
  void TearDown() override {
    // The locks are released before the reset because User() builds its path from the global state
    // that the reset clears.
    for (const Tabelle t : AlleTabellen) (void)DateiSperren(User(std::string(Schema(t).datei)), false);
    Zustand().reset();
  }
  // Fills the archive (or device memory) with empty tables and the given files.
  void Fuellen(const std::filesystem::path& ziel, std::map<std::string, std::string> quellen,
               std::vector<std::string> ohne = {}) {
    std::filesystem::create_directories(ziel);
    for (const Tabelle t : AlleTabellen) {
      const std::string name(Schema(t).datei);
      // A name in ohne is merely not copied. A file of that name already in the target folder
      // stays there, so tests that need it gone later remove it themselves.
      if (std::find(ohne.begin(), ohne.end(), name) != ohne.end()) continue;
      // With {"Daten.xml", "fixture/Daten.xml"} the filled sample is copied under the name
      // Daten.xml, and a table not named in quellen gets its empty version from "leer".
      const auto q = quellen.count(name) ? Testdaten() / quellen[name] : Testdaten() / "leer" / name;
      std::filesystem::copy_file(q, ziel / name, std::filesystem::copy_options::overwrite_existing);
    }
  }
  std::filesystem::path User(const std::string& name) const { return std::filesystem::path(Zustand().pfad.Data_User) / name; }

  // The order of these members matters: form and geraet build their paths from ordner, and log
  // refers to the lines held by fang, so both sources have to be declared first.
  TestOrdner ordner;
  TDataSets form{ordner / "Data"};
  FakeGeraet geraet{ordner / "geraet"};
  std::vector<std::string> geaendert;
  test::LogFang fang;
  std::vector<std::string>& log = fang.zeilen;
};

// Loads from a complete archive and checks that play script files travel with the tables and that
// each table file in the user folder is locked afterwards.
TEST_F(DataSetsLaden, AusDemArchivMitSperren) {
  Fuellen(Zustand().pfad.Duplikat_Data, {{"Daten.xml", "fixture/Daten.xml"}, {"Block.xml", "fixture/Block.xml"}});
  DateiSchreiben(std::filesystem::path(Zustand().pfad.Duplikat_Data) / "PlaySCR_3.dat", "!1 00:00:00:00\r\n");
  ASSERT_TRUE(form.DataSetLaden(true));
  EXPECT_EQ(form.dSetDaten().recordCount(), 4);
  EXPECT_EQ(form.dSetBlock().recordCount(), 2);
  EXPECT_EQ(DateiInhalt(User("PlaySCR_3.dat")), "!1 00:00:00:00\r\n");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "DataSetLaden-ok in:" + Zustand().pfad.Data_User);
  for (const Tabelle t : AlleTabellen) {
    const auto datei = User(std::string(Schema(t).datei));
    EXPECT_TRUE(DateiGesperrt(datei)) << datei;
    EXPECT_FALSE(AndererProzessKannSperren(datei)) << datei;
  }
  // The thumbnails of the archive were copied, not made anew.
  EXPECT_TRUE(std::find(geaendert.begin(), geaendert.end(), "dSetThumbsBig") == geaendert.end());
  (void)DateiSperren(User("Daten.xml"), false);
  // Once the lock is released the same probe succeeds, which shows that the refusals above came
  // from the lock and not from a file that could not be opened.
  EXPECT_TRUE(AndererProzessKannSperren(User("Daten.xml")));
}

TEST_F(DataSetsLaden, ArchivNamenOhneGrossKlein) {
  const std::filesystem::path archiv = Zustand().pfad.Duplikat_Data;
  // Daten.xml is left out so that on a case-sensitive file system daten.XML is the sole candidate.
  // The copies must still arrive under the exact names Daten.xml and PlaySCR_2.dat.
  Fuellen(archiv, {}, {"Daten.xml"});
  std::filesystem::copy_file(Testdaten() / "fixture" / "Daten.xml", archiv / "daten.XML");
  DateiSchreiben(archiv / "playscr_2.DAT", "zwei");
  ASSERT_TRUE(form.DataSetLaden(true));
  EXPECT_EQ(form.dSetDaten().recordCount(), 4);
  EXPECT_EQ(DateiInhalt(User("PlaySCR_2.dat")), "zwei");
}

TEST_F(DataSetsLaden, ArchivFaelleTabelle) {
  // Archive data folder missing: the first table already fails.
  int fehler = 0;
  EXPECT_FALSE(form.DataSetLaden(true));
  // A missing archive folder must not be taken for an archive without thumbnails: in the second
  // case an empty Thumbs.xml is made, here no file may appear.
  EXPECT_FALSE(std::filesystem::exists(User("Thumbs.xml")));
  // No "Thumbs.xml": an empty small-thumbnail table.
  Fuellen(Zustand().pfad.Duplikat_Data, {}, {"Thumbs.xml"});
  ASSERT_TRUE(form.DataSetLaden(true));
  EXPECT_EQ(DateiInhalt(User("Thumbs.xml")), DateiInhalt(Testdaten() / "leer" / "Thumbs.xml"));
  EXPECT_NE(std::find(geaendert.begin(), geaendert.end(), "dSetThumbs"), geaendert.end());
  // No "Block.xml": the whole load fails with the error count -1.
  std::filesystem::remove(std::filesystem::path(Zustand().pfad.Duplikat_Data) / "Block.xml");
  EXPECT_FALSE(form.DataSetLaden(true));
  fehler = 0;
  EXPECT_FALSE(form.DataSetLadenEinzeln(form.dSetBlock(), fehler, true));
  EXPECT_EQ(fehler, -1);
}

// The device keeps its script as "@PlaySCR.act" and the user folder receives it as "PlaySCR.dat".
// Thumbs.xml is missing on the device, which yields an empty table instead of a failed load.
TEST_F(DataSetsLaden, VomGeraet) {
  Fuellen(ordner / "geraet", {{"Daten.xml", "fixture/Daten.xml"}}, {"Thumbs.xml"});
  DateiSchreiben(ordner / "geraet" / "@PlaySCR.act", "script");
  ASSERT_TRUE(form.DataSetLaden(false));
  EXPECT_EQ(DateiInhalt(User("PlaySCR.dat")), "script");
  EXPECT_EQ(form.dSetDaten().recordCount(), 4);
  EXPECT_EQ(form.dSetThumbs().recordCount(), 0);
  // The large thumbnails never come from the device.
  EXPECT_EQ(std::count(geraet.geholt.begin(), geraet.geholt.end(), "ThumbsBig.xml"), 0);

  // The counter tells the failures apart. A listed file whose transfer fails adds one, so two
  // tries give 1 and then 2; a file absent from the listing sets -1; a device that is not
  // connected leaves the counter at 0.
  int fehler = 0;
  geraet.kaputt = "Block.xml";
  EXPECT_FALSE(form.DataSetLadenEinzeln(form.dSetBlock(), fehler, false));
  EXPECT_EQ(fehler, 1);
  EXPECT_FALSE(form.DataSetLadenEinzeln(form.dSetBlock(), fehler, false));
  EXPECT_EQ(fehler, 2);
  std::filesystem::remove(ordner / "geraet" / "Verzeichnis.xml");
  EXPECT_FALSE(form.DataSetLadenEinzeln(form.dSetVerzeichnis(), fehler, false));
  EXPECT_EQ(fehler, -1);
  geraet.verbunden_ = false;
  fehler = 0;
  EXPECT_FALSE(form.DataSetLadenEinzeln(form.dSetDaten(), fehler, false));
  EXPECT_EQ(fehler, 0);
  // Without the device's play script nothing is loaded.
  geraet.verbunden_ = true;
  // Here the script is still listed and its transfer fails, which ends the load. A device that
  // lists no script at all is read without one, as the next test shows.
  geraet.kaputt = "@PlaySCR.act";
  EXPECT_FALSE(form.DataSetLaden(false));
}

// A device that holds tables but never loaded a play script (a first
// session killed before its closing send) is read without one; a script the
// working folder kept from an earlier session is not taken for the device's.
TEST_F(DataSetsLaden, VomGeraetOhneSkript) {
  Fuellen(ordner / "geraet", {{"Daten.xml", "fixture/Daten.xml"}});
  DateiSchreiben(User("PlaySCR.dat"), "old script");
  ASSERT_TRUE(form.DataSetLaden(false));
  EXPECT_EQ(form.dSetDaten().recordCount(), 4);
  EXPECT_FALSE(std::filesystem::exists(User("PlaySCR.dat")));
  // The listing is consulted first, so a script that is not on the device is not even requested.
  EXPECT_EQ(std::count(geraet.geholt.begin(), geraet.geholt.end(), "@PlaySCR.act"), 0);
  // Without tables either, the load fails as before: the device was never sent to.
  for (const auto& e : std::filesystem::directory_iterator(ordner / "geraet")) std::filesystem::remove(e.path());
  EXPECT_FALSE(form.DataSetLaden(false));
}

// An old Daten.xml is upgraded as text in the user folder during the load. The test checks the
// columns and rows that come out, and that upgrading or saving a second time changes nothing more.
TEST_F(DataSetsLaden, AltesDatenXmlWirdEinmalAktualisiert) {
  Fuellen(Zustand().pfad.Duplikat_Data, {{"Daten.xml", "alt/Daten.xml"}});
  ASSERT_TRUE(form.DataSetLaden(true));
  DataSet& d = form.dSetDaten();
  ASSERT_EQ(d.felder().size(), 12u);
  EXPECT_EQ(d.felder()[0].typ, FeldTyp::I4) << "DatenID is a plain integer now";
  EXPECT_EQ(d.felder()[11].name, "NichtAbgleichen");
  ASSERT_EQ(d.recordCount(), 2);
  d.first();
  d.next();
  EXPECT_EQ(d.asString("Name").value(), "Drei");
  EXPECT_EQ(d.asInteger("ZT").value(), 11);
  // The added columns are empty in the old rows. The test asks for the raw value because typed
  // readers such as asInteger would turn an empty cell into 0.
  for (const char* neu : {"Eigenschaften", "Blind", "Settings", "NichtAbgleichen"}) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(d.wert(neu).value())) << neu;
  }
  // The upgraded file: the mark cut out, four columns added as lines.
  const std::string text = DateiInhalt(User("Daten.xml"));
  EXPECT_EQ(text.find("Autoinc"), std::string::npos);
  // The blank and line break before the closing sign remain from where the mark stood, so the
  // file's own layout survives the upgrade. The normal writer would have put everything on one
  // line.
  EXPECT_NE(text.find("fieldtype=\"i4\" \r\n/>"), std::string::npos);
  EXPECT_NE(text.find("\r\n<FIELD attrname=\"NichtAbgleichen\" fieldtype=\"boolean\"/>\r\n</FIELDS>\r\n"),
            std::string::npos);
  // A second load leaves the file as it is; two saves write the same bytes.
  int fehler = 0;
  (void)DateiSperren(User("Daten.xml"), false);
  ASSERT_TRUE(DatenXMLAktualisieren(Zustand().pfad.Data_User).value());
  EXPECT_EQ(DateiInhalt(User("Daten.xml")), text);
  ASSERT_TRUE(d.saveToFile().ok());
  const std::string erste = DateiInhalt(User("Daten.xml"));
  // The archive is filled afresh and then gets the file just saved, so the next load and save run
  // on the writer's own output and must give the same bytes.
  Fuellen(Zustand().pfad.Duplikat_Data, {});
  std::filesystem::copy_file(User("Daten.xml"), std::filesystem::path(Zustand().pfad.Duplikat_Data) / "Daten.xml",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(form.DataSetLadenEinzeln(d, fehler, true));
  (void)DateiSperren(User("Daten.xml"), false);
  ASSERT_TRUE(d.saveToFile().ok());
  EXPECT_EQ(DateiInhalt(User("Daten.xml")), erste);
  EXPECT_EQ(std::count(erste.begin(), erste.end(), '\n'), 0);
}

TEST_F(DataSetsLaden, AltesDatenBlockUndBlockUndBlockzeit) {
  Fuellen(Zustand().pfad.Duplikat_Data,
          {{"DatenBlock.xml", "alt/DatenBlock.xml"}, {"Block.xml", "alt/Block.xml"}, {"Blockzeit.xml", "alt/Blockzeit.xml"}});
  ASSERT_TRUE(form.DataSetLaden(true));
  DataSet& db = form.dSetDatenBlock();
  ASSERT_EQ(db.felder().size(), 6u);
  EXPECT_EQ(db.felder()[3].name, "Zeile");
  EXPECT_EQ(db.felder()[3].typ, FeldTyp::I4);
  db.first();
  db.next();
  EXPECT_EQ(db.asInteger("Zeile").value(), 2);
  EXPECT_EQ(db.asInteger("Zeit").value(), 50);
  EXPECT_EQ(form.dSetBlock().felder().size(), 8u);
  EXPECT_EQ(form.dSetBlock().asString("Name").value(), "Morgen");
  // Old dates are turned into year-month-day; dated and other entries keep theirs.
  DataSet& bz = form.dSetBlockZeit();
  // With a filter on, the loop below would visit just the matching rows and the map could miss
  // entries.
  bz.setFiltered(false);
  std::map<int, int> farben;
  for (bz.first(); !bz.eof(); bz.next()) farben[bz.asInteger("ID").value()] = bz.asInteger("Farbe").value();
  // A converted date reads as year, month and day in one number: 20151201 is 1 December 2015. The
  // -1 under ID 4 is no date and stays as it is.
  EXPECT_EQ(farben, (std::map<int, int>{{1, 20151231}, {2, 20151201}, {3, 20151231}, {4, -1}, {5, 20151220}}));
  EXPECT_NE(std::find(geaendert.begin(), geaendert.end(), "dSetBlockZeit"), geaendert.end());
  EXPECT_TRUE(form.dSetBlockZeit().hatSpalte("ScriptID"));
}

// A table whose dates already have the new form must not be rewritten, or each load would mark it
// as changed without need.
TEST_F(DataSetsLaden, NeueDatenOhneAlteFormBleibenUnveraendert) {
  Fuellen(Zustand().pfad.Duplikat_Data, {});
  DataSet bz("dSetBlockZeit", Schema(Tabelle::Blockzeit).spalten);
  bz.createDataSet();
  ASSERT_TRUE(bz.insert().ok());
  ASSERT_TRUE(bz.setValue("Farbe", Wert{20151231}).ok());
  ASSERT_TRUE(bz.post().ok());
  ASSERT_TRUE(bz.saveToFile(std::filesystem::path(Zustand().pfad.Duplikat_Data) / "Blockzeit.xml").ok());
  ASSERT_TRUE(form.DataSetLaden(true));
  EXPECT_EQ(std::find(geaendert.begin(), geaendert.end(), "dSetBlockZeit"), geaendert.end());
  EXPECT_FALSE(form.dSetBlockZeit().geaendert());
}

TEST_F(DataSetsLaden, SpalteNieDoppelt) {
  Fuellen(Zustand().pfad.Duplikat_Data, {});
  // The column is written differently from our writer: it is still found.
  std::string text = DateiInhalt(Testdaten() / "alt" / "Block.xml");
  // The 9 is the length of "</FIELDS>". The inserted column has a double blank, mixed quotes and
  // another attribute order, so a plain text comparison with the writer's form would miss it and
  // add EPGTitel again.
  text.replace(text.find("</FIELDS>"), 9, "<FIELD  fieldtype='string' WIDTH=\"255\" attrname='EPGTitel' />\n</FIELDS>");
  DateiSchreiben(std::filesystem::path(Zustand().pfad.Duplikat_Data) / "Block.xml", text);
  ASSERT_TRUE(form.DataSetLaden(true));
  const auto& felder = form.dSetBlock().felder();
  EXPECT_EQ(std::count_if(felder.begin(), felder.end(), [](const FeldDef& f) { return f.name == "EPGTitel"; }), 1);
  EXPECT_EQ(felder.size(), 8u);
}

TEST_F(DataSetsLaden, KaputteDateiMeldetFehlerUndUeberschreibtNichts) {
  Fuellen(Zustand().pfad.Duplikat_Data, {});
  const std::string kaputt = "<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS>";
  DateiSchreiben(std::filesystem::path(Zustand().pfad.Duplikat_Data) / "Verzeichnis.xml", kaputt);
  EXPECT_FALSE(form.DataSetLaden(true));
  ASSERT_FALSE(log.empty());
  // Searching backwards from position 0 makes this a test of how the line begins; the reason after
  // the colon is left open.
  EXPECT_EQ(log.back().rfind("Fehler bei " + User("Verzeichnis.xml").string() + ": ", 0), 0u) << log.back();
  // The broken copy has to stay byte for byte, because replacing it with an empty table would
  // destroy data that might still be rescued by hand.
  EXPECT_EQ(DateiInhalt(User("Verzeichnis.xml")), kaputt);
  EXPECT_FALSE(DateiGesperrt(User("Verzeichnis.xml")));
}

TEST_F(DataSetsLaden, LeerenSchreibtLeereDatei) {
  Fuellen(Zustand().pfad.Duplikat_Data, {{"Daten.xml", "fixture/Daten.xml"}});
  ASSERT_TRUE(form.DataSetLaden(true));
  // Cleared so that reports from the load do not mix with the single one expected from emptying
  // the table.
  geaendert.clear();
  form.DataSetNeuEinzeln(form.dSetDaten());
  EXPECT_EQ(form.dSetDaten().recordCount(), 0);
  EXPECT_EQ(DateiInhalt(User("Daten.xml")), DateiInhalt(Testdaten() / "leer" / "Daten.xml"));
  EXPECT_EQ(geaendert, std::vector<std::string>{"dSetDaten"});
  EXPECT_FALSE(DateiGesperrt(User("Daten.xml")));
  form.DataSetsNeu();
  for (const Tabelle t : AlleTabellen) {
    const std::string name(Schema(t).datei);
    EXPECT_EQ(DateiInhalt(User(name)), DateiInhalt(Testdaten() / "leer" / name)) << name;
  }
}

TEST(DatumAlteForm, Tabelle) {
  // Both forms can have eight digits, so month and day decide. Read as year first, 20122015 would
  // have month 20, so it is the old form of 20 December 2015; 20201220 is a valid year-first date.
  // A day below ten gives seven digits, as in 1122015. The values -1 and 0 are no dates.
  const std::pair<int, bool> faelle[] = {{31122015, true},  {1122015, true},  {20151231, false}, {20122015, true},
                                         {20201220, false}, {-1, false},      {0, false},        {20151220, false}};
  for (const auto& [farbe, alt] : faelle) EXPECT_EQ(DatumAlteForm(farbe), alt) << farbe;
}

}  // namespace
}  // namespace kavro::common

namespace kavro::common {
namespace {

TEST_F(DataSetsLaden, SortierenUeberGehaltenenIndex) {
  Fuellen(Zustand().pfad.Duplikat_Data, {{"Daten.xml", "fixture/Daten.xml"}});
  ASSERT_TRUE(form.DataSetLaden(true));
  DatenFormSetzen(&form);
  DataSet& d = form.dSetDaten();
  // An unsaved change is written to the file when the table is sorted.
  d.setFilter(Filter::gleich("DatenID", 3));
  // The filter is just a way to reach the row with DatenID 3. It is switched off again before
  // sorting so that all rows take part.
  d.setFiltered(true);
  ASSERT_TRUE(d.edit().ok());
  ASSERT_TRUE(d.setValue("Name", Wert{std::string("aaa")}).ok());
  ASSERT_TRUE(d.post().ok());
  d.setFiltered(false);
  ASSERT_TRUE(DataSetSortieren(d, "Name", false).ok());
  // The index name is made of file name, column and direction, which is how a repeated sort by the
  // same order finds the index already built.
  EXPECT_EQ(d.indexName(), "Daten.xml_Name_ASC");
  EXPECT_TRUE(DateiGesperrt(User("Daten.xml")));
  EXPECT_NE(DateiInhalt(User("Daten.xml")).find("Name=\"aaa\""), std::string::npos);
  d.first();
  EXPECT_EQ(d.asString("Name").value(), "aaa");
  ASSERT_TRUE(DataSetSortieren(d, "Name", false).ok());
  ASSERT_TRUE(DataSetSortieren(d, "DatenID", true).ok());
  EXPECT_EQ(d.indexe().size(), 2u) << "each order is built once";
  d.first();
  EXPECT_EQ(d.asInteger("DatenID").value(), 64800);
  EXPECT_TRUE(DataSetIndexSetzen(d, "BildNr,DatenID", false));
  EXPECT_EQ(d.indexName(), "BildNr,DatenID__IdxA");
  d.first();
  EXPECT_EQ(d.asInteger("BildNr").value(), 1);
  // The registered pointer refers to a member of this fixture, so it has to be withdrawn before
  // the fixture is destroyed.
  DatenFormSetzen(nullptr);
}

}  // namespace
}  // namespace kavro::common
