// Clearing a device and deleting its control data against the fake play-out
// device over loopback, through the device session. The main window's
// connect and play-script hooks are wired to the real session; the content
// send (which puts the standard picture into the fake's memory) and the
// teletext job are recording stand-ins, as their rooms are not here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../exchange/PlaySCRFixture.h"
#include "../../exchange/SitzungsFixture.h"
#include "EinstellungsOrdner.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteChecks.h"
#include "common/Log.h"
#include "common/Tabellen.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/InhaltEntfernen.h"
#include "exchange/PlanBehalten.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlaySCRDatei.h"
#include "exchange/SendeJournal.h"
#include "exchange/Uhr.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/GeraetLeeren.h"
#include "planner/settings/GeraeteAktionen.h"
#include "planner/settings/GeraeteTab.h"
#include "planner/settings/Wartung.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;
using common::Zustand;
using exchange::Plan;
using exchange::test::FakeConfig;
using exchange::test::SitzungsTest;

// The session and the clips put into the fake share this kind, so the content matches the loaded
// device.
constexpr std::uint8_t kArt = 14;

// Returns a configuration by value, which a derived fixture can alter before it hands it to the
// constructor, as AbgelehnterReset does.
FakeConfig Geraet14() {
  FakeConfig c = exchange::test::geraet209();
  return c;
}

// Replaces the main window's hooks and the plan services with lambdas that count, record or go to
// the real session, then lets a test run one operation and look at the fake's memory and the
// counters. Hooks, services, session state, clock and pause are global, so what SetUp replaces
// here TearDown has to put back. A test may overwrite a hook further, as the saved copies are
// taken before the first change.
class GeraetLeerenTest : public SitzungsTest {
 protected:
  explicit GeraetLeerenTest(FakeConfig c = Geraet14()) : SitzungsTest(std::move(c)) {}

  void SetUp() override {
    // The temporary folder and the fake device used below come from the base, so its set-up goes
    // first.
    SitzungsTest::SetUp();
    tabellen = std::make_unique<exchange::test::PlanTabellen>(tmp / "plan");
    // Both are copied before the first lambda is assigned. Later, the copies would hold lambdas
    // that capture this fixture, and TearDown would leave them behind for the next test.
    hauptVorher = Hauptfenster();
    diensteVorher = exchange::Dienste();
    // Records the wait instead of sleeping, so the test stays quick and can still check how long
    // the code wanted to wait.
    LeerenPauseSetzen([this](std::chrono::milliseconds ms) { pausen.push_back(ms); });
    // A fixed time keeps what is generated the same on each run, which a comparison with a stored
    // file needs.
    exchange::UhrSetzen(exchange::test::Mittwoch10Uhr());

    common::KavroZustand& z = Zustand();
    z.pfad.App = (tmp / "App").string();
    z.pfad.Data_User = (tmp / "Data" / "pc_user").string();
    z.pfad.KavroPage = (tmp / "App" / "KavroPage").string();
    z.pfad.DataGeraet = (tmp / "Data" / "4711").string();
    fs::create_directories(z.pfad.KavroPage);
    // The clearing stops early without this picture, which
    // OhneStandardbildDateiEndetEsNachSchrittFuenf shows by removing it.
    std::ofstream(tmp / "App" / "Standard.jpg") << "jpeg";
    std::ofstream(tmp / "App" / "LeerZTW.ZT") << "leer";
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(data("4711.ini"));
    // PlayerLogo and Alt are old entries planted on purpose: the first test looks for them in the
    // INI that reaches the device and must not find them.
    ASSERT_TRUE(z.iniGeraeteNr->writeString("Encoder", "PlayerLogo", "7"));
    ASSERT_TRUE(z.iniGeraeteNr->writeString("KavroDeck", "Alt", "weg"));
    z.oKavro.ControlerArt = kArt;
    z.oKavro.DevCode = 209;
    z.oKavro.Firmware = 500;
    // This call takes no argument, so the device values in the global state have to be set before
    // it.
    common::FirmwareGrenzenSetzen();
    z.Player = {common::RPlayer{}, common::RPlayer{}};
    z.Player[1].Nr = 2;

    // The two ways of connecting have separate counters, so a test can tell which one an operation
    // took. A test that replaces this hook has to count for itself if it checks verbunden.
    Hauptfenster().Verbinden = [this] {
      ++verbunden;
      return verbinden();
    };
    // With a plan open the session connects again as it is, without a set-up.
    Hauptfenster().PlanVerbinden = [this] {
      ++planVerbunden;
      return verbinden();
    };
    Hauptfenster().Trennen = [this] {
      ++getrennt;
      exchange::SM_Disconnect();
    };
    Hauptfenster().StatusMessage = [this](const std::string& t) { meldungen.push_back(t); };
    // A script that could not be written is not sent, because && stops there. A false from either
    // step tells the caller that the stop failed.
    Hauptfenster().SendeListeErstellen = [this](const std::string& instant) {
      const fs::path datei = fs::path(Zustand().pfad.Data_User) / "PlaySCR.dat";
      return exchange::SkriptSchreiben(datei, {instant}) && exchange::SM_SendFile(datei, "@PlaySCR.dat", nullptr, false);
    };
    Hauptfenster().DatenHolenFreigeben = [this] { ++datenHolen; };
    // The main window's device choice and its session's fresh start, as the
    // actions move them while no plan is open.
    Hauptfenster().GeraeteAuswahlSetzen = [this](int i) { hauptAuswahl.push_back(i); };
    Hauptfenster().oKavroZuruecksetzen = [this] { ++zurueckgesetzt; };
    exchange::Dienste().DateiLoeschenAusGeraetespeicher = [](std::int32_t nr, bool&) {
      return exchange::ClipAusGeraetLoeschen(nr);
    };
    exchange::Dienste().DateiAusKatalogLoeschen = [this](std::int32_t nr, bool&, std::vector<std::int32_t>&) {
      ausKatalog.push_back(nr);
      return true;
    };
    // Puts a short clip under the number the caller chose and returns that number. A return of 0
    // means failure, which FehlerWerdenGesammeltUndDasLeerenGehtWeiter makes use of.
    exchange::Dienste().StandardbildSenden = [this](const std::string& datei, const std::string& name,
                                                    std::int32_t nr) {
      EXPECT_EQ(fs::path(datei).filename(), "Standard.jpg");
      fakecoder::FakeFormat f;
      f.number = static_cast<std::uint32_t>(nr);
      f.type = kArt;
      f.name = name;
      f.frames = 25;
      f.data.assign(500, 0x47);
      device.fake.putFormat(f);
      return nr;
    };
    exchange::Dienste().VideoTExtERstellen = [this](std::string&) {
      // The editor INI as the teletext job reads it: the page file named, quoted.
      const std::string ini = common::test::DateiInhalt(fs::path(Zustand().pfad.DataGeraet) / "4711.ini");
      const auto pos = ini.find("Senden=");
      // The key with its equals sign is 7 characters long, and the value ends before the carriage
      // return. For a line Senden="4711_1" this leaves "4711_1" with its quotes. Without the key
      // the whole INI is recorded, so the failing comparison shows what was there.
      seitenDateien.push_back(pos == std::string::npos ? ini : ini.substr(pos + 7, ini.find('\r', pos) - pos - 7));
      return true;
    };
  }

