// A transfer run with FTP jobs against the fake play-out device and the local
// FTP server: placeholders in pass 1, one link script between the passes, an
// unreachable server that does not stop the run, a refused job.
#include "AuftragsLaufFixture.h"

#include "common/PasswortScrambler.h"
#include "exchange/AuftragslisteBedienung.h"
#include "exchange/FtpAuftraege.h"
#include "exchange/FtpSitzung.h"
#include "ftpserver/FtpTestServer.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/TransferHakenFake.h"

#include <fstream>
#include <iterator>
#include <regex>

namespace kavro::exchange::test {
namespace {

std::string lesen(const fs::path& datei) {
  std::ifstream in(datei, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FtpLaufTest : public AuftragsLaufTest {
 protected:
  void SetUp() override {
    AuftragsLaufTest::SetUp();
    fs::create_directories(wurzel());
    ASSERT_NO_FATAL_FAILURE(serverStarten("pw-xant"));
    PlanDienste& d = Dienste();
    d.FTPUebertragen = [this] {
      haken.merken("FTPUebertragen");
      (void)FTPUebertragen(liste);
    };
    d.StandardLogoSpeichern = [](const std::string& datei) {
      return fs::copy_file(LaufMedien::Get().bild, datei, fs::copy_options::overwrite_existing);
    };
    d.KatalogFtpVerbindung = [] { return KatalogFtp{"media.example.org", "anna", "geheim", 21, "in"}; };
  }

  // Starts the server afresh; the device's account holds this password.
  void serverStarten(const std::string& passwort) {
    ASSERT_TRUE(server.Starten(wurzel(), "xant", "pw-xant")) << server.Fehler();
    // The account as the device's copy of its INI holds it (the connect
    // fetches that copy).
    const std::string ini = "[SendeplanAktuell]\r\nUhrzeit=-1\r\n[XANT]\r\nAdresse=127.0.0.1\r\nUser=xant\r\nPass=" +
                            common::PasswortVerschluesseln(passwort).value() + "\r\nPort=" +
                            std::to_string(server.Port()) + "\r\nPassive=1\r\n";
    device.fake.putFile("4711.ini", bytes(ini));
    ASSERT_TRUE(common::Zustand().iniGeraeteNr->writeString("XANT", "Port", std::to_string(server.Port())));
  }

  int ftpLaden(std::vector<std::string> namen) {
    return laden(std::move(namen), [](AuftragsAnfrage& a) { a.FtpAuftrag = true; });
  }
  std::vector<fs::path> skripte() const {
    std::vector<fs::path> p;
    for (const auto& e : fs::directory_iterator(wurzel())) p.push_back(e.path());
    return p;
  }
  fs::path wurzel() const { return tmp / "ftp"; }

  kavro::test::FtpTestServer server;
};

TEST_F(FtpLaufTest, PlaceholdersGoOutInPassOneAndOneScriptIsUploaded) {
  ASSERT_EQ(ftpLaden({"eins.mpg", "zwei.mpg"}), 1);

  lauf->btnLadenClick();

  EXPECT_TRUE(liste.Leer()) << zeilen() << logText();
  EXPECT_EQ(haken.anzahl("FTPUebertragen"), 1u);
  const auto oben = skripte();
  ASSERT_EQ(oben.size(), 1u) << logText();
  EXPECT_EQ(oben[0].filename(), "LinkScript.000");
  const std::string skript = lesen(oben[0]);
  // Each job's placeholder stands on the device under the number its block names.
  const std::regex m("/M:4711,([0-9]+)\r\n");
  std::vector<std::uint32_t> nummern;
  for (auto it = std::sregex_iterator(skript.begin(), skript.end(), m); it != std::sregex_iterator(); ++it) {
    nummern.push_back(static_cast<std::uint32_t>(std::stoul((*it)[1])));
  }
  ASSERT_EQ(nummern.size(), 2u) << skript;
  EXPECT_NE(nummern[0], nummern[1]);
  for (const std::uint32_t n : nummern) EXPECT_TRUE(device.fake.format(14, n)) << n << "\n" << logText();
  EXPECT_NE(skript.find("/G:\"ftp://media.example.org:21/in/eins.mpg\",4711,anna,"), std::string::npos) << skript;
  EXPECT_EQ(skript.find("geheim"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(common::Zustand().pfad.Data_User) / "LinkScript.dat"));
}

TEST_F(FtpLaufTest, AnUnreachableServerShows1773AndTheRunGoesOn) {
  kavro::test::BoxSkript boxen;
  server.Stoppen();
  ASSERT_EQ(ftpLaden({"eins.mpg"}), 1);
  ASSERT_EQ(laden({LaufMedien::Get().bild.string()}), 2);
  zelle(2, Spalte::Nr) = "130";
  job(2).NrGueltig = 1;

  lauf->btnLadenClick();

  const auto gezeigt = std::find_if(boxen.gefragt.begin(), boxen.gefragt.end(), [](const texts::BoxAnfrage& b) {
    return b.text.rfind(Text(1773) + "\r\n", 0) == 0 && b.text.size() > Text(1773).size() + 2;
  });
  EXPECT_NE(gezeigt, boxen.gefragt.end()) << logText();
  EXPECT_TRUE(device.fake.format(14, 130)) << "pass 2 ran\n" << logText();
  // The picture went out and left the list; the FTP job did not reach the
  // device's account and stays, in error, to be sent again.
  ASSERT_EQ(liste.Anzahl(), 1) << zeilen();
  EXPECT_EQ(zelle(1, Spalte::Name), "eins");
  EXPECT_TRUE(job(1).Fehler);
  EXPECT_FALSE(job(1).Erledigt);
  EXPECT_EQ(zelle(1, Spalte::Status).rfind(Text(1773) + " ", 0), 0u) << zelle(1, Spalte::Status);
  EXPECT_FALSE(fs::exists(fs::path(common::Zustand().pfad.Data_User) / "LinkScript.dat"));
}

// The script does not reach the account: the login is refused (530), or the
// server is gone once the upload begins. Either way the run goes on, the
// error is shown, and the jobs stay in the list marked failed, never as sent.
TEST_F(FtpLaufTest, AJobWhoseScriptWasNotUploadedStaysInTheListFailed) {
  struct Fall {
    const char* was;
    const char* passwort;   // the device's account holds it; the server wants "pw-xant"
    bool stirbtBeimHochladen;
  };
  for (const Fall& f : {Fall{"login refused", "falsch", false}, Fall{"server gone at the upload", "pw-xant", true}}) {
    SCOPED_TRACE(f.was);
    liste.ListeLeeren();
    server.Stoppen();
    server.StirbtBeimHochladen = f.stirbtBeimHochladen;
    ASSERT_NO_FATAL_FAILURE(serverStarten(f.passwort));
    kavro::test::BoxSkript boxen;
    ASSERT_EQ(ftpLaden({"eins.mpg", "zwei.mpg"}), 1);
    statusTexte.clear();

    lauf->btnLadenClick();

    const auto gezeigt = std::count_if(boxen.gefragt.begin(), boxen.gefragt.end(), [](const texts::BoxAnfrage& b) {
      return b.text.rfind(Text(1773) + "\r\n", 0) == 0 && b.text.size() > Text(1773).size() + 2;
    });
    EXPECT_EQ(gezeigt, 1) << logText();
    ASSERT_EQ(liste.Anzahl(), 2) << zeilen() << logText();
    for (int z = 1; z <= 2; ++z) {
      EXPECT_TRUE(job(z).Fehler) << z;
      EXPECT_FALSE(job(z).Erledigt) << z;
      EXPECT_EQ(zelle(z, Spalte::Status).rfind(Text(1773) + " ", 0), 0u) << zelle(z, Spalte::Status);
    }
    EXPECT_TRUE(liste.Status.FehlerSichtbar);
    EXPECT_TRUE(skripte().empty());
    EXPECT_FALSE(fs::exists(fs::path(common::Zustand().pfad.Data_User) / "LinkScript.dat"));
    EXPECT_FALSE(lauf->Laeuft());
  }

  // With the server back, a new run of the same rows sends their
  // placeholders again under their numbers (no new item on the device),
  // passes the script on and empties the list. The operator ticks the rows
  // (their numbers are their own placeholders', not "already used"), one of
  // them after clearing its number: it keeps its placeholder all the same.
  server.Stoppen();
  server.StirbtBeimHochladen = false;
  ASSERT_NO_FATAL_FAILURE(serverStarten("pw-xant"));
  const std::string nummern = "/M:4711," + zelle(1, Spalte::Nr) + "\r\n/M:4711," + zelle(2, Spalte::Nr);
  const std::size_t formate = device.fake.formats().size();
  zelle(2, Spalte::Nr).clear();
  for (int z = 1; z <= 2; ++z) {
    AuswahlUmschalten(liste, z);
    EXPECT_TRUE(job(z).Senden) << z << ": " << zelle(z, Spalte::Status);
  }
  lauf->btnLadenClick();
  EXPECT_TRUE(liste.Leer()) << zeilen() << logText();
  EXPECT_EQ(device.fake.formats().size(), formate);
  const auto oben = skripte();
  ASSERT_EQ(oben.size(), 1u);
  std::string skript = lesen(oben[0]);
  std::string gefunden;
  for (std::size_t p = skript.find("/M:"); p != std::string::npos; p = skript.find("/M:", p + 1))
    gefunden += (gefunden.empty() ? "" : "\r\n") + skript.substr(p, skript.find("\r\n", p) - p);
  EXPECT_EQ(gefunden, nummern) << skript;
}

// A file whose name the server holds in UTF-8, taken from the FTP panel's
// listing: the script asks for the very bytes the server listed, so the
// service finds the file; the item's name goes to the device in
// Windows-1252.
TEST_F(FtpLaufTest, AServersNonAsciiNameIsWrittenAsTheServerListsIt) {
  const std::string name = "Bild_\xC3\xA4\xC3\xB6\xC3\xBC.mpg";  // "Bild_äöü.mpg" in UTF-8
  fs::create_directories(wurzel() / "in");
  std::ofstream(wurzel() / "in" / name, std::ios::binary) << "clip";
  Dienste().KatalogFtpVerbindung = [this] {
    return KatalogFtp{"127.0.0.1", "xant", "pw-xant", static_cast<std::int32_t>(server.Port()), "in"};
  };
  FtpSitzung sitzung;
  FtpZugang zugang;
  zugang.Host = "127.0.0.1";
  zugang.Benutzer = "xant";
  zugang.Passwort = "pw-xant";
  zugang.Port = server.Port();
  zugang.Passiv = true;
  ASSERT_TRUE(sitzung.Verbinden(zugang, {std::chrono::seconds(5), std::chrono::seconds(20)}));
  const auto gelistet = sitzung.Listen("in");
  ASSERT_TRUE(gelistet) << gelistet.error().text;
  sitzung.Trennen();
  std::vector<std::string> namen;
  for (const FtpEintrag& e : gelistet.value().Eintraege)
    if (e.Art == FtpArt::Datei) namen.push_back(e.Name);
  ASSERT_EQ(namen, std::vector<std::string>{name});
  ASSERT_EQ(ftpLaden(namen), 1);

  lauf->btnLadenClick();

  EXPECT_TRUE(liste.Leer()) << zeilen() << logText();
  std::vector<fs::path> oben;
  for (const fs::path& p : skripte())
    if (p.filename().string().rfind("LinkScript", 0) == 0) oben.push_back(p);
  ASSERT_EQ(oben.size(), 1u) << logText();
  const std::string skript = lesen(oben[0]);
  const std::regex g("/G:\"ftp://127\\.0\\.0\\.1:[0-9]+/([^\"]*)\",4711,xant,[0-9A-F]+,([^,]*),[0-9]+\r\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(skript, m, g)) << skript;
  EXPECT_EQ(m[1].str(), "in/" + name);
  EXPECT_TRUE(fs::exists(wurzel() / m[1].str())) << "the service would ask for a file the server does not hold";
  EXPECT_EQ(m[2].str(), "Bild_\xE4\xF6\xFC") << "the item's name in Windows-1252";
}

TEST_F(FtpLaufTest, AJobWhoseNameHoldsASeparatorIsRefusedWithoutPlaceholder) {
  ASSERT_EQ(ftpLaden({"gut.mpg", "bo,ese.mpg"}), 1);

  lauf->btnLadenClick();

  ASSERT_EQ(liste.Anzahl(), 1) << zeilen();
  EXPECT_EQ(zelle(1, Spalte::Name), "bo,ese");
  EXPECT_TRUE(job(1).Fehler && job(1).FehlerDatei);
  EXPECT_EQ(zelle(1, Spalte::Status), FtpAbgelehntText("Pfad"));
  EXPECT_EQ(zelle(1, Spalte::Nr), "") << "no placeholder was sent";
  const auto oben = skripte();
  ASSERT_EQ(oben.size(), 1u);
  const std::string skript = lesen(oben[0]);
  EXPECT_EQ(std::count(skript.begin(), skript.end(), '\n'), 5) << skript;
  EXPECT_EQ(skript.find("ese"), std::string::npos);
}

}  // namespace
}  // namespace kavro::exchange::test
