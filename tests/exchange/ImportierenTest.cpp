// The archive import with containers made by the writer: what is taken, what
// is skipped, where page files and device settings go, and containers that
// are refused before anything reaches the archive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/Archivcontainer.h"
#include "common/DateiFunktionen.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Importieren.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::exchange {
namespace {

namespace fs = std::filesystem;
using common::Zustand;

// Binary mode keeps "\r\n" as written, so contents compare byte for byte. A file that cannot be
// opened reads as an empty string, which fails against any expected content.
std::string Lesen(const fs::path& p) {
  std::ifstream ein(p, std::ios::binary);
  std::ostringstream alles;
  alles << ein.rdbuf();
  return alles.str();
}

// Missing folders are created and an existing file is replaced, so a case can overwrite a single
// file of the sample export.
void Schreiben(const fs::path& p, const std::string& daten) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << daten;
}

// Frames and size are the same for all entries; lists built here differ only in number, sub
// number, format and name.
common::DatenArray Eintrag(std::int32_t nr, std::int32_t sub, std::uint16_t format, const std::string& name) {
  common::DatenArray e;
  e.Nr = e.BildNr = nr;
  e.SubNr = sub;
  e.GrafikFormat = format;
  e.Frames = 250;
  e.Groesse = 1000;
  e.Name = name;
  return e;
}

common::PDatenArray ListeVon(const fs::path& datei) {
  common::PDatenArray liste;
  common::GeraetespeicherDateiInArray(datei, liste);
  return liste;
}

// Sorted, so the tests do not depend on the order a merge writes. Duplicates stay in, so an item
// merged twice would show up.
std::vector<std::int32_t> Nummern(const common::PDatenArray& liste) {
  std::vector<std::int32_t> n;
  for (const auto& e : liste) n.push_back(e.Nr);
  std::sort(n.begin(), n.end());
  return n;
}

