// The FTP panel without its widget, against the local FTP server: the
// connection list and its menu rules, connecting and browsing, filter and
// sort, failures that leave the panel on the connection list without the
// password in the log, and a dragged file queued as one FTP job.
#include "planner/catalogue/FtpPanel.h"
#include "planner/catalogue/FtpZiehen.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "common/Log.h"
#include "common/PasswortScrambler.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "ftpserver/FtpTestServer.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/plandienste/TransferHakenFake.h"

namespace kavro::planner::catalogue::test {
namespace {

namespace fs = std::filesystem;
using common::Zustand;
using texts::GetTextSprache;

// The quotes and blanks matter for the log check: if the password were written with its quotes
// escaped, the whole string would no longer match, but the bare word "geheimes" still would.
constexpr const char* kPasswort = "mein \"geheimes\" wort";

std::string lesen(const fs::path& datei) {
  std::ifstream in(datei, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A port that accepts connections and never says a word.
class StillerServer {
 public:
  StillerServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The zeroed sin_port makes bind pick a free port, and getsockname then reads which one it
    // was. Nothing calls accept(): the kernel completes the handshake for a listening socket by
    // itself, so a client gets its connection and then waits for a greeting in vain. If any step
    // fails, port_ stays 0.
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 4) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~StillerServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class FtpPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application state and the plan are shared by all tests in the process, so each test
    // starts by emptying them; the ini files set below belong to this state and have to come after
    // the reset.
    Zustand().reset();
    exchange::Plan().reset();
    // The language test changes this offset, while the other tests expect German captions such as
    // "Adresse" and "Datei", so it goes back to 0 here.
    texts::SprachOffsetSetzen(0);
    fs::create_directories(ordner / "Data");
    // Sends the log into the temp folder, where log() reads it back as Data/Log.txt.
    common::LogKontextSetzen({ordner / "Data", "1.0.0.0", "host_user", [] { return 4711; }});
    const fs::path w = ordner / "root";
    fs::create_directories(w / "sub dir");
    std::ofstream(w / "a.JPG") << "jpg";
    std::ofstream(w / "b.tiff") << "tiff";
    // The sizes serve two checks: 1500 bytes must show as "1 KB" and 1000 bytes as "0 KB", so
    // whole units of 1024 are counted and the rest is dropped. With the 5 bytes of "x,y.mpg" they
    // also give three distinct sizes to sort by.
    std::ofstream(w / "c.mpg") << std::string(1500, 'm');
    std::ofstream(w / "d.mpg") << std::string(1000, 'm');
    std::ofstream(w / "x,y.mpg") << "komma";
    std::ofstream(w / "sub dir" / "innen.mpg") << "i";
    // The link's own name ends in .jpg, so the extension filters would let it through; its absence
    // from the expected lists shows that it is dropped for being a link.
    fs::create_symlink(w / "a.JPG", w / "verweis.jpg");
    // The server has to be running before the connections are written, because several of them
    // store server.Port(). A fatal failure here ends SetUp, and the test body is then not run.
    ASSERT_TRUE(server.Starten(w, "anna", kPasswort)) << server.Fehler();

    Zustand().iniBenutzer = std::make_shared<platform::IniFile>(ordner / "host_user.ini");
    // A short time-out, so that the attempt on the silent server ends soon instead of holding up
    // the test run.
    ASSERT_TRUE(Zustand().iniBenutzer->writeInteger("FTP", "VerbindenTimeout", 2));
    Zustand().iniKavroDeck = std::make_shared<platform::IniFile>(ordner / "KavroDeck.ini");
    // The digits after "FTP" become the row's number: FTP3 is the row that verbindungsZeile(3)
    // finds and the one good login. FTP4 has a wrong password, FTP7 no port, and FTP9 points to
    // the server that never answers.
    verbindung("FTP3", "Archiv", "127.0.0.1", kPasswort, std::to_string(server.Port()));
    // A section without a number after "FTP" is no connection and must not show up in the list.
    verbindung("FTPx", "Fremd", "127.0.0.1", kPasswort, "21");
    verbindung("FTP4", "Falsch", "127.0.0.1", "falsches wort", std::to_string(server.Port()));
    verbindung("FTP7", "Ohne Port", "127.0.0.1", kPasswort, "");
    verbindung("FTP9", "Still", "127.0.0.1", kPasswort, std::to_string(still.Port()));
    // Reads the sections into rows, so it has to follow the last verbindung() call.
    panel.FTPLIsteLaden();
    // The catalogue the job list names its folders and blocks from; the
    // transfer panel starts undocked.
    haken.verzeichnisse = {{12, "Archiv"}};
    haken.bloecke = {{5, "Nachrichten", 0}};
  }
  void TearDown() override {
    // The last test sets this hook, and it would otherwise stay set for whatever runs next. The
    // log context is cleared for a similar reason: its folder goes away with the fixture.
    exchange::Dienste().KatalogFtpVerbindung = nullptr;
    common::LogKontextSetzen({});
    Zustand().reset();
  }
  void verbindung(const std::string& sektion, const std::string& name, const std::string& adresse,
                  const std::string& pass, const std::string& port) {
    platform::IniFile& d = *Zustand().iniKavroDeck;
    ASSERT_TRUE(d.writeString(sektion, "Name", name));
    ASSERT_TRUE(d.writeString(sektion, "Adresse", adresse));
    ASSERT_TRUE(d.writeString(sektion, "User", "anna"));
    // The section holds the scrambled password, never the plain one; the drag test compares the
    // queued job with exactly this stored form.
    ASSERT_TRUE(d.writeString(sektion, "Pass", common::PasswortVerschluesseln(pass).value()));
    // An empty port leaves the key out altogether, so "Ohne Port" is a section without a port, not
    // one with an empty value.
    if (!port.empty()) {
      ASSERT_TRUE(d.writeString(sektion, "Port", port));
    }
  }
  // Column 1 holds the connection's name in one form of the grid and the file's name in the other,
  // so the search works in both. It starts at 1 because row 0 holds the titles. The result is
  // valid only until the rows are next rebuilt, so the tests look it up anew for each call.
  int zeileVon(const std::string& name) const {
    for (std::size_t i = 1; i < panel.Zeilen.size(); ++i)
      if (panel.Zeilen[i].Zellen[1] == name) return static_cast<int>(i);
    return -1;
  }
  std::vector<std::string> spalte1() const {
    std::vector<std::string> n;
    for (std::size_t i = 1; i < panel.Zeilen.size(); ++i) n.push_back(panel.Zeilen[i].Zellen[1]);
    return n;
  }
  // Finds a connection by its section number instead of its caption, which also works for sections
  // whose position in the list changes; -1 if there is none.
  int verbindungsZeile(std::int32_t nr) const {
    for (int i = 1; i < static_cast<int>(panel.Zeilen.size()); ++i)
      if (panel.ZeilenNr(i) == nr) return i;
    return -1;
  }
  // Connects through FTP3. The ASSERT leaves only this helper when it fails, not the calling test,
  // and prints the log to show why the login was refused.
  void verbinden() { ASSERT_EQ(panel.Verbinden(verbindungsZeile(3)), FtpAktion::Verbunden) << log(); }
  std::string log() const { return lesen(ordner / "Data" / "Log.txt"); }
  void keinPasswortImLog() const {
    const std::string l = log();
    // Looks for the whole password, for its quoted middle word, and for the wrong password of
    // FTP4, since a failed login must not write its password either.
    for (const char* teil : {kPasswort, "geheimes", "falsches wort"}) EXPECT_EQ(l.find(teil), std::string::npos) << l;
  }

  // Declared first and therefore destroyed last: the server that serves from this folder and the
  // panel are gone before it is deleted.
  platform::test::TempDir ordner;
  kavro::test::FtpTestServer server;
  StillerServer still;
  FtpPanel panel;
  kavro::test::TransferHakenFake haken;
};

TEST_F(FtpPanelTest, ConnectionListShowsNumberedSectionsAndItsMenuRules) {
  ASSERT_EQ(panel.Spalten(), 3);
  // Column 0 has width 0 and is not seen; it carries the section number, "3" for the first row.
  EXPECT_EQ(panel.Breiten, (std::vector<int>{0, 150, 150}));
  EXPECT_EQ(panel.Zeilen[0].Zellen[1], "Name");
  EXPECT_EQ(panel.Zeilen[0].Zellen[2], "Adresse");
  EXPECT_EQ(spalte1(), (std::vector<std::string>{"Archiv", "Falsch", "Ohne Port", "Still", GetTextSprache(467)}));
  EXPECT_EQ(panel.Zeilen[1].Zellen[0], "3");
  EXPECT_EQ(panel.Zeilen[1].Zellen[2], "127.0.0.1");
  // The last row is no stored connection but the entry for creating a new one.
  const int letzte = static_cast<int>(panel.Zeilen.size()) - 1;

  struct Fall {
    int zeile;
    bool verbunden;
    bool bearbeiten, loeschen, verbinden_, trennen;
  };
  // A stored connection can be edited, deleted and connected; the row for a new one offers only
  // editing. Once connected, only disconnecting is left, even on a row that offered the other
  // three before.
  for (const Fall& f : {Fall{1, false, true, true, true, false}, Fall{letzte, false, true, false, false, false},
                        Fall{1, true, false, false, false, true}}) {
    // Setting the flag by hand is enough for the menu rules, so this test needs no login. It has
    // to be false again before Verbinden() is called below.
    panel.FTPVerbunden = f.verbunden;
    const FtpMenue m = panel.PopupFTPPopup(f.zeile);
    EXPECT_EQ(m.Bearbeiten, f.bearbeiten) << f.zeile;
    EXPECT_EQ(m.Loeschen, f.loeschen) << f.zeile;
    EXPECT_EQ(m.Verbinden, f.verbinden_) << f.zeile;
    EXPECT_EQ(m.Trennen, f.trennen) << f.zeile;
  }
  panel.FTPVerbunden = false;
  // "Verbinden" on the last row opens the dialog for a new connection.
  EXPECT_EQ(panel.Verbinden(letzte), FtpAktion::DialogOeffnen);
  // 0 stands for a connection that does not exist yet; a stored one answers with its section
  // number.
  EXPECT_EQ(panel.BearbeitenNr(letzte), 0);
  EXPECT_EQ(panel.BearbeitenNr(1), 3);

  // Deleting erases the section; the row stays until the next read.
  ASSERT_TRUE(panel.VerbindungLoeschen(verbindungsZeile(7)));
  EXPECT_FALSE(Zustand().iniKavroDeck->sectionExists("FTP7"));
  EXPECT_NE(zeileVon("Ohne Port"), -1);
  // The row for a new connection has no section behind it, so there is nothing to delete.
  EXPECT_FALSE(panel.VerbindungLoeschen(letzte));
  panel.FTPLIsteLaden();
  EXPECT_EQ(zeileVon("Ohne Port"), -1);
}

TEST_F(FtpPanelTest, BrowsingFoldersFilterSortAndBackToTheConnectionList) {
  verbinden();
  EXPECT_TRUE(panel.FTPVerbunden);
  ASSERT_EQ(panel.Spalten(), 5);
  // Column 4 has width 0 as well; it holds the word for the row's kind, "Ordner" or "Datei", which
  // the language test reads.
  EXPECT_EQ(panel.Breiten, (std::vector<int>{0, 150, 150, 100, 0}));
  EXPECT_EQ(panel.Zeilen[0].Zellen[1], "Datei");
  // Parent entry, folders, then files by name; the link never shows.
  EXPECT_EQ(spalte1(), (std::vector<std::string>{"...", "sub dir", "a.JPG", "b.tiff", "c.mpg", "d.mpg", "x,y.mpg"}));
  // This reference points into Zeilen, so it is used only up to the first filter run below, which
  // rebuilds the rows.
  const FtpGridZeile& c = panel.Zeilen[static_cast<std::size_t>(zeileVon("c.mpg"))];
  EXPECT_EQ(c.Zellen[3], "1 KB");
  EXPECT_EQ(c.Art, FtpZeilenArt::Datei);
  EXPECT_EQ(panel.Zeilen[static_cast<std::size_t>(zeileVon("d.mpg"))].Zellen[3], "0 KB");
  EXPECT_FALSE(c.Zellen[2].empty());
  EXPECT_EQ(panel.Art(zeileVon("sub dir")), FtpZeilenArt::Ordner);

  // Filters: folders always stay.
  struct Fall {
    int index;
    std::string text;
    std::vector<std::string> zeilen;
  };
  // Index 1 lets a.JPG through but not b.tiff. With index -1 the text itself is the pattern: the
  // semicolon separates two masks, and case does not count, since "*.TIFF" finds b.tiff and
  // "*.jpg" finds a.JPG. "*.*" brings every file back.
  const std::vector<Fall> faelle = {
      {1, "Grafik-Dateien", {"...", "sub dir", "a.JPG"}},
      {0, "Video-Dateien", {"...", "sub dir", "c.mpg", "d.mpg", "x,y.mpg"}},
      {-1, "*.TIFF;*.jpg", {"...", "sub dir", "a.JPG", "b.tiff"}},
      {10, "*.*", {"...", "sub dir", "a.JPG", "b.tiff", "c.mpg", "d.mpg", "x,y.mpg"}},
  };
  for (const Fall& f : faelle) {
    panel.FilterIndex = f.index;
    panel.FilterText = f.text;
    panel.FTPInhaltSortierenFiltern();
    EXPECT_EQ(spalte1(), f.zeilen) << f.text;
  }
  // Only the fields are set here. The title click that follows filters as well as sorts, which is
  // why its result holds no a.JPG although the last case showed all files.
  panel.FilterIndex = 0;
  panel.FilterText = "Video-Dateien";

  // "Datei" reverses the order, a second click restores it; "Größe" sorts by size.
  ASSERT_TRUE(panel.TitelKlick(1));
  EXPECT_EQ(spalte1(), (std::vector<std::string>{"...", "sub dir", "x,y.mpg", "d.mpg", "c.mpg"}));
  ASSERT_TRUE(panel.TitelKlick(1));
  EXPECT_EQ(spalte1(), (std::vector<std::string>{"...", "sub dir", "c.mpg", "d.mpg", "x,y.mpg"}));
  // The first click on the size column puts the largest file first: 1500, 1000, then 5 bytes. That
  // happens to be the name order too, so the rows alone prove nothing; the cleared mark on column
  // 1 and the reversal by the second click show that size now decides.
  ASSERT_TRUE(panel.TitelKlick(3));
  EXPECT_FALSE(panel.Sortierung[1].Aktiv);
  EXPECT_EQ(spalte1(), (std::vector<std::string>{"...", "sub dir", "c.mpg", "d.mpg", "x,y.mpg"}));
  ASSERT_TRUE(panel.TitelKlick(3));
  EXPECT_EQ(spalte1(), (std::vector<std::string>{"...", "sub dir", "x,y.mpg", "d.mpg", "c.mpg"}));

  // Into the folder, "..." back, "..." again disconnects.
  EXPECT_EQ(panel.Doppelklick(zeileVon("sub dir")), FtpAktion::Verbunden);
  EXPECT_EQ(panel.FTPPfad, "sub dir");
  EXPECT_EQ(spalte1(), (std::vector<std::string>{"...", "innen.mpg"}));
  EXPECT_EQ(panel.Doppelklick(zeileVon("innen.mpg")), FtpAktion::Nichts);
  EXPECT_EQ(panel.OrdnerHoch(), FtpAktion::Verbunden);
  EXPECT_EQ(panel.FTPPfad, "");
  EXPECT_NE(zeileVon("c.mpg"), -1);
  // Row 1 is "..." of the login folder, which has no parent, so the double click disconnects. The
  // answer is Nichts all the same; the change shows in the flag, the session and the three-column
  // list.
  EXPECT_EQ(panel.Doppelklick(1), FtpAktion::Nichts);
  EXPECT_FALSE(panel.FTPVerbunden);
  EXPECT_FALSE(panel.Sitzung.Verbunden());
  EXPECT_EQ(panel.Spalten(), 3);
  EXPECT_EQ(panel.ZeilenNr(1), 3);
  // Not connected, a title click does not sort.
  EXPECT_FALSE(panel.TitelKlick(1));
  keinPasswortImLog();
}

// A language switch re-captions the grid in the language now set, in both
// of its forms, and the texts the panel wrote itself; rows, order and the
// current row stay.
TEST_F(FtpPanelTest, ALanguageSwitchCaptionsTheGridAnew) {
  // Reads up to column 3, so it is called only while connected; the connection list has just
  // columns 0 to 2.
  const auto titel = [this] {
    return std::vector<std::string>{panel.Zeilen[0].Zellen[1], panel.Zeilen[0].Zellen[2], panel.Zeilen[0].Zellen[3]};
  };
  texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
  panel.FTPLIsteLaden();
  ASSERT_EQ(panel.Zeilen[0].Zellen[2], GetTextSprache(1962));
  // The new offset has to be set before SpracheNeu(), which takes the captions from the language
  // in force at that moment.
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  panel.SpracheNeu();
  EXPECT_EQ(panel.Zeilen[0].Zellen[1], "Name");
  EXPECT_EQ(panel.Zeilen[0].Zellen[2], "Adresse");
  EXPECT_EQ(panel.Zeilen.back().Zellen[1], "Neue FTP-Verbindung herstellen");
  EXPECT_EQ(panel.Zeilen.back().Art, FtpZeilenArt::NeueVerbindung);

  texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
  verbinden();
  ASSERT_EQ(titel(), (std::vector<std::string>{"File", "Date", "Size"}));
  // The order and the current row are kept from before the switch, so that a reload or a lost
  // selection would show up in the comparison.
  const std::vector<std::string> reihe = spalte1();
  panel.Row = zeileVon("c.mpg");
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  panel.SpracheNeu();
  EXPECT_EQ(titel(), (std::vector<std::string>{"Datei", "Datum", "Größe"}));
  EXPECT_EQ(spalte1(), reihe);
  EXPECT_EQ(panel.Row, zeileVon("c.mpg"));
  EXPECT_EQ(panel.Zeilen[static_cast<std::size_t>(zeileVon("sub dir"))].Zellen[4], "Ordner");
  EXPECT_EQ(panel.Zeilen[static_cast<std::size_t>(zeileVon("c.mpg"))].Zellen[4], "Datei");
  EXPECT_TRUE(panel.FTPVerbunden);
}

TEST_F(FtpPanelTest, FailuresLeaveThePanelOnTheConnectionList) {
  // Tries one connection and checks that the panel stayed on its three-column list, then hands the
  // answer back for the caller to judge.
  const auto ergebnis = [this](std::int32_t nr) {
    const FtpAktion a = panel.Verbinden(verbindungsZeile(nr));
    EXPECT_FALSE(panel.FTPVerbunden) << nr;
    EXPECT_EQ(panel.Spalten(), 3) << nr;
    return a;
  };
  EXPECT_EQ(ergebnis(4), FtpAktion::Fehlgeschlagen);
  EXPECT_EQ(ergebnis(7), FtpAktion::Fehlgeschlagen);
  EXPECT_NE(log().find("no port is set"), std::string::npos);
  const auto beginn = std::chrono::steady_clock::now();
  EXPECT_EQ(ergebnis(9), FtpAktion::Fehlgeschlagen);
  EXPECT_LT(std::chrono::steady_clock::now() - beginn, std::chrono::seconds(60));  // bounded by the time-out

  // A folder that went away while connected: back to the list with a status text.
  verbinden();
  fs::remove_all(ordner / "root" / "sub dir");
  EXPECT_EQ(panel.Doppelklick(zeileVon("sub dir")), FtpAktion::Fehlgeschlagen);
  EXPECT_FALSE(panel.FTPVerbunden);
  EXPECT_EQ(panel.FTPPfad, "");
  EXPECT_EQ(panel.ZeilenNr(1), 3);
  EXPECT_FALSE(panel.StatusText.empty());
  keinPasswortImLog();
}

TEST_F(FtpPanelTest, ADraggedFileQueuesOneFtpJobWithItsFolderAndTheStoredPassword) {
  verbinden();
  // Four refusals: without an open plan, for a folder, for "..." and for a file whose name holds a
  // comma. Only the last is also checked for a status text.
  EXPECT_FALSE(panel.ZiehDaten(zeileVon("c.mpg"), false));  // no plan open
  EXPECT_FALSE(panel.ZiehDaten(zeileVon("sub dir"), true));
  EXPECT_FALSE(panel.ZiehDaten(1, true));
  EXPECT_FALSE(panel.ZiehDaten(zeileVon("x,y.mpg"), true));
  EXPECT_NE(panel.StatusText.find("Name"), std::string::npos);
  ASSERT_EQ(panel.Doppelklick(zeileVon("sub dir")), FtpAktion::Verbunden);
  const auto d = panel.ZiehDaten(zeileVon("innen.mpg"), true);
  ASSERT_TRUE(d);
  // What is dragged is the account's number, the folder and the file name. Host, user and password
  // are not part of it and come from the section on the drop.
  EXPECT_EQ(d->KontoNr, 3);
  EXPECT_EQ(d->FTPPfad, "sub dir");
  EXPECT_EQ(d->Name, "innen.mpg");

  // The payload survives its MIME bytes; a forged one is refused.
  const auto zurueck = FtpZiehenDekodieren(FtpZiehenKodieren(*d));
  ASSERT_TRUE(zurueck);
  EXPECT_EQ(zurueck->FTPPfad, "sub dir");
  // A payload is three lines: number, folder, name. Refused in turn are a name "..", a folder that
  // climbs upwards, an account that is no number, account 0, a missing third line, an empty path
  // part and a slash in the name.
  for (const char* falsch : {"3\nsub dir\n..", "3\n../etc\nx.mpg", "x\n\nx.mpg", "0\n\nx.mpg", "3\nsub dir",
                             "3\na//b\nx.mpg", "3\n\nx/y.mpg"})
    EXPECT_FALSE(FtpZiehenDekodieren(falsch)) << falsch;

  // The drop gets its connection data through this hook, so it has to be set before the first
  // FtpDropEinreihen().
  exchange::Dienste().KatalogFtpVerbindung = FtpDropVerbindung;
  const std::string gespeichert = Zustand().iniKavroDeck->readString("FTP3", "Pass");
  exchange::Auftragsliste liste;
  // Onto a folder row of the file grid.
  ASSERT_EQ(FtpDropEinreihen(liste, *d, false, FtpDropZeile{12, 0}), 1);
  ASSERT_EQ(liste.Anzahl(), 1);
  // A reference into the list, read only until the next job is queued further down.
  const common::TObj& o = liste.Zeile(1).Auftrag;
  EXPECT_TRUE(o.FtpAuftrag);
  EXPECT_EQ(o.VerzeichnisID, 12);
  EXPECT_EQ(o.BlockID, 0);
  EXPECT_EQ(o.FtpHost, "127.0.0.1");
  EXPECT_EQ(o.FtpPort, server.Port());
  EXPECT_EQ(o.FtpBenutzer, "anna");
  EXPECT_EQ(o.FtpPasswort, gespeichert);
  EXPECT_EQ(o.FtpPfad, "sub dir/innen.mpg");
  EXPECT_EQ(liste.Zeile(1).Zellen[exchange::Spalte::Verzeichnis], "Archiv");
  // The first job brings the transfer panel up.
  EXPECT_EQ(haken.protokoll.anzahl("Dateibertragung1Click"), 1u);
  EXPECT_TRUE(haken.panelAn);
  // The job carries the password only in its stored form, and no visible cell may show the plain
  // one.
  for (const std::string& t : liste.Zeile(1).Zellen) EXPECT_EQ(t.find("geheim"), std::string::npos) << t;

  // Onto a block row of the block grid; a file of the login folder has no
  // empty path part; over no row of the file grid: folder -1.
  ASSERT_EQ(FtpDropEinreihen(liste, {3, "", "c.mpg"}, true, FtpDropZeile{5, 0}), 2);
  EXPECT_EQ(liste.Zeile(2).Auftrag.BlockID, 5);
  EXPECT_EQ(liste.Zeile(2).Zellen[exchange::Spalte::Block], "Nachrichten");
  EXPECT_EQ(liste.Zeile(2).Auftrag.FtpPfad, "c.mpg");
  ASSERT_EQ(FtpDropEinreihen(liste, {3, "", "d.mpg"}, false, std::nullopt), 3);
  EXPECT_EQ(liste.Zeile(3).Auftrag.VerzeichnisID, -1);
  // The hook answers nothing outside a drop.
  EXPECT_TRUE(FtpDropVerbindung().Host.empty());

  EXPECT_TRUE(FtpDropErlaubt(false, false));
  EXPECT_FALSE(FtpDropErlaubt(true, false));
  EXPECT_TRUE(FtpDropErlaubt(true, true));
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
