// The FTP accounts without a window: loading, the field checks in order, the
// number of a new connection, and storing with the password scrambled in a
// file only its owner can read.
#include "exchange/FtpKonten.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "common/PasswortScrambler.h"
#include "common/Records.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"

namespace kavro::exchange::test {
namespace {

namespace fs = std::filesystem;
using common::Zustand;

// Runs the account functions against two fresh INI files that each test reaches through the shared
// Zustand(): KavroDeck.ini takes the numbered connections, 4711.ini the XANT account. The tests
// alter a complete account from voll(), store it, and read it back as raw INI values and through
// FtpKontoLaden. modus gives a file's nine permission bits, or 0 when stat fails, so a file that
// was not written cannot pass for 0600.
unsigned modus(const fs::path& datei) {
  struct stat st {};
  return ::stat(datei.c_str(), &st) == 0 ? (st.st_mode & 0777u) : 0u;
}

class FtpKontenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Zustand().reset();
    Zustand().iniKavroDeck = std::make_shared<platform::IniFile>(ordner / "KavroDeck.ini");
    Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(ordner / "4711.ini");
  }
  // Lets go of the INI objects while their folder still exists; the member ordner is destroyed
  // only after TearDown.
  void TearDown() override { Zustand().reset(); }
  static FtpKontoFelder voll() {
    FtpKontoFelder f;
    f.Name = "Archiv";
    f.Adresse = "ftp.example.org";
    f.User = "anna";
    // The euro sign lies outside ASCII, so the round trip also covers the password's character
    // encoding.
    f.Pass = "Geh€im";
    f.Port = "2121";
    f.Passiv = true;
    return f;
  }
  platform::test::TempDir ordner;
};

TEST_F(FtpKontenTest, TheFirstEmptyFieldIsReportedInOrder) {
  struct Fall {
    std::function<void(FtpKontoFelder&)> leeren;
    FtpKontoFeld feld;
    int text;
  };
  // The first four rows break several fields at once, so a check in the wrong order fails: with
  // Adresse and User both empty, Adresse and text 1825 must come back. The first row also clears
  // the port, so it is empty whatever a fresh FtpKontoFelder holds.
  const std::vector<Fall> faelle = {
      {[](FtpKontoFelder& f) { f = {}; f.Port.clear(); }, FtpKontoFeld::Name, 1824},
      {[](FtpKontoFelder& f) { f.Adresse.clear(); f.User.clear(); }, FtpKontoFeld::Adresse, 1825},
      {[](FtpKontoFelder& f) { f.User.clear(); f.Pass.clear(); }, FtpKontoFeld::User, 1853},
      {[](FtpKontoFelder& f) { f.Pass.clear(); f.Port = "x"; }, FtpKontoFeld::Pass, 1855},
      {[](FtpKontoFelder& f) { f.Port = "21a"; }, FtpKontoFeld::Port, 1868},
      {[](FtpKontoFelder& f) { f.Port.clear(); }, FtpKontoFeld::Port, 1868},
  };
  for (const Fall& fall : faelle) {
    FtpKontoFelder f = voll();
    fall.leeren(f);
    const auto fehler = FtpKontoPruefen(f);
    ASSERT_TRUE(fehler.has_value()) << fall.text;
    EXPECT_EQ(fehler->Feld, fall.feld) << fall.text;
    EXPECT_EQ(fehler->TextNr, fall.text);
  }
  EXPECT_FALSE(FtpKontoPruefen(voll()).has_value());
}

TEST_F(FtpKontenTest, ANewConnectionTakesOneAboveTheHighestAndRoundTrips) {
  platform::IniFile& deck = *Zustand().iniKavroDeck;
  ASSERT_TRUE(deck.writeString("FTP1", "Name", "eins"));
  ASSERT_TRUE(deck.writeString("FTP3", "Name", "drei"));
  ASSERT_TRUE(deck.writeString("FTPX", "Name", "kein Zaehler"));
  ASSERT_TRUE(deck.writeString("Geraet12", "Name", "Geraet"));
  // The highest numbered FTP section is 3, so the answer is 4: the gap at 2 is not filled, and
  // FTPX and Geraet12 do not count.
  EXPECT_EQ(NeueFtpVerbindungsNr(), 4);

  // Number 0 asks for a new connection; the result carries the number it was given.
  const auto nr = FtpKontoSpeichern(FtpKontoWahl::Verbindung(0), voll());
  ASSERT_TRUE(nr) << nr.error().text;
  EXPECT_EQ(nr.value(), 4);
  EXPECT_EQ(deck.readString("FTP4", "Passive"), "1");
  const std::string gespeichert = deck.readString("FTP4", "Pass");
  EXPECT_NE(gespeichert, voll().Pass);
  EXPECT_EQ(common::PasswortEntschluesseln(gespeichert).value(), voll().Pass);
  EXPECT_EQ(modus(deck.path()), 0600u);

  const FtpKontoFelder geladen = FtpKontoLaden(FtpKontoWahl::Verbindung(4));
  EXPECT_EQ(geladen.Name, "Archiv");
  EXPECT_EQ(geladen.Adresse, "ftp.example.org");
  EXPECT_EQ(geladen.User, "anna");
  EXPECT_EQ(geladen.Pass, voll().Pass);
  EXPECT_EQ(geladen.Port, "2121");
  EXPECT_TRUE(geladen.Passiv);
  EXPECT_FALSE(geladen.NameNurLesen);

  // Editing connection 3 keeps its number.
  EXPECT_EQ(FtpKontoSpeichern(FtpKontoWahl::Verbindung(3), voll()).value(), 3);
  EXPECT_EQ(deck.readString("FTP3", "Name"), "Archiv");
  // Storing under 3 replaced a section and added none, so 4 is the highest now.
  EXPECT_EQ(NeueFtpVerbindungsNr(), 5);
}

TEST_F(FtpKontenTest, TheXantAccountLivesInTheDeviceIniWithDefaults) {
  const FtpKontoFelder leer = FtpKontoLaden(FtpKontoWahl::XantKonto());
  EXPECT_EQ(leer.Name, "XANT");
  EXPECT_TRUE(leer.NameNurLesen);
  EXPECT_EQ(leer.Port, "21");
  EXPECT_FALSE(leer.Passiv);
  EXPECT_TRUE(leer.Adresse.empty() && leer.Pass.empty());

  FtpKontoFelder f = voll();
  f.Name = "XANT";
  // voll() sets Passiv; turning it off here covers the written 0, as the connection test covers
  // the 1.
  f.Passiv = false;
  ASSERT_TRUE(FtpKontoSpeichern(FtpKontoWahl::XantKonto(), f));
  const platform::IniFile& ini = *Zustand().iniGeraeteNr;
  EXPECT_EQ(ini.readString("XANT", "Adresse"), "ftp.example.org");
  EXPECT_EQ(ini.readString("XANT", "Passive"), "0");
  EXPECT_EQ(ini.readString("XANT", "Port"), "2121");
  EXPECT_EQ(common::PasswortEntschluesseln(ini.readString("XANT", "Pass")).value(), f.Pass);
  EXPECT_EQ(modus(ini.path()), 0600u);
  // Both kinds of account go through the same call, so this catches one written to the wrong INI.
  EXPECT_FALSE(Zustand().iniKavroDeck->sectionExists("XANT"));
  EXPECT_EQ(FtpKontoLaden(FtpKontoWahl::XantKonto()).Pass, f.Pass);
}

}  // namespace
}  // namespace kavro::exchange::test
