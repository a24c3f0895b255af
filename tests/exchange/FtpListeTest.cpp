// The FTP folder listing: Unix and DOS lines read into name, size, time and
// kind; links dropped; hostile names set apart; and a browsing session
// against the local FTP server (one control connection, a wrong password
// and a silent server that end in an error within the time-out).
#include "platform/TextCodec.h"
#include "exchange/FtpListe.h"
#include "exchange/FtpSitzung.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "common/Log.h"
#include "ftpserver/FtpTestServer.h"
#include "platform/TempDir.h"

namespace kavro::exchange::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Feeds listing text to FtpListeLesen, then lets a real FtpSitzung browse a small folder tree
// served on the loopback address. The reader sorts lines into Eintraege, Verworfen for names that
// FtpNameSicher refuses, and Unlesbar for lines it cannot take apart. It is handed the current
// time, so the tests fix that time through utc, which builds a UTC point from calendar parts. The
// session tests log into their own temporary folder and read the log back to see what was reported
// and that no password got in.
sys_seconds utc(int j, unsigned mo, unsigned t, int h = 0, int mi = 0) {
  return sys_seconds{sys_days{year{j} / month{mo} / day{t}}} + hours{h} + minutes{mi};
}

struct Fall {
  const char* zeile;
  const char* name;
  std::int64_t groesse;
  sys_seconds zeit;
  FtpArt art;
};

TEST(FtpListeTest, UnixAndDosLinesGiveNameSizeTimeAndKind) {
  // Dates without a year are read against this fixed moment: Dec 14 19:30 is ten minutes back and
  // stays in 2026, Dec 20 is six days ahead and becomes 2025.
  const sys_seconds jetzt = utc(2026, 12, 14, 19, 40);
  // The DOS rows cover the twelve-hour clock, where 07:30PM is 19:30 and 12:05AM is 00:05, and
  // two-digit years, where 26 means 2026 and 99 means 1999.
  const std::vector<Fall> faelle = {
      {"-rw-r--r--   1 anna     users        1500 Dec 14 19:30 a.JPG", "a.JPG", 1500, utc(2026, 12, 14, 19, 30),
       FtpArt::Datei},
      // A name with blanks, inside and leading, is kept whole.
      {"drwxr-xr-x   2 anna     users        4096 Jan  3  2025 sub dir", "sub dir", 4096, utc(2025, 1, 3),
       FtpArt::Ordner},
      {"-rw-r--r--   1 anna     users          10 Mar  5 08:00  blank", " blank", 10, utc(2026, 3, 5, 8),
       FtpArt::Datei},
      // A date without a year later than tomorrow lies in the year before.
      {"-rw-r--r--   1 anna     users           7 Dec 20 10:00 alt.mpg", "alt.mpg", 7, utc(2025, 12, 20, 10),
       FtpArt::Datei},
      // No group column; a size above 4 GiB.
      {"-rw-r--r-- 1 ftp 5368709120 Feb 28  2024 gross.mpg", "gross.mpg", 5368709120LL, utc(2024, 2, 28),
       FtpArt::Datei},
      // A name that looks like a date does not confuse the columns.
      {"-rw-r--r--   1 anna     users          99 Jun  1 12:00 Dec 14 19:30 x", "Dec 14 19:30 x", 99,
       utc(2026, 6, 1, 12), FtpArt::Datei},
      {"12-14-26  07:30PM       <DIR>          Neuer Ordner", "Neuer Ordner", 0, utc(2026, 12, 14, 19, 30),
       FtpArt::Ordner},
      {"01-02-2025  12:05AM                 1500 b.tiff", "b.tiff", 1500, utc(2025, 1, 2, 0, 5), FtpArt::Datei},
      {"03-04-99  13:15                  42 alt.mp2", "alt.mp2", 42, utc(1999, 3, 4, 13, 15), FtpArt::Datei},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.zeile);
    const FtpListe l = FtpListeLesen(std::string(f.zeile) + "\r\n", jetzt);
    ASSERT_EQ(l.Eintraege.size(), 1u);
    EXPECT_TRUE(l.Verworfen.empty());
    EXPECT_TRUE(l.Unlesbar.empty());
    const FtpEintrag& e = l.Eintraege[0];
    EXPECT_EQ(e.Name, f.name);
    EXPECT_EQ(e.Groesse, f.groesse);
    EXPECT_EQ(e.Zeit, f.zeit);
    EXPECT_EQ(e.Art, f.art);
  }
}