// Builds an archive, a page folder and a sample export in a scratch folder of its own. A test
// changes the export if it needs to, packs it with Packen, imports it with Starten and then checks
// files, lists, message boxes and status texts. Paths, log and box presenter are global, so SetUp
// sets them and TearDown puts them back.
class Import : public ::testing::Test {
 protected:
  void SetUp() override {
    Zustand().reset();
    ordner = testsupport::TestOrdnerPfad("kavro_import_");
    // Remains of an aborted run would otherwise count as archive content.
    fs::remove_all(ordner);
    common::RPfad& pfad = Zustand().pfad;
    pfad.Data = (ordner / "Data").string();
    pfad.KavroPage = (ordner / "App" / "KavroPage").string();
    pfad.Pfad = (ordner / "prog").string();
    for (const std::string& p : {pfad.Data, pfad.KavroPage, pfad.Pfad}) fs::create_directories(p);
    Zustand().iniKavroDeck = std::make_shared<platform::IniFile>(ordner / "Data" / "KavroDeck.ini");
    // The import's scratch folder lies below this root, under Data/Archiv/import, and a successful
    // import has to remove it.
    common::LoeschWurzelnSetzen({ordner / "Data"});
    common::LogKontextSetzen({ordner / "Data", "1.0.0.0", "pc_user", [] { return 0; }});
    // Boxes are collected and answered with OK at once, so no test waits for a user and each
    // refusal can be read afterwards.
    texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
      boxen.push_back(a);
      return texts::BoxAntwort{texts::kIdOk, false};
    });
    texts::MeldungenErlaubtSetzen(true);

    ziel = ordner / "archiv";
    fs::create_directories(ziel / "Data");
    // The archive's 0123.mpg differs in content from the export's file of that name, while the
    // list entries for 123 are equal. So the content tells whether the file was replaced.
    Schreiben(ziel / "0123.mpg", "alt 123");
    // Item 5 is known to the archive alone and must survive every merge.
    ASSERT_TRUE(common::GeraetespeicherDateiSchreiben(
        ziel / "Data" / "GeraetespeicherArchiv.txt",
        {Eintrag(123, 1, 256, "Wetter"), Eintrag(5, 0, 1024, "Eigenes")}));
    ASSERT_TRUE(common::GeraetespeicherDateiSchreiben(ziel / "Data" / "Files.txt", {}));
    // Both names the page "news" would try first are occupied, the second in another case:
    // "news_1" has to be seen as taken by "News_1", which leaves "news_2".
    Schreiben(fs::path(pfad.KavroPage) / "news.ztw", "N0");
    Schreiben(fs::path(pfad.KavroPage) / "News_1.ztw", "N1");
    BeispielExport();
  }

  void TearDown() override {
    // The presenter captures this fixture and must not outlive it.
    texts::BoxPresenterSetzen(nullptr);
    texts::MeldungenErlaubtSetzen(false);
    common::LogKontextSetzen({});
    common::LoeschWurzelnSetzen({});
    Zustand().reset();
    fs::remove_all(ordner);
  }

  // An export as the device configuration writes it: content and logo files
  // beside the inner container of the data folder.
  void BeispielExport() {
    // Every call writes the sample files again and so undoes what a case changed in them. It does
    // not empty the folder: a file that a case adds must be removed by that case.
    quelle = ordner / "export";
    const fs::path daten = quelle / "Data";
    fs::create_directories(daten);
    Schreiben(quelle / "0123.mpg", "neu 123");
    Schreiben(quelle / "0124.MPG", "neu 124");
    Schreiben(quelle / "0125.ts", "nicht in der Liste");
    Schreiben(quelle / "01.ELG", "logo");
    Schreiben(quelle / "01.png", "vorschau");
    Schreiben(quelle / "liesmich.txt", "anderes");
    // Item 123 equals the archive's entry and 124 is new. Item 7 is listed without a content file,
    // and the merged list is expected to lack it.
    ASSERT_TRUE(common::GeraetespeicherDateiSchreiben(
        daten / "GeraetespeicherArchiv.txt",
        {Eintrag(123, 1, 256, "Wetter"), Eintrag(124, 0, 1024, "Neu"), Eintrag(7, 0, 256, "Sieben")}));
    ASSERT_TRUE(common::GeraetespeicherDateiSchreiben(daten / "Geraetespeicher.txt", {Eintrag(124, 0, 1024, "Neu")}));
    // The export spells this list in its own case.
    ASSERT_TRUE(common::GeraetespeicherDateiSchreiben(daten / "Filesarchiv.txt", {Eintrag(64769, 0, 0, "Logo")}));
    // The formula names one page that is in the export and one, "fehlt", that is not.
    Schreiben(daten / "TTX.ini", "[Transmit]\r\nSenden=news+fehlt\r\n");
    Schreiben(daten / "news.ztw", "Seiten");
    // The number 12 leads to the device folder, the INI and the ".vaz" file. The archive folder
    // must not be taken over, and the password must not reach the log.
    Schreiben(daten / "KavroDeck.ini",
              "[Geraet]\r\nNr=12\r\nName=Studio\r\nIP=10.0.0.9\r\nDuplikatpfad=D:\\Archiv\\12\r\nFTPPasswort=geheim\r\n");
    Schreiben(daten / "Daten.xml", "<DATAPACKET/>");
    Schreiben(daten / "12.ini", "[EDITOR]\r\n");
    Schreiben(daten / "12.vaz", "vaz");
    Schreiben(daten / "sonst.txt", "sonst");
  }

  // Packs the export folder: the data folder as "dataxml.zip", then every
  // file of the top folder.
  fs::path Packen(const std::string& name = "Studio12.zip") {
    std::vector<fs::path> daten;
    for (const auto& e : fs::directory_iterator(quelle / "Data")) daten.push_back(e.path());
    // The inner container is written into the top folder before that folder is listed, so the loop
    // below packs it along with the content files.
    EXPECT_TRUE(common::ContainerSchreiben(quelle / "dataxml.zip", daten));
    std::vector<fs::path> alle;
    for (const auto& e : fs::directory_iterator(quelle))
      if (e.is_regular_file()) alle.push_back(e.path());
    // The container lies beside the export, so packing again does not take it in. Its stem also
    // names the import's scratch folder: "Studio12.zip" is unpacked in "Studio12".
    const fs::path container = ordner / name;
    EXPECT_TRUE(common::ContainerSchreiben(container, alle));
    fs::remove(quelle / "dataxml.zip");
    return container;
  }

  // The 3 is the place in the device list and leads to section "Geraet3"; it is not the device's
  // own number. With geraeteNr left at 0, the number comes from the export's KavroDeck.ini.
  std::int32_t Starten(const fs::path& container, bool voll, std::int32_t geraeteNr = 0) {
    return Importieren(voll, [this](const std::string& t) { status.push_back(t); }, container, 3, geraeteNr, ziel);
  }

  // Only the top folder is listed, so the lists in Data do not appear. The order of a directory
  // listing is not defined, hence the sort.
  std::vector<std::string> ArchivDateien() const {
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(ziel))
      if (e.is_regular_file()) namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    return namen;
  }

  fs::path ordner, quelle, ziel;
  std::vector<texts::BoxAnfrage> boxen;
  std::vector<std::string> status;
};