  void TearDown() override {
    // The lambdas capture this fixture, so they are taken out before its members go away.
    Hauptfenster() = hauptVorher;
    exchange::Dienste() = diensteVorher;
    LeerenPauseSetzen({});
    exchange::UhrSetzen(std::nullopt);
    tabellen.reset();
    // The clearing leaves bGeraetWirdGeleert set, and some tests open a plan or fill
    // PlayerNummern. Without this reset the next test would start with those values.
    Plan().reset();
    SitzungsTest::TearDown();
  }

  // Places ordinary content straight into the fake's memory, past the session, as something the
  // clearing has to find and remove.
  void Inhalt(std::uint32_t nr, const std::string& name) {
    fakecoder::FakeFormat f;
    f.number = nr;
    f.type = kArt;
    f.name = name;
    f.frames = 250;
    f.data.assign(1000, 0x47);
    device.fake.putFormat(f);
  }
  // Two entries make the fake a device with two players; just the first carries values. A page
  // count of 65535 stands for no teletext, while 12 makes the clearing build an empty page file.
  void Status(std::uint16_t seiten) {
    devicelink::RPlayStatus p1;
    p1.PlanByte = 2;
    p1.SeitenAnzahl = seiten;
    device.fake.setPlayStatus({devicelink::writePlayStatus(p1), devicelink::writePlayStatus({})});
  }
  // A missing file gives a text of its own, so that a comparison can tell it from an empty file.
  std::string geraeteDatei(const std::string& name) const {
    auto d = device.fake.file(name);
    return d ? std::string(d->begin(), d->end()) : std::string("<fehlt>");
  }
  // The set is sorted, so its first and last elements are the lowest and the highest number; the
  // first test takes the two standard pictures that way.
  std::set<std::uint32_t> formate() const {
    std::set<std::uint32_t> r;
    for (const auto& f : device.fake.formats()) r.insert(f.number);
    return r;
  }

  GeraeteTab tab;
  std::unique_ptr<exchange::test::PlanTabellen> tabellen;
  HauptfensterDienste hauptVorher;
  exchange::PlanDienste diensteVorher;
  // Stays 0 when an operation refuses before it connects, which several tests use as proof of the
  // order of the steps.
  int verbunden = 0;
  int planVerbunden = 0;
  int getrennt = 0;
  int datenHolen = 0;
  std::vector<int> hauptAuswahl;  // the device choices set in the main window
  int zurueckgesetzt = 0;
  std::vector<std::string> meldungen;
  std::vector<std::int32_t> ausKatalog;
  std::vector<std::string> seitenDateien;
  std::vector<std::chrono::milliseconds> pausen;
};

