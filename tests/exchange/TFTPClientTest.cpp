// The FTP account dialog on the offscreen platform: the field checks with
// the focus on the field, a new connection's number, the scrambled password
// in a 0600 file, the test login against the local FTP server, and no
// password in the log.
#include "exchange/ui/TFTPClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "common/Log.h"
#include "common/PasswortScrambler.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "ftpserver/FtpTestServer.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/plandienste/BoxSkript.h"
#include "support/QtTestAnwendung.h"

namespace kavro::exchange::ui::test {
namespace {

namespace fs = std::filesystem;
using common::Zustand;
using texts::GetTextSprache;

// Runs the account dialog through typed keys and mouse clicks, then checks the boxes it raised,
// the INI values it stored and the log. SetUp points the global state at two INI files in a
// temporary folder, so a test can seed an account before EinstellungenLaden and read back the
// result after OK. BoxSkript collects the message boxes in gefragt. Raw files are read through
// lesen, which returns an empty string for a missing file, so a search that should find nothing
// needs a second check that the file has content.
std::string lesen(const fs::path& datei) {
  std::ifstream in(datei, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One application object for the executable, kept until the process ends.
void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class TFTPClientTest : public ::testing::Test {
 protected:
  // The application must exist before the dialog, as Qt widgets need one. The state is reset
  // before the INI files are put into it, since a later reset would drop them again.
  void SetUp() override {
    anwendung();
    Zustand().reset();
    texts::SprachOffsetSetzen(0);
    fs::create_directories(ordner / "Data");
    common::LogKontextSetzen({ordner / "Data", "1.0.0.0", "host_user", [] { return 4711; }});
    // Boxes that are switched off write their text to the log, as in the program.
    texts::LogSenkeSetzen([](const std::string& t) { common::LogSchreiben(t); });
    Zustand().iniKavroDeck = std::make_shared<platform::IniFile>(ordner / "Data" / "KavroDeck.ini");
    Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(ordner / "Data" / "4711.ini");
    dialog = std::make_unique<TFTPClient>();
    dialog->show();
  }
  // Undoes SetUp from the user down: the dialog goes while the state still stands, and the log
  // sink is removed before the context it writes with.
  void TearDown() override {
    dialog.reset();
    texts::LogSenkeSetzen({});
    common::LogKontextSetzen({});
    Zustand().reset();
  }
  // Clears first, because typing would add to what is there, such as the preset port "21". Key
  // clicks pass through the field's own input handling, which setText would bypass.
  void eingeben(QLineEdit* e, const QString& text) {
    e->clear();
    QTest::keyClicks(e, text);
  }
  std::string log() const { return lesen(ordner / "Data" / "Log.txt"); }

  platform::test::TempDir ordner;
  kavro::test::BoxSkript boxen;
  std::unique_ptr<TFTPClient> dialog;
};

TEST_F(TFTPClientTest, EachEmptyFieldGivesItsTextWithTheFocusOnIt) {
  // Number 0 stands for a new connection; its number is given when it is stored.
  dialog->EinstellungenLaden(FtpKontoWahl::Verbindung(0));
  EXPECT_EQ(dialog->edtPort->text(), "21");
  // Removes the preset so that the port, too, starts out empty and its check can be reached.
  dialog->edtPort->clear();
  EXPECT_EQ(dialog->edtPass->echoMode(), QLineEdit::Password);
  // One round of the loop: the field expected to be refused, the number of its text, and the input
  // that satisfies it.
  struct Schritt {
    QLineEdit* feld;
    int text;
    QString eingabe;
  };
  // The order matters and must match the dialog's own checks. Each round fills just the field
  // complained of, so the next click gets one field further: 1824 for the name, then 1825 for the
  // address, up to 1868 for the port.
  const std::vector<Schritt> schritte = {{dialog->edtName, 1824, "Archiv"},
                                         {dialog->edtAdresse, 1825, "127.0.0.1"},
                                         {dialog->edtUser, 1853, "anna"},
                                         {dialog->edtPass, 1855, "Pa55"},
                                         {dialog->edtPort, 1868, "2121"}};
  for (const Schritt& s : schritte) {
    boxen.gefragt.clear();
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    // One box per click, even while several fields are still empty.
    ASSERT_EQ(boxen.gefragt.size(), 1u) << s.text;
    EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(s.text));
    EXPECT_EQ(dialog->focusWidget(), s.feld) << s.text;
    EXPECT_TRUE(dialog->isVisible());
    eingeben(s.feld, s.eingabe);
  }
  boxen.gefragt.clear();
  QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // With no stored connection the first number is 1.
  EXPECT_EQ(dialog->GespeicherteNr(), 1);
  EXPECT_EQ(Zustand().iniKavroDeck->readString("FTP1", "Port"), "2121");
}

TEST_F(TFTPClientTest, ANewConnectionAfterFtp1AndFtp3BecomesFtp4WithTheScrambledPassInA0600File) {
  platform::IniFile& deck = *Zustand().iniKavroDeck;
  // The gap at 2 tells the numbering rules apart: first free would give 2, count plus one would
  // give 3 and overwrite "drei", highest plus one gives 4.
  ASSERT_TRUE(deck.writeString("FTP1", "Name", "eins"));
  ASSERT_TRUE(deck.writeString("FTP3", "Name", "drei"));
  dialog->EinstellungenLaden(FtpKontoWahl::Verbindung(0));
  eingeben(dialog->edtName, "vier");
  eingeben(dialog->edtAdresse, "ftp.example.org");
  eingeben(dialog->edtUser, "anna");
  eingeben(dialog->edtPass, "Str3ng!");
  // Clicks near the left edge at half height, where the tick box is drawn; the centre of a wide
  // check box can lie outside its clickable part.
  QTest::mouseClick(dialog->chkFTPPassive, Qt::LeftButton, {}, QPoint(6, dialog->chkFTPPassive->height() / 2));
  QTest::mouseClick(dialog->btnOK, Qt::LeftButton);

  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->GespeicherteNr(), 4);
  EXPECT_EQ(deck.readString("FTP4", "Name"), "vier");
  EXPECT_EQ(deck.readString("FTP4", "Passive"), "1");
  EXPECT_EQ(common::PasswortEntschluesseln(deck.readString("FTP4", "Pass")).value(), "Str3ng!");
  // Reads the bytes on disk, past the INI class, to show that the plain password is not in the
  // file.
  const std::string datei = lesen(deck.path());
  EXPECT_EQ(datei.find("Str3ng!"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(deck.path().c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777u, 0600u);

  // Opened again, the connection shows what was stored; Cancel stores nothing.
  dialog->EinstellungenLaden(FtpKontoWahl::Verbindung(4));
  EXPECT_EQ(dialog->edtPass->text(), "Str3ng!");
  EXPECT_TRUE(dialog->chkFTPPassive->isChecked());
  eingeben(dialog->edtName, "anders");
  QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(deck.readString("FTP4", "Name"), "vier");
}

TEST_F(TFTPClientTest, TheXantAccountHasAReadOnlyNameAndIsStoredInTheDeviceIni) {
  // Seeded in the device INI, not in KavroDeck.ini, so the address shown below proves where the
  // account is loaded from.
  ASSERT_TRUE(Zustand().iniGeraeteNr->writeString("XANT", "Adresse", "10.0.0.9"));
  dialog->EinstellungenLaden(FtpKontoWahl::XantKonto());
  EXPECT_EQ(dialog->edtName->text(), "XANT");
  EXPECT_TRUE(dialog->edtName->isReadOnly());
  EXPECT_EQ(dialog->edtAdresse->text(), "10.0.0.9");
  eingeben(dialog->edtUser, "xant");
  eingeben(dialog->edtPass, "pw");
  QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  const platform::IniFile& ini = *Zustand().iniGeraeteNr;
  EXPECT_EQ(ini.readString("XANT", "User"), "xant");
  // An unticked box is stored as an explicit "0", not left out.
  EXPECT_EQ(ini.readString("XANT", "Passive"), "0");
  EXPECT_EQ(common::PasswortEntschluesseln(ini.readString("XANT", "Pass")).value(), "pw");
  EXPECT_FALSE(Zustand().iniKavroDeck->sectionExists("XANT"));
}

TEST_F(TFTPClientTest, TheTestLoginShowsTheLoginReplyOr1907AndNoPasswordReachesTheLog) {
  fs::create_directories(ordner / "ftp");
  kavro::test::FtpTestServer server;
  ASSERT_TRUE(server.Starten(ordner / "ftp", "anna", "Richtig-1")) << server.Fehler();
  // The name stays empty throughout: the test login does not insist on it, as the first box below
  // is already the login result.
  dialog->EinstellungenLaden(FtpKontoWahl::Verbindung(0));
  eingeben(dialog->edtAdresse, "127.0.0.1");
  eingeben(dialog->edtUser, "anna");
  eingeben(dialog->edtPass, "Richtig-1");
  // The local server's own port replaces the preset 21.
  eingeben(dialog->edtPort, QString::number(server.Port()));

  QTest::mouseClick(dialog->btnFTPConnect, Qt::LeftButton);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  const std::string ok = boxen.gefragt[0].text;
  // rfind with position 0 matches at the start only, so the box must begin with text 1906, a line
  // break and 230, the FTP reply code for a successful login.
  EXPECT_EQ(ok.rfind(GetTextSprache(1906) + "\r\n230", 0), 0u) << ok;

  eingeben(dialog->edtPass, "Falsch-2");
  QTest::mouseClick(dialog->btnFTPConnect, Qt::LeftButton);
  // gefragt is not cleared in between, so the second answer is at index 1.
  ASSERT_EQ(boxen.gefragt.size(), 2u);
  const std::string falsch = boxen.gefragt[1].text;
  EXPECT_EQ(falsch.rfind(GetTextSprache(1907) + "\r\n", 0), 0u) << falsch;
  // The 2 stands for the line break; anything longer means that an error text follows.
  EXPECT_GT(falsch.size(), GetTextSprache(1907).size() + 2) << "the error text follows";
  EXPECT_EQ(falsch.find("Falsch-2"), std::string::npos);

  // A server that is gone: the box text, shown and then logged while boxes
  // are off, carries no password.
  server.Stoppen();
  QTest::mouseClick(dialog->btnFTPConnect, Qt::LeftButton);
  // With boxes off, the same failure goes through the log sink set in SetUp. The switch is global
  // and is turned back on right after the click, before any check.
  texts::MeldungenErlaubtSetzen(false);
  QTest::mouseClick(dialog->btnFTPConnect, Qt::LeftButton);
  texts::MeldungenErlaubtSetzen(true);
  const std::string l = log();
  // Shows that the log holds the box text; without this, the password search below would also pass
  // on an empty or missing log.
  EXPECT_NE(l.find(GetTextSprache(1907)), std::string::npos) << "the box text went to the log: " << l;
  // Looks for both passwords, the one from the successful login and the one still in the field
  // when the server was gone.
  for (const char* pw : {"Richtig-1", "Falsch-2"}) EXPECT_EQ(l.find(pw), std::string::npos) << pw;
}

}  // namespace
}  // namespace kavro::exchange::ui::test
