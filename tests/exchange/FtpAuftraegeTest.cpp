// FTP jobs without a device: the link script's bytes, refused jobs, the free
// upload number, and the FTP client and the script upload against a local
// FTP server (python3-pyftpdlib).
#include "exchange/FtpAuftraege.h"
#include "exchange/FtpVerbindung.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>

#include "common/Log.h"
#include "common/PasswortScrambler.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "ftpserver/FtpTestServer.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/TransferHakenFake.h"

namespace kavro::exchange::test {
namespace {

namespace fs = std::filesystem;
using common::Zustand;

// Binary mode keeps CR LF and zero bytes as they are on disk. A file that cannot be opened gives
// an empty string instead of an error, so a missing upload shows up as a content mismatch.
std::string lesen(const fs::path& datei) {
  std::ifstream in(datei, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces an existing file. The stream closes when the function returns, so the bytes are on disk
// before a test uploads or lists the file.
void schreiben(const fs::path& datei, const std::string& text) {
  std::ofstream out(datei, std::ios::binary);
  out << text;
}

// Global state starts fresh for each test, and the jobs live in one list whose rows count from 1.
// A derived fixture has to run this SetUp before its own, because it builds on the reset state and
// the prepared account.
class FtpAuftraegeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Zustand().reset();
    Plan().reset();
    texts::SprachOffsetSetzen(0);
    haken.ftp = {"ftp.example.org", "anna", "geheim", 2121, "pub/in"};
  }
  void TearDown() override { Zustand().reset(); }

  // Queues FTP jobs for the names; their rows.
  void ftpLaden(std::vector<std::string> namen) {
    // The request must be marked as an FTP job before DateienLaden reads it. Rows already in the
    // list stay, so a second call appends: after one loaded name the next becomes row 2. A failed
    // ASSERT leaves just this helper, not the calling test.
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.FtpAuftrag = true;
    liste.Anfrage.DateiListe = std::move(namen);
    ASSERT_GT(liste.DateienLaden(0, false), 0);
  }
  // The row as the run leaves it after its placeholder went out.
  void platzhalterGesendet(int zeile, const std::string& nr) {
    // Done and no longer selected is the state in which a row qualifies for the script through
    // Erledigt alone. The number set here is the one the script's /G, /M and /T lines carry.
    liste.Zeile(zeile).Zellen[Spalte::Nr] = nr;
    liste.Zeile(zeile).Auftrag.Erledigt = 1;
    liste.Zeile(zeile).Auftrag.Senden = 0;
  }
  // Nr and BildNr get the same number, so these entries do not show by which of the two a lookup
  // finds them.
  static common::DatenArray speicherEintrag(std::int32_t nr, std::int32_t sub) {
    common::DatenArray e;
    e.Nr = e.BildNr = nr;
    e.SubNr = sub;
    return e;
  }

  // Declared first and so destroyed last: the folder outlives the list and whatever a derived
  // fixture adds.
  platform::test::TempDir ordner;
  kavro::test::TransferHakenFake haken;
  Auftragsliste liste;
};

// The path keeps the bytes the server listed (UTF-8 here); the item's name
// is Windows-1252 for the device.
TEST_F(FtpAuftraegeTest, TwoJobsGiveTenLinesWithTheServersPathBytesAndCrLf) {
  ftpLaden({"clip.mpg", "Bär.mpg", "ohne.mpg", "anders.mpg"});
  platzhalterGesendet(1, "101");
  liste.Zeile(2).Zellen[Spalte::Nr] = "102";  // still selected: takes part too
  platzhalterGesendet(3, "103");
  liste.Zeile(3).Auftrag.Aktiv = 0;  // switched off: no lines
  liste.Zeile(4).Auftrag.Senden = 0;  // neither done nor selected: no lines
  liste.Zeile(4).Zellen[Spalte::Nr] = "104";
  // The sub numbers decide the end of the /T lines: 101 stands at 15 and wraps to 1, 102 stands at
  // 3 and goes on to 4.
  const common::PDatenArray speicher = {speicherEintrag(101, 15), speicherEintrag(102, 3)};

  const LinkScript s = LinkScriptErstellen(liste, {4711, "10.1.2.3", 1}, speicher);

  // Scrambled by the same function the script uses, so the comparison needs equal input to give
  // equal output. It does not pin the scrambled form itself; the last check of this test adds that
  // the plain password appears nowhere.
  const std::string pass = common::PasswortVerschluesseln("geheim").value();
  const std::string erwartet =
      "/G:\"ftp://ftp.example.org:2121/pub/in/clip.mpg\",4711,anna," + pass + ",clip,101\r\n"
      "/M:4711,101\r\n"
      "/C:4711,10.1.2.3,1\r\n"
      "/T:101,1\r\n"
      "/F\r\n"
      "/G:\"ftp://ftp.example.org:2121/pub/in/B\xC3\xA4r.mpg\",4711,anna," + pass + ",B\xE4r,102\r\n"
      "/M:4711,102\r\n"
      "/C:4711,10.1.2.3,1\r\n"
      "/T:102,4\r\n"
      "/F\r\n";
  EXPECT_EQ(s.Bytes, erwartet);
  // Blocks count jobs, not lines: five lines from /G to /F make one block.
  EXPECT_EQ(s.Bloecke, 2);
  EXPECT_TRUE(s.Abgelehnt.empty());
  EXPECT_EQ(s.Bytes.find("geheim"), std::string::npos);
}

// The number runs from 1 to 15 and skips 0 on the wrap: 0 gives 1, 14 gives 15, 15 gives 1. A
// number without a memory entry starts at 1 as well.
TEST_F(FtpAuftraegeTest, TheNextSubNumberWrapsAfter15) {
  const common::PDatenArray speicher = {speicherEintrag(7, 0), speicherEintrag(8, 14), speicherEintrag(9, 15)};
  EXPECT_EQ(NaechsteSubNr(speicher, 7), 1);
  EXPECT_EQ(NaechsteSubNr(speicher, 8), 15);
  EXPECT_EQ(NaechsteSubNr(speicher, 9), 1);
  EXPECT_EQ(NaechsteSubNr(speicher, 10), 1) << "no memory entry";
}

// Commas part the fields of a script line, quotes enclose the link and line breaks end the
// command. A value holding one of them would shift fields or add lines, as the first case would
// with its own /F. The whole job is therefore left out, while its neighbour still goes into the
// script.
TEST_F(FtpAuftraegeTest, AJobWithAScriptSeparatorInALineOneFieldIsRefused) {
  struct Fall {
    std::string feld;
    std::function<void(AuftragsZeile&)> verderben;
  };
  const std::vector<Fall> faelle = {
      {"Adresse", [](AuftragsZeile& r) { r.Auftrag.FtpHost = "evil.org\",1\r\n/F"; }},
      {"Pfad", [](AuftragsZeile& r) { r.Auftrag.FtpPfad = "pub/a,b.mpg"; }},
      {"Benutzer", [](AuftragsZeile& r) { r.Auftrag.FtpBenutzer = "anna\r"; }},
      {"Name", [](AuftragsZeile& r) { r.Zellen[Spalte::Name] = "zwei\nZeilen"; }},
      {"Name", [](AuftragsZeile& r) { r.Zellen[Spalte::Name] = "mit\"Zeichen"; }},
      {"Nr", [](AuftragsZeile& r) { r.Zellen[Spalte::Nr] = "5,6"; }},
  };
  for (const Fall& f : faelle) {
    // Without emptying the list the new rows would be appended, and rows 1 and 2 would still be
    // those of the previous case.
    liste.ListeLeeren();
    ftpLaden({"gut.mpg", "boese.mpg"});
    platzhalterGesendet(1, "201");
    platzhalterGesendet(2, "202");
    f.verderben(liste.Zeile(2));
    EXPECT_EQ(FtpFeldUnzulaessig(liste.Zeile(2)), f.feld);
    EXPECT_EQ(FtpFeldUnzulaessig(liste.Zeile(1)), std::nullopt);

    const LinkScript s = LinkScriptErstellen(liste, {4711, "10.1.2.3", 0}, {});
    EXPECT_EQ(s.Bloecke, 1) << f.feld;
    ASSERT_EQ(s.Abgelehnt.size(), 1u) << f.feld;
    // The pair is the row number in the list and the name of the first offending field, the same
    // name FtpFeldUnzulaessig returns.
    EXPECT_EQ(s.Abgelehnt[0], std::make_pair(2, f.feld));
    // In the last case the row's number is already "5,6", so this search cannot fail there; the
    // block count and the row list carry the proof.
    EXPECT_EQ(s.Bytes.find("202"), std::string::npos) << f.feld;
    EXPECT_EQ(s.Zeilen, std::vector<int>{1}) << f.feld;
  }

  // The refusal speaks the UI language and names the field.
  const std::pair<int, std::string> sprachen[] = {
      {texts::kOffsetDeutsch, "FTP-Auftrag abgelehnt: unzulässiges Zeichen (\" , Zeilenumbruch) im Feld Pfad"},
      {texts::kOffsetEnglisch, "FTP job refused: character not allowed (\" , line break) in the field Pfad"},
  };
  for (const auto& [offset, text] : sprachen) {
    texts::SprachOffsetSetzen(offset);
    EXPECT_EQ(FtpAbgelehntText("Pfad"), text);
  }
  // The loop ends with English set, so German is put back for code that does not choose a language
  // itself.
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
}

// The first gap counts, not the highest number plus one: 000, 001 and 003 give 2, and 001 alone
// gives 0. The order of the listing does not matter. Names with another stem, a non-numeric ending
// or no ending occupy no number.
TEST_F(FtpAuftraegeTest, TheUploadTakesTheSmallestFreeNumber) {
  struct Fall {
    std::vector<std::string> namen;
    std::int32_t nummer;
  };
  const std::vector<Fall> faelle = {
      {{}, 0},
      {{"LinkScript.000", "LinkScript.001"}, 2},
      {{"LinkScript.001"}, 0},
      {{"LinkScript.002", "LinkScript.000"}, 1},
      {{"LinkScript.001", "LinkScript.000", "LinkScript.003"}, 2},
      {{"Other.000", "LinkScript.dat", "LinkScript"}, 0},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(FreieLinkScriptNummer(f.namen), f.nummer) << ::testing::PrintToString(f.namen);
  }
}

// The local FTP server of the tests, with its root folder.
class FtpServerTest : public FtpAuftraegeTest {
 protected:
  // The root folder must exist before the server starts on it. A failed ASSERT in SetUp keeps the
  // test body from running, so no test works against a server that did not start.
  void SetUp() override {
    FtpAuftraegeTest::SetUp();
    fs::create_directories(wurzel());
    ASSERT_TRUE(server.Starten(wurzel(), "xant", "s3cret!")) << server.Fehler();
  }
  fs::path wurzel() const { return ordner / "ftp"; }
  // Asks the running server for its port, so take the account after Starten and, for tests of a
  // lost server, before Stoppen.
  FtpZugang zugang(bool passiv = true) const {
    FtpZugang z;
    z.Host = "127.0.0.1";
    z.Benutzer = "xant";
    z.Passwort = "s3cret!";
    z.Port = server.Port();
    z.Passiv = passiv;
    return z;
  }
  // Destroyed before the base fixture's members, so the temporary folder is still there while the
  // server goes down.
  kavro::test::FtpTestServer server;
};

TEST_F(FtpServerTest, TheClientLogsInListsAndUploadsInBothModes) {
  for (const bool passiv : {true, false}) {
    SCOPED_TRACE(passiv ? "passive" : "active");
    const FtpVerbindung ftp(zugang(passiv), {std::chrono::seconds(5), std::chrono::seconds(20)});
    const auto antwort = ftp.Anmelden();
    ASSERT_TRUE(antwort) << antwort.error().text;
    EXPECT_EQ(antwort.value().substr(0, 4), "230 ");

    const fs::path datei = ordner / "hoch.bin";
    // The explicit length of 7 keeps the bytes after the embedded zero. CR LF, zero and 0xFF would
    // expose a text-mode transfer, and the last letter differs by mode so that the two uploads
    // cannot be mistaken for each other.
    const std::string inhalt = std::string("a\r\nb\0c\xFF", 7) + (passiv ? "P" : "A");
    schreiben(datei, inhalt);
    const std::string name = passiv ? "passiv.bin" : "aktiv.bin";
    const auto hoch = ftp.Hochladen(datei, name);
    ASSERT_TRUE(hoch) << hoch.error().text;
    EXPECT_EQ(lesen(wurzel() / name), inhalt);

    const auto namen = ftp.NamenListen();
    ASSERT_TRUE(namen) << namen.error().text;
    EXPECT_NE(std::find(namen.value().begin(), namen.value().end(), name), namen.value().end());
  }
}

TEST_F(FtpServerTest, AWrongPasswordAndAStoppedServerGiveErrorTexts) {
  FtpZugang falsch = zugang();
  falsch.Passwort = "falsch";
  const auto abgewiesen = FtpVerbindung(falsch).Anmelden();
  ASSERT_FALSE(abgewiesen);
  EXPECT_FALSE(abgewiesen.error().text.empty());
  // The text searched for is the rejected password itself, so the check fails if the message
  // repeats what was sent.
  EXPECT_EQ(abgewiesen.error().text.find("falsch"), std::string::npos) << "no password in the error text";

  // The account is built while the server still runs; its port then leads to a server that is
  // gone.
  const FtpZugang z = zugang();
  server.Stoppen();
  const auto weg = FtpVerbindung(z, {std::chrono::seconds(3), std::chrono::seconds(5)}).NamenListen();
  ASSERT_FALSE(weg);
  EXPECT_GT(weg.error().code, kFtpFehlerBasis);
  EXPECT_FALSE(weg.error().text.empty());
}

// An upload that fails is named by its own failure: the server's refusal of
// it, or what the client found when the server went. Never the "500" the
// test server (it has no TLS) gave the TLS probe before the login went on.
TEST_F(FtpServerTest, AFailedUploadNamesItsOwnFailureNotTheTlsProbesAnswer) {
  struct Fall {
    const char* was;
    bool stirbt;
    long long freieBytes;
    const char* ordner;
    const char* anfang;  // the reply the text starts with; empty: the client's own text
  };
  const Fall faelle[] = {
      {"server lost after STOR", true, -1, "", ""},
      {"disk full", false, 0, "", "452 "},
      {"no such folder", false, -1, "fehlt", "550 "},
  };
  const fs::path datei = ordner / "hoch.bin";
  schreiben(datei, std::string(4096, 'x'));
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    // The failure switches are set between Stoppen and Starten, so each case begins with a server
    // that starts under its own settings. The account is fetched afterwards because it carries the
    // port of the new start.
    server.Stoppen();
    server.StirbtBeimHochladen = f.stirbt;
    server.FreieBytes = f.freieBytes;
    ASSERT_TRUE(server.Starten(wurzel(), "xant", "s3cret!")) << server.Fehler();
    FtpZugang z = zugang();
    z.Ordner = f.ordner;
    const auto hoch = FtpVerbindung(z, {std::chrono::seconds(5), std::chrono::seconds(20)}).Hochladen(datei, "a.bin");
    ASSERT_FALSE(hoch);
    const std::string& text = hoch.error().text;
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("AUTH"), std::string::npos) << text;
    if (*f.anfang != '\0') {
      EXPECT_EQ(text.rfind(f.anfang, 0), 0u) << text;
    } else {
      // A server reply would begin with a code such as "452", so a leading 4 or 5 followed by a
      // digit is taken as one.
      EXPECT_FALSE(text.size() >= 3 && (text[0] == '4' || text[0] == '5') && std::isdigit(static_cast<unsigned char>(text[1])))
          << "a server reply named for a server that said nothing: " << text;
    }
  }
}

