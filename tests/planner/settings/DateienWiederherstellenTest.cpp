// Restoring plan data from a backup folder: what a folder's name shows, when
// the restore may run, which device the backup belongs to, and whole
// restores from small backup folders (built from the empty tables of the
// store's test data) into a data form of their own: tables, play script,
// device INI, page files and send list, and what the next send carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/DataSet.h"
#include "common/DataSets.h"
#include "common/DatenFilter.h"
#include "common/DateiSperre.h"
#include "common/GeaenderteTabellen.h"
#include "common/GeraeteIni.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/DateienWiederherstellen.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;
using test::DateiInhalt;
using test::DateiSchreiben;
using texts::GetTextSprache;

// Root of the table files the backups are built from: "leer" holds empty tables and "fixture" a
// Daten.xml with rows.
fs::path StoreDaten() { return fs::path(KAVRO_TEST_DATA) / "common" / "store"; }

// Number, date and time are recognised separately, so one may be missing without spoiling the
// others: "1234 143000" still gives a time, and "Kunde" gives no number but keeps its date. A
// closing slash or backslash is ignored, and a path with backslashes is split as well.
TEST(SicherungsName, NumberAndTimeFromTheFolderName) {
  struct Fall {
    std::string pfad;
    std::string geraet;
    std::string datum;
  };
  const Fall faelle[] = {
      {"/srv/ztsave/1234 2012_03_10 143000", "1234", "2012:03:10 14:30:00"},
      {"/srv/ztsave/1234 2012_03_10 143000/", "1234", "2012:03:10 14:30:00"},
      {"C:\\ztsave\\77 2020_12_31 235959\\", "77", "2020:12:31 23:59:59"},
      {"/srv/ztsave/1234", "1234", ""},
      {"/srv/ztsave/1234 143000", "1234", "14:30:00"},
      {"/srv/ztsave/Sicherung", "", ""},
      {"/srv/ztsave/Kunde 2012_03_10 143000", "", "2012:03:10 14:30:00"},
  };
  for (const Fall& f : faelle) {
    const SicherungsAnzeige a = SicherungsNameLesen(f.pfad);
    EXPECT_EQ(a.Geraet, f.geraet) << f.pfad;
    EXPECT_EQ(a.Datum, f.datum) << f.pfad;
  }
}

// The two folders are recognised despite a closing slash or different case, while a folder below
// the backup root is allowed. An empty device number counts as not matching, the same as a
// different one.
TEST(SicherungsName, RestoreButtonOffForTheDataAndBackupFolders) {
  const fs::path data = "/k/Data";
  const fs::path wurzel = "/k/ztsave";
  EXPECT_FALSE(WiederherstellenErlaubt("/k/Data/", data, wurzel));
  EXPECT_FALSE(WiederherstellenErlaubt("/K/ZTSAVE", data, wurzel));
  EXPECT_TRUE(WiederherstellenErlaubt("/k/ztsave/1234 2012_03_10 143000", data, wurzel));
  EXPECT_TRUE(SicherungPasstNicht("", 1234));
  EXPECT_TRUE(SicherungPasstNicht("555", 1234));
  EXPECT_FALSE(SicherungPasstNicht("1234", 1234));
}

