// Adding a device: the number entry's check, the drop of an export file,
// the sections written for a number and for an export (exported here from a
// fixture device and imported for real), and the choice of the new device in
// the main window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/Geraeteliste.h"
#include "common/Records.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/ArchivExport.h"
#include "planner/settings/GeraetNeu.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;
using test::DateiInhalt;
using test::DateiSchreiben;

// Section 1 is taken, so the first device a test adds has to land in Geraet2. Firmware=77 is a key
// that adding by number never checks; the import test looks for it in the new section to prove
// that the keys travel inside the export.
constexpr const char* kDeck =
    "[Installation]\r\nAlias=\r\n[Geraet1]\r\nNr=4711\r\nName=Foyer\r\nDuplikatpfad=.\\Data\\Archiv\\4711\r\n"
    "Firmware=77\r\n";

// Runs the add functions against a real settings folder and replaces the main window's hooks with
// recorders. The expectations therefore read the ini file and the folder tree, plus the order of
// calls kept in aufrufe.
class GeraetNeuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Hauptfenster().GeraeteListeAnzeigen = [this] { aufrufe.push_back("GeraeteListeAnzeigen"); };
    Hauptfenster().GeraeteAuswahlSetzen = [this](int i) { aufrufe.push_back("GeraeteAuswahlSetzen " + std::to_string(i)); };
    Hauptfenster().cmbKundenNrChange = [this] { aufrufe.push_back("cmbKundenNrChange"); };
    Hauptfenster().DatenHolen = [this] { aufrufe.push_back("DatenHolen"); };
    common::GeraeteLaden();
  }
  void TearDown() override {
    // The recorders hold a pointer to this fixture, so the hooks are emptied before aufrufe goes
    // away.
    Hauptfenster() = {};
    // Ends the fixed clock of the import test; otherwise later tests in the same process would run
    // at that time.
    common::PcZeitFestlegen(std::nullopt);
  }
  // Builds a new IniFile on each call, so an expectation after an add doesn't look at an object
  // made before it.
  platform::IniFile deck() const { return platform::IniFile(ordner.deck()); }

  // Constructed with the fixture, so the folder and its ini file stand before SetUp loads the
  // device list.
  test::EinstellungsOrdner ordner{kDeck};
  std::vector<std::string> aufrufe;
};

TEST_F(GeraetNeuTest, NumberEntry) {
  struct Fall {
    const char* eingabe;
    std::optional<std::int32_t> nr;
  };
  // Input longer than five characters is cut: "12345678" gives 12345. Leading zeros drop out, but
  // "00000" is refused because 0 is no device number. A blank or a sign makes the entry invalid
  // instead of being skipped.
  const Fall faelle[] = {
      {"12345678", 12345}, {"42", 42}, {"00042", 42}, {"99999", 99999}, {"1234 ", std::nullopt},
      {"00000", std::nullopt}, {"-1234", std::nullopt}, {"12a45", std::nullopt}, {"", std::nullopt},
      {" 1234", std::nullopt}, {"+1234", std::nullopt},
  };
  for (const Fall& f : faelle) EXPECT_EQ(GeraetNrAusEingabe(f.eingabe), f.nr) << f.eingabe;
}

TEST_F(GeraetNeuTest, DropTakesExactlyOneZip) {
  EXPECT_EQ(ZipAusDrop({"/tmp/a/Export.ZIP"}), fs::path("/tmp/a/Export.ZIP"));
  EXPECT_FALSE(ZipAusDrop({"/tmp/a/x.zip", "/tmp/a/y.zip"}));
  EXPECT_FALSE(ZipAusDrop({"/tmp/a/x.dat"}));
  // The file is named zip but has no extension, so comparing the end of the name without the dot
  // would wrongly accept it.
  EXPECT_FALSE(ZipAusDrop({"/tmp/a/zip"}));
  EXPECT_FALSE(ZipAusDrop({}));
}