TEST(FtpListeTest, LinksAndDevicesAreDroppedAndOddLinesReported) {
  const std::string text =
      "total 12\n"
      "lrwxrwxrwx   1 anna users    5 Dec 14 19:30 link -> a.JPG\n"
      "crw-rw-rw-   1 root root     0 Dec 14 19:30 null\n"
      "-rw-r--r--   1 anna users 1500 Dec 14 19:30 a.JPG\n"
      "12-14-26  07:30PM  <JUNCTION>  j\n"
      "what is this\n";
  const FtpListe l = FtpListeLesen(text, utc(2026, 12, 14, 20));
  ASSERT_EQ(l.Eintraege.size(), 1u);
  EXPECT_EQ(l.Eintraege[0].Name, "a.JPG");
  // The junction is a DOS line of a kind that is neither file nor folder and is reported whole;
  // the Unix link, the device and the total line vanish without a report.
  EXPECT_EQ(l.Unlesbar, (std::vector<std::string>{"12-14-26  07:30PM  <JUNCTION>  j", "what is this"}));
}

TEST(FtpListeTest, HostileNamesAreSetApartAndLinkScriptCharactersStay) {
  const std::vector<std::pair<std::string, bool>> namen = {
      {"..", false},          {".", false},          {"a\\..\\b", false}, {"x/y", false},
      {"bell\x07.mpg", false}, {"del\x7f.mpg", false}, {"tab\t.mpg", false}, {"quo\"te,1.mpg", true},
      {"ümlaut.jpg", true},
  };
  std::string text;
  // Each name is tested twice, alone through FtpNameSicher and inside a listing line, so the two
  // cannot follow different rules unnoticed.
  for (const auto& [name, sicher] : namen) {
    EXPECT_EQ(FtpNameSicher(name), sicher) << name;
    text += "-rw-r--r--   1 anna users 1 Dec 14 19:30 " + name + "\r\n";
  }
  const FtpListe l = FtpListeLesen(text, utc(2026, 12, 14, 20));
  std::vector<std::string> gezeigt, verworfen;
  for (const auto& [name, sicher] : namen) (sicher ? gezeigt : verworfen).push_back(name);
  std::vector<std::string> gelesen;
  for (const FtpEintrag& e : l.Eintraege) gelesen.push_back(e.Name);
  EXPECT_EQ(gelesen, gezeigt);
  EXPECT_EQ(l.Verworfen, verworfen);
}

// --- Against the local FTP server.