TEST_F(Import, FullImportTakesNewContentPagesAndTheDeviceSettings) {
  const fs::path container = Packen();
  EXPECT_EQ(Starten(container, true), 2);  // 0124.MPG and the logo 01
  // The message after the check is evaluated only when the check fails, that is, when there is a
  // first box to read.
  EXPECT_TRUE(boxen.empty()) << boxen.front().text;

  // Unchanged 123 stays the archive's own; 125 is not in the import list.
  EXPECT_EQ(ArchivDateien(), (std::vector<std::string>{"01.ELG", "01.png", "0123.mpg", "0124.MPG"}));
  EXPECT_EQ(Lesen(ziel / "0123.mpg"), "alt 123");
  EXPECT_EQ(Lesen(ziel / "0124.MPG"), "neu 124");
  // 5 comes from the archive, 123 is in both and appears once, 124 is new, and 7 is left out.
  EXPECT_EQ(Nummern(ListeVon(ziel / "Data" / "GeraetespeicherArchiv.txt")), (std::vector<std::int32_t>{5, 123, 124}));
  // The archive's Files.txt was empty and the export has no file of that name: the logo entry from
  // the export's archive list goes into both lists.
  EXPECT_EQ(Nummern(ListeVon(ziel / "Data" / "Files.txt")), (std::vector<std::int32_t>{64769}));
  EXPECT_EQ(Nummern(ListeVon(ziel / "Data" / "FilesArchiv.txt")), (std::vector<std::int32_t>{64769}));
  EXPECT_EQ(Nummern(ListeVon(ziel / "Data" / "Geraetespeicher.txt")), (std::vector<std::int32_t>{124}));

  // "news" and "News_1" are taken: the page comes as "news_2", and the
  // formula names only the page that came.
  const fs::path seiten = Zustand().pfad.KavroPage;
  EXPECT_EQ(Lesen(seiten / "news_2.ztw"), "Seiten");
  EXPECT_EQ(Lesen(seiten / "news.ztw"), "N0");
  const fs::path geraeteIni = fs::path(Zustand().pfad.Data) / "12" / "12.ini";
  EXPECT_EQ(Zustand().pfad.DataGeraet, (fs::path(Zustand().pfad.Data) / "12").string());
  // "news+fehlt" becomes "news_2": the renamed page is put in, and the missing one is dropped
  // together with its plus sign.
  EXPECT_EQ(platform::IniFile(geraeteIni).readString("Transmit", "Senden"), "news_2");

  // Tables and the device's INI into the archive's data folder, nothing else.
  EXPECT_EQ(Lesen(ziel / "Data" / "Daten.xml"), "<DATAPACKET/>");
  EXPECT_TRUE(fs::exists(ziel / "Data" / "12.ini"));
  EXPECT_FALSE(fs::exists(ziel / "Data" / "sonst.txt"));
  EXPECT_FALSE(fs::exists(ziel / "Data" / "KavroDeck.ini"));
  EXPECT_EQ(Lesen(fs::path(Zustand().pfad.Pfad) / "12.vaz"), "vaz");

  // The device's keys into its section of the device list, its archive
  // folder not; each key is logged, a secret without its value.
  const platform::IniFile deck(ordner / "Data" / "KavroDeck.ini");
  // Place 3 and number 12 differ on purpose, so mixing up the two would show here.
  EXPECT_EQ(deck.readString("Geraet3", "Nr"), "12");
  EXPECT_EQ(deck.readString("Geraet3", "Name"), "Studio");
  EXPECT_EQ(deck.readString("Geraet3", "IP"), "10.0.0.9");
  EXPECT_FALSE(deck.valueExists("Geraet3", "Duplikatpfad"));
  const std::string log = Lesen(ordner / "Data" / "Log.txt");
  // The plain key proves that values are logged at all; the last check makes sure the secret
  // appears nowhere else in the log.
  EXPECT_NE(log.find("[Geraet3] IP=10.0.0.9"), std::string::npos);
  EXPECT_NE(log.find("[Geraet3] FTPPasswort=***"), std::string::npos);
  EXPECT_EQ(log.find("geheim"), std::string::npos);

  // The scratch folder goes; the status texts tell the steps.
  EXPECT_FALSE(fs::exists(ordner / "Data" / "Archiv" / "import" / "Studio12"));
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.front(), texts::GetTextSprache(2404));
  EXPECT_NE(std::find(status.begin(), status.end(), texts::GetTextSprache(2414) + "0124.MPG"), status.end());
  EXPECT_NE(std::find(status.begin(), status.end(), texts::GetTextSprache(2415) + "Daten.xml"), status.end());
  // The last status is empty, which clears the label when the import is done.
  EXPECT_EQ(status.back(), "");

  // Again: everything is there now and nothing is taken.
  EXPECT_EQ(Starten(container, true), 0);
  EXPECT_TRUE(fs::exists(seiten / "news_3.ztw"));
}