TEST_F(GeraetNeuTest, FromANumberWritesAFreeSectionAndOpensIt) {
  const auto nr = GeraetNrAusEingabe("12345678");
  ASSERT_TRUE(nr);
  const auto n = GeraetAusNummerAnlegen(*nr);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(deck().readString("Geraet2", "DuplikatPfad"), "./Data/Archiv/12345");
  EXPECT_EQ(deck().readString("Geraet2", "Nr"), "12345");
  EXPECT_EQ(deck().readString("Geraet2", "Name"), "12345");
  EXPECT_TRUE(fs::is_directory(ordner.pfad() / "Data" / "Archiv" / "12345" / "Data"));
  // The existing device stays as it was.
  EXPECT_EQ(deck().readString("Geraet1", "Nr"), "4711");

  // n is the number of the ini section, index the position in oGeraete. The main window is given
  // the position, so the two must not be mixed up.
  const int index = NeuesGeraetOeffnen(*n);
  ASSERT_GE(index, 0);
  EXPECT_EQ(common::Zustand().oGeraete[static_cast<std::size_t>(index)].Nr, 12345);
  // The order matters: the list has to show the new device before it can be selected, and the data
  // is fetched last, for the device then selected.
  EXPECT_EQ(aufrufe, (std::vector<std::string>{"GeraeteListeAnzeigen", "GeraeteAuswahlSetzen " + std::to_string(index),
                                               "cmbKundenNrChange", "DatenHolen"}));
}

TEST_F(GeraetNeuTest, ASecondDeviceReusesAnExistingArchiveFolder) {
  const fs::path archiv = ordner.pfad() / "Data" / "Archiv" / "500";
  fs::create_directories(archiv);
  DateiSchreiben(archiv / "0001.mpg", "clip");
  ASSERT_EQ(GeraetAusNummerAnlegen(500), 2);
  EXPECT_EQ(DateiInhalt(archiv / "0001.mpg"), "clip");
  EXPECT_FALSE(fs::exists(archiv / "Data"));  // taken as it is
  // A number that is already in use is not refused; the second add gets the next free section and
  // shares the archive folder.
  EXPECT_EQ(GeraetAusNummerAnlegen(500), 3);
}

TEST_F(GeraetNeuTest, FromAnExportImportsIntoATimeStampedFolder) {
  // Export device 4711 of this PC ...
  const fs::path alt = ordner.pfad() / "Data" / "Archiv" / "4711";
  fs::create_directories(alt / "Data");
  DateiSchreiben(alt / "0001.mpg", "clip");
  DateiSchreiben(alt / "Data" / "Daten.xml", "<DATAPACKET Version=\"2.0\"/>");
  const fs::path export_ = ordner.pfad() / "4711.zip";
  ASSERT_TRUE(ArchivExportieren(1, 4711, alt, {}, export_));

  // ... and add it again as a new device.
  common::PcZeitFestlegen(std::chrono::local_days{std::chrono::year{2012} / 3 / 10} + std::chrono::hours{14} +
                          std::chrono::minutes{30});
  std::vector<std::string> status;
  const auto n = GeraetAusSicherungAnlegen(export_, [&](const std::string& s) { status.push_back(s); });
  ASSERT_EQ(n, 2);
  // The folder name is the fixed PC time, 10 March 2012 14:30:00, written as date, blank and time.
  const fs::path neu = ordner.pfad() / "Data" / "Archiv" / "20120310 143000";
  EXPECT_EQ(fs::path(deck().readString("Geraet2", "DuplikatPfad")), neu);
  EXPECT_EQ(DateiInhalt(neu / "Data" / "Daten.xml"), "<DATAPACKET Version=\"2.0\"/>");
  // The device's keys came with it; its archive key is this PC's.
  EXPECT_EQ(deck().readString("Geraet2", "Nr"), "4711");
  EXPECT_EQ(deck().readString("Geraet2", "Firmware"), "77");
  EXPECT_FALSE(status.empty());

  // The same second again: a folder of its own.
  const auto n2 = GeraetAusSicherungAnlegen(export_, [](const std::string&) {});
  // The clock still stands at 14:30:00, so the name from the first import exists already and the
  // second folder gets the suffix _1 instead of mixing two archives.
  ASSERT_EQ(n2, 3);
  EXPECT_EQ(fs::path(deck().readString("Geraet3", "DuplikatPfad")), neu.string() + "_1");
}

}  // namespace
}  // namespace kavro::planner::settings