// A complete run without an error. It checks what is left on the device, what was newly written,
// the texts shown on the way and the state the session ends in.
TEST_F(GeraetLeerenTest, ZweiPlayerGeraetWirdLeerUndDefiniert) {
  Inhalt(5, "Clip A");
  Inhalt(6, "Bild B");
  // The names cover the different fates: Alt.ini, Logo1.ELG, notiz.txt and BG01.jpg go, bleibt.dat
  // stays and 4711.ini is written anew. Plan.xml stays with the arguments used here, while
  // WartungGeraetLeeren removes it in a later test.
  for (const char* name : {"4711.ini", "Alt.ini", "Logo1.ELG", "notiz.txt", "BG01.jpg", "Plan.xml", "bleibt.dat"})
    device.fake.putFile(name, exchange::test::bytes("x"));
  Status(65535);
  std::vector<std::string> texte;
  LeerenAnzeige anzeige;
  anzeige.Text = [&](const std::string& t) { texte.push_back(t); };

  EXPECT_EQ(GeraetLeeren(tab, false, true, anzeige), "");

  // Two standard pictures and nothing else of the content.
  const std::set<std::uint32_t> bleiben = formate();
  // Fatal on purpose, because taking the first and last element below needs a set that is not
  // empty.
  ASSERT_EQ(bleiben.size(), 2u);
  EXPECT_FALSE(bleiben.count(5) || bleiben.count(6));
  EXPECT_EQ(ausKatalog, (std::vector<std::int32_t>{5, 6}));
  // The new device INI carries only the standard picture numbers.
  const std::string ini = geraeteDatei("4711.ini");
  const std::uint32_t bild1 = *bleiben.begin(), bild2 = *bleiben.rbegin();
  EXPECT_NE(ini.find("[KavroDeck]"), std::string::npos);
  // Either number is accepted for the first player, as the order in which the pictures got their
  // numbers is not part of the test. The equals sign in the search text keeps Standardbild_2= from
  // matching.
  EXPECT_TRUE(ini.find("Standardbild=" + std::to_string(bild1)) != std::string::npos ||
              ini.find("Standardbild=" + std::to_string(bild2)) != std::string::npos)
      << ini;
  EXPECT_NE(ini.find("Standardbild_2="), std::string::npos);
  EXPECT_EQ(ini.find("Alt="), std::string::npos);
  EXPECT_EQ(ini.find("PlayerLogo"), std::string::npos);
  // Side files are gone, other files stay.
  for (const char* weg : {"Alt.ini", "Logo1.ELG", "notiz.txt", "BG01.jpg"}) EXPECT_FALSE(device.fake.file(weg)) << weg;
  EXPECT_TRUE(device.fake.file("bleibt.dat"));
  EXPECT_TRUE(device.fake.file("Plan.xml"));
  // Play-out stopped: firmware 500 reaches the " /U0" threshold.
  EXPECT_EQ(geraeteDatei("@PlaySCR.dat"), "#INSTANT /N /U0\r\n");
  EXPECT_EQ(pausen, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000)}));
  // The empty EPG as the golden file, then reloaded.
  EXPECT_EQ(geraeteDatei("@EPG_Data.csv"),
            common::test::DateiInhalt(test::Testdaten() / "LeereEPG_4711_zweiPlayer.csv"));
  const auto reloads = device.fake.reloads();
  EXPECT_TRUE(std::any_of(reloads.begin(), reloads.end(),
                          [](const auto& r) { return r.first == devicelink::ReloadCodes::Epg; }));
  // No teletext on this device (page count 65535): no page data.
  EXPECT_TRUE(seitenDateien.empty());
  // Progress texts in order, then the closing steps.
  EXPECT_EQ(texte.front(), texts::GetTextSprache(2190));
  EXPECT_EQ(texte.back(), texts::GetTextSprache(2197));
  EXPECT_EQ(verbunden, 1);
  EXPECT_EQ(getrennt, 1);
  EXPECT_EQ(datenHolen, 1);
  EXPECT_FALSE(Plan().bPlanOffen);
  // The mark stays until the settings dialog closes.
  EXPECT_TRUE(Plan().bGeraetWirdGeleert);
  EXPECT_FALSE(exchange::SM_Connected());
}

// The exception rises in the catalogue step, when the device is already connected. GeraetLeeren
// has to catch it, return and log it with the same prefix, close the display and disconnect once,
// so the caller sees a text and no exception.
TEST_F(GeraetLeerenTest, EineAusnahmeEndetMitIhremTextUndSchliesstAb) {
  Status(65535);
  Inhalt(5, "Clip A");
  // A path of its own makes it visible at the end that the abort left the archive setting as it
  // was.
  Zustand().pfad.Duplikat = (tmp / "Archiv").string();
  exchange::Dienste().DateiAusKatalogLoeschen = [](std::int32_t, bool&, std::vector<std::int32_t>&) -> bool {
    throw std::runtime_error("Tabelle kaputt");
  };
  bool geschlossen = false;
  LeerenAnzeige anzeige;
  anzeige.Schliessen = [&] { geschlossen = true; };
  common::LogKontext kontext;
  kontext.datenOrdner = tmp / "Data";
  common::LogKontextSetzen(kontext);
  EXPECT_EQ(GeraetLeeren(tab, false, true, anzeige), "Error while clear device: Tabelle kaputt");
  // The log context is global, so it is emptied right after the one call that needs it.
  common::LogKontextSetzen({});
  EXPECT_NE(common::test::DateiInhalt(data(common::kLogDatei)).find("Error while clear device: Tabelle kaputt"),
            std::string::npos);
  EXPECT_TRUE(geschlossen);
  EXPECT_EQ(getrennt, 1);
  EXPECT_EQ(Zustand().pfad.Duplikat, (tmp / "Archiv").string());
  // The steps after the failure did not run: no EPG went out.
  EXPECT_FALSE(device.fake.file("@EPG_Data.csv"));
}

