// A device's archive exported into one file and the archive written onto the
// device by the reconciliation tool: the member lists of both containers,
// what unpacking the export gives, the failure of an archive without data,
// and what each exit code of the tool shows (against the recording
// stand-in, and once against the real KavroSync of the build).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/Archivcontainer.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "planner/settings/ArchivExport.h"
#include "platform/IniFile.h"
#include "support/toolstub/ToolStub.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;
using test::DateiInhalt;
using test::DateiSchreiben;
using texts::GetTextSprache;

constexpr const char* kDeck =
    "[Installation]\r\nAlias=\r\n[Geraet3]\r\nNr=4711\r\nName=Foyer\r\nDuplikatpfad=.\\Data\\Archiv\\4711\r\n"
    "PlayerTyp=2\r\n";

class ArchivExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    archiv = ordner.pfad() / "Data" / "Archiv" / "4711";
    fs::create_directories(archiv / "Data");
    geraeteIniOrdner = ordner.pfad() / "Data" / "4711";
    fs::create_directories(geraeteIniOrdner);
  }
  // One clip, one logo with its picture, the lists in Data and an empty file
  // in each folder.
  void ArchivFuellen() {
    DateiSchreiben(archiv / "0001.mpg", std::string(40000, '\x47'));
    DateiSchreiben(archiv / "0001.ELG", "ELG-Daten");
    DateiSchreiben(archiv / "leer.ts", "");
    DateiSchreiben(archiv / "Data" / "Geraetespeicher.txt", "1;Clip\r\n");
    DateiSchreiben(archiv / "Data" / "Daten.xml", "<DATAPACKET/>");
    DateiSchreiben(archiv / "Data" / "Files.txt", "");
    DateiSchreiben(geraeteIniOrdner / "4711.ini", "[Transmit]\r\nSenden=\"news\"\r\n");
  }
  // The names of a container's entries, unpacked into their own folder.
  std::vector<std::string> Entpacken(const fs::path& container, const fs::path& ziel) {
    auto namen = common::ContainerEntpacken(container, ziel);
    EXPECT_TRUE(namen) << (namen ? "" : namen.error().text);
    return namen ? *namen : std::vector<std::string>{};
  }

  test::EinstellungsOrdner ordner{kDeck};
  fs::path archiv;
  fs::path geraeteIniOrdner;
};

TEST_F(ArchivExportTest, ExportHoldsTheInnerContainerAndTheArchiveByteForByte) {
  ArchivFuellen();
  EXPECT_EQ(ExportVorschlag(4711), "4711.zip");
  const fs::path ziel = ExportDateiname(ordner.pfad() / "backup.dat");
  EXPECT_EQ(ziel.filename(), "backup.zip");
  std::vector<std::string> status;
  auto r = ArchivExportieren(3, 4711, archiv, geraeteIniOrdner, ziel, [&](const std::string& s) { status.push_back(s); });
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(ExportMeldung(r), GetTextSprache(1572));
  EXPECT_FALSE(fs::exists(ordner.pfad() / "backup.dat"));
  // The inner container is gone again; the copies in Data stay.
  EXPECT_FALSE(fs::exists(archiv / kInnererContainer));
  EXPECT_TRUE(fs::exists(archiv / "Data" / "TTX.ini"));

  const fs::path aussen = ordner.pfad() / "aussen";
  EXPECT_EQ(Entpacken(ziel, aussen),
            (std::vector<std::string>{"dataxml.zip", "0001.ELG", "0001.mpg", "dataxml.zip"}));
  EXPECT_EQ(DateiInhalt(aussen / "0001.mpg"), DateiInhalt(archiv / "0001.mpg"));
  EXPECT_EQ(DateiInhalt(aussen / "0001.ELG"), "ELG-Daten");

  const fs::path innen = ordner.pfad() / "innen";
  EXPECT_EQ(Entpacken(aussen / "dataxml.zip", innen),
            (std::vector<std::string>{"Daten.xml", "Geraetespeicher.txt", "KavroDeck.ini", "TTX.ini"}));
  EXPECT_EQ(DateiInhalt(innen / "Daten.xml"), "<DATAPACKET/>");
  EXPECT_EQ(DateiInhalt(innen / "TTX.ini"), DateiInhalt(geraeteIniOrdner / "4711.ini"));
  // The device's section under the name the import reads, every key as text.
  const platform::IniFile deck(innen / "KavroDeck.ini");
  EXPECT_EQ(deck.readString("Geraet", "Nr"), "4711");
  EXPECT_EQ(deck.readString("Geraet", "Name"), "Foyer");
  EXPECT_EQ(deck.readString("Geraet", "Duplikatpfad"), ".\\Data\\Archiv\\4711");
  EXPECT_EQ(deck.readString("Geraet", "PlayerTyp"), "2");
  EXPECT_FALSE(deck.sectionExists("Installation"));

  // The status label named each file as it was packed, inner container first.
  std::vector<std::string> erwartet;
  for (const char* n : {"Daten.xml", "Geraetespeicher.txt", "KavroDeck.ini", "TTX.ini", "dataxml.zip", "0001.ELG",
                        "0001.mpg", "dataxml.zip"})
    erwartet.push_back(n + GetTextSprache(2560));
  EXPECT_EQ(status, erwartet);
}

