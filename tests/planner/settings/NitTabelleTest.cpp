// The NIT page's table without a window: fetching from a modulator (a local
// HTTP server), the load failures, the file forms and editing.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/settings/NitLaden.h"
#include "planner/settings/NitTabelle.h"
#include "platform/Files.h"
#include "support/httpserver/HttpTestServer.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;
using exchange::Plan;
using kavro::test::HttpAntwort;
using kavro::test::HttpTestServer;

// Drives the table along the path a refresh takes: NitQuelleLesen gets a source from an address or
// the user folder, and NitAktualisieren puts it into a NitTabelle and returns the message to show,
// empty when there is none. The later tests fill tables by hand and check the XML, the CSV, the
// editing rules and Pruefen. The fetch limits, the user folder and the plan's flags are shared
// state outside the table, so the fixture points the folder at its own directory and puts the
// limits back.
const char* const kDreiKanaele = R"(<?xml version="1.0"?>
<nittable>
  <kanal><use>1</use><channel>5</channel><tsid>1</tsid><nwid>10</nwid><ausgfr>306000</ausgfr><qam>64</qam>
    <symbolrate>6900</symbolrate><farbe>rot</farbe></kanal>
  <gruppe>
    <kanal><use>0</use><tsid>2</tsid><qam>256</qam>
      <kanal><tsid>3</tsid><desc>innen</desc></kanal>
    </kanal>
  </gruppe>
</nittable>)";

class NitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy of the whole set of limits, so TearDown also undoes what a single test changes, such
    // as the 100-byte size limit of the abort test.
    alt = NitGrenzen();
    NitGrenzen().Verbinden = std::chrono::milliseconds(1000);
    // The total limit is what ends a fetch from a server that stalls; at 1.5 seconds such a case
    // stays well below the five seconds the failure test allows.
    NitGrenzen().Gesamt = std::chrono::milliseconds(1500);
    common::Zustand().pfad.Data_User = (ordner.pfad() / "Data" / "pc_user").string();
  }
  void TearDown() override { NitGrenzen() = alt; }
  fs::path user() const { return common::Zustand().pfad.Data_User; }

  test::EinstellungsOrdner ordner;
  NitAbrufGrenzen alt;
  NitTabelle tabelle;
};

TEST_F(NitTest, AModulatorsAnswerFillsOneReadOnlyRowPerChannelNestedOnesToo) {
  HttpTestServer server;
  server.antworten({HttpAntwort{200, kDreiKanaele}});
  const NitQuelle q = NitQuelleLesen(server.adresse(), user());
  ASSERT_TRUE(q.Geladen) << q.Grund;
  EXPECT_EQ(NitAktualisieren(tabelle, q, user()), "");

  ASSERT_EQ(server.anfragen().size(), 1u);
  EXPECT_EQ(server.anfragen()[0], "GET /cgi-bin/xload.cgi?L=nittable.xml HTTP/1.1");
  // No headers of our own beyond what every request carries.
  EXPECT_EQ(server.letzteKopfzeilen(), (std::vector<std::string>{"Host: " + server.adresse(), "Accept: */*"}));
  // The rows follow document order: the channel under the root, tsid 2 inside "gruppe", then tsid
  // 3 inside channel 2. Reading only the root's direct children would give one row.
  ASSERT_EQ(tabelle.Zeilen(), 3);
  EXPECT_FALSE(tabelle.Editierbar());
  const int tsid = NitSpalteVon("tsid");
  EXPECT_EQ(tabelle.Zelle(0, tsid), "1");
  EXPECT_EQ(tabelle.Zelle(1, tsid), "2");
  EXPECT_EQ(tabelle.Zelle(2, tsid), "3");
  EXPECT_EQ(tabelle.Zelle(0, NitSpalteVon("symbolrate")), "6900");
  EXPECT_EQ(tabelle.Zelle(2, NitSpalteVon("desc")), "innen");
  // The unknown child "farbe" landed nowhere.
  for (int c = 0; c < kNitSpalten; ++c) EXPECT_NE(tabelle.Zelle(0, c), "rot");
  // Read-only: typed cells, the use toggle, new and delete are refused.
  EXPECT_FALSE(tabelle.ZelleEditierbar(tsid));
  // The return value is not looked at here; what counts is that the cell still holds "1".
  tabelle.ZelleSetzen(0, tsid, "99");
  EXPECT_EQ(tabelle.Zelle(0, tsid), "1");
  EXPECT_FALSE(tabelle.NutzungUmschalten(0));
  EXPECT_EQ(tabelle.ZeileNeu(), -1);
  EXPECT_FALSE(tabelle.ZeileLoeschen(0));

  // The session learned the address and the plan is pending.
  EXPECT_EQ(NitSitzungsAdresse(), server.adresse());
  EXPECT_TRUE(Plan().bNitGeaendert);
  EXPECT_EQ(Plan().sSendenGrundCaption, "NIT-Einstellungen wurden vorgenommen");
  // The document was kept as "nit.xml": a refresh without address reads it back.
  const NitQuelle datei = NitQuelleLesen("", user());
  ASSERT_TRUE(datei.Geladen);
  // A second, fresh table shows that the rows come from the file. The same document is read-only
  // when it came from the modulator and editable when it came from the folder.
  NitTabelle wieder;
  EXPECT_EQ(NitAktualisieren(wieder, datei, user()), "");
  EXPECT_EQ(wieder.Zeilen(), 3);
  EXPECT_TRUE(wieder.Editierbar());
}