TEST_F(GeraetLeerenTest, VirtuellesGeraetGibt603UndDasGeraetSiehtNichts) {
  // The session counts as connected although nothing was opened. The refusal with text 603
  // therefore has to come from the check for a virtual device and not from a failed connection.
  Zustand().oKavro.Offline = true;
  Hauptfenster().Verbinden = [this] {
    ++verbunden;
    return true;  // offline work counts as connected
  };
  // The journal's length is compared afterwards: an equal length shows that no request reached the
  // fake, not even a reading one.
  const auto vorher = device.fake.journal().size();
  EXPECT_EQ(GeraetLeeren(tab), texts::GetTextSprache(603));
  EXPECT_EQ(device.fake.journal().size(), vorher);
  EXPECT_TRUE(ausKatalog.empty());
}

TEST_F(GeraetLeerenTest, KeineVerbindungGibt602) {
  Hauptfenster().Verbinden = [] { return false; };
  EXPECT_EQ(GeraetLeeren(tab), texts::GetTextSprache(602));
  // The failure is told twice with different texts: 601 goes to the status line and 602 back to
  // the caller.
  EXPECT_EQ(meldungen, (std::vector<std::string>{texts::GetTextSprache(601)}));
}

TEST_F(GeraetLeerenTest, LeereSeitendateiUnterFreiemNamenUndDanachWeg) {
  Status(12);
  // The plain name is taken by this older file, so the clearing has to move on to 4711_1. Reusing
  // the name would overwrite the user's pages, and the clean-up afterwards would delete them.
  std::ofstream(fs::path(Zustand().pfad.KavroPage) / "4711.ztw") << "alt";
  EXPECT_EQ(GeraetLeeren(tab), "");
  EXPECT_EQ(seitenDateien, (std::vector<std::string>{"\"4711_1\""}));
  // Searches without regard to case, so a file left behind with another spelling of the extension
  // would be found too.
  EXPECT_FALSE(platform::findNoCase(Zustand().pfad.KavroPage, "4711_1.ztw"));
  EXPECT_TRUE(fs::exists(fs::path(Zustand().pfad.KavroPage) / "4711.ztw"));
  // The editor INI did not exist before: it is gone again.
  EXPECT_FALSE(fs::exists(fs::path(Zustand().pfad.DataGeraet) / "4711.ini"));
}

TEST_F(GeraetLeerenTest, FehlerWerdenGesammeltUndDasLeerenGehtWeiter) {
  Status(65535);
  Inhalt(5, "Clip A");
  // Three services fail in the same run. Each must add its text to the result without ending the
  // clearing, and the picture failure appears once for each of the two players.
  exchange::Dienste().StandardbildSenden = [](const std::string&, const std::string&, std::int32_t) { return 0; };
  Hauptfenster().SendeListeErstellen = [](const std::string&) { return false; };
  exchange::Dienste().DateiLoeschenAusGeraetespeicher = [](std::int32_t, bool&) { return false; };
  const std::string fehler = GeraetLeeren(tab);
  for (const std::string& teil :
       {texts::GetTextSprache(633) + " 1 " + texts::GetTextSprache(634),
        texts::GetTextSprache(633) + " 2 " + texts::GetTextSprache(634), texts::GetTextSprache(635),
        "Clip A" + texts::GetTextSprache(1512)})
    EXPECT_NE(fehler.find(teil), std::string::npos) << teil << " in " << fehler;
  // The EPG still went out.
  EXPECT_NE(geraeteDatei("@EPG_Data.csv"), "<fehlt>");
}

TEST_F(GeraetLeerenTest, OhneStandardbildDateiEndetEsNachSchrittFuenf) {
  // Unlike the failures collected in the test before, a missing picture file ends the clearing.
  // Clip 5 must still be there, so this check has to come before the content is deleted, and the
  // session is closed all the same.
  fs::remove(fs::path(Zustand().pfad.App) / "Standard.jpg");
  Inhalt(5, "Clip A");
  const std::string fehler = GeraetLeeren(tab);
  // Searching backwards from position 0 can match just at the start, so this tests for a prefix
  // and allows more text after it.
  EXPECT_EQ(fehler.rfind(texts::GetTextSprache(2466), 0), 0u) << fehler;
  EXPECT_TRUE(formate().count(5));
  EXPECT_EQ(getrennt, 1);
}

// The files the clearing removes come from the device as it is now, not
// from a list kept since (a plan closed before, files gone meanwhile), and
// the session's connection marker is left to the session.
TEST_F(GeraetLeerenTest, DieDateilisteIstFrischUndDieVerbindungsmarkeBleibt) {
  Status(65535);
  device.fake.putFile("Weg.ini", exchange::test::bytes("x"));
  device.fake.putFile("KAVRO.ini", {});
  Hauptfenster().Verbinden = [this] {
    ++verbunden;
    if (!verbinden()) return false;
    // The session lists the device, then the device changes.
    exchange::SM_GetFileList(255);
    // Changes the fake after the session has fetched its list. A clearing that used the kept list
    // would ask for Weg.ini, which is gone, and would miss Spaet.ini.
    std::filesystem::remove(device.fake.memoryDir() / "Weg.ini");
    device.fake.putFile("Spaet.ini", exchange::test::bytes("x"));
    return true;
  };
  EXPECT_EQ(GeraetLeeren(tab), "");
  EXPECT_FALSE(device.fake.file("Spaet.ini"));
  EXPECT_TRUE(device.fake.file("KAVRO.ini"));
}