// Gives each restore its own data folder, data form and editor INI, and records what the main
// window is told. The restore works through global state, so the tests depend on SetUp filling it
// and TearDown clearing it.
class Wiederherstellung : public ::testing::Test {
 protected:
  // The paths go into the shared state first, because the data form and its file names are taken
  // from them. The chosen device is 1234, which most backups here match.
  void SetUp() override {
    common::KavroZustand& z = common::Zustand();
    z.pfad.Data_User = (ordner.pfad() / "Data" / "pc_user").string();
    z.pfad.KavroPage = (ordner.pfad() / "App" / "KavroPage").string();
    z.oKavro.KundenNr = 1234;
    // No pause between repeated INI attempts, so that a retry does not slow the tests down.
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    fs::create_directories(ordner.pfad() / "Data" / "1234");
    const fs::path editorIni = ordner.pfad() / "Data" / "1234" / "1234.ini";
    // This list decides which page files the restore puts into the send list. It is written before
    // the INI object is made for it.
    DateiSchreiben(editorIni, "[Transmit]\r\nSenden=\"nachrichten+wetter\"\r\n");
    z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(editorIni);
    form = std::make_unique<common::TDataSets>(z.pfad.Data_User);
    form->DataSetDateinamenSetzen(z.pfad.Data_User);
    // Joins the three arguments with "|" into one string per report, so a test can check the
    // number of reports and pick out the parts.
    Hauptfenster().Wiederhergestellt = [this](const std::string& caption, const std::string& ini, bool ohne) {
      gemeldet.push_back(caption + "|" + ini + "|" + (ohne ? "ohne" : "mit"));
    };
  }
  // All of this outlives the fixture. The callback captures this object and has to go before it
  // does; locks, the blocking flag and the change marks would otherwise carry over into the next
  // test.
  void TearDown() override {
    Hauptfenster() = {};
    common::DateiSperrenAlleAufheben();
    common::XMLGeaendertGesperrt = false;
    for (const common::Tabelle t : common::AlleTabellen) common::XMLGeaendertEntfernen(common::Schema(t).dataSetName);
  }

  // A backup folder: the empty tables, the content table with rows, a play
  // script; `ohne` leaves one file out.
  fs::path Sicherung(const std::string& name, const std::string& ohne = {}) {
    // The files are copied without overwriting, which throws if the target exists, so each backup
    // in a test needs a name of its own.
    const fs::path s = ordner.pfad() / "ztsave" / name;
    fs::create_directories(s);
    for (const auto& e : fs::directory_iterator(StoreDaten() / "leer"))
      if (e.path().filename() != ohne) fs::copy_file(e.path(), s / e.path().filename());
    // Replaces an empty Daten.xml copied just before, hence the overwrite option. The condition is
    // repeated so that leaving this table out still works.
    if (ohne != "Daten.xml") fs::copy_file(StoreDaten() / "fixture" / "Daten.xml", s / "Daten.xml",
                                           fs::copy_options::overwrite_existing);
    if (ohne != "PlaySCR.dat") DateiSchreiben(s / "PlaySCR.dat", "PLAYSCR aus der Sicherung");
    return s;
  }
  // The age is set through the write time, as the send list is ordered by it. Files written one
  // right after the other would be too close together to give a fixed order.
  void Seite(const fs::path& s, const std::string& name, int alterStunden) {
    DateiSchreiben(s / (name + ".ztw"), "ZTW " + name);
    fs::last_write_time(s / (name + ".ztw"), fs::file_time_type::clock::now() - std::chrono::hours(alterStunden));
  }
  fs::path arbeit() const { return common::Zustand().pfad.Data_User; }
  // Counts the rows straight from the file with a separate data set, so the expected number does
  // not come from the form under test.
  int zeilen(const fs::path& datei) {
    common::DataSet d("probe", {});
    EXPECT_TRUE(d.loadFromFile(datei));
    return d.recordCount();
  }

  // Members are destroyed in reverse order, so the data form goes before the folder its files lie
  // in.
  test::EinstellungsOrdner ordner;
  kavro::test::BoxSkript boxen;
  std::unique_ptr<common::TDataSets> form;
  std::vector<std::string> gemeldet;
};

