/*
 * Exercises loading, sorting and choosing devices, and writing and merging their INI files,
 * against sample files copied into a test folder. The tests share the process-wide state behind
 * Zustand() and GeraeteSitzung(): the fixture resets it, points its paths and open INIs at the
 * folder, and each test calls free functions and reads the outcome from that state, the files or
 * the captured log lines. Tests that work on the device list call GeraeteLaden() first. A derived
 * fixture opens one device's INI and adds an archive folder for the write tests. Connections are
 * simulated by callbacks placed in GeraeteSitzung().
 */
#include <gtest/gtest.h>

#include "TestOrdner.h"
#include "common/DatenLog.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteIniStand.h"
#include "common/GeraeteSitzungDienste.h"
#include "common/Geraeteliste.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "platform/IniFile.h"

namespace kavro::common {
namespace {

using test::DateiInhalt;
using test::DateiSchreiben;
using test::Testdaten;
using test::TestOrdner;

// Each test works on its own copies of the two sample INIs because loading the devices rewrites
// them: keys move out of the per-PC file and missing switches are added to the deck file.
class Geraete : public ::testing::Test {
 protected:
  void SetUp() override {
    // The state outlives a test, so what an earlier one left in it has to go before the paths and
    // INIs below are set.
    Zustand().reset();
    GeraeteSitzung() = {};
    // A failing INI write is tried three times; with no pause in between, the tests that force
    // failures do not spend seconds waiting. TearDown sets the pause to 1000 ms again.
    IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    std::filesystem::create_directories(ordner / "Data");
    for (const char* datei : {"KavroDeck.ini", "pc_user.ini"}) {
      std::filesystem::copy_file(Testdaten() / "geraete" / datei, ordner / "Data" / datei);
    }
    RPfad& p = Zustand().pfad;
    // Pfad ends in a slash while the other paths do not. Data_User is only a name here: a test
    // that puts files there has to create the folder itself.
    p.Pfad = ordner.pfad().string() + "/";
    p.Data = (ordner / "Data").string();
    p.Data_User = (ordner / "Data" / "pc_user").string();
    // Both INIs are opened only after the copies are in place, since they refer to the files in
    // the test folder and not to the samples.
    Zustand().iniKavroDeck = std::make_shared<platform::IniFile>(ordner / "Data" / "KavroDeck.ini");
    Zustand().iniBenutzer = std::make_shared<platform::IniFile>(ordner / "Data" / "pc_user.ini");
  }
  void TearDown() override {
    // Callbacks set by a test may hold references to locals of its body, which are gone by now, so
    // they are dropped before anything else can call them.
    GeraeteSitzung() = {};
    Zustand().reset();
    IniWiederholPauseSetzen(std::chrono::milliseconds(1000));
  }
  TestOrdner ordner;
  // Has to stay above log: members are initialised in the order of their declaration, and log
  // binds to the vector inside this object.
  test::LogFang fang;
  std::vector<std::string>& log = fang.zeilen;
};

// Checks the list built from the sample INIs: its order, the values read for a master, a slave and
// a virtual device, and the defaults that stand in for missing or unknown entries.
TEST_F(Geraete, ReihenfolgeKennungenUndVorgaben) {
  ASSERT_TRUE(GeraeteLaden());
  const KavroZustand& z = Zustand();
  EXPECT_EQ(z.oGeraeteAlle.size(), 6u);
  std::vector<std::string> liste;
  // Kennung holds the role prefix and, for a slave below its master, three leading blanks. One
  // string therefore checks order, role, name and number together: "   S-" + "Ausspielung" + "/" +
  // "12".
  for (const RGeraet& g : z.oGeraete) liste.push_back(g.Kennung + g.Name + "/" + std::to_string(g.Nr));
  // Each device once: "Beides" (master and slave of Studio) stands under its
  // master; the slave of a master not in the list comes last.
  EXPECT_EQ(liste, (std::vector<std::string>{"M-Studio/4711", "   S-Ausspielung/12", "   S-Beides/8", "V-Virtuell/99",
                                             "S-ausspielung/3"}));
  const RGeraet& studio = z.oGeraete[0];
  EXPECT_EQ(studio.IP, "10.0.0.5");
  EXPECT_EQ(studio.TimeOut, 30);
  EXPECT_EQ(studio.Port, 1);
  EXPECT_EQ(studio.SendeDauer, 500);
  EXPECT_EQ(studio.Sektion, 1);
  // The archive path is kept as the INI spells it, relative and with backslashes. It becomes a
  // full path only when the device is made the current one, see GeraetSetzen.
  EXPECT_EQ(studio.Duplikatpfad, ".\\Data\\Archiv\\4711");
  const RGeraet& slave = z.oGeraete[1];
  EXPECT_TRUE(slave.IPAuto);
  EXPECT_EQ(slave.TimeOut, 20);
  EXPECT_EQ(slave.SendeDauer, 750);
  EXPECT_TRUE(slave.ThumbnailSpeichern);
  EXPECT_TRUE(slave.Slave);
  EXPECT_FALSE(slave.Master);
  // The value agrees with Studio's Sektion, which is 1, and not with its place in the list, which
  // is 0.
  EXPECT_EQ(slave.MasterDevice, 1);
  const RGeraet& virtuell = z.oGeraete[3];
  EXPECT_EQ(virtuell.PlayerTyp, TPlayerTyp::P_None) << "PlayerTyp 7";
  EXPECT_FALSE(virtuell.Slave) << "Slave defaults to not Master";
  EXPECT_EQ(virtuell.MasterDevice, -1);
  EXPECT_TRUE(virtuell.OfflineArbeiten);
  EXPECT_EQ(z.oGeraete[2].PlayerTyp, TPlayerTyp::P_H264_AC3);
  EXPECT_EQ(FreieGeraeteSektion(), 9);
  EXPECT_EQ(FreierUserIniIndex(), 2);
  // Number 12 belongs to a slave: the same number gives its name with true and an empty string
  // with false.
  EXPECT_EQ(GeraeteNameHolen(12, true), "Ausspielung");
  EXPECT_EQ(GeraeteNameHolen(12, false), "");
}

// Loading also writes: it moves the old per-PC settings into the deck INI and fills in switches
// the device sections lack. The test checks the files first, then the loaded record, then that a
// repeated load is stable.
TEST_F(Geraete, MigrationUndGeschriebeneSchalter) {
  ASSERT_TRUE(GeraeteLaden());
  // Opened after the load and apart from the objects in Zustand(), so the checks look at what was
  // stored in the files.
  platform::IniFile deck(ordner / "Data" / "KavroDeck.ini");
  platform::IniFile benutzer(ordner / "Data" / "pc_user.ini");
  EXPECT_FALSE(benutzer.sectionExists("Device1")) << "the old per-PC section is moved and erased";
  EXPECT_EQ(deck.readString("Geraet1", "ThumbnailSpeichern"), "0");
  EXPECT_EQ(deck.readString("Geraet1", "SendeplanBearbeiten"), "0");
  EXPECT_EQ(deck.readString("Geraet1", "VideotextBearbeiten"), "1");
  // This key is spelled with a capital T, unlike the one for Geraet1 above; lookups ignore case,
  // so both spellings reach the same entry.
  EXPECT_EQ(deck.readString("Geraet2", "VideoTextBearbeiten"), "1") << "DevCode 211";
  EXPECT_EQ(deck.readString("Geraet2", "SendeplanBearbeiten"), "1");
  // Passes when the section is missing altogether as well as when it exists without the key; only
  // an added key would fail.
  EXPECT_FALSE(deck.sectionExists("Geraet5") && deck.valueExists("Geraet5", "SendeplanBearbeiten"))
      << "skipped sections are not touched";
  // The record in memory has to agree with the switches just read from the file, so "0" there is
  // false here.
  const RGeraet& studio = Zustand().oGeraete[0];
  EXPECT_FALSE(studio.ThumbnailSpeichern);
  EXPECT_TRUE(studio.ZeitAuto);
  EXPECT_FALSE(studio.SendeplanBearbeiten);
  EXPECT_TRUE(studio.VideotextBearbeiten);
  // A second load finds everything in place and changes nothing.
  const std::string vorher = DateiInhalt(ordner / "Data" / "KavroDeck.ini");
  // The file is compared as a whole, so even a rewritten line with the same meaning but another
  // spelling or place would fail.
  ASSERT_TRUE(GeraeteLaden());
  EXPECT_EQ(DateiInhalt(ordner / "Data" / "KavroDeck.ini"), vorher);
  // Without an open deck INI there is nothing to read the devices from, and the load reports
  // failure.
  Zustand().iniKavroDeck.reset();
  EXPECT_FALSE(GeraeteLaden());
}

// Sort keys are given as a comma-separated list, earlier ones first. Names compare without case,
// so "b" and "B" tie and Nr decides between them.
TEST_F(Geraete, SortierenNachText) {
  std::vector<RGeraet> g(3);
  g[0].Name = "b";
  g[0].Nr = 3;
  g[1].Name = "B";
  g[1].Nr = 12;
  g[2].Name = "a";
  g[2].Nr = 9;
  // "a" comes first with 9; the tie between "b" and "B" is settled by Nr as text, where "12"
  // stands before "3".
  GeraeteSortieren(g, "Name,Nr", true);
  EXPECT_EQ(g[0].Nr, 9);
  EXPECT_EQ(g[1].Nr, 12);
  EXPECT_EQ(g[2].Nr, 3);
  // As text the ascending order is "12", "3", "9", although 12 is the largest number; with false
  // the same order is reversed and 9 leads.
  GeraeteSortieren(g, "Nr", true);
  EXPECT_EQ(g[0].Nr, 12) << "numbers compare as text";
  GeraeteSortieren(g, "Nr", false);
  EXPECT_EQ(g[0].Nr, 9);
}

// A device is chosen by its number, optionally narrowed by a second value and by an archive path.
// A refused choice must leave the current device alone, a successful one replaces it and its
// paths.
TEST_F(Geraete, GeraetSetzen) {
  ASSERT_TRUE(GeraeteLaden());
  std::string meldung;
  int getrennt = 0;
  GeraeteSitzung().verbunden = [] { return true; };
  // Counts the disconnects, so the test can tell that a successful choice ends the open connection
  // and a refused one does not.
  GeraeteSitzung().trennen = [&] { ++getrennt; };
  // No sample device has the number 1234. The caller gets the text for its message through the
  // pointer, and the connection stays up.
  EXPECT_FALSE(oKavroSetzenPublic(1234, -1, &meldung, true, ""));
  EXPECT_EQ(meldung, texts::GetTextSprache(1951));
  EXPECT_EQ(Zustand().oKavro.KundenNr, 0) << "the current device stays";
  EXPECT_EQ(getrennt, 0);
  // Number 4711 exists, but the second argument does not fit it; -1 leaves that open, and 1 is
  // accepted further down. The next call fails on the archive path in the same way.
  EXPECT_FALSE(oKavroSetzenPublic(4711, 2, &meldung, true, ""));
  EXPECT_FALSE(oKavroSetzenPublic(4711, -1, &meldung, true, ".\\Data\\Archiv\\4712"));
  // The device stores its archive as ".\Data\Archiv\4711". A full path with "ARCHIV" still
  // matches, so both sides are brought to one form before they are compared.
  ASSERT_TRUE(oKavroSetzenPublic(4711, -1, &meldung, true, (ordner / "Data" / "ARCHIV" / "4711").string()))
      << "archives compare without case";
  ASSERT_TRUE(oKavroSetzenPublic(4711, 1, &meldung, true, ""));
  // One disconnect for each of the two successful choices; the refused calls in between added
  // none, even though verbunden said true.
  EXPECT_EQ(getrennt, 2);
  const KavroGeraet& k = Zustand().oKavro;
  EXPECT_EQ(k.KundenNr, 4711);
  EXPECT_EQ(k.ipAdresse, "10.0.0.5");
  EXPECT_EQ(k.TimeOut, 30);
  EXPECT_EQ(k.GeraeteIndex, 0);  // Studio heads the list
  EXPECT_EQ(k.oGeraet.Name, "Studio");
  // The fixture created only Data, so the device's own folder below it has to come from the choice
  // itself.
  EXPECT_TRUE(std::filesystem::is_directory(ordner / "Data" / "4711"));
  EXPECT_EQ(Zustand().pfad.DataGeraet, (ordner / "Data" / "4711").string());
  // The relative archive path with backslashes has been resolved against the program folder, and
  // the archive's data folder is derived from it.
  EXPECT_EQ(Zustand().pfad.Duplikat, (ordner / "Data" / "Archiv" / "4711").string());
  EXPECT_EQ(Zustand().pfad.Duplikat_Data, (ordner / "Data" / "Archiv" / "4711" / "Data").string());
  // Choosing a virtual device marks the state as offline although the callback still reports a
  // connection.
  ASSERT_TRUE(oKavroSetzenPublic(99, -1, &meldung, true, ""));
  EXPECT_TRUE(Zustand().oKavro.Offline);
  EXPECT_EQ(Zustand().oKavro.ControlerArt, 12) << "a virtual device without a kind";
}

// Picture settings depend on the player. The first call takes them from the first player, the
// second for the player at a given index, and both put them into the same fields of oKavro.
TEST_F(Geraete, BildEinstellungenJePlayer) {
  ASSERT_TRUE(GeraeteLaden());
  RPlayer eins;
  eins.Nr = 1;
  eins.Typ = TPlayerTyp::P_MPEG2;
  eins.Bitrate = 4000;
  RPlayer zwei;
  zwei.Nr = 2;
  zwei.Typ = TPlayerTyp::P_H264_MPEG1;
  zwei.Standardbild = 17;
  // The players have to be in place before the settings are loaded, because the type, bit rate and
  // standard picture are read from them.
  Zustand().Player = {eins, zwei};
  GeraetEinstellungenLaden(4);
  const KavroGeraet& k = Zustand().oKavro;
  EXPECT_TRUE(k.Offline);
  EXPECT_EQ(k.Bitrate, 4000);
  EXPECT_EQ(k.GrafikFormat, 256);
  // The standing times checked in this test are multiples of 25: 75 and 500 here, 525 for the
  // other player.
  EXPECT_EQ(k.GrafikStandzeit, 75) << "rounded to whole seconds";
  EXPECT_EQ(k.KanalBildStandzeit, 500);
  EXPECT_EQ(k.KanalBildRahmenBreite, 28);
  EXPECT_TRUE(k.GrafikBreitBilderAbschneiden);
  // The second argument counts from zero: 1 means the player whose Nr is 2. Because k is a
  // reference, the checks below see the values this call wrote over the earlier ones.
  GrafikEinstellungenLaden(4, 1);
  EXPECT_EQ(k.Standardbild, 17);
  EXPECT_EQ(k.GrafikFormat, 768);
  EXPECT_EQ(k.GrafikStandzeit, 75);
  EXPECT_EQ(k.KanalBildStandzeit, 525);
  EXPECT_EQ(k.KanalBildRahmenBreite, 54);
  // The first player's keys and files carry no suffix and later ones get "_" and their number,
  // which gives names such as "Standardbild_2" and "PlaySCR_2.dat" in the tests below.
  EXPECT_EQ(PlayerSuffix(1), "");
  EXPECT_EQ(PlayerSuffix(3), "_3");
}

// Puts one device in use by hand, without GeraeteLaden() or oKavroSetzenPublic(): its INI is open,
// its number is 4711, and its archive is a folder beside Data.
class GeraeteIniSchreiben : public Geraete {
 protected:
  void SetUp() override {
    // Has to run first: it resets the state, which would throw away the INI, the paths and the
    // number set below, and it creates the Data folder the copy goes into.
    Geraete::SetUp();
    std::filesystem::create_directories(ordner / "Archiv" / "Data");
    std::filesystem::copy_file(Testdaten() / "geraete" / "4711.ini", ordner / "Data" / "4711.ini");
    Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(ordner / "Data" / "4711.ini");
    Zustand().pfad.Duplikat = (ordner / "Archiv").string();
    Zustand().pfad.Duplikat_Data = (ordner / "Archiv" / "Data").string();
    Zustand().oKavro.KundenNr = 4711;
  }
};

// Keys with umlauts have to match in any case as well, so folding only the ASCII letters would not
// be enough: "GERÄTE-NR" must find "Geräte-Nr".
TEST_F(GeraeteIniSchreiben, UmlautSchluesselJederSchreibweise) {
  platform::IniFile& ini = *Zustand().iniGeraeteNr;
  EXPECT_EQ(ini.readString("KavroDeck", "Geräte-Nr"), "4711");
  EXPECT_EQ(ini.readString("kavrodeck", "ArchivGeändert"), "20151231");
  GEraetNrIniWriteInteger("KavroDeck", "GERÄTE-NR", 4712);
  EXPECT_EQ(ini.readString("KavroDeck", "geräte-nr"), "4712");
  // Had the write missed the existing key because of its spelling, a fourth entry would stand in
  // the section.
  EXPECT_EQ(ini.readSection("KavroDeck").size(), 3u) << "the key is changed, not added";
}

TEST_F(GeraeteIniSchreiben, ArchivFlagsInBeidenDateien) {
  // Opened before Archiv.ini exists, as the archive folder starts out empty; the reads below still
  // see what is written to the file later.
  platform::IniFile archiv(ordner / "Archiv" / "Data" / "Archiv.ini");
  ArchivIniWriteString("archivgeändert", "20260101");
  EXPECT_EQ(Zustand().iniGeraeteNr->readString("KavroDeck", "ArchivGeändert"), "20260101");
  EXPECT_EQ(archiv.readString("Archiv", "ArchivGeändert"), "20260101");
  // This flag goes to different sections: "Redundanzgeraete" in the device INI, but "Archiv" in
  // the archive like the other one.
  ArchivIniWriteString("LogoUpdated", "1");
  EXPECT_EQ(Zustand().iniGeraeteNr->readString("Redundanzgeraete", "logoupdated"), "1");
  EXPECT_EQ(archiv.readString("Archiv", "logoupdated"), "1");
  // A key that is not one of the archive flags is dropped in both files, without being stored
  // under a default section.
  ArchivIniWriteString("Anderes", "1");
  EXPECT_FALSE(Zustand().iniGeraeteNr->valueExists("KavroDeck", "Anderes"));
  EXPECT_FALSE(archiv.valueExists("Archiv", "Anderes"));
  // The archive cannot take the flag: the device INI gets its old value back.
  std::filesystem::remove_all(ordner / "Archiv");
  // A plain file takes the place of the folder, so the write fails even if the code tries to
  // create missing folders.
  DateiSchreiben(ordner / "Archiv", "no folder");
  ArchivIniWriteString("ArchivErstellt", "5");
  EXPECT_EQ(Zustand().iniGeraeteNr->readString("KavroDeck", "ArchivErstellt"), "");
  ASSERT_FALSE(log.empty());
  // Finding the text at position 0 means the line starts with it. The rest is left open, as it
  // holds the reason for the failure.
  EXPECT_EQ(log.back().rfind("Error while writing Archivini Key: ArchivErstellt Value: 5 ", 0), 0u) << log.back();
}

// A run over many files holds its archive flags back: neither file changes
// while it works, and each key is written once, with its last value, when the
// outermost collection ends.
TEST_F(GeraeteIniSchreiben, ArchivFlagsEinerSammlungAmEndeEinmal) {
  platform::IniFile archiv(ordner / "Archiv" / "Data" / "Archiv.ini");
  // No collection lives yet, so this goes straight to both files and gives the value "1" that must
  // survive until the collection ends.
  ArchivIniWriteString("ArchivGeändert", "1");
  {
    ArchivIniSammlung lauf;
    for (int i = 2; i <= 500; ++i) ArchivIniWriteString("ArchivGeändert", std::to_string(i));
    {
      // The end of this inner collection must not write anything. The checks after its block still
      // find "1" and no logoupdated, as the outer one is alive.
      ArchivIniSammlung innen;
      ArchivIniWriteString("logoupdated", "7");
    }
    EXPECT_EQ(Zustand().iniGeraeteNr->readString("KavroDeck", "ArchivGeändert"), "1");
    EXPECT_EQ(archiv.readString("Archiv", "ArchivGeändert"), "1");
    EXPECT_FALSE(archiv.valueExists("Archiv", "logoupdated"));
    // Another spelling of the key already waiting. It has to replace that entry rather than add a
    // second, so 501 and not 500 is the last value.
    ArchivIniWriteString("archivgeändert", "501");
  }
  EXPECT_EQ(Zustand().iniGeraeteNr->readString("KavroDeck", "ArchivGeändert"), "501");
  EXPECT_EQ(archiv.readString("Archiv", "ArchivGeändert"), "501");
  EXPECT_EQ(Zustand().iniGeraeteNr->readString("Redundanzgeraete", "logoupdated"), "7");
  EXPECT_EQ(archiv.readString("Archiv", "logoupdated"), "7");
  // Afterwards each flag is written at once again.
  ArchivIniWriteString("ArchivGeändert", "502");
  EXPECT_EQ(archiv.readString("Archiv", "ArchivGeändert"), "502");
}

// Keys of "Archiv.ini" alone (kept tables' marks) wait while a collection
// lives and go into its one write of "Archiv.ini"; without a collection they
// are written at once, in one write, and the device INI never gets them.
TEST_F(GeraeteIniSchreiben, NurArchivSchluesselGehenInDieEineSchreibungDerSammlung) {
  // The same path is handed to the writer and opened for reading, so the checks look at the very
  // file the collection writes.
  const std::filesystem::path datei = ordner / "Archiv" / "Data" / "Archiv.ini";
  platform::IniFile archiv(datei);
  ArchivIniWriteString("ArchivGeändert", "1");
  {
    ArchivIniSammlung lauf;
    ArchivIniWriteString("ArchivGeändert", "2");
    // True here means the entries were accepted; nothing has reached the file yet, as the checks
    // below show.
    EXPECT_TRUE(ArchivIniEintraegeSchreiben(datei, {{"Archiv", "NichtGesendet", "a"}, {"Senden", "Basis", "b"}}));
    // Section and key match the waiting entry without regard to case, so "c" takes the place of
    // "a" and only "c" is written in the end.
    EXPECT_TRUE(ArchivIniEintraegeSchreiben(datei, {{"archiv", "nichtgesendet", "c"}}));
    EXPECT_FALSE(archiv.valueExists("Archiv", "NichtGesendet"));
    EXPECT_EQ(archiv.readString("Archiv", "ArchivGeändert"), "1");
  }
  EXPECT_EQ(archiv.readString("Archiv", "ArchivGeändert"), "2");
  EXPECT_EQ(archiv.readString("Archiv", "NichtGesendet"), "c");
  EXPECT_EQ(archiv.readString("Senden", "Basis"), "b");
  EXPECT_FALSE(Zustand().iniGeraeteNr->valueExists("Archiv", "NichtGesendet"));
  // A collection without flags of its own writes them alone.
  {
    ArchivIniSammlung lauf;
    // No archive flag is waiting in this collection, so its end must not skip the write just
    // because there are no flags: "c" stays until then and "d" follows.
    EXPECT_TRUE(ArchivIniEintraegeSchreiben(datei, {{"Archiv", "NichtGesendet", "d"}}));
    EXPECT_EQ(archiv.readString("Archiv", "NichtGesendet"), "c");
  }
  EXPECT_EQ(archiv.readString("Archiv", "NichtGesendet"), "d");
  // Without a collection: at once.
  EXPECT_TRUE(ArchivIniEintraegeSchreiben(datei, {{"Archiv", "NichtGesendet", "e"}, {"Archiv", "XMLChanged", "f"}}));
  EXPECT_EQ(archiv.readString("Archiv", "NichtGesendet"), "e");
  EXPECT_EQ(archiv.readString("Archiv", "XMLChanged"), "f");
}

// Covers the retry path: each write, key deletion and section erasure is tried three times, logs
// every failure with its counter and leaves the file as it was.
TEST_F(GeraeteIniSchreiben, NichtSchreibbarDreiVersucheOhnePasswort) {
  // An INI whose name leaves no room for the temporary file of a write:
  // every write fails (permission bits would not stop a test run by root).
  const auto datei = ordner / (std::string(246, 'x') + ".ini");
  DateiSchreiben(datei, "[KavroDeck]\r\nX=1\r\n");
  Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(datei);
  // The key is one whose value must not appear in a log, so the lines show *** in its place.
  GEraetNrIniWritestring("FTP1", "Pass", "geheim123");
  ASSERT_EQ(log.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(log[static_cast<std::size_t>(i)].rfind(
                  "Error while writing in GeraeteNrIni Sektion: FTP1 Key: Pass Value: *** counter: " +
                      std::to_string(i + 1) + " Exception: ",
                  0),
              0u)
        << log[static_cast<std::size_t>(i)];
    // Searches the whole line, so the value must not come in through the exception text at its end
    // either.
    EXPECT_EQ(log[static_cast<std::size_t>(i)].find("geheim123"), std::string::npos);
  }
  log.clear();
  GeraeteNrIniDeleteKey("KavroDeck", "X");
  GeraeteNrIniEraseSection("KavroDeck");
  // Two calls with three tries each give six lines: 0 to 2 belong to the deleted key, 3 to 5 to
  // the erased section.
  EXPECT_EQ(log.size(), 6u);
  EXPECT_EQ(DateiInhalt(datei), "[KavroDeck]\r\nX=1\r\n");
  EXPECT_EQ(log[0].rfind("Error while GeraeteNrIniDeleteKey Sektion: KavroDeck Key: X counter: 1 Exception: ", 0), 0u);
  EXPECT_EQ(log[3].rfind("Error while GeraeteNrIniEraseSection Sektion: KavroDeck counter: 1 Exception: ", 0), 0u);
}

// With no INI open there is nothing to retry, so each call leaves one line and returns. The
// fixture never sets the page INI, so only the device INI has to be closed here.
TEST_F(GeraeteIniSchreiben, OhneOffeneIniNurLogzeile) {
  Zustand().iniGeraeteNr.reset();
  GEraetNrIniWritestring("KavroDeck", "SlotModus", "1");
  // The line for this call carries the name of the string writer and shows true as 1.
  GEraetNrKavroPageIniWriteBool("KavroDeck", "X", true);
  GeraeteNrKavroPageIniDeleteKey("KavroDeck", "X");
  GeraeteNrKavroPageIniEraseSection("KavroDeck");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "Errror while GEraetNrIniWritestring->inigeraetenr = nil Sektion: KavroDeck Key: SlotModus Value: 1");
  EXPECT_EQ(log[1],
            "Error while GEraetNrKavroPageIniWritestring->iniGeraeteNrKavroPage = nil Sektion: KavroDeck Key: X Value: 1");
  EXPECT_EQ(log[2], "Error in GeraeteNrKavroPageIniDeleteKey->iniGeraeteNrKavroPage = nil Sektion: KavroDeck Key: X");
  EXPECT_EQ(log[3], "Error in GeraeteNrKavroPageIniEraseSection->iniGeraeteNrKavroPage = nil Sektion: KavroDeck");
}

// Follows the end of a session: the device INI gets the time stamps, switches and player values,
// is sent to the device and copied to the archive. Later steps repeat parts of this under write
// protection, a blocked archive and a missing archive folder.
TEST_F(GeraeteIniSchreiben, SitzungsendeUndArchivkopie) {
  RPlayer eins;
  eins.Standardbild = 5;
  eins.Bitrate = 4000;
  RPlayer zwei;
  zwei.Nr = 2;
  zwei.Standardbild = 6;
  Zustand().Player = {eins, zwei};
  Zustand().oKavro.SendeplanBearbeiten = true;
  std::vector<std::string> gesendet;
  GeraeteSitzung().verbunden = [] { return true; };
  // Records the local file name and the target name of each transfer, then reports failure, so the
  // test can see that the remaining steps still run.
  GeraeteSitzung().dateiSenden = [&](const std::filesystem::path& d, std::string_view n) {
    gesendet.push_back(d.filename().string() + ">" + std::string(n));
    return false;
  };
  GeraeteNrIniAktualisieren();
  const platform::IniFile& ini = *Zustand().iniGeraeteNr;
  EXPECT_EQ(ini.readString("SendeplanAktuell", "Uhrzeit"), "-1");
  // Fifteen characters is the length of a stamp such as "20261216 101500": eight, a blank and six.
  EXPECT_EQ(ini.readString("SendeplanZuletzt", "Uhrzeit").size(), 15u);
  EXPECT_EQ(ini.readString("KavroDeck", "Geräte-Nr"), "4711");
  EXPECT_EQ(ini.readString("KavroDeck", "Sendeplandatenaustausch"), "1");
  // Only SendeplanBearbeiten was set above, so the plan exchange is stored as 1 and the teletext
  // exchange as 0.
  EXPECT_EQ(ini.readString("KavroDeck", "VideotextDatenaustausch"), "0");
  EXPECT_EQ(ini.readString("KavroDeck", "Standardbild"), "5");
  EXPECT_EQ(ini.readString("KavroDeck", "Standardbild_2"), "6");
  EXPECT_EQ(ini.readString("KavroDeck", "Bitrate"), "4000");
  EXPECT_EQ(gesendet, std::vector<std::string>{"4711.ini>4711.ini"});
  EXPECT_NE(std::find(log.begin(), log.end(), "GeraeteNrIniSenden NOT ok"), log.end());
  // The archive gets its copy although the transfer to the device failed, and it already holds the
  // values written at the session's end.
  EXPECT_EQ(DateiInhalt(ordner / "Archiv" / "Data" / "4711.ini"), DateiInhalt(ordner / "Data" / "4711.ini"));
  // A read-only session writes nothing; a blocked archive gets no copy.
  Zustand().oKavro.Schreibschutz = true;
  const std::string vorher = DateiInhalt(ordner / "Data" / "4711.ini");
  GeraeteNrIniAktualisieren();
  EXPECT_EQ(DateiInhalt(ordner / "Data" / "4711.ini"), vorher);
  Zustand().oKavro.ArchivGesperrt = true;
  // The copy from the first run has to go, or its presence would hide whether a blocked archive
  // received a new one.
  std::filesystem::remove(ordner / "Archiv" / "Data" / "4711.ini");
  GeraeteNrIniSenden(true);
  EXPECT_FALSE(std::filesystem::exists(ordner / "Archiv" / "Data" / "4711.ini"));
  Zustand().oKavro.ArchivGesperrt = false;
  // With no data folder set, the target is derived from the archive folder as its subfolder
  // "Data", and created. Write protection is still on here and does not hold back the archive
  // copy.
  Zustand().pfad.Duplikat_Data.clear();
  std::filesystem::remove_all(ordner / "Archiv" / "Data");
  GeraeteNrIniSenden(true);
  EXPECT_TRUE(std::filesystem::exists(ordner / "Archiv" / "Data" / "4711.ini"));
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Folder " + (ordner / "Archiv" / "Data").string() + " not available - was created."),
            log.end());
}