TEST_F(NitTest, EveryLoadFailureNamesTheSourceAndTheReasonAndLeavesAnEmptyGrid) {
  HttpTestServer server;
  const std::string url = NitUrl(server.adresse());
  struct Fall {
    const char* name;
    HttpAntwort antwort;
    std::string adresse;
    std::string grund;  // part of the reason
  };
  // A port nobody listens on: bind one, note it, close it.
  std::string verweigert;
  {
    HttpTestServer zu;
    verweigert = zu.adresse();
  }
  // The reasons are fragments without their first letter where its case may differ: "onnect" fits
  // both "Connect" and "connect", "imed out" both "Timed out" and "timed out".
  const Fall faelle[] = {
      {"404", HttpAntwort{404, "weg"}, server.adresse(), "404"},
      {"kaputt", HttpAntwort{200, "<nit><kanal>"}, server.adresse(), "offset"},
      {"verweigert", HttpAntwort{}, verweigert, "onnect"},
      {"haengt", HttpAntwort{200, "", "text/xml", true}, server.adresse(), "imed out"},
      {"adresse", HttpAntwort{}, "host/../x", "not a host name"},
      {"port", HttpAntwort{}, "127.0.0.1:99999", "port"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    server.antworten({f.antwort});
    tabelle.Leeren(true);
    // The table gets a value before each load, so the empty cells checked at the end of the pass
    // prove that the failure cleared the old content.
    tabelle.ZelleSetzen(0, NitSpalteVon("tsid"), "7");
    const auto start = std::chrono::steady_clock::now();
    const NitQuelle q = NitQuelleLesen(f.adresse, user());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    const std::string meldung = NitAktualisieren(tabelle, q, user());
    // rfind with start position 0 can match only at the beginning, so this is a prefix test: the
    // message must open with the URL and the German text, and the reason follows after the line
    // break.
    EXPECT_EQ(meldung.rfind(NitUrl(f.adresse) + " konnte nicht geöffnet werden.\r\n", 0), 0u) << meldung;
    EXPECT_NE(meldung.find(f.grund), std::string::npos) << meldung;
    EXPECT_EQ(tabelle.Zeilen(), 1);
    for (int c = 0; c < kNitSpalten; ++c) EXPECT_EQ(tabelle.Zelle(0, c), "");
  }
  // Checked once after all cases: none of the failures marked the plan as changed or left a
  // document in the user folder.
  EXPECT_FALSE(Plan().bNitGeaendert);
  EXPECT_FALSE(fs::exists(user() / "nit.xml"));
}

TEST_F(NitTest, AnAbortEndsAStalledFetchAndAnOversizedAnswerIsRefused) {
  HttpTestServer server;
  server.antworten({HttpAntwort{200, "", "text/xml", true}});
  // Raised far above the five seconds allowed below, so that a quick return can only come from the
  // abort and not from the time limit.
  NitGrenzen().Gesamt = std::chrono::milliseconds(20000);
  // Already set before the call, so the fetch has to notice the flag by itself while the server
  // sends nothing.
  std::atomic<bool> abbrechen{true};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(NitQuelleLesen(server.adresse(), user(), &abbrechen).Grund, "aborted");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  NitGrenzen().MaxBytes = 100;
  // 500 spaces and "<nit/>" make 506 bytes, over the limit of 100. The status is 200 and the XML
  // is well formed, so size is the one ground for refusing it.
  server.antworten({HttpAntwort{200, std::string(500, ' ') + "<nit/>"}});
  const NitQuelle q = NitQuelleLesen(server.adresse(), user());
  EXPECT_FALSE(q.Geladen);
  EXPECT_NE(q.Grund.find("larger than 100"), std::string::npos) << q.Grund;
}

TEST_F(NitTest, WithoutAddressAndWithoutFileNothingIsLoaded) {
  const NitQuelle q = NitQuelleLesen("", user());
  // A missing file is a state of its own, not a load failure: there is no message, and the table
  // is left editable with one empty row to start from.
  EXPECT_TRUE(q.Fehlt);
  EXPECT_EQ(NitAktualisieren(tabelle, q, user()), "");
  EXPECT_TRUE(tabelle.Editierbar());
  EXPECT_EQ(tabelle.Zeilen(), 1);
  EXPECT_FALSE(Plan().bNitGeaendert);
}

TEST(NitAdresse, HostNamesAndIPv4WithAnOptionalPort) {
  struct Fall {
    const char* adresse;
    bool gueltig;
  };
  for (const Fall& f : {Fall{"modulator", true}, Fall{"mod-1.studio.example", true}, Fall{"192.168.0.7", true},
                        Fall{"192.168.0.7:8080", true}, Fall{"", false}, Fall{"256.1.1.1", false},
                        Fall{"1.2.3", false}, Fall{"a b", false}, Fall{"host:", false}, Fall{"host:0", false},
                        Fall{"host/x", false}, Fall{"user@host", false}, Fall{"-host", false},
                        Fall{"host:80:81", false}}) {
    std::string grund;
    EXPECT_EQ(NitAdresseGueltig(f.adresse, grund), f.gueltig) << f.adresse;
    // The reason is filled exactly when the address is refused; grund is new in each pass, so no
    // earlier text can stand in for it.
    EXPECT_EQ(grund.empty(), f.gueltig) << f.adresse;
  }
}

// A table filled by hand in editable mode.
NitTabelle Handtabelle() {
  NitTabelle t;
  const auto setzen = [&](int r, std::initializer_list<std::pair<const char*, const char*>> werte) {
    for (const auto& [feld, wert] : werte) t.ZelleSetzen(r, NitSpalteVon(feld), wert);
  };
  // A new table already has row 0, so only the later rows need a ZeileNeu before they are filled.
  setzen(0, {{"tsid", "1"}, {"nwid", "10"}, {"ausgfr", "306000"}, {"qam", "64"}, {"symbolrate", "6900"}});
  t.NutzungUmschalten(0);
  t.ZeileNeu();  // in use but qam 300 fails its check
  // ZelleSetzen keeps a value that fails its check and only reports it, which is how 300 gets into
  // the row.
  setzen(1, {{"tsid", "2"}, {"nwid", "10"}, {"ausgfr", "314000"}, {"qam", "300"}, {"symbolrate", "6900"}});
  t.NutzungUmschalten(1);
  t.ZeileNeu();  // valid but not in use
  setzen(2, {{"tsid", "3"}, {"nwid", "10"}, {"ausgfr", "322000"}, {"qam", "256"}, {"symbolrate", "6875"}});
  return t;
}

TEST(NitDateien, XmlHoldsEveryRowTheCsvOnlyValidRowsInUse) {
  const NitTabelle t = Handtabelle();
  // Row 2 drops out because of its QAM 300 and row 3 because it is not in use, which leaves one
  // line. The number passed in leads it, and the five checked values follow in column order.
  EXPECT_EQ(t.AlsCsv(4711), "4711,C,1,10,306000,64,6900\r\n");

  pugi::xml_document doc;
  const std::string xml = t.AlsXml();
  ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
  const pugi::xml_node nit = doc.child("nit");
  std::vector<std::string> tsids, uses, namen;
  for (pugi::xml_node k : nit.children("kanal")) {
    tsids.emplace_back(k.child_value("tsid"));
    uses.emplace_back(k.child_value("use"));
  }
  EXPECT_EQ(tsids, (std::vector<std::string>{"1", "2", "3"}));
  // The second row stays marked as in use in the XML although its QAM keeps it out of the CSV.
  EXPECT_EQ(uses, (std::vector<std::string>{"1", "1", "0"}));
  // One child per named column, in column order.
  for (pugi::xml_node c : nit.child("kanal").children()) namen.emplace_back(c.name());
  // Columns nobody filled, such as "quelle", are still written as empty children, while the column
  // without a field name gets none.
  EXPECT_EQ(namen, (std::vector<std::string>{"use", "channel", "tsid", "nwid", "ausgfr", "qam", "symbolrate",
                                             "fec_outer", "fec_inner", "quelle", "desc"}));
  // Read back, the rows come out the same.
  NitTabelle wieder;
  wieder.AusDokument(doc, true);
  EXPECT_EQ(wieder.AlsXml(), xml);
}

TEST(NitBearbeiten, CheckMessagesToggleNewAndDelete) {
  NitTabelle t;
  EXPECT_EQ(t.ZelleSetzen(0, NitSpalteVon("qam"), "300"), "Eingabe liegt außerhalb des gültigen Bereichs: 16,32,64,128,256");
  EXPECT_EQ(t.ZelleSetzen(0, NitSpalteVon("tsid"), "abc"), "Eingabe ist nicht numerisch:");
  EXPECT_EQ(t.ZelleSetzen(0, NitSpalteVon("tsid"), "5"), "");
  // Columns that are not editable keep their text.
  EXPECT_FALSE(t.ZelleEditierbar(NitSpalteVon("channel")));
  t.ZelleSetzen(0, NitSpalteVon("channel"), "9");
  EXPECT_EQ(t.Zelle(0, NitSpalteVon("channel")), "");

  EXPECT_FALSE(t.InNutzung(0));
  t.NutzungUmschalten(0);
  EXPECT_TRUE(t.InNutzung(0));
  t.NutzungUmschalten(0);
  EXPECT_FALSE(t.InNutzung(0));

  // ZeileNeu returns the index of the added row, here 1; on a read-only table it returns -1.
  EXPECT_EQ(t.ZeileNeu(), 1);
  EXPECT_EQ(t.Zeilen(), 2);
  EXPECT_TRUE(t.ZeileLoeschen(0));
  EXPECT_EQ(t.Zeilen(), 1);
  EXPECT_EQ(t.Zelle(0, NitSpalteVon("tsid")), "");  // the new row stayed
  EXPECT_TRUE(t.ZeileLoeschen(0));
  EXPECT_EQ(t.Zeilen(), 1);  // an emptied table keeps one empty row
  // Only row 0 is left, so index 3 is out of range and is refused without changing anything.
  EXPECT_FALSE(t.ZeileLoeschen(3));
}

// Which tables may go to the device: a row in use needs five valid values,
// no row keeps a typed value its column refuses, an untouched cell of a row
// not in use is a draft; the first offending cell is named with its row,
// column and the range. The modulator's table is never refused.
TEST(NitBearbeiten, ATableWithAWrongValueIsRefusedNamingItsCell) {
  using Zellen = std::vector<std::pair<const char*, const char*>>;
  const Zellen gut = {{"tsid", "1"}, {"nwid", "10"}, {"ausgfr", "306000"}, {"qam", "64"}, {"symbolrate", "6900"}};
  struct Fall {
    const char* was;
    bool inNutzung;
    Zellen zellen;
    bool editierbar;
    std::string erwartet;  // "" passes
  };
  // Rows are counted from 1 in the message, so table row 1 is named as 2.
  const std::string zeile2 = texts::GetTextSprache(1921) + " 2 (";
  const std::vector<Fall> faelle = {
      {"valid row in use", true, gut, true, ""},
      {"QAM 65 in use", true, {{"qam", "65"}}, true,
       zeile2 + "QAM): Eingabe liegt außerhalb des gültigen Bereichs: 16,32,64,128,256"},
      {"QAM 65 not in use", false, {{"qam", "65"}}, true,
       zeile2 + "QAM): Eingabe liegt außerhalb des gültigen Bereichs: 16,32,64,128,256"},
      {"symbol rate out of range", true, {{"symbolrate", "9000"}}, true,
       zeile2 + "Symbolrate): Eingabe liegt außerhalb des gültigen Bereichs: 100-7200"},
      {"empty value in use", true, {{"nwid", ""}}, true,
       zeile2 + "Netzwerk-ID): Eingabe ist nicht numerisch: 1-65535"},
      {"draft row not in use", false, {{"tsid", "7"}}, true, ""},
      {"fetched from the modulator", true, {{"qam", "65"}}, false, ""},
  };
  for (const Fall& f : faelle) {
    NitTabelle t;
    for (int r = 0; r < 2; ++r) {
      if (r == 1) t.ZeileNeu();
      // Row 0 is valid and in use in each case, so the message has to name the second row. For a
      // case not in use, that row stays blank apart from the case's own cells.
      if (r == 1 && !f.inNutzung) continue;
      for (const auto& [feld, wert] : gut) t.ZelleSetzen(r, NitSpalteVon(feld), wert);
      t.NutzungUmschalten(r);
    }
    // Written over the valid values, so a row in use differs from a good one only in the cell
    // under test.
    for (const auto& [feld, wert] : f.zellen) t.ZelleSetzen(1, NitSpalteVon(feld), wert);
    // A read-only table refuses ZelleSetzen, so the wrong QAM is entered while the table is
    // editable and then read back from its own XML as if fetched.
    if (!f.editierbar) {
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_string(t.AlsXml().c_str()));
      t.AusDokument(doc, false);
    }
    EXPECT_EQ(t.Pruefen(), f.erwartet) << f.was;
  }
}

}  // namespace
}  // namespace kavro::planner::settings