TEST_F(Wiederherstellung, ConfirmedBackupReplacesTablesPagesAndTheDeviceIni) {
  // "Blockzeit.xml" of the store's test data stands for "BlockZeit.xml": found without case.
  const fs::path s = Sicherung("1234 2012_03_10 143000", "Thumbs.xml");
  // Differs from the live INI in CreateEPG and adds a firmware number, so the checks can tell
  // which of the two was used afterwards.
  DateiSchreiben(s / "1234.ini", "[EPG]\r\nCreateEPG=0\r\n[KavroDeck]\r\nFirmware=321\r\n");
  // The ages reverse the order of the editor's list: wetter with 5 hours comes before nachrichten
  // with 1. Sport lies between them in age and would show up in the middle if the list were
  // ignored.
  Seite(s, "wetter", 5);
  Seite(s, "nachrichten", 1);
  Seite(s, "sport", 3);  // not in the send list
  DateiSchreiben(ordner.pfad() / "Data" / "1234.ini", "[EPG]\r\nCreateEPG=1\r\n");
  DateiSchreiben(arbeit() / "Thumbs.xml", "alt");
  fs::create_directories(arbeit());

  WiederherstellenStand stand;
  ASSERT_EQ(Wiederherstellen({s, "1234", {}}, *form, &stand), WiederherstellenErgebnis::Fertig);
  // The number 1234 matches the chosen device, so the restore counts as confirmed without a
  // question.
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_TRUE(stand.Bestaetigt);
  EXPECT_EQ(stand.SicherungsNr, 1234);

  // The tables: the backup's content rows, an empty thumbnail table.
  EXPECT_EQ(form->dSetDaten().recordCount(), zeilen(s / "Daten.xml"));
  EXPECT_GT(form->dSetDaten().recordCount(), 0);
  // The backup has no Thumbs.xml, and this table may be missing. The old file must not survive, or
  // its thumbnails would belong to data that is gone; an open, empty table takes its place.
  EXPECT_TRUE(form->dSetThumbs().active());
  EXPECT_EQ(form->dSetThumbs().recordCount(), 0);
  EXPECT_NE(DateiInhalt(arbeit() / "Thumbs.xml"), "alt");
  EXPECT_EQ(DateiInhalt(arbeit() / "PlaySCR.dat"), "PLAYSCR aus der Sicherung");
  // The confirmed backup's INI is the device's INI now.
  EXPECT_EQ(stand.GeraeteIni, ordner.pfad() / "Data" / "1234.ini");
  EXPECT_EQ(DateiInhalt(ordner.pfad() / "Data" / "1234.ini"), DateiInhalt(s / "1234.ini"));
  EXPECT_FALSE(stand.CreateEPG);
  // The firmware from the restored INI is in the shared state as well, without the device being
  // chosen again.
  EXPECT_EQ(common::Zustand().oKavro.Firmware, 321);

  // Every page file is copied; the send list holds those of the editor's
  // list, oldest first, written quoted.
  for (const char* n : {"wetter", "nachrichten", "sport"})
    EXPECT_EQ(DateiInhalt(fs::path(common::Zustand().pfad.KavroPage) / (std::string(n) + ".ztw")), "ZTW " + std::string(n));
  EXPECT_EQ(stand.SeitenFormel, "wetter+nachrichten");
  // Read as raw text, because the quotes around the list are part of what is checked.
  const std::string roh = DateiInhalt(ordner.pfad() / "Data" / "1234" / "1234.ini");
  EXPECT_NE(roh.find("Senden=\"wetter+nachrichten\""), std::string::npos) << roh;

  // Sent with the next send, every table counted as changed.
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
  EXPECT_TRUE(exchange::Plan().bLogoGeaendert);
  EXPECT_TRUE(exchange::Plan().bVideotextGeaendert);
  EXPECT_FALSE(common::Zustand().oKavro.Schreibschutz);
  for (const common::Tabelle t : common::AlleTabellen) EXPECT_TRUE(common::XMLGeaendert(common::Schema(t).dataSetName));
  ASSERT_EQ(gemeldet.size(), 1u);
  // The caption ends at the first separator and the flag starts after the last, so the INI path
  // between them does not matter.
  const std::string caption = gemeldet[0].substr(0, gemeldet[0].find('|'));
  EXPECT_EQ(caption.substr(caption.size() - GetTextSprache(480).size()), "[Wiederhergestellt]");
  EXPECT_EQ(gemeldet[0].substr(gemeldet[0].rfind('|') + 1), "ohne");
  EXPECT_TRUE(common::Zustand().oKavro.Wiederherstellung);
}