TEST_F(ArchivExportTest, ArchiveWithoutDataFilesFailsWithItsCause) {
  DateiSchreiben(archiv / "0001.mpg", "clip");
  const fs::path ziel = ordner.pfad() / "export.zip";
  // Only empty files in Data and no device section to copy: nothing to pack.
  DateiSchreiben(archiv / "Data" / "leer.xml", "");
  auto r = ArchivExportieren(9, 4711, archiv, {}, ziel);
  ASSERT_FALSE(r);
  const std::string meldung = ExportMeldung(r);
  EXPECT_EQ(meldung.rfind(GetTextSprache(1573) + " ", 0), 0u) << meldung;
  EXPECT_NE(meldung.find("dataxml.zip"), std::string::npos) << meldung;
  EXPECT_FALSE(fs::exists(ziel));
  EXPECT_FALSE(fs::exists(archiv / kInnererContainer));

  // A missing archive folder is an error too, not an empty export.
  r = ArchivExportieren(3, 4711, ordner.pfad() / "fehlt", {}, ziel);
  ASSERT_FALSE(r);
  EXPECT_FALSE(fs::exists(ziel));
}

TEST_F(ArchivExportTest, CompressFilesWritesNothingForNoFiles) {
  const fs::path ziel = ordner.pfad() / "nichts.zip";
  ASSERT_TRUE(CompressFiles({}, ziel));
  EXPECT_FALSE(fs::exists(ziel));
  // Hidden, empty and folder entries are not archive files.
  DateiSchreiben(archiv / ".versteckt", "x");
  DateiSchreiben(archiv / "b.mpg", "b");
  DateiSchreiben(archiv / "A.ts", "a");
  std::vector<std::string> namen;
  for (const fs::path& p : ArchivDateien(archiv)) namen.push_back(p.filename().string());
  EXPECT_EQ(namen, (std::vector<std::string>{"A.ts", "b.mpg"}));
}

class ArchivAufGeraetTest : public ArchivExportTest {
 protected:
  fs::path app() const { return ordner.pfad() / "App"; }
  fs::path programm() const { return app() / "bin" / "KavroSync"; }
};

TEST_F(ArchivAufGeraetTest, ExitCodesDecideTheMessage) {
  ASSERT_TRUE(toolstub::Einrichten(programm(), TOOLSTUB_PROGRAMM));
  struct Fall {
    int exitCode;
    std::string fehlerAusgabe;
    bool ok;
    std::string text;
  };
  const std::vector<Fall> faelle = {
      {0, "Hinweis vom Werkzeug", true, GetTextSprache(1590) + " Hinweis vom Werkzeug"},
      {1005, "wird ersetzt", false, GetTextSprache(1589) + " " + texts::GetError(1005)},
      {3002, "wird ersetzt", true, GetTextSprache(1590) + " " + texts::GetError(3002)},
      {2999, "", false, GetTextSprache(1589) + " " + texts::GetError(2999)},
  };
  int lauf = 0;
  for (const Fall& f : faelle) {
    toolstub::Skript skript;
    skript.exitCode = f.exitCode;
    skript.fehlerAusgabe = f.fehlerAusgabe;
    ASSERT_TRUE(toolstub::SkriptSchreiben(programm(), skript, ++lauf));
    const AbgleichMeldung m = ArchivAufGeraet(4711, archiv, 3, app());
    EXPECT_EQ(m.Ok, f.ok) << f.exitCode;
    EXPECT_EQ(m.Text, f.text) << f.exitCode;
  }
  const std::vector<toolstub::Aufruf> aufrufe = toolstub::AufrufeLesen(programm());
  ASSERT_EQ(aufrufe.size(), faelle.size());
  EXPECT_EQ(fs::weakly_canonical(aufrufe[0].ordner), fs::weakly_canonical(app()));
  // One argument each, in this order, the archive folder unquoted even with a blank.
  EXPECT_EQ(aufrufe[0].argumente,
            (std::vector<std::string>{"Master=4711", "Slave=0", "Archiv=" + archiv.string(), "MasterAbgleichen=1",
                                      "Protokoll=1", "Fenster=1", "Schliessen=1", "GeraetespeicherAusArchiv=0",
                                      "IndexMaster=3"}));
}

TEST_F(ArchivAufGeraetTest, MissingProgramIs1023) {
  const AbgleichMeldung m = ArchivAufGeraet(4711, archiv, 3, app());
  EXPECT_FALSE(m.Ok);
  EXPECT_EQ(m.Text, GetTextSprache(1589) + " " + texts::GetError(1023));
  EXPECT_FALSE(texts::GetError(1023).empty());
}

// The real KavroSync of the build: an archive folder that does not exist
// ends its start checks with 1004, shown with that code's text.
TEST_F(ArchivAufGeraetTest, RealKavroSyncReportsAMissingArchive) {
  fs::create_directories(app() / "bin");
  fs::create_symlink(KAVROSYNC_PROGRAMM, programm());
  const AbgleichMeldung m = ArchivAufGeraet(4711, ordner.pfad() / "fehlt", 3, app());
  EXPECT_FALSE(m.Ok);
  EXPECT_EQ(m.Text, GetTextSprache(1589) + " " + texts::GetError(1004));
}

}  // namespace
}  // namespace kavro::planner::settings