// The end of a session leaves a player's bit rate and default block start
// out of an INI that does not hold them while they are what their missing
// key stands for (an initialised device's new INI keeps only its standard
// pictures); what the INI holds, or a value of its own, is written. Each row
// is read back as the next connect reads it.
TEST_F(GeraeteIniSchreiben, PlayerWerteNurWoSieEtwasSagen) {
  // One row per case: the INI before, the session's values, and the two keys expected afterwards.
  struct Fall {
    const char* vorher;  // [KavroDeck] before the session's end
    std::int32_t bitrate;
    TBlockStart start;
    const char* bitrateDanach;  // "" for no key
    const char* startDanach;
  };
  // A missing bit rate reads as 0 and a missing block start as Clipende, so the first row writes
  // neither. The last row must write 0 and 1 although they are those defaults: the old 4000 and 2
  // would otherwise be read back.
  const Fall faelle[] = {
      {"", 0, TBlockStart::Clipende, "", ""},
      {"", 0, TBlockStart::Sofort, "", "0"},
      {"", 6000, TBlockStart::Blockende, "6000", "2"},
      {"Bitrate=4000\r\nBlockStartStandard=2\r\n", 0, TBlockStart::Clipende, "0", "1"},
  };
  Zustand().oKavro.SendeplanBearbeiten = true;
  GeraeteSitzung().verbunden = [] { return false; };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string("before: ") + f.vorher + " bit rate " + std::to_string(f.bitrate));
    const auto datei = ordner / "Data" / "4711.ini";
    // The file is written anew for each row and opened as a new object, so that no key of the row
    // before is left over.
    DateiSchreiben(datei, std::string("[KavroDeck]\r\nStandardbild=5\r\n") + f.vorher);
    Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(datei);
    RPlayer p;
    p.Standardbild = 5;
    p.Bitrate = f.bitrate;
    p.BlockStart = f.start;
    Zustand().Player = {p};
    GeraeteNrIniAktualisieren();
    const platform::IniFile& ini = *Zustand().iniGeraeteNr;
    EXPECT_EQ(ini.readString("KavroDeck", "Bitrate"), f.bitrateDanach);
    EXPECT_EQ(ini.readString("KavroDeck", "BlockStartStandard"), f.startDanach);
    RPlayer gelesen;
    // Closes the circle: whether a key was written or left out, reading must give the same values
    // the session ended with.
    PlayerEinstellungenLesen(ini, gelesen);
    EXPECT_EQ(gelesen.Bitrate, f.bitrate);
    EXPECT_EQ(gelesen.BlockStart, f.start);
    EXPECT_EQ(gelesen.Standardbild, 5);
  }
}