TEST_F(Wiederherstellung, AnotherDevicesBackupLeavesItsLiveIniAlone) {
  // The chosen device is now 555 while the backup belongs to 1234. The restore still finishes, but
  // unconfirmed, which is what the following checks turn on.
  common::Zustand().oKavro.KundenNr = 555;
  const fs::path s = Sicherung("1234 2012_03_10 143000");
  DateiSchreiben(s / "1234.ini", "[EPG]\r\nCreateEPG=0\r\n");
  DateiSchreiben(ordner.pfad() / "Data" / "1234.ini", "[EPG]\r\nCreateEPG=1\r\n; live\r\n");

  WiederherstellenStand stand;
  ASSERT_EQ(Wiederherstellen({s, "1234", {}}, *form, &stand), WiederherstellenErgebnis::Fertig);
  EXPECT_FALSE(stand.Bestaetigt);
  EXPECT_EQ(DateiInhalt(ordner.pfad() / "Data" / "1234.ini"), "[EPG]\r\nCreateEPG=1\r\n; live\r\n");
  // The backup's INI goes into the working folder instead, so its settings are at hand without
  // touching the file in Data that device 1234 really uses.
  EXPECT_EQ(stand.GeraeteIni, arbeit() / "1234.ini");
  EXPECT_EQ(DateiInhalt(arbeit() / "1234.ini"), DateiInhalt(s / "1234.ini"));
  // Nothing goes to the chosen device by itself.
  EXPECT_FALSE(exchange::Plan().bDatenGeaendert);
  EXPECT_FALSE(exchange::Plan().bLogoGeaendert);
}

TEST_F(Wiederherstellung, SlaveRestoreLeavesNoPendingFlag) {
  // The number matches as in the confirmed restore above, where all three flags end up set. With
  // Slave none of them stays set and write protection is on, so nothing is left waiting for a
  // send.
  common::Zustand().oKavro.oGeraet.Slave = true;
  const fs::path s = Sicherung("1234 2012_03_10 143000");
  ASSERT_EQ(Wiederherstellen({s, "1234", {}}, *form), WiederherstellenErgebnis::Fertig);
  EXPECT_FALSE(exchange::Plan().bDatenGeaendert);
  EXPECT_FALSE(exchange::Plan().bLogoGeaendert);
  EXPECT_FALSE(exchange::Plan().bVideotextGeaendert);
  EXPECT_TRUE(common::Zustand().oKavro.Schreibschutz);
}

TEST_F(Wiederherstellung, WithoutDeviceIniEveryPageIsListed) {
  // Neither the folder name nor the device field gives a number, so the operator is asked once,
  // and Yes counts as the confirmation that a matching number gives elsewhere.
  const fs::path s = Sicherung("Sicherung ohne Nummer");
  Seite(s, "b", 2);
  Seite(s, "a", 4);
  boxen.antworten({texts::kIdYes});
  WiederherstellenStand stand;
  ASSERT_EQ(Wiederherstellen({s, "", {}}, *form, &stand), WiederherstellenErgebnis::Fertig);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(541));
  EXPECT_TRUE(stand.Bestaetigt);  // the operator said Yes
  EXPECT_TRUE(stand.GeraeteIni.empty());
  // Neither page is in the editor's list, yet both appear: without a device INI that list is not
  // applied. The order is again by age, 4 hours before 2.
  EXPECT_EQ(stand.SeitenFormel, "a+b");
}