// Deleting a remote file: it goes; a name that is not there is refused with
// the server's answer; a name that would add a command is refused before.
TEST_F(FtpServerTest, DeletingARemoteFileNamesTheServersRefusal) {
  schreiben(wurzel() / "LinkScript.004", "x");
  const FtpVerbindung ftp(zugang(), {std::chrono::seconds(5), std::chrono::seconds(20)});
  const auto weg = ftp.Loeschen("LinkScript.004");
  ASSERT_TRUE(weg) << weg.error().text;
  EXPECT_FALSE(fs::exists(wurzel() / "LinkScript.004"));
  const auto nochmal = ftp.Loeschen("LinkScript.004");
  ASSERT_FALSE(nochmal);
  EXPECT_EQ(nochmal.error().text.rfind("550 ", 0), 0u) << nochmal.error().text;
  schreiben(wurzel() / "b", "x");
  // Sent as it stands, this name would end the first command at CR LF and run "DELE b" as a second
  // one. File b exists beforehand, so its survival shows that the second command did not run.
  EXPECT_FALSE(ftp.Loeschen("a\r\nDELE b"));
  EXPECT_TRUE(fs::exists(wurzel() / "b"));
}

// FTPUebertragen with the account in the per-device INI.
class LinkScriptHochladenTest : public FtpServerTest {
 protected:
  // The server of the base fixture must already run, since its port goes into the INI. Customer
  // number, device address and port repeat the values a test passes to LinkScriptErstellen, so
  // that both ways give the same script. The password is stored scrambled, as the upload expects
  // it.
  void SetUp() override {
    FtpServerTest::SetUp();
    common::KavroZustand& z = Zustand();
    z.pfad.Data_User = (ordner / "Data" / "host_user").string();
    z.oKavro.KundenNr = 4711;
    z.oKavro.ipAdresse = "10.1.2.3";
    z.oKavro.Port = 2;
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(ordner / "4711.ini");
    platform::IniFile& ini = *z.iniGeraeteNr;
    ASSERT_TRUE(ini.writeString("XANT", "Adresse", "127.0.0.1"));
    ASSERT_TRUE(ini.writeString("XANT", "User", "xant"));
    ASSERT_TRUE(ini.writeString("XANT", "Pass", common::PasswortVerschluesseln("s3cret!").value()));
    ASSERT_TRUE(ini.writeInteger("XANT", "Port", server.Port()));
    ASSERT_TRUE(ini.writeBool("XANT", "Passive", true));
    ftpLaden({"clip.mpg"});
    platzhalterGesendet(1, "8001");
  }
  fs::path skriptDatei() const { return fs::path(Zustand().pfad.Data_User) / "LinkScript.dat"; }
};