// Reads from each player's script file whether it is halted, and from a comment line the script
// version.
TEST_F(GeraeteIniSchreiben, PlayScriptStatus) {
  std::filesystem::create_directories(Zustand().pfad.Data_User);
  RPlayer eins;
  RPlayer zwei;
  zwei.Nr = 2;
  Zustand().Player = {eins, zwei};
  const auto user = std::filesystem::path(Zustand().pfad.Data_User);
  // The version 4:28 becomes the number 428. The halt mark stands in the first line, which is
  // skipped, so this player counts as running; in the second file it stands in line two and
  // counts.
  DateiSchreiben(user / "PlaySCR.dat", ";ANGEHALTEN\r\n; Vers = 4:28\r\n!1 00:00:00:00\r\n");
  DateiSchreiben(user / "PlaySCR_2.dat", "; Kopf\r\n;ANGEHALTEN\r\n");
  PlaySCRStatusLesen();
  const KavroGeraet& k = Zustand().oKavro;
  EXPECT_EQ(k.PlaySCRVersion, 428);
  ASSERT_EQ(k.PlayerAngehalten.size(), 2u);
  EXPECT_FALSE(k.PlayerAngehalten[0]) << "the first line does not count";
  EXPECT_TRUE(k.PlayerAngehalten[1]);
  // One halted player out of two does not set the overall flag. Once the first player's file
  // carries the mark too, it turns true.
  EXPECT_FALSE(k.angehalten);
  DateiSchreiben(user / "PlaySCR.dat", "x\r\n;ANGEHALTEN\r\n");
  PlaySCRStatusLesen();
  EXPECT_TRUE(k.angehalten);
}