// Each case must stop before the first file is replaced. The play script written here beforehand
// serves as the witness for that.
TEST_F(Wiederherstellung, RefusalsChangeNothing) {
  fs::create_directories(arbeit());
  DateiSchreiben(arbeit() / "PlaySCR.dat", "vorher");
  struct Fall {
    const char* was;
    std::string ohne;
    std::string geraet;
    // One flag per table; a single true among them is enough for the question.
    std::vector<bool> fehlerhaft;
    int antwort;
    WiederherstellenErgebnis ergebnis;
    int caption;
  };
  // A missing file can only be acknowledged and ends the restore, while the other two cases ask
  // and are stopped by No. The case without a device number asks although its folder name holds
  // 1234, since an empty field counts as not matching.
  const Fall faelle[] = {
      {"missing play script", "PlaySCR.dat", "1234", {}, texts::kIdOk, WiederherstellenErgebnis::DateiFehlt, 1849},
      {"missing folder table", "Verzeichnis.xml", "1234", {}, texts::kIdOk, WiederherstellenErgebnis::DateiFehlt, 1849},
      {"unknown device, No", "", "", {}, texts::kIdNo, WiederherstellenErgebnis::Abgebrochen, 541},
      {"defective table, No", "", "1234", {false, true}, texts::kIdNo, WiederherstellenErgebnis::Abgebrochen, 1823},
  };
  // Numbers the backup folders, because copying into an existing one would throw.
  int i = 0;
  for (const Fall& f : faelle) {
    const fs::path s = Sicherung("1234 fall" + std::to_string(i++), f.ohne);
    // Cleared for each case, so that exactly one box is counted below and index 0 is the current
    // one.
    boxen.gefragt.clear();
    boxen.antworten({f.antwort});
    EXPECT_EQ(Wiederherstellen({s, f.geraet, f.fehlerhaft}, *form), f.ergebnis) << f.was;
    ASSERT_EQ(boxen.gefragt.size(), 1u) << f.was;
    EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(f.caption)) << f.was;
    EXPECT_EQ(DateiInhalt(arbeit() / "PlaySCR.dat"), "vorher") << f.was;
    EXPECT_FALSE(exchange::Plan().bDatenGeaendert) << f.was;
  }
  EXPECT_TRUE(gemeldet.empty());
}

// Rows as (column, value) lists into a table of the data form.
void Zeilen(common::DataSet& d, const std::vector<std::vector<std::pair<const char*, common::Wert>>>& zeilen) {
  d.createDataSet();
  for (const auto& zeile : zeilen) {
    // A failed assertion here leaves only this helper, not the calling test, which then goes on
    // with an incomplete table.
    ASSERT_TRUE(d.insert());
    for (const auto& [spalte, wert] : zeile) ASSERT_TRUE(d.setValue(spalte, wert)) << spalte;
    ASSERT_TRUE(d.post());
  }
}

std::vector<std::int32_t> Spalte(common::DataSet& d, const char* spalte) {
  std::vector<std::int32_t> werte;
  // Filter and switch are both reset, so hidden rows are counted too. The data set stays
  // unfiltered afterwards, and the sorting makes the result independent of row order.
  d.setFilter({});
  d.setFiltered(false);
  for (d.first(); !d.eof(); d.next()) werte.push_back(d.asInteger(spalte).value());
  std::sort(werte.begin(), werte.end());
  return werte;
}