TEST_F(LinkScriptHochladenTest, TheScriptGoesUpUnderTheSmallestFreeNumberAndIsDeletedLocally) {
  struct Fall {
    std::vector<std::string> vorhanden;
    std::string erwartet;
  };
  const std::vector<Fall> faelle = {{{"LinkScript.000", "LinkScript.001"}, "LinkScript.002"},
                                    {{"LinkScript.001"}, "LinkScript.000"}};
  // Built before the first upload as the reference. The memory list is empty here, so the job gets
  // sub number 1.
  const std::string bytes = LinkScriptErstellen(liste, {4711, "10.1.2.3", 2}, {}).Bytes;
  ASSERT_FALSE(bytes.empty());
  for (const Fall& f : faelle) {
    // The previous case's upload would otherwise occupy a number itself. The list is not reloaded
    // between the cases, so a successful upload must leave the row qualified for the next script.
    for (const auto& e : fs::directory_iterator(wurzel())) fs::remove(e.path());
    for (const std::string& n : f.vorhanden) schreiben(wurzel() / n, "alt");

    const FtpUebertragenErgebnis e = FTPUebertragen(liste);

    EXPECT_TRUE(e.Hochgeladen) << e.Fehler;
    EXPECT_EQ(e.EntfernterName, f.erwartet);
    EXPECT_EQ(lesen(wurzel() / f.erwartet), bytes);
    EXPECT_FALSE(fs::exists(skriptDatei()));
    // The scripts already on the account must keep their content; a wrongly chosen number would
    // overwrite one of them.
    for (const std::string& n : f.vorhanden) EXPECT_EQ(lesen(wurzel() / n), "alt") << n;
  }
}