// A plan closed before leaves its players and its device INI in the
// session: the clearing stops, names and writes this device's own only.
TEST_F(GeraetLeerenTest, NichtsEinesGeschlossenenPlansErreichtDasLeeren) {
  Status(65535);
  // The closed plan has four players, while the device reports two. Any step that took its number
  // of players from here would show up as a picture or script for player 3 or 4.
  Plan().PlayerNummern = {1, 2, 3, 4};
  Zustand().Player.resize(4);
  for (std::size_t i = 0; i < 4; ++i) Zustand().Player[i].Nr = static_cast<std::int32_t>(i + 1);
  const std::string fremd = "[KavroDeck]\r\nStandardbild=99\r\n";
  // Written in binary mode so that the line ends stay as given; the file is compared with this
  // text at the end.
  std::ofstream(data("4712.ini"), std::ios::binary) << fremd;
  Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(data("4712.ini"));
  // The main window's stop script as it makes it: one per player of the plan.
  Hauptfenster().SendeListeErstellen = [](const std::string& instant) {
    std::vector<std::string> r;
    // The list is read when the hook is called, not when it is set. The clearing therefore has to
    // narrow PlayerNummern to the device's two players before the stop and put the four numbers
    // back afterwards, as the last check demands.
    for (const std::int32_t nr : Plan().PlayerNummern) {
      const fs::path datei = fs::path(Zustand().pfad.Data_User) / ("PlaySCR" + std::to_string(nr) + ".dat");
      // Player 1 uses the name without a number; player 2 gets @PlaySCR_2.dat.
      const std::string name = nr == 1 ? "@PlaySCR.dat" : "@PlaySCR_" + std::to_string(nr) + ".dat";
      if (!exchange::SkriptSchreiben(datei, {instant}) || !exchange::SM_SendFile(datei, name, nullptr, false))
        return false;
    }
    return true;
  };

  EXPECT_EQ(GeraetLeeren(tab), "");
  // The device's two players (its status) got a standard picture and a stop script.
  EXPECT_EQ(formate().size(), 2u);
  EXPECT_TRUE(device.fake.file("@PlaySCR.dat"));
  EXPECT_TRUE(device.fake.file("@PlaySCR_2.dat"));
  EXPECT_FALSE(device.fake.file("@PlaySCR_3.dat"));
  EXPECT_FALSE(device.fake.file("@PlaySCR_4.dat"));
  const std::string ini = geraeteDatei("4711.ini");
  EXPECT_NE(ini.find("Standardbild_2="), std::string::npos) << ini;
  EXPECT_EQ(ini.find("Standardbild_3="), std::string::npos) << ini;
  EXPECT_FALSE(device.fake.file("4712.ini"));
  EXPECT_EQ(common::test::DateiInhalt(data("4712.ini")), fremd);
  // What the main window keeps of the closed plan is as it was.
  EXPECT_EQ(Plan().PlayerNummern, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST_F(GeraetLeerenTest, SteuerdatenNurDieGewaehltenEndungen) {
  // Each extension appears in both spellings, so a comparison that minds the case would delete one
  // file of a pair and miss the other.
  for (const char* name : {"Plan.xml", "Daten.XML", "4711.ztw", "news.ZTW", "bleibt.dat"})
    device.fake.putFile(name, exchange::test::bytes("x"));
  // The first flag selects the xml files and the second the ztw files. The result is the number of
  // files deleted, so the same call a few lines down gives 0.
  EXPECT_EQ(SteuerDatenLoeschen(tab, false, true), 2);
  EXPECT_TRUE(device.fake.file("Plan.xml"));
  EXPECT_TRUE(device.fake.file("Daten.XML"));
  EXPECT_FALSE(device.fake.file("4711.ztw"));
  EXPECT_FALSE(device.fake.file("news.ZTW"));
  EXPECT_EQ(SteuerDatenLoeschen(tab, false, true), 0);
  EXPECT_EQ(SteuerDatenLoeschen(tab, true, false), 2);
  EXPECT_TRUE(device.fake.file("bleibt.dat"));
  EXPECT_FALSE(exchange::SM_Connected());
}

TEST_F(GeraetLeerenTest, SteuerdatenEinesVirtuellenGeraetesZaehlenNull) {
  device.fake.putFile("Plan.xml", exchange::test::bytes("x"));
  Zustand().oKavro.Offline = true;
  EXPECT_EQ(SteuerDatenLoeschen(tab, true, true), 0);
  // The check for a virtual device comes before the connection here, and the result is 0 and not
  // an error.
  EXPECT_EQ(verbunden, 0);
  EXPECT_TRUE(device.fake.file("Plan.xml"));
}

TEST_F(GeraetLeerenTest, AlteVerbindungWirdWiederhergestellt) {
  std::vector<int> auswahl;
  std::vector<bool> menues;
  Hauptfenster().GeraeteAuswahlSetzen = [&](int i) { auswahl.push_back(i); };
  Hauptfenster().MenuesFreigeben = [&](bool b) { menues.push_back(b); };
  // With a working connection the device is chosen again, the plan is marked open and the menus
  // are released. The second call further down fails to connect and has to leave the plan closed
  // and the menus locked.
  AlteVerbindungWiederherstellen(3);
  EXPECT_EQ(auswahl, (std::vector<int>{3}));
  EXPECT_EQ(meldungen, (std::vector<std::string>{texts::GetTextSprache(551)}));
  EXPECT_TRUE(Plan().bPlanOffen);
  EXPECT_EQ(menues, (std::vector<bool>{true}));
  // Takes back by hand what the first call did; otherwise an open session and plan flag would hide
  // what the second one does.
  exchange::SM_Disconnect();
  Plan().bPlanOffen = false;
  Hauptfenster().Verbinden = [] { return false; };
  AlteVerbindungWiederherstellen(3);
  EXPECT_FALSE(Plan().bPlanOffen);
  EXPECT_EQ(menues.back(), false);
}

// --- The maintenance dialog's operations and the device tab's clock.

class WartungTest : public GeraetLeerenTest {
 protected:
  explicit WartungTest(FakeConfig c = Geraet14()) : GeraetLeerenTest(std::move(c)) {}
  void SetUp() override {
    GeraetLeerenTest::SetUp();
    // The operations ask before they act. The boxes they show are collected in boxen, and the
    // replies come from antworten, which each test fills in the order of the questions.
    texts::MeldungenErlaubtSetzen(true);
  }
  // Compares the whole text of a box, so a box that adds words to the numbered text is not found.
  bool box(int text) const {
    return std::any_of(boxen.begin(), boxen.end(),
                       [&](const texts::BoxAnfrage& a) { return a.text == texts::GetTextSprache(text); });
  }
};

TEST_F(WartungTest, ResetErreichtDasGeraetMitModusNull) {
  // One reply is enough, because a successful reset shows no box after the question.
  antworten = {texts::kIdYes};
  EXPECT_EQ(WartungReset(tab), ResetErgebnis::Neustart);
  EXPECT_EQ(device.fake.resets(), 1);
  EXPECT_EQ(device.fake.lastResetMode(), 0);
  EXPECT_FALSE(box(592));
  // No plan was open: none is open afterwards, and the session starts afresh.
  EXPECT_FALSE(Plan().bPlanOffen);
  EXPECT_EQ(zurueckgesetzt, 1);
  EXPECT_EQ(getrennt, 1);
}

TEST_F(WartungTest, TheOpenPlansStatusDisplayWaitsForTheRestartedDevice) {
  Plan().bPlanOffen = true;
  int warten = 0;
  // Counts how often the status display is told to wait; it must happen once, and just after a
  // reset the device accepted.
  Hauptfenster().ResetGeraetWarten = [&] { ++warten; };
  antworten = {texts::kIdYes};
  EXPECT_EQ(WartungReset(tab), ResetErgebnis::Neustart);
  EXPECT_EQ(warten, 1);
  EXPECT_TRUE(Plan().bPlanOffen);
  // The open plan's session connected again; nothing set it up afresh.
  EXPECT_EQ(planVerbunden, 1);
  EXPECT_EQ(verbunden, 0);
  EXPECT_EQ(zurueckgesetzt, 0);
}

// A device that expects another reset guard refuses the reset.
class AbgelehnterReset : public WartungTest {
 protected:
  // Static because it is called to build the base class argument, when no object exists yet.
  static FakeConfig Anderer() {
    FakeConfig c = Geraet14();
    // Differs from the guard the session sends, so the fake refuses the request and its reset
    // counter stays 0.
    c.resetGuard = 1;
    return c;
  }
  AbgelehnterReset() : WartungTest(Anderer()) {}
};

TEST_F(AbgelehnterReset, Zeigt592) {
  // The second reply is for box 592, which follows the question when the device refuses.
  antworten = {texts::kIdYes, texts::kIdOk};
  EXPECT_EQ(WartungReset(tab), ResetErgebnis::Fehlgeschlagen);
  EXPECT_EQ(device.fake.resets(), 0);
  EXPECT_TRUE(box(592));
}

TEST_F(AbgelehnterReset, TheStatusDisplayDoesNotWaitForARefusedReset) {
  Plan().bPlanOffen = true;
  int warten = 0;
  Hauptfenster().ResetGeraetWarten = [&] { ++warten; };
  antworten = {texts::kIdYes, texts::kIdOk};
  EXPECT_EQ(WartungReset(tab), ResetErgebnis::Fehlgeschlagen);
  // A device that did not restart would not come back either, so a display set to wait would wait
  // for nothing.
  EXPECT_EQ(warten, 0);
}

TEST_F(WartungTest, ResetNurNachJa) {
  antworten = {texts::kIdNo};
  EXPECT_EQ(WartungReset(tab), ResetErgebnis::Abgelehnt);
  // No connection was tried, which shows that the question comes before the device is touched.
  EXPECT_EQ(verbunden, 0);
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].text, texts::GetTextSprache(590));
}