TEST_F(GeraeteIniSchreiben, SlotModusUndOrdner) {
  // The archive has no INI for the device yet; a missing file, a missing folder and an empty value
  // all count as not active.
  EXPECT_FALSE(SlotModusAktiv(ordner / "Archiv", 4711));
  std::filesystem::copy_file(Testdaten() / "geraete" / "4711.ini", ordner / "Archiv" / "Data" / "4711.ini");
  EXPECT_FALSE(SlotModusAktiv(ordner / "Archiv", 4711)) << "SlotModus is empty";
  platform::IniFile(ordner / "Archiv" / "Data" / "4711.ini").writeString("KavroDeck", "SlotModus", "3").value();
  EXPECT_TRUE(SlotModusAktiv(ordner / "Archiv", 4711));
  EXPECT_FALSE(SlotModusAktiv(ordner / "Fehlt", 4711));
  std::filesystem::create_directories(ordner / "leer");
  EXPECT_TRUE(VerzeichnisEntfernen(ordner / "leer"));
  EXPECT_EQ(log.back(), (ordner / "leer").string() + " was deleted");
  // This folder still holds Data, and only an empty folder is removed.
  EXPECT_FALSE(VerzeichnisEntfernen(ordner / "Archiv"));
  EXPECT_TRUE(std::filesystem::exists(ordner / "Archiv"));
  EXPECT_TRUE(IstGeheimerSchluessel("FTPPasswort"));
  EXPECT_FALSE(IstGeheimerSchluessel("SlotModus"));
}