TEST_F(Import, PlainImportLeavesTablesAndDeviceList) {
  // Content counts as in the full import, since 0124.MPG and the logo do not depend on that
  // switch. The tables, the INI in the archive and the device's section do.
  EXPECT_EQ(Starten(Packen(), false, 12), 2);
  EXPECT_FALSE(fs::exists(ziel / "Data" / "Daten.xml"));
  EXPECT_FALSE(fs::exists(ziel / "Data" / "12.ini"));
  EXPECT_FALSE(platform::IniFile(ordner / "Data" / "KavroDeck.ini").sectionExists("Geraet3"));
  EXPECT_TRUE(fs::exists(fs::path(Zustand().pfad.Pfad) / "12.vaz"));
  // The number was given: the imported device list does not name it.
  EXPECT_TRUE(fs::exists(fs::path(Zustand().pfad.Data) / "12" / "12.ini"));
}

TEST_F(Import, WithoutADeviceNumberEveryDataFileButTheMergedListsIsTaken) {
  // This leaves the section without a number, and Starten passes 0, so no device number is known
  // from either source.
  Schreiben(quelle / "Data" / "KavroDeck.ini", "[Geraet]\r\nName=Ohne Nummer\r\n");
  EXPECT_EQ(Starten(Packen(), false), 2);
  // With a number, the same file is left out of the archive; without one there is no choice by
  // device.
  EXPECT_EQ(Lesen(ziel / "Data" / "sonst.txt"), "sonst");
  EXPECT_TRUE(fs::exists(ziel / "Data" / "Daten.xml"));
  EXPECT_TRUE(fs::exists(ziel / "Data" / "KavroDeck.ini"));
  // The merge keeps the archive's own item 5 that the export does not know.
  EXPECT_EQ(Nummern(ListeVon(ziel / "Data" / "GeraetespeicherArchiv.txt")), (std::vector<std::int32_t>{5, 123, 124}));
  // No number names a folder, an INI or a ".vaz" file.
  EXPECT_TRUE(Zustand().pfad.DataGeraet.empty());
  // The missing number must not be used as 0 in a file or folder name.
  EXPECT_FALSE(fs::exists(fs::path(Zustand().pfad.Pfad) / "0.vaz"));
  EXPECT_FALSE(fs::exists(fs::path(Zustand().pfad.Data) / "0"));
}