TEST_F(WartungTest, ResetOhneVerbindungEndetStill) {
  Hauptfenster().Verbinden = [] { return false; };
  antworten = {texts::kIdYes};
  EXPECT_EQ(WartungReset(tab), ResetErgebnis::KeineVerbindung);
  // The one box is the question itself; a failed connection adds none and shows in the result
  // alone.
  EXPECT_EQ(boxen.size(), 1u);
}

TEST_F(WartungTest, SteuerdatenNachFrageMitAnzahl) {
  device.fake.putFile("Plan.xml", exchange::test::bytes("x"));
  device.fake.putFile("4711.ztw", exchange::test::bytes("x"));
  // With neither kind of file chosen there is nothing to ask, so the call ends without a box. It
  // returns no value, as it does after a no, whereas a deletion returns its count.
  EXPECT_FALSE(WartungSteuerdatenLoeschen(tab, false, false));
  EXPECT_TRUE(boxen.empty());
  antworten = {texts::kIdNo};
  EXPECT_FALSE(WartungSteuerdatenLoeschen(tab, true, true));
  EXPECT_TRUE(device.fake.file("Plan.xml"));
  antworten = {texts::kIdYes, texts::kIdOk};
  EXPECT_EQ(WartungSteuerdatenLoeschen(tab, true, true), 2);
  EXPECT_EQ(boxen.back().text,
            "2 " + texts::GetTextSprache(1489) + " " + texts::GetTextSprache(1490));
}