// Another PC changed the device's INI while this session had it open: the
// session's copy takes what the device holds now, and keeps only what the
// session itself changed since its last exchange with the device.
TEST(GeraeteIniZusammenfuehren, NurWasDieSitzungGeaendertHatGehtUeberDasGeraet) {
  const auto doc = [](const char* text) { return platform::IniDocument::parse(text); };
  // The last state shared by session and device. Comparing each side with it shows who changed
  // what: for a it holds 1, the session 1 and the device 9, so the 9 came from the device.
  const platform::IniDocument stand = doc("[K]\na=1\nb=1\nc=1\nf=1\n[S]\nx=1\n");
  // Against the shared state, the session changed b, added d, dropped c and erased the whole
  // section S; a and f are as it had read them.
  const platform::IniDocument sitzung = doc("[K]\na=1\nb=2\nd=5\nf=1\n");
  const platform::IniDocument geraet = doc("[K]\na=9\nb=9\nc=1\ne=7\nf=3\n[S]\nx=1\ny=2\n[N]\nz=1\n");
  const platform::IniDocument e = IniZusammenfuehren(geraet, sitzung, stand);
  struct Fall {
    const char* sektion;
    const char* schluessel;
    const char* wert;  // nullptr: the key is gone
    const char* warum;
  };
  const Fall faelle[] = {
      {"K", "a", "9", "only the other PC changed it"},
      {"K", "b", "2", "both changed it: the session's is the later"},
      {"K", "c", nullptr, "the session deleted it"},
      {"K", "d", "5", "the session added it"},
      {"K", "e", "7", "the other PC added it"},
      {"K", "f", "3", "the session wrote what it had read"},
      {"S", "x", nullptr, "the session erased the section"},
      {"S", "y", nullptr, "the session erased the section"},
      {"N", "z", "1", "a section only the device has"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.sektion) + "/" + f.schluessel + ": " + f.warum);
    const std::string* w = e.find(f.sektion, f.schluessel);
    if (!f.wert) {
      // The message is evaluated only when the check fails, and then w is not null, so reading
      // through it is in order.
      EXPECT_EQ(w, nullptr) << *w;
    } else {
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(*w, f.wert);
    }
  }
}