TEST_F(Import, RefusedImportsLeaveTheArchiveAsItWas) {
  // Kept as bytes, so a list rewritten with equal entries but in another form would also be
  // noticed.
  const std::string listeVorher = Lesen(ziel / "Data" / "GeraetespeicherArchiv.txt");
  struct Fall {
    const char* was;
    const char* grund;  // what the box names
    // A function, not a path, because the container has to be made after the export is restored
    // for its case.
    std::function<fs::path()> container;
  };
  const std::vector<Fall> faelle = {
      {"device number not a number", "\"12;x\"",
       [&] {
         Schreiben(quelle / "Data" / "KavroDeck.ini", "[Geraet]\r\nNr=12;x\r\n");
         return Packen();
       }},
      {"page name with a folder", "\"../../x\"",
       [&] {
         Schreiben(quelle / "Data" / "TTX.ini", "[Transmit]\r\nSenden=news+../../x\r\n");
         return Packen();
       }},
      {"entry name climbing out", "\"..\\x\"",
       [&] {
         // The writer makes no such name: it is put into a written container.
         Schreiben(quelle / "..Xx", "böse");
         const fs::path c = Packen();
         std::string bytes = Lesen(c);
         // Four bytes replace four, so the name length stored before them still fits and nothing
         // after them shifts. Only the name is wrong, not the structure.
         bytes.replace(bytes.find("..Xx"), 4, "..\\x");
         Schreiben(c, bytes);
         // Restoring the export does not delete extra files, so this one would be packed again in
         // the next case.
         fs::remove(quelle / "..Xx");
         return c;
       }},
      {"truncated container", "Studio12.zip",
       [&] {
         const fs::path c = Packen();
         // The entries before the cut are whole; the refusal must still come before any of them
         // reaches the archive.
         fs::resize_file(c, fs::file_size(c) - 10);
         return c;
       }},
      {"no data folder (count 0)", "dataxml.zip",
       [&] {
         EXPECT_TRUE(common::ContainerSchreiben(ordner / "leer.zip", {}));
         return ordner / "leer.zip";
       }},
  };
  for (const Fall& f : faelle) {
    BeispielExport();
    const fs::path container = f.container();
    // Cleared after the container is made, so the single box expected below comes from this
    // import.
    boxen.clear();
    EXPECT_EQ(Starten(container, true), 0) << f.was;
    ASSERT_EQ(boxen.size(), 1u) << f.was;
    // Searching backwards from position 0 can match only at the start, so the text must begin with
    // message 1578. The reason may stand anywhere after it.
    EXPECT_EQ(boxen[0].text.rfind(texts::GetTextSprache(1578) + " ", 0), 0u) << boxen[0].text;
    EXPECT_NE(boxen[0].text.find(f.grund), std::string::npos) << boxen[0].text;
    EXPECT_EQ(ArchivDateien(), (std::vector<std::string>{"0123.mpg"})) << f.was;
    EXPECT_EQ(Lesen(ziel / "Data" / "GeraetespeicherArchiv.txt"), listeVorher) << f.was;
    EXPECT_FALSE(fs::exists(ziel / "Data" / "Daten.xml")) << f.was;
    EXPECT_FALSE(fs::exists(fs::path(Zustand().pfad.KavroPage) / "news_2.ztw")) << f.was;
    EXPECT_FALSE(platform::IniFile(ordner / "Data" / "KavroDeck.ini").sectionExists("Geraet3")) << f.was;
    EXPECT_FALSE(fs::exists(ordner / "x")) << f.was;
    // The scratch folder stays for a look.
    EXPECT_TRUE(fs::exists(ordner / "Data" / "Archiv" / "import" / container.stem())) << f.was;
  }
}

// A container's bytes field by field, for the damage no writer makes.
struct Roh {
  std::string bytes;
  // Appends four bytes, lowest first: 300 becomes 2C 01 00 00, and -5 becomes FB FF FF FF. The
  // conversion to unsigned gives negative numbers a defined bit pattern to shift.
  Roh& zahl(std::int32_t w) {
    const auto u = static_cast<std::uint32_t>(w);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    return *this;
  }
  // Length first, then the characters without a terminator: "a.mpg" is 05 00 00 00 and five bytes.
  // A case that needs a false length calls zahl directly.
  Roh& name(const std::string& n) {
    zahl(static_cast<std::int32_t>(n.size()));
    bytes += n;
    return *this;
  }
};