TEST_F(WartungTest, InitialisierenNurOhnePlanUndAnEinemEchtenGeraet) {
  struct Fall {
    bool planOffen, virtuell, moeglich;
  };
  // Covers the four combinations of the two flags; just the one with both false allows
  // initialising.
  for (const Fall f : {Fall{false, false, true}, Fall{true, false, false}, Fall{false, true, false},
                       Fall{true, true, false}})
    EXPECT_EQ(GeraetLeerenMoeglich(f.planOffen, f.virtuell), f.moeglich);
  // A yes lies ready, so the empty result below comes from the open plan and not from a reply.
  antworten = {texts::kIdYes};
  EXPECT_FALSE(WartungGeraetLeeren(tab, true, false));
  EXPECT_EQ(verbunden, 0);
}

TEST_F(WartungTest, InitialisierenMeldetErfolgOderDieFehler) {
  Status(65535);
  device.fake.putFile("Plan.xml", exchange::test::bytes("x"));
  Zustand().pfad.Duplikat = (tmp / "Archiv").string();
  antworten = {texts::kIdYes};
  EXPECT_EQ(WartungGeraetLeeren(tab, false, false), texts::GetTextSprache(1878));
  EXPECT_FALSE(device.fake.file("Plan.xml"));
  EXPECT_EQ(Zustand().pfad.Duplikat, (tmp / "Archiv").string());

  Hauptfenster().Verbinden = [] { return false; };
  antworten = {texts::kIdYes};
  // A failure starts with the general text 1880, and the clearing's own text follows on the next
  // line, here 602 for the missing connection.
  EXPECT_EQ(WartungGeraetLeeren(tab, false, false),
            texts::GetTextSprache(1880) + "\r\n" + texts::GetTextSprache(602));
}

// An initialised device holds no plan: its archive follows it, so that the
// next opening finds neither a plan there nor an INI the device no longer has.
TEST_F(WartungTest, InitialisierenLaesstDasArchivDemGeraetFolgen) {
  Status(65535);
  const fs::path archiv = tmp / "Archiv";
  const fs::path archivData = archiv / "Data";
  fs::create_directories(archivData);
  Zustand().pfad.Duplikat = archiv.string();
  Zustand().pfad.Duplikat_Data = archivData.string();
  std::vector<std::string> plan;
  // The file names come from the table schema, so a table added there is covered here without a
  // change to the test.
  for (const common::Tabelle t : common::AlleTabellen) plan.emplace_back(common::Schema(t).datei);
  plan.insert(plan.end(), {"PlaySCR.dat", "PlaySCR_2.dat"});
  for (const std::string& n : plan) std::ofstream(archivData / n) << "demo";
  // The old entry Standardbild=0 makes a stale INI recognisable: after the run the archive must
  // hold the same text as the device, without this entry.
  std::ofstream(archivData / "4711.ini") << "[KavroDeck]\r\nStandardbild=0\r\nBlockStartStandard=0\r\n";
  std::ofstream(archivData / "Sicherung.zip") << "bleibt";
  // The open send journal and the key written below both say that a plan is still unsent. With the
  // plan gone both have to be cleared, while ArchivErstellt in the same Archiv.ini must stay.
  ASSERT_TRUE(exchange::SendeJournalSchreiben(archivData, "20261201 100000"));
  ASSERT_TRUE(platform::IniFile(archivData / "Archiv.ini").writeString("Archiv", "ArchivErstellt", "20260101"));
  ASSERT_TRUE(platform::IniFile(archivData / "Archiv.ini")
                  .writeString("Archiv", exchange::kNichtGesendetSchluessel, "20261201 100000"));

  antworten = {texts::kIdYes};
  EXPECT_EQ(WartungGeraetLeeren(tab, false, false), texts::GetTextSprache(1878));
  for (const std::string& n : plan) EXPECT_FALSE(fs::exists(archivData / n)) << n;
  const std::string ini = geraeteDatei("4711.ini");
  ASSERT_NE(ini, "<fehlt>");
  EXPECT_EQ(common::test::DateiInhalt(archivData / "4711.ini"), ini);
  EXPECT_EQ(ini.find("Standardbild=0"), std::string::npos);
  EXPECT_FALSE(exchange::SendeJournalOffen(archivData));
  const platform::IniFile archivIni(archivData / "Archiv.ini");
  EXPECT_EQ(archivIni.readString("Archiv", exchange::kNichtGesendetSchluessel), "");
  EXPECT_EQ(archivIni.readString("Archiv", "ArchivErstellt"), "20260101");
  EXPECT_EQ(common::test::DateiInhalt(archivData / "Sicherung.zip"), "bleibt");
}