TEST_F(Wiederherstellung, RenumberingAfterAnUpgradeMovesEveryReferenceOnce) {
  using common::Wert;
  // 5 takes 7 while 7 takes 9: one step, no chain. 20 and 21 both want 30
  // and keep theirs; 8 has no number to take.
  Zeilen(form->dSetDaten(), {{{"DatenID", Wert{5}}, {"BildNr", Wert{7}}},
                             {{"DatenID", Wert{7}}, {"BildNr", Wert{9}}},
                             {{"DatenID", Wert{8}}},
                             {{"DatenID", Wert{20}}, {"BildNr", Wert{30}}},
                             {{"DatenID", Wert{21}}, {"BildNr", Wert{30}}}});
  // References to 5 and 7 stand side by side so that a chain would show: moved row by row, 5 would
  // become 7 and then 9. The 99 belongs to no item and tests what happens to such a reference.
  Zeilen(form->dSetDatenBlock(), {{{"DatenBlockID", Wert{1}}, {"BlockID", Wert{1}}, {"DatenID", Wert{5}}},
                                  {{"DatenBlockID", Wert{2}}, {"BlockID", Wert{1}}, {"DatenID", Wert{7}}},
                                  {{"DatenBlockID", Wert{3}}, {"BlockID", Wert{2}}, {"DatenID", Wert{99}}}});
  Zeilen(form->dSetDatenVerzeichnis(), {{{"VerzeichnisID", Wert{1}}, {"DatenID", Wert{5}}},
                                        {{"VerzeichnisID", Wert{1}}, {"DatenID", Wert{99}}}});
  Zeilen(form->dSetThumbs(), {{{"DatenID", Wert{7}}}});
  Zeilen(form->dSetThumbsBig(), {});

  // Two items move, 5 to 7 and 7 to 9. Items 20 and 21 share the number 30 and item 8 has none, so
  // these three do not count.
  EXPECT_EQ(DatenXMLAnpassen(*form), 2);
  EXPECT_EQ(Spalte(form->dSetDaten(), "DatenID"), (std::vector<std::int32_t>{7, 8, 9, 20, 21}));
  EXPECT_EQ(Spalte(form->dSetDatenBlock(), "DatenID"), (std::vector<std::int32_t>{7, 9, 99}));
  // The folder assignment to the unknown item 99 is dropped here, while the block table above
  // keeps its own reference to 99.
  EXPECT_EQ(Spalte(form->dSetDatenVerzeichnis(), "DatenID"), (std::vector<std::int32_t>{7}));
  EXPECT_EQ(Spalte(form->dSetThumbs(), "DatenID"), (std::vector<std::int32_t>{9}));
  // The item that was 5 is the one named by picture number 7.
  form->dSetDaten().setFilter(common::Filter::gleich("BildNr", 7));
  // Needed because the column reads above switched filtering off. The picture numbers do not
  // change, so they still show which item is which after the move.
  form->dSetDaten().setFiltered(true);
  ASSERT_EQ(form->dSetDaten().recordCount(), 1);
  form->dSetDaten().first();
  EXPECT_EQ(form->dSetDaten().asInteger("DatenID").value(), 7);
}

// The sources have a fixed rank: an INI named after a number in the folder comes first, then the
// number passed in, then the chosen device if the folder name contains it, and otherwise the
// result is 0.
TEST_F(Wiederherstellung, BackupDeviceNumber) {
  const fs::path s = ordner.pfad() / "ztsave" / "x 1234 y";
  fs::create_directories(s);
  EXPECT_EQ(SicherungsGeraeteNr(s, "77", 1234), 77);
  EXPECT_EQ(SicherungsGeraeteNr(s, "", 1234), 1234);
  // The name holds 1234, but it is only compared with the chosen device; a different number found
  // there is not taken over.
  EXPECT_EQ(SicherungsGeraeteNr(s, "", 99), 0);
  // Only the backup folder's own name counts, not the folders above it.
  const fs::path unter = ordner.pfad() / "ablage 99" / "x 1234 y" / "";
  // The path ends in a separator, so its last component is empty. The name must still be read as
  // "x 1234 y", and the 99 of the parent folder must not be found.
  fs::create_directories(unter);
  EXPECT_EQ(SicherungsGeraeteNr(unter, "", 99), 0);
  EXPECT_EQ(SicherungsGeraeteNr(unter, "", 1234), 1234);
  DateiSchreiben(s / "KavroW.ini", "");
  DateiSchreiben(s / "4711.ini", "");
  // "KavroW.ini" is passed over because its name is no number; "4711.ini" then outranks the 77
  // that won in the first check.
  EXPECT_EQ(SicherungsGeraeteNr(s, "77", 1234), 4711);
}

}  // namespace
}  // namespace kavro::planner::settings