std::string lesen(const fs::path& datei) {
  // A file that cannot be opened yields an empty string, so a check that some text is absent from
  // the log needs a companion that finds something there.
  std::ifstream in(datei, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FtpSitzungTest : public ::testing::Test {
 protected:
  static constexpr const char* kPasswort = "ge heim\"pw";
  void SetUp() override {
    // The log context outlives a single test, so it is pointed at this test's folder before the
    // server and the session run.
    common::LogKontextSetzen({ordner / "Data", "1.0.0.0", "host_user", [] { return 4711; }});
    fs::create_directories(ordner / "Data");
    const fs::path w = ordner / "root";
    fs::create_directories(w / "sub dir");
    std::ofstream(w / "a.JPG") << "x";
    std::ofstream(w / "sub dir" / "innen.mpg") << std::string(1500, 'v');
    fs::create_symlink(w / "a.JPG", w / "verweis.jpg");
    std::ofstream(w / "bö\x01se.mpg") << "b";
    ASSERT_TRUE(server.Starten(w, "anna", kPasswort)) << server.Fehler();
  }
  // Turns the log away from the temporary folder before that folder goes with the fixture.
  void TearDown() override { common::LogKontextSetzen({}); }
  FtpZugang zugang(const std::string& passwort) const {
    FtpZugang z;
    z.Host = "127.0.0.1";
    z.Benutzer = "anna";
    z.Passwort = passwort;
    z.Port = server.Port();
    return z;
  }
  // Sorted, because the server's listing order is not relied on; a folder gets a trailing slash,
  // so its kind is compared along with its name.
  static std::vector<std::string> namen(const FtpListe& l) {
    std::vector<std::string> n;
    for (const FtpEintrag& e : l.Eintraege) n.push_back(e.Name + (e.Art == FtpArt::Ordner ? "/" : ""));
    std::sort(n.begin(), n.end());
    return n;
  }
  // The log is Windows-1252 on disk; the test compares UTF-8 texts.
  std::string log() const { return platform::decodeToUtf8(lesen(ordner / "Data" / "Log.txt"), platform::CodePage::Cp1252); }

  platform::test::TempDir ordner;
  // Declared after ordner so that it is destroyed first, while the folder it serves still exists.
  kavro::test::FtpTestServer server;
};

TEST_F(FtpSitzungTest, BrowsesFoldersOverOneSessionAndLeavesLinksAndHostileNamesOut) {
  FtpSitzung s;
  ASSERT_TRUE(s.Verbinden(zugang(kPasswort), {}));
  ASSERT_TRUE(s.Verbunden());
  auto oben = s.Listen("");
  ASSERT_TRUE(oben) << oben.error().text;
  // The root holds four entries; the link verweis.jpg and the name with the control byte are the
  // two missing here.
  EXPECT_EQ(namen(oben.value()), (std::vector<std::string>{"a.JPG", "sub dir/"}));
  auto unten = s.Listen("sub dir");
  ASSERT_TRUE(unten) << unten.error().text;
  ASSERT_EQ(unten.value().Eintraege.size(), 1u);
  EXPECT_EQ(unten.value().Eintraege[0].Name, "innen.mpg");
  EXPECT_EQ(unten.value().Eintraege[0].Groesse, 1500);
  // Back up again on the same session.
  ASSERT_TRUE(s.Listen(""));
  auto fehlt = s.Listen("gibt es nicht");
  EXPECT_FALSE(fehlt);
  EXPECT_NE(log().find("bö\\x01se.mpg"), std::string::npos) << log();
  s.Trennen();
  EXPECT_FALSE(s.Verbunden());
  EXPECT_FALSE(s.Listen(""));
  // The refused name found in the log above proves that the log was read, so this absence means
  // something.
  EXPECT_EQ(log().find(kPasswort), std::string::npos);
}

TEST_F(FtpSitzungTest, AWrongPasswordAMissingPortAndASilentServerFailWithoutThePassword) {
  FtpSitzung s;
  EXPECT_FALSE(s.Verbinden(zugang("falsch \"x"), {}));
  EXPECT_FALSE(s.Verbunden());

  FtpZugang ohnePort = zugang(kPasswort);
  ohnePort.Port = 0;
  const auto r = s.Verbinden(ohnePort, {});
  ASSERT_FALSE(r);
  EXPECT_NE(log().find("no port"), std::string::npos);

  // A listener that accepts and never greets.
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  // sin_port stays 0, so the system picks a free port, which getsockname fetches below.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // accept is never called: the kernel completes the TCP connection within the backlog, so the
  // client gets through and then waits for a greeting until its time-out.
  ASSERT_EQ(::listen(sock, 4), 0);
  socklen_t len = sizeof a;
  ASSERT_EQ(::getsockname(sock, reinterpret_cast<sockaddr*>(&a), &len), 0);
  FtpZugang still = zugang(kPasswort);
  still.Port = ntohs(a.sin_port);
  FtpZeiten kurz;
  kurz.Verbinden = seconds{2};
  kurz.Uebertragen = seconds{4};
  const auto beginn = steady_clock::now();
  EXPECT_FALSE(s.Verbinden(still, kurz));
  EXPECT_LT(steady_clock::now() - beginn, seconds{30});  // bounded, not a speed target
  ::close(sock);
  EXPECT_FALSE(s.Verbunden());
  const std::string l = log();
  EXPECT_NE(l.find("failed"), std::string::npos) << l;
  EXPECT_EQ(l.find("falsch"), std::string::npos) << l;
  EXPECT_EQ(l.find(kPasswort), std::string::npos) << l;
  // Catches the password even if the log escaped it: with the quote written differently the search
  // for the whole text would miss, but this middle part would still match.
  EXPECT_EQ(l.find("heim"), std::string::npos) << l;
}

}  // namespace
}  // namespace kavro::exchange::test