TEST_F(GeraeteIniSchreiben, AbgleichMitDemGeraetBehaeltNurDieEigenenAenderungen) {
  // Plays the device's INI as it was fetched again, beside the copy the session has open.
  const std::filesystem::path geraet = ordner / "Data" / "4711X.ini";
  // The checks read through this reference, so the merge has to change the open INI in place
  // rather than put another object in its stead.
  platform::IniFile& sitzung = *Zustand().iniGeraeteNr;
  // Fetched at the opening; the session sets its own bit rate.
  GeraeteIniStandMerken();
  // Written after the state was remembered, so the merge takes it for the session's own change.
  GEraetNrIniWriteInteger("KavroDeck", "Bitrate", 500);
  // Meanwhile another PC left its block start and plan stamp on the device.
  std::filesystem::copy_file(ordner / "Data" / "4711.ini", geraet);
  platform::IniFile anderer(geraet);
  ASSERT_TRUE(anderer.writeString("KavroDeck", "BlockStartStandard", "2").ok());
  // Both sides have now changed this key, 500 here and 900 there, and the session's 500 has to
  // win.
  ASSERT_TRUE(anderer.writeString("KavroDeck", "Bitrate", "900").ok());
  ASSERT_TRUE(anderer.writeString("Archiv", "XMLChanged", "20261216 101500").ok());
  ASSERT_TRUE(GeraeteIniAbgleichen(geraet));
  EXPECT_EQ(sitzung.readString("KavroDeck", "BlockStartStandard"), "2");
  EXPECT_EQ(sitzung.readString("KavroDeck", "Bitrate"), "500");
  EXPECT_EQ(sitzung.readString("Archiv", "XMLChanged"), "20261216 101500");
  EXPECT_EQ(sitzung.readString("KavroDeck", "Geräte-Nr"), "4711");

  // Handed back: the device holds the session's bit rate, and a later
  // change of another PC's is no longer overruled by it.
  GeraeteSitzung().verbunden = [] { return true; };
  GeraeteSitzung().dateiSenden = [](const std::filesystem::path&, std::string_view) { return true; };
  // A successful transfer makes the sent content the new shared state. The 500 is no longer the
  // session's own change, so the 700 written next is taken over.
  ASSERT_TRUE(GeraeteNrIniSenden(false));
  ASSERT_TRUE(anderer.writeString("KavroDeck", "Bitrate", "700").ok());
  ASSERT_TRUE(GeraeteIniAbgleichen(geraet));
  EXPECT_EQ(sitzung.readString("KavroDeck", "Bitrate"), "700");
  // A failed hand-back leaves the session's change its own.
  GEraetNrIniWriteInteger("KavroDeck", "Bitrate", 600);
  GeraeteSitzung().dateiSenden = [](const std::filesystem::path&, std::string_view) { return false; };
  // After the failed transfer the shared state stays as it was, so 600 still differs from it and
  // holds against the device's 700.
  EXPECT_FALSE(GeraeteNrIniSenden(false));
  ASSERT_TRUE(GeraeteIniAbgleichen(geraet));
  EXPECT_EQ(sitzung.readString("KavroDeck", "Bitrate"), "600");
}