// Each refused import tells why in the program's language alone: the box is
// text 1578 and the reason, both German or both English, naming the
// container and the entry. A name length that cannot be (negative, longer
// than a name may be, beyond the bytes left) is a damaged archive at that
// entry, not a wrong file count.
TEST_F(Import, EachRefusedImportSpeaksTheProgramsLanguage) {
  const fs::path kaputt = ordner / "kaputt.zip";
  const std::string gepackt = [&] {
    // One real entry of the writer, to follow a damaged header.
    Schreiben(ordner / "teil" / "ok.txt", "Inhalt");
    EXPECT_TRUE(common::ContainerSchreiben(ordner / "teil.zip", {ordner / "teil" / "ok.txt"}));
    // The first four bytes are the file count. Without them one complete entry remains, which the
    // cases put behind a count of their own.
    return Lesen(ordner / "teil.zip").substr(4);
  }();
  // Builds the whole expected reason: the text, the quoted container and, in brackets, the entry.
  // An empty entry leaves the brackets out, for damage that comes before the first entry.
  const auto beschaedigt = [&](int off, const std::string& eintrag) {
    return texts::GetTextSprache(8940, off) + " \"" + kaputt.string() + "\"" +
           (eintrag.empty() ? "" : " (" + texts::GetTextSprache(8941, off) + " " + eintrag + ")");
  };
  struct Fall {
    const char* was;
    std::function<void()> anlegen;  // writes kaputt.zip (or removes it)
    // Takes the language so that one row of the table yields the expected text for both rounds.
    std::function<std::string(int off)> grund;
  };
  // Entries count from 1, and the damage is reported where reading fails: a count of 3 with one
  // entry held fails at entry 2. The name is added once it could be read, as in 1 "a.mpg". Filler
  // bytes behind a false length keep the file from simply being too short. The two-byte string
  // needs its explicit length, since its zero byte would otherwise end it.
  const std::vector<Fall> faelle = {
      {"negative name length", [&] { Schreiben(kaputt, Roh().zahl(1).zahl(-5).bytes + std::string(40, 'x')); },
       [&](int off) { return beschaedigt(off, "1"); }},
      {"negative name length after a good entry",
       [&] { Schreiben(kaputt, Roh().zahl(2).bytes + gepackt + Roh().zahl(-1).bytes); },
       [&](int off) { return beschaedigt(off, "2"); }},
      {"name length above any name", [&] { Schreiben(kaputt, Roh().zahl(1).zahl(300).bytes + std::string(400, 'a')); },
       [&](int off) { return beschaedigt(off, "1"); }},
      {"name length beyond the bytes", [&] { Schreiben(kaputt, Roh().zahl(1).zahl(200).bytes + "abc"); },
       [&](int off) { return beschaedigt(off, "1"); }},
      {"empty name", [&] { Schreiben(kaputt, Roh().zahl(1).zahl(0).zahl(6).bytes + std::string(20, 'x')); },
       [&](int off) { return beschaedigt(off, "1"); }},
      {"negative size", [&] { Schreiben(kaputt, Roh().zahl(1).name("a.mpg").zahl(-1).bytes + std::string(20, 'x')); },
       [&](int off) { return beschaedigt(off, "1 \"a.mpg\""); }},
      {"data not packed", [&] { Schreiben(kaputt, Roh().zahl(1).name("a.mpg").zahl(6).bytes + std::string(20, 'U')); },
       [&](int off) { return beschaedigt(off, "1 \"a.mpg\""); }},
      {"more files counted than held", [&] { Schreiben(kaputt, Roh().zahl(3).bytes + gepackt); },
       [&](int off) { return beschaedigt(off, "2"); }},
      {"negative file count", [&] { Schreiben(kaputt, Roh().zahl(-1).bytes); },
       [&](int off) { return beschaedigt(off, ""); }},
      {"no file count", [&] { Schreiben(kaputt, std::string("\x01\x00", 2)); },
       [&](int off) { return beschaedigt(off, ""); }},
      {"entry name climbing out", [&] { Schreiben(kaputt, Roh().zahl(1).name("..\\x").zahl(0).bytes); },
       [&](int off) { return texts::GetTextSprache(8943, off) + " \"..\\x\" (\"" + kaputt.string() + "\")"; }},
      {"no inner container", [&] { Schreiben(kaputt, Roh().zahl(0).bytes); },
       [&](int off) { return texts::GetTextSprache(8945, off) + " \"dataxml.zip\" (\"" + kaputt.string() + "\")"; }},
      {"no container", [&] { fs::remove(kaputt); },
       [&](int off) { return texts::GetTextSprache(8942, off) + " \"" + kaputt.string() + "\""; }},
  };
  for (const int off : {texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
    texts::SprachOffsetSetzen(off);
    for (const Fall& f : faelle) {
      // Each case writes the file anew, so the one that removes it at the end of the first
      // language does not disturb the second.
      f.anlegen();
      boxen.clear();
      EXPECT_EQ(Starten(kaputt, true), 0) << f.was;
      ASSERT_EQ(boxen.size(), 1u) << f.was;
      // The whole text is compared, so a word in the other language or an additional remark would
      // fail.
      EXPECT_EQ(boxen[0].text, texts::GetTextSprache(1578, off) + " " + f.grund(off)) << f.was << " / " << off;
      EXPECT_EQ(ArchivDateien(), (std::vector<std::string>{"0123.mpg"})) << f.was;
    }
  }
  // The language is global and goes back to German for the tests that follow.
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  // The two languages differ in every reason used here.
  for (const int nr : {1578, 8940, 8941, 8942, 8943, 8945})
    EXPECT_NE(texts::GetTextSprache(nr, texts::kOffsetDeutsch), texts::GetTextSprache(nr, texts::kOffsetEnglisch)) << nr;
}

// The reasons of the data folder: a device number and a page name that
// cannot be, in both languages.
TEST_F(Import, RefusedDataSpeaksTheProgramsLanguage) {
  for (const int off : {texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
    texts::SprachOffsetSetzen(off);
    // The second round needs a fresh export, and so does the second half of each: a bad number
    // left in KavroDeck.ini could be refused before the page name is looked at.
    BeispielExport();
    Schreiben(quelle / "Data" / "KavroDeck.ini", "[Geraet]\r\nNr=12;x\r\n");
    boxen.clear();
    EXPECT_EQ(Starten(Packen(), true), 0);
    ASSERT_EQ(boxen.size(), 1u);
    // The reason quotes the value as it stands in the INI, "12;x", including the part after the
    // semicolon.
    EXPECT_EQ(boxen[0].text, texts::GetTextSprache(1578, off) + " " + texts::GetTextSprache(8947, off) + " \"12;x\"");

    BeispielExport();
    Schreiben(quelle / "Data" / "TTX.ini", "[Transmit]\r\nSenden=news+../../x\r\n");
    boxen.clear();
    EXPECT_EQ(Starten(Packen(), true), 0);
    ASSERT_EQ(boxen.size(), 1u);
    // For a page name, the reason gives the unpacked TTX.ini in the scratch folder, not the
    // container, so the expected path is put together here.
    const fs::path ini = ordner / "Data" / "Archiv" / "import" / "Studio12" / "Data" / "TTX.ini";
    EXPECT_EQ(boxen[0].text, texts::GetTextSprache(1578, off) + " " + texts::GetTextSprache(8943, off) +
                                 " \"../../x\" (\"" + ini.string() + "\")");
  }
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
}

TEST_F(Import, DamagedTargetListStopsBeforeItIsRewritten) {
  // The export is sound here; it is the archive's own list that cannot be read. Merging into it
  // would lose its entries.
  Schreiben(ziel / "Data" / "GeraetespeicherArchiv.txt", "kaputt\r\n");
  EXPECT_EQ(Starten(Packen(), true), 0);
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_NE(boxen[0].text.find("GeraetespeicherArchiv.txt"), std::string::npos);
  EXPECT_EQ(Lesen(ziel / "Data" / "GeraetespeicherArchiv.txt"), "kaputt\r\n");
  // The content file must be missing too, or the archive would hold a file that its list does not
  // know.
  EXPECT_FALSE(fs::exists(ziel / "0124.MPG"));
}

TEST_F(Import, WithoutAStatusLabelNothingHappens) {
  // The empty function stands for the missing label. The container is valid, so the 0 comes from
  // the label alone, and not even the scratch folder is created.
  EXPECT_EQ(Importieren(true, {}, Packen(), 3, 0, ziel), 0);
  EXPECT_FALSE(fs::exists(ordner / "Data" / "Archiv"));
  EXPECT_EQ(ArchivDateien(), (std::vector<std::string>{"0123.mpg"}));
}

}  // namespace
}  // namespace kavro::exchange