TEST_F(LinkScriptHochladenTest, AnUnreachableServerShows1773WithTheErrorAndLeavesNoFile) {
  // Has to exist before the call, because it records the message box that FTPUebertragen opens.
  kavro::test::BoxSkript boxen;
  server.Stoppen();
  const FtpUebertragenErgebnis e = FTPUebertragen(liste);
  // Written and uploaded are separate results: the local script was made and just the transfer
  // failed. The file is deleted all the same.
  EXPECT_TRUE(e.Geschrieben);
  EXPECT_FALSE(e.Hochgeladen);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(1773) + "\r\n" + e.Fehler);
  EXPECT_FALSE(e.Fehler.empty());
  EXPECT_FALSE(fs::exists(skriptDatei()));
  // The job of the script is not done: it stays in error with the reason.
  const common::TObj& a = liste.Zeile(1).Auftrag;
  EXPECT_TRUE(a.Fehler);
  EXPECT_FALSE(a.Erledigt);
  EXPECT_EQ(liste.Zeile(1).Zellen[Spalte::Status], texts::GetTextSprache(1773) + " " + e.Fehler);
}

// A full server creates the file and refuses the data: the message names
// its answer (not a time-out), and what it kept of the script is deleted, so
// that no empty script stays on the account and the number is free again.
TEST_F(LinkScriptHochladenTest, AFullServerIsNamedByItsAnswerAndKeepsNoPartOfTheScript) {
  server.Stoppen();
  server.FreieBytes = 0;
  // The INI still holds the port written by SetUp, so the restarted server has to come back on
  // that one.
  ASSERT_TRUE(server.Starten(wurzel(), "xant", "s3cret!", Zustand().iniGeraeteNr->readInteger("XANT", "Port", 0)))
      << server.Fehler();
  kavro::test::BoxSkript boxen;
  const FtpUebertragenErgebnis e = FTPUebertragen(liste);
  EXPECT_FALSE(e.Hochgeladen);
  // The name is reported although the upload failed; it tells which remote file had been begun.
  EXPECT_EQ(e.EntfernterName, "LinkScript.000");
  EXPECT_EQ(e.Fehler.rfind("452 ", 0), 0u) << e.Fehler;
  EXPECT_NE(e.Fehler.find("No space left on device"), std::string::npos) << e.Fehler;
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(1773) + "\r\n" + e.Fehler);
  EXPECT_EQ(liste.Zeile(1).Zellen[Spalte::Status], texts::GetTextSprache(1773) + " " + e.Fehler);
  EXPECT_TRUE(liste.Zeile(1).Auftrag.Fehler);
  std::vector<std::string> dort;
  for (const auto& d : fs::directory_iterator(wurzel())) dort.push_back(d.path().filename().string());
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(dort.empty()) << dort.front();
  EXPECT_FALSE(fs::exists(skriptDatei()));
}