// Without a remembered state nobody can tell who changed a key, so values the copy already has are
// kept. The plan stamp is the exception and comes from the device.
TEST_F(GeraeteIniSchreiben, OhneBekanntenStandNimmtDieKopieNurDenPlanstempelDesGeraets) {
  const std::filesystem::path geraet = ordner / "Data" / "4711X.ini";
  GEraetNrIniWritestring("Archiv", "XMLChanged", "20261201 080000");
  GEraetNrIniWriteInteger("KavroDeck", "Bitrate", 500);
  DateiSchreiben(geraet, "[KavroDeck]\r\nBitrate=900\r\nLogoTop=40\r\n[Archiv]\r\nXMLChanged=20261216 101500\r\n");
  // A copy another step opened: no state of the device is known for it.
  Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(ordner / "Data" / "4711.ini");
  ASSERT_FALSE(GeraeteIniStandBekannt());
  ASSERT_TRUE(GeraeteIniAbgleichen(geraet));
  const platform::IniFile& sitzung = *Zustand().iniGeraeteNr;
  // Of the two keys present on both sides, Bitrate stays at the session's 500 while XMLChanged
  // takes the device's later stamp; LogoTop, which the test wrote only to the device's file,
  // arrives with its 40.
  EXPECT_EQ(sitzung.readString("KavroDeck", "Bitrate"), "500");
  EXPECT_EQ(sitzung.readString("KavroDeck", "LogoTop"), "40");
  EXPECT_EQ(sitzung.readString("Archiv", "XMLChanged"), "20261216 101500");
  // The merge leaves a known state behind, so the next one can compare key by key again.
  EXPECT_TRUE(GeraeteIniStandBekannt());
}

}  // namespace
}  // namespace kavro::common