// The device refuses the new INI: initialising did not succeed, and the
// maintenance dialog says so instead of reporting success.
TEST_F(WartungTest, EinNichtGesendetesGeraeteIniIstKeinErfolg) {
  Status(65535);
  // Makes the fake refuse this one file, so the rest of the clearing runs as usual and the INI is
  // the sole error in the message.
  device.fake.failFileSend("4711.ini", 300);
  const fs::path archivData = tmp / "Archiv" / "Data";
  fs::create_directories(archivData);
  Zustand().pfad.Duplikat_Data = archivData.string();
  std::ofstream(archivData / "4711.ini") << "alt";
  antworten = {texts::kIdYes};
  const std::optional<std::string> meldung = WartungGeraetLeeren(tab, false, false);
  // The device holds no INI: the archive's is not replaced by one it lacks.
  EXPECT_EQ(common::test::DateiInhalt(archivData / "4711.ini"), "alt");
  // Fatal, because the next line reads the value and there is none when the dialog was declined.
  ASSERT_TRUE(meldung);
  EXPECT_EQ(*meldung, texts::GetTextSprache(1880) + "\r\n" + texts::GetTextSprache(674) + " 4711.ini");
  EXPECT_FALSE(device.fake.file("4711.ini"));
}

TEST_F(WartungTest, UhrSetzenUeberLesendeVerbindungTrenntNur) {
  GeraeteUhr uhr;
  GeraeteAktionen aktionen(tab, uhr);
  tab.AuswahlSetzen(0);
  Hauptfenster().Verbinden = [this] {
    ++verbunden;
    // The protection becomes known while connecting, so ZeitSetzen has to look at it after the
    // connection is up. It then disconnects without setting the clock and without starting the
    // session afresh.
    Zustand().oKavro.Schreibschutz = true;  // another PC holds the device
    return verbinden();
  };
  antworten = {texts::kIdYes};
  EXPECT_FALSE(aktionen.ZeitSetzen("0"));
  EXPECT_EQ(device.fake.clockSets(), 0);
  EXPECT_EQ(getrennt, 1);
  EXPECT_EQ(zurueckgesetzt, 0);
  EXPECT_FALSE(exchange::SM_Connected());
}

TEST_F(WartungTest, UhrSetzenOhneAuswahlOderOhneJa) {
  GeraeteUhr uhr;
  GeraeteAktionen aktionen(tab, uhr);
  // Nothing is selected yet, so the call ends with box 582. Once a device is chosen the question
  // follows, and a no ends it before the connection.
  EXPECT_FALSE(aktionen.ZeitSetzen("0"));
  EXPECT_TRUE(box(582));
  tab.AuswahlSetzen(0);
  antworten = {texts::kIdNo};
  EXPECT_FALSE(aktionen.ZeitSetzen("0"));
  EXPECT_EQ(verbunden, 0);
}

TEST_F(WartungTest, UhrSetzenStelltDieGeraeteuhr) {
  GeraeteUhr uhr;
  // Gives the clock an offset beforehand; without one, the check that it is empty afterwards would
  // prove nothing.
  ASSERT_TRUE(uhr.ZeitUebernehmen(0, "16.12.2026 09:00:00", exchange::test::Mittwoch10Uhr()));
  GeraeteAktionen aktionen(tab, uhr);
  tab.AuswahlSetzen(0);
  antworten = {texts::kIdYes};
  EXPECT_TRUE(aktionen.ZeitSetzen("5"));
  EXPECT_EQ(device.fake.clockSets(), 1);
  // No plan open: the offset read before is forgotten.
  EXPECT_FALSE(uhr.Versatz().has_value());
  EXPECT_EQ(zurueckgesetzt, 1);
  // The main window showed the chosen device and then its own again.
  EXPECT_EQ(hauptAuswahl, (std::vector<int>{0, Zustand().oKavro.GeraeteIndex}));
  EXPECT_FALSE(exchange::SM_Connected());
}

TEST_F(WartungTest, FreierSpeicherLiestFirmwareUndUhr) {
  GeraeteUhr uhr;
  GeraeteAktionen aktionen(tab, uhr);
  tab.AuswahlSetzen(0);
  device.fake.setClockOffset(std::chrono::seconds(0));
  const std::optional<GeraeteInfo> info = aktionen.InfoLesen();
  // Fatal, because the lines below read through info, which holds nothing when the reading failed.
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->FreierSpeicher.empty());
  // The word the device sent (0x0500 of device code 209), not the version
  // number the session keeps (500).
  EXPECT_EQ(info->Firmware, "5.00");
  EXPECT_EQ(Zustand().oKavro.Firmware, 500);
  // Nineteen characters are a date and a time as in 16.12.2026 09:00:00: ten, a space and eight.
  EXPECT_EQ(info->GeraeteZeit.size(), 19u);
  // Reading keeps the offset together with the index of the device it belongs to, whereas setting
  // the clock without a plan drops it.
  EXPECT_TRUE(uhr.Versatz().has_value());
  EXPECT_EQ(uhr.GelesenerIndex(), 0);
  EXPECT_FALSE(exchange::SM_Connected());
}

}  // namespace
}  // namespace kavro::planner::settings