TEST_F(LinkScriptHochladenTest, WithoutQualifyingRowsNothingIsWrittenOrSent) {
  // Switched off, the row no longer qualifies although it is done. Neither a local file nor an
  // empty remote script may result.
  liste.Zeile(1).Auftrag.Aktiv = 0;
  const FtpUebertragenErgebnis e = FTPUebertragen(liste);
  EXPECT_FALSE(e.Geschrieben);
  EXPECT_FALSE(fs::exists(skriptDatei()));
  EXPECT_TRUE(fs::is_empty(wurzel()));
}

TEST_F(LinkScriptHochladenTest, ARefusedJobIsMarkedAndOnlyTheCleanOneIsSent) {
  // Appended as row 2 beside the valid row 1 from SetUp. The comma in the file name becomes part
  // of the remote path, which is why the refusal names the field "Pfad".
  ftpLaden({"a,b.mpg"});
  platzhalterGesendet(2, "8002");
  const FtpUebertragenErgebnis e = FTPUebertragen(liste);
  // A refused job does not make the transfer fail: the upload counts as done, and the refusal
  // shows just in the flags and status of its own row.
  ASSERT_TRUE(e.Hochgeladen) << e.Fehler;
  const std::string oben = lesen(wurzel() / e.EntfernterName);
  EXPECT_NE(oben.find(",8001\r\n"), std::string::npos);
  EXPECT_EQ(oben.find("8002"), std::string::npos);
  const common::TObj& a = liste.Zeile(2).Auftrag;
  EXPECT_TRUE(a.Fehler && a.FehlerDatei);
  EXPECT_FALSE(a.Erledigt);
  EXPECT_EQ(liste.Zeile(2).Zellen[Spalte::Status], FtpAbgelehntText("Pfad"));
}

}  // namespace
}  // namespace kavro::exchange::test
