// The play-status poll and the start and halt of the play-out against the
// fake play-out device over loopback: what the status panel lists for the
// device's status and play list, and the instant scripts the device gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "common/Log.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlaySCRFixture.h"
#include "exchange/SitzungsFixture.h"
#include "exchange/Uhr.h"
#include "PlanHaken.h"
#include "common/GeaenderteTabellen.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/LinkView.h"
#include "devicelink/WaitUntil.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/AktuellerBlock.h"
#include "planner/weekplan/PlayoutStartHalt.h"
#include "planner/weekplan/Sendestatus.h"
#include "planner/weekplan/StatusAnzeige.h"
#include "planner/weekplan/WochenplanTabellen.h"

namespace kavro::planner::weekplan::test {
namespace {

namespace fs = std::filesystem;
using exchange::test::Frames;
using exchange::test::PlanTabellen;

constexpr std::uint8_t kListenTyp = 14 + 0x80;

// The transfer window's gauge as the uploads drive it.
class Gauge : public devicelink::LinkView {
 public:
  void setGaugeMax(std::uint64_t) override { ++schritte; }
  void setGaugePos(std::uint64_t) override { ++schritte; }
  int schritte = 0;
};

fakecoder::Bytes Status(std::uint16_t zustand, std::uint16_t item, std::uint16_t script, std::uint8_t sekunden = 0x04) {
  devicelink::RPlayStatus s;
  s.PlanByte = 2;
  s.Status = zustand;
  s.DatenID = item;
  s.Laufzeit[0] = sekunden;
  s.ScriptID = script;
  return devicelink::writePlayStatus(s);
}

class PlayoutGeraet : public exchange::test::SitzungsTest {
 protected:
  void SetUp() override {
    SitzungsTest::SetUp();
    tabellen = std::make_unique<PlanTabellen>(tmp / "plan");
    common::KavroZustand& z = common::Zustand();
    z.pfad.Data_User = (tmp / "Data" / "pc_user").string();
    fs::create_directories(z.pfad.Data_User);
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(tmp / "Data" / "4711.ini");
    z.oKavro.oGeraet.Nr = 4711;
    z.oKavro.GeraetOeffnen = true;
    z.oKavro.ErstverbindungHergestellt = true;
    z.oKavro.ControlerArt = 14;
    z.oKavro.DevCode = 209;
    z.oKavro.Firmware = 500;
    z.oKavro.Clustergroesse = 16;
    z.oKavro.SendeplanBearbeiten = true;
    z.oKavro.PlaySCRVersion = 8000510;  // plan entries are found by their ScriptID
    common::FirmwareGrenzenSetzen();
    exchange::UhrSetzen(exchange::test::Mittwoch10Uhr());
    z.GeraeteZeit = exchange::test::Mittwoch10Uhr();
    exchange::Plan().reset();
    exchange::Plan().PlayerNummern = {1, 2};
    exchange::Plan().bPlanOffen = true;
    exchange::BlockZeilenVergessen();
    device.fake.putFile("4711.ini", exchange::test::bytes("[SendeplanAktuell]\r\nUhrzeit=-1\r\n"));
    for (std::int32_t nr : {1001, 1002}) {
      common::DatenArray e;
      e.Nr = e.BildNr = nr;
      e.Frames = 250;
      z.Geraetespeicher.push_back(e);
      tabellen->Inhalt(nr);
    }
    tabellen->Block("Autostart_1");
    tabellen->Block("Autostart_2");
    block = tabellen->Block("Wetter");
    tabellen->Posten(block, 1, 1001, 250);
    tabellen->Posten(block, 2, 1002, 250);
    PlanTabellen::Start s;
    s.block = block;
    s.tag = 3;
    s.zeit = Frames(9, 0);
    s.scriptID = 12;
    eintrag = tabellen->Eintrag(s);

    status.Umgebung.AnzeigeAn = [] { return true; };
    status.Umgebung.SenderID = [this] { return senderID; };
    status.Umgebung.Fehlermeldung = [this](const std::string& t) { meldungen.push_back(t); };
    u.SenderID = [this] { return senderID; };
    u.SendestatusAn = [] { return false; };
    u.UndoZuruecksetzen = [this] { ++undo; };
    u.HaltFragen = [this](const std::string&, const std::string&) { return haltJa; };
    u.Fehler = [this](const std::string& t) { meldungen.push_back(t); };
    u.KatalogStartKnopf = [this](bool an) { startKnopf.push_back(an); };
    Transfer().Gauge = [this] { return &gauge; };
  }
  void TearDown() override {
    exchange::Dienste() = exchange::PlanDienste{};
    Transfer().Gauge = nullptr;
    exchange::BlockZeilenVergessen();
    tabellen.reset();
    exchange::Plan().reset();
    exchange::UhrSetzen(std::nullopt);
    SitzungsTest::TearDown();
  }

  std::vector<std::string> GeraeteDatei(const std::string& name) {
    const auto daten = device.fake.file(name);
    if (!daten) return {};
    return exchange::SkriptZeilen(std::string(daten->begin(), daten->end()));
  }
  fs::path Arbeit(const std::string& name) const { return fs::path(common::Zustand().pfad.Data_User) / name; }
  std::string Lesen(const fs::path& p) const {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // Closes a link and waits until the device had its goodbye.
  void Schliessen(std::unique_ptr<devicelink::TUdpLink>& link) {
    const std::size_t vorher = device.fake.requests('~');
    link.reset();
    EXPECT_TRUE(devicelink::test::waitUntil([&] { return device.fake.requests('~') > vorher; }));
  }
  std::size_t StatusAnfragen() const {
    std::size_t n = 0;
    for (const fakecoder::JournalEntry& e : device.fake.journal())
      if (std::string(e.data.begin(), e.data.end()).rfind("STAT", 0) == 0) ++n;
    return n;
  }
  bool Poll(std::int32_t zeit = Frames(10, 0)) {
    bool verbunden = false;
    status.PlayListAnzeigen(zeit, true, verbunden);
    return verbunden;
  }

  kavro::test::PlanHaken haken;  // the status bar shows the script being made
  std::unique_ptr<PlanTabellen> tabellen;
  std::int32_t block = 0;
  std::int32_t eintrag = 0;
  std::int32_t senderID = 0;
  Sendestatus status;
  StartHaltUmgebung u;
  std::vector<std::string> meldungen;
  int undo = 0;
  bool haltJa = true;
  std::vector<bool> startKnopf;  // the catalogue's start button, as start and halt set it
  Gauge gauge;
};

TEST_F(PlayoutGeraet, ThePanelListsTheRunningBlockWithItsFollowingItems) {
  device.fake.setPlayStatus({Status(1, 1001, 12), Status(4, 0, 0)});
  device.fake.setQueue(kListenTyp, 0, {{1002, 0}, {0, 0}});
  ASSERT_TRUE(Poll());
  EXPECT_EQ(status.Kopf, "Senderegister: Wetter");
  EXPECT_EQ(exchange::Plan().LaufenderBlock.ScriptNr, 12);
  EXPECT_EQ(exchange::Plan().LaufenderBlock.BlockID, block);
  const TPlaylist& l = status.Playlist;
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].BildNr, 1001);
  EXPECT_EQ(l[0].Zeit, Frames(10, 0) - 100);
  EXPECT_EQ(l[1].BildNr, 1002);
  EXPECT_EQ(l[1].Startzeit, "10:00:06:00");
  EXPECT_EQ(l[2].BildNr, kMarkeBlockende);
  const auto laufend = LaufendeZeile(l, Frames(10, 0));
  ASSERT_TRUE(laufend);
  EXPECT_EQ(ClipText("CLIP:", l[*laufend], Frames(10, 0)), "CLIP: 1001 \"Inhalt 1001\" 00:00:04");
  EXPECT_EQ(AnstehendText(l, *laufend), "10:00:06:00 Nr. 1002 \"Inhalt 1002\"\n10:00:16:00 \"Autostart\"\n");
  // Each poll closes the connection it opened.
  EXPECT_FALSE(exchange::SM_Connected());
}

TEST_F(PlayoutGeraet, TheSecondPlayersBlockAndListAreRead) {
  senderID = 1;
  device.fake.setPlayStatus({Status(4, 0, 0), Status(1, 1002, 12, 0x10)});
  device.fake.setQueue(kListenTyp, 0, {{1002, 0}});
  device.fake.setQueue(kListenTyp, 1, {{1001, 0}, {1001, 0}});
  ASSERT_TRUE(Poll());
  ASSERT_EQ(status.Playlist.size(), 4u);
  EXPECT_EQ(status.Playlist[0].BildNr, 1002);
  EXPECT_EQ(status.Playlist[0].Zeit, Frames(10, 0) - 250);
  EXPECT_EQ(status.Playlist[1].BildNr, 1001);
  EXPECT_EQ(status.Playlist[2].BildNr, 1001);
}

TEST_F(PlayoutGeraet, StandByAndShortRepliesAndChannelPlans) {
  device.fake.setPlayStatus({Status(4, 0, 0), Status(4, 0, 0)});
  ASSERT_TRUE(Poll());
  ASSERT_EQ(status.Playlist.size(), 1u);
  EXPECT_EQ(status.Playlist[0].Name, "StandBy");
  EXPECT_TRUE(status.StandBy);
  EXPECT_EQ(status.Kopf, "Senderegister: Autostart");

  // Player 2 chosen, but the reply holds player 1's block only: no answer.
  fs::create_directories(tmp / "log");
  common::LogKontextSetzen({tmp / "log", "1", "pc", {}});
  senderID = 1;
  device.fake.setPlayStatus({Status(1, 1001, 12)});
  EXPECT_FALSE(Poll());
  EXPECT_TRUE(status.Playlist.empty());
  EXPECT_TRUE(status.Geloescht);
  common::LogKontextSetzen({});
  EXPECT_NE(Lesen(tmp / "log" / "Log.txt").find("Play status too short"), std::string::npos);

  // A channel plan has no play-out of its own: the display is cleared.
  senderID = 265024;
  device.fake.setPlayStatus({Status(1, 1001, 12), Status(1, 1001, 12)});
  const std::size_t vorher = StatusAnfragen();
  EXPECT_FALSE(Poll());
  EXPECT_TRUE(status.Playlist.empty());
  EXPECT_EQ(status.Kopf, "Senderegister");
  EXPECT_EQ(StatusAnfragen(), vorher);
}

// A manual start that does not repeat ends into what the script schedules
// now: its repeating block goes on (the last row names it), anything else
// gives way to the autostart.
TEST_F(PlayoutGeraet, AManualStartEndsIntoTheScheduledRepeatingBlock) {
  device.fake.setPlayStatus({Status(1, 1001, 0xFFFF), Status(4, 0, 0)});
  device.fake.setQueue(kListenTyp, 0, {{1002, 0}, {0, 0}});
  exchange::PlanZustand& plan = exchange::Plan();
  plan.ManuellerBlock.ScriptNr = 40;
  plan.ManuellerBlock.Wiederholen = false;
  plan.AktuellerBlock.ScriptNr = 12;
  plan.AktuellerBlock.Name = "Wetter";
  for (const bool wiederholt : {true, false}) {
    SCOPED_TRACE(wiederholt);
    plan.AktuellerBlock.Wiederholen = wiederholt;
    ASSERT_TRUE(Poll());
    EXPECT_EQ(status.Kopf, "Senderegister: Manueller Blockstart");
    ASSERT_EQ(status.Playlist.size(), 3u);
    EXPECT_EQ(status.Playlist[1].BildNr, 1002);
    EXPECT_EQ(status.Playlist[2].BildNr, kMarkeBlockende);
    EXPECT_EQ(status.Playlist[2].Name, wiederholt ? "Wetter" : "Autostart");
  }
}

TEST_F(PlayoutGeraet, AfterADeviceResetTheDisplayWaitsUntilAPollReachesTheDevice) {
  status.AufResetGeraetWarten = true;
  device.fake.setPlayStatus({Status(4, 0, 0), Status(4, 0, 0)});
  device.fake.setQueue(kListenTyp, 0, {{1001, 0}, {1002, 0}});
  // The restarting device answers its status but has no play list yet: not
  // reached, the wait goes on, and nothing waited on the caller's thread.
  device.fake.addFault({'+', 1, 1, fakecoder::FaultAction::ReplaceCommand, 'X'});
  EXPECT_FALSE(status.AufResetWarten(Frames(10, 0)));
  EXPECT_TRUE(status.AufResetGeraetWarten);
  EXPECT_TRUE(status.Playlist.empty());

  // The next tick reaches it: the wait ends, and the stand-by reply did not
  // end the list, so what the device queued is listed after the stand-by row.
  EXPECT_TRUE(status.AufResetWarten(Frames(10, 0)));
  EXPECT_FALSE(status.AufResetGeraetWarten);
  ASSERT_FALSE(status.Playlist.empty());
  EXPECT_TRUE(status.Playlist.front().StandBy);
  EXPECT_NE(std::find_if(status.Playlist.begin(), status.Playlist.end(),
                         [](const PlaylistZeile& z) { return z.BildNr == 1002; }),
            status.Playlist.end());

  // Without the wait a stand-by reply is the one "StandBy" row, and the
  // tick's first step has nothing to do.
  EXPECT_TRUE(status.AufResetWarten(Frames(10, 0)));
  ASSERT_TRUE(Poll());
  ASSERT_EQ(status.Playlist.size(), 1u);
  EXPECT_EQ(status.Playlist[0].Name, "StandBy");
}

// The maintenance dialog restarted the device: the block the last poll
// found is forgotten, the plan's views are refreshed in order, the status
// list is emptied and polled again only while it is shown.
TEST_F(PlayoutGeraet, AfterADeviceResetThePlanForgetsTheRunningBlock) {
  std::vector<std::string> schritte;
  u.AktuellerBlockAktualisieren = [&] { schritte.push_back("AktuellerBlock"); };
  u.HilfslinieAktualisieren = [&] { schritte.push_back("Hilfslinie"); };
  u.StatusGridLeeren = [&] { schritte.push_back("Liste leer"); };
  u.WochenplanLaden = [&] { schritte.push_back("Heute"); };
  u.UndoZuruecksetzen = [&] { schritte.push_back("Undo"); };
  u.PlayListTimer = [&](bool an) { schritte.push_back(an ? "Abfrage an" : "Abfrage aus"); };
  const std::pair<bool, std::vector<std::string>> faelle[] = {
      {true, {"AktuellerBlock", "Hilfslinie", "Liste leer", "Heute", "Undo", "Abfrage an"}},
      {false, {"AktuellerBlock", "Hilfslinie", "Heute", "Undo", "Abfrage aus"}},
  };
  for (const auto& [anzeige, erwartet] : faelle) {
    device.fake.setPlayStatus({Status(1, 1001, 12), Status(4, 0, 0)});
    ASSERT_TRUE(Poll());
    ASSERT_EQ(exchange::Plan().LaufenderBlock.ScriptNr, 12);
    schritte.clear();
    u.SendestatusAn = [anzeige = anzeige] { return anzeige; };
    NachGeraeteReset(u);
    EXPECT_EQ(exchange::Plan().LaufenderBlock.ScriptNr, 0);
    EXPECT_EQ(exchange::Plan().LaufenderBlock.BlockID, 0);
    EXPECT_EQ(schritte, erwartet);
  }
}

TEST_F(PlayoutGeraet, ADeletedRunningBlockIsNamedSo) {
  device.fake.setPlayStatus({Status(1, 1001, 77), Status(4, 0, 0)});
  ASSERT_TRUE(Poll());
  EXPECT_EQ(status.Kopf, "Senderegister: Gelöschter Block");
  // The week model learns it, so the grid no longer marks an entry as playing.
  EXPECT_TRUE(Ansicht().LaufenderBlockGeloescht);
  device.fake.setPlayStatus({Status(1, 1001, 12), Status(4, 0, 0)});
  ASSERT_TRUE(Poll());
  EXPECT_FALSE(Ansicht().LaufenderBlockGeloescht);
}

// The look of each display tick: one status request on a link of its own,
// closed at once (the device is free for anyone right after it), telling
// only whether the device plays something other than the panel shows.
TEST_F(PlayoutGeraet, TheLookAsksForTheStatusAloneAndTellsOnlyAChange) {
  device.fake.setPlayStatus({Status(1, 1001, 12), Status(4, 0, 0)});
  const std::size_t tschues = device.fake.requests('~');
  ASSERT_TRUE(Poll());
  ASSERT_TRUE(devicelink::test::waitUntil([&] { return device.fake.requests('~') > tschues; }));
  ASSERT_EQ(exchange::Plan().LaufenderBlock.ScriptNr, 12);
  struct Fall {
    const char* name;
    std::uint16_t zustand, item, script;
    bool anders;
  };
  for (const Fall f : {Fall{"the same block", 1, 1002, 12, false}, Fall{"stand-by", 4, 0, 0, true},
                       Fall{"another block", 1, 1001, 13, true}, Fall{"a manual start", 1, 1001, 0xFFFF, true}}) {
    SCOPED_TRACE(f.name);
    device.fake.setPlayStatus({Status(f.zustand, f.item, f.script), Status(4, 0, 0)});
    const std::size_t vorher = device.fake.journal().size();
    EXPECT_EQ(status.StatusGeaendert(), f.anders);
    // The goodbye goes without waiting for an answer: it is awaited here.
    std::vector<std::uint8_t> befehle;
    devicelink::test::waitUntil([&] {
      befehle.clear();
      const auto journal = device.fake.journal();
      // From the look's hello on (a goodbye of the poll before may come late).
      for (std::size_t i = vorher; i < journal.size(); ++i)
        if (!journal[i].retry && (!befehle.empty() || journal[i].cmd == 255)) befehle.push_back(journal[i].cmd);
      return !befehle.empty() && befehle.back() == '~';
    });
    // Hello, login, the PC's name, the status request, goodbye: nothing else.
    EXPECT_EQ(befehle, (std::vector<std::uint8_t>{255, 'O', 'q', '&', '~'}));
    EXPECT_FALSE(exchange::SM_Connected());
    EXPECT_FALSE(status.Beschaeftigt());
    // The device is free again at once.
    auto anderer = device.connect();
    EXPECT_TRUE(anderer->LoggedIn);
    Schliessen(anderer);
  }
  EXPECT_TRUE(boxen.empty());
}

// The look stands in no one's way: a device another PC holds is neither
// taken over nor asked about, and brings no box and no log line; while this
// program works with the device itself no look goes out; a silent device is
// looked at again only after a pause of half a minute.
TEST_F(PlayoutGeraet, TheLookGivesWayAndTellsNoNewsWhenItCannotLook) {
  device.fake.setPlayStatus({Status(1, 1001, 12), Status(4, 0, 0)});
  ASSERT_TRUE(Poll());
  // From here the device tells another story: a look that got through says so.
  device.fake.setPlayStatus({Status(1, 1001, 0xFFFF), Status(4, 0, 0)});
  log.clear();

  {
    // Let in once the poll's goodbye reached the device.
    std::unique_ptr<devicelink::TUdpLink> andererPc;
    ASSERT_TRUE(devicelink::test::waitUntil([&] {
      andererPc = device.connect();
      return andererPc->LoggedIn;
    }));
    const std::size_t hallos = device.fake.requests(255);
    for (int tick = 0; tick < 3; ++tick) EXPECT_FALSE(status.StatusGeaendert());
    EXPECT_EQ(device.fake.requests(255), hallos + 3) << "one call per tick, none repeated";
    EXPECT_EQ(device.fake.count(254), 0u) << "never taken over";
    // The other PC's session goes on undisturbed.
    std::vector<std::uint8_t> antwort(devicelink::kCmdBufferSize, 0);
    EXPECT_TRUE(andererPc->LoggedIn);
    EXPECT_TRUE(devicelink::SendCmd(*andererPc, "STAT", antwort));
    Schliessen(andererPc);
  }
  EXPECT_TRUE(boxen.empty());
  EXPECT_TRUE(log.empty()) << log.front();

  // This program's own device work: no look goes out.
  const std::function<void(bool)> arbeiten[] = {
      [](bool an) { exchange::Plan().bUebertragungLaeuft = an; },
      [](bool an) { exchange::Plan().bGeraetWirdGeleert = an; },
      [](bool an) { common::Zustand().oKavro.VerbindungLaeuft = an; },
      [this](bool an) {
        if (an) {
          ASSERT_TRUE(verbinden());
        } else {
          const std::size_t vorher = device.fake.requests('~');
          exchange::SM_Disconnect();
          EXPECT_TRUE(devicelink::test::waitUntil([&] { return device.fake.requests('~') > vorher; }));
        }
      },
  };
  for (std::size_t i = 0; i < std::size(arbeiten); ++i) {
    SCOPED_TRACE(i);
    arbeiten[i](true);
    const std::size_t hallos = device.fake.requests(255);
    EXPECT_FALSE(status.StatusGeaendert());
    EXPECT_EQ(device.fake.requests(255), hallos);
    arbeiten[i](false);
  }

  // A device that answers nothing: no news, the display names nothing, and
  // for half a minute neither a look nor a poll of the timer asks it.
  common::DatumZeit uhr = common::PcZeitJetzt();
  status.Umgebung.Uhr = [&uhr] { return uhr; };
  fakecoder::Fault weg;
  weg.command = -1;
  weg.times = -1;
  weg.action = fakecoder::FaultAction::DropRequest;
  device.fake.addFault(weg);
  EXPECT_FALSE(status.StatusGeaendert());
  EXPECT_TRUE(status.Geloescht);
  EXPECT_TRUE(status.Playlist.empty());
  EXPECT_EQ(status.Kopf, "Senderegister");
  device.fake.clearFaults();
  const std::size_t hallos = device.fake.requests(255);
  const common::DatumZeit still = uhr;
  for (const int sekunde : {0, 1, 15, Sendestatus::kBlickPauseStumm - 1}) {
    SCOPED_TRACE(sekunde);
    uhr = still + std::chrono::seconds(sekunde);
    EXPECT_TRUE(status.StummePauseLaeuft());
    EXPECT_FALSE(status.StatusGeaendert());
    EXPECT_FALSE(Poll());
  }
  EXPECT_EQ(device.fake.requests(255), hallos) << "the device was asked during the pause";
  uhr = still + std::chrono::seconds(Sendestatus::kBlickPauseStumm);
  EXPECT_FALSE(status.StummePauseLaeuft());
  EXPECT_TRUE(status.StatusGeaendert()) << "the device answers again";
  EXPECT_TRUE(boxen.empty());
}

// A poll of the timer (a time mark due, the list run out) that finds the
// device held by another PC or program gives way as the look does: held at
// the link (the other PC's session, such as its closing send) or by the
// device's in-use lock, it is neither taken over nor asked about, brings no
// box and no log line, and it is no silent device: the display keeps what
// it showed, no pause starts, and the starts it was to ask about are still
// due. The next poll once the device is free reaches it at once.
TEST_F(PlayoutGeraet, APollGivesWayToADeviceAnotherPcHoldsAndAsksAgainAtOnce) {
  device.fake.setPlayStatus({Status(1, 1001, 12), Status(4, 0, 0)});
  const std::size_t tschues = device.fake.requests('~');
  ASSERT_TRUE(Poll(Frames(10, 0)));
  ASSERT_TRUE(devicelink::test::waitUntil([&] { return device.fake.requests('~') > tschues; }));
  const TPlaylist gezeigt = status.Playlist;
  const std::string kopf = status.Kopf;
  ASSERT_FALSE(gezeigt.empty());
  // Boxes are allowed: a question would be seen.
  texts::MeldungenErlaubtSetzen(true);
  device.fake.setPlayStatus({Status(1, 1002, 0xFFFF), Status(4, 0, 0)});

  struct Halter {
    const char* name;
    std::function<void()> an, aus;
  };
  std::unique_ptr<devicelink::TUdpLink> andererPc;
  const auto iniMit = [this](const std::string& uhrzeit) {
    device.fake.putFile("4711.ini", exchange::test::bytes("[SendeplanAktuell]\r\nPC-Name=NACHBAR\r\nName=nachbar\r\n"
                                                          "Uhrzeit=" + uhrzeit + "\r\n"));
  };
  const Halter halter[] = {
      {"the other PC's session",
       [&] {
         ASSERT_TRUE(devicelink::test::waitUntil([&] {
           andererPc = device.connect();
           return andererPc->LoggedIn;
         }));
       },
       [&] {
         // Its session went on undisturbed.
         std::vector<std::uint8_t> antwort(devicelink::kCmdBufferSize, 0);
         EXPECT_TRUE(andererPc->LoggedIn);
         EXPECT_TRUE(devicelink::SendCmd(*andererPc, "STAT", antwort));
         Schliessen(andererPc);
       }},
      {"the other PC's in-use lock", [&] { iniMit("01.01.2030 10:00:00"); }, [&] { iniMit("-1"); }},
  };
  std::int32_t zeit = Frames(10, 0);
  for (const Halter& h : halter) {
    SCOPED_TRACE(h.name);
    h.an();
    if (HasFatalFailure()) return;
    log.clear();
    const std::int32_t pollZeit = status.PollZeit;
    zeit += 25;
    for (int tick = 0; tick < 2; ++tick) EXPECT_FALSE(Poll(zeit));
    EXPECT_TRUE(status.Gewichen);
    EXPECT_EQ(device.fake.count(254), 0u) << "taken over";
    EXPECT_TRUE(boxen.empty()) << boxen.front().text;
    // The connect that got in to read the in-use lock logs as any does;
    // nothing tells of the holder, a failure or a silent device.
    for (const std::string& zeile : log)
      for (const char* teil : {"Error: 159", "NACHBAR", "in use", "does not answer", "cannot be reached"})
        EXPECT_EQ(zeile.find(teil), std::string::npos) << zeile;
    EXPECT_FALSE(status.StummePauseLaeuft()) << "held counted as silent";
    EXPECT_FALSE(status.Geloescht);
    EXPECT_EQ(status.Kopf, kopf);
    EXPECT_EQ(status.Playlist.size(), gezeigt.size());
    EXPECT_EQ(status.PollZeit, pollZeit) << "the starts up to now count as asked about";
    EXPECT_FALSE(exchange::SM_Connected());
    h.aus();
    // Free again: the next poll reaches the device and names what it plays.
    ASSERT_TRUE(Poll(zeit));
    EXPECT_FALSE(status.Gewichen);
    EXPECT_EQ(status.Kopf, "Senderegister: Manueller Blockstart");
    EXPECT_EQ(status.PollZeit, zeit);
    device.fake.setPlayStatus({Status(1, 1001, 12), Status(4, 0, 0)});
    ASSERT_TRUE(Poll(zeit));
    ASSERT_EQ(status.Kopf, kopf);
    device.fake.setPlayStatus({Status(1, 1002, 0xFFFF), Status(4, 0, 0)});
  }
}

// A poll that cannot reach a silent device starts the same pause; the
// operator's own asking (StummVergessen) goes out at once, and a clock put
// back ends the pause rather than stretching it.
TEST_F(PlayoutGeraet, ASilentDevicesPauseHoldsForEveryPollButTheOperatorsOwn) {
  common::DatumZeit uhr = common::PcZeitJetzt();
  status.Umgebung.Uhr = [&uhr] { return uhr; };
  device.fake.setPlayStatus({Status(1, 1001, 12), Status(4, 0, 0)});
  const std::size_t tschues = device.fake.requests('~');
  ASSERT_TRUE(Poll());
  // The poll's goodbye goes without waiting: the device has it before it falls silent.
  ASSERT_TRUE(devicelink::test::waitUntil([&] { return device.fake.requests('~') > tschues; }));
  fakecoder::Fault weg;
  weg.command = -1;
  weg.times = -1;
  weg.action = fakecoder::FaultAction::DropRequest;
  device.fake.addFault(weg);
  EXPECT_FALSE(Poll());
  EXPECT_TRUE(status.Geloescht);
  ASSERT_TRUE(status.StummePauseLaeuft());
  device.fake.clearFaults();
  const std::size_t hallos = device.fake.requests(255);
  uhr += std::chrono::seconds(5);
  EXPECT_FALSE(Poll());
  EXPECT_EQ(device.fake.requests(255), hallos);

  // The clock goes back an hour: the pause is over.
  uhr -= std::chrono::hours(1);
  EXPECT_FALSE(status.StummePauseLaeuft());

  device.fake.addFault(weg);
  EXPECT_FALSE(Poll());
  device.fake.clearFaults();
  ASSERT_TRUE(status.StummePauseLaeuft());
  status.StummVergessen();
  EXPECT_TRUE(Poll()) << "the operator's own asking waits for no pause";
  EXPECT_EQ(exchange::Plan().LaufenderBlock.ScriptNr, 12);
  EXPECT_FALSE(status.StummePauseLaeuft());
}

TEST_F(PlayoutGeraet, StartSendsAnInstantScriptAndReleasesThePlan) {
  PlanTabellen::Start datum;
  datum.block = block;
  datum.tag = 4;
  datum.farbe = 20261217;
  const std::int32_t gesperrt = tabellen->Eintrag(datum);
  PlanTabellen::Start hand;
  hand.block = block;
  hand.tag = 3;
  hand.farbe = -20261216;
  const std::int32_t manuell = tabellen->Eintrag(hand);
  tabellen->Posten(-(manuell + 1), 1, 1001, 250);
  common::Zustand().oKavro.angehalten = true;
  std::ofstream(Arbeit("PlaySCR.dat")) << "alt\r\n";

  ASSERT_EQ(PlayoutStarten(u), StartHaltErgebnis::Gesendet);
  const auto skript = GeraeteDatei("@PlaySCR.dat");
  const auto instant = std::find_if(skript.begin(), skript.end(), [](const std::string& z) { return z.rfind("#INSTANT", 0) == 0; });
  ASSERT_NE(instant, skript.end());
  EXPECT_EQ(instant->rfind("#INSTANT /N", 0), 0u);
  EXPECT_EQ(std::find(skript.begin(), skript.end(), ";ANGEHALTEN"), skript.end());
  EXPECT_FALSE(common::Zustand().oKavro.angehalten);
  EXPECT_EQ(tabellen->EintragsWert(gesperrt, "Farbe"), 0);
  EXPECT_EQ(tabellen->EintragsWert(manuell, "Farbe"), -999);  // the manual start is gone
  common::cDatenBlock kopie;
  kopie.AlleLadenBlockID(-(manuell + 1));
  EXPECT_TRUE(kopie.DatenBlockAlle.empty());
  EXPECT_FALSE(fs::exists(Arbeit("PlaySCRold.dat")));
  EXPECT_NE(Lesen(Arbeit("PlaySCR.dat")), "alt\r\n");
  EXPECT_GT(undo, 0);
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
  EXPECT_FALSE(exchange::SM_Connected());
  // The upload showed on the transfer gauge; the catalogue may start blocks again.
  EXPECT_GT(gauge.schritte, 0);
  EXPECT_EQ(startKnopf, std::vector<bool>{true});
  // The status bar told of the script being made and is empty again.
  const auto statustexte = haken.protokoll.von("StatusTextSetzen");
  ASSERT_GE(statustexte.size(), 2u);
  EXPECT_NE(statustexte.front(), "StatusTextSetzen()");
  EXPECT_EQ(statustexte.back(), "StatusTextSetzen()");
}

TEST_F(PlayoutGeraet, HaltSendsAHaltedScriptUnlessAnsweredNo) {
  haltJa = false;
  EXPECT_EQ(PlayoutAnhalten(u), StartHaltErgebnis::Nichts);
  EXPECT_TRUE(GeraeteDatei("@PlaySCR.dat").empty());
  EXPECT_FALSE(common::Zustand().oKavro.angehalten);

  haltJa = true;
  PlanTabellen::Start datum;
  datum.block = block;
  datum.farbe = 20261217;
  const std::int32_t gesperrt = tabellen->Eintrag(datum);
  exchange::Plan().bDatenGeaendert = true;
  ASSERT_EQ(PlayoutAnhalten(u), StartHaltErgebnis::Gesendet);
  const auto skript = GeraeteDatei("@PlaySCR.dat");
  ASSERT_FALSE(skript.empty());
  EXPECT_NE(std::find(skript.begin(), skript.end(), ";ANGEHALTEN"), skript.end());
  EXPECT_NE(std::find_if(skript.begin(), skript.end(), [](const std::string& z) { return z.rfind("#INSTANT /N", 0) == 0; }),
            skript.end());
  EXPECT_TRUE(common::Zustand().oKavro.angehalten);
  EXPECT_EQ(tabellen->EintragsWert(gesperrt, "Farbe"), 0);
  EXPECT_EQ(undo, 1);
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);  // the pending changes are kept
  EXPECT_FALSE(fs::exists(Arbeit("PlaySCRold.dat")));
  // No manual start while halted; the answer No left the button alone.
  EXPECT_EQ(startKnopf, std::vector<bool>{false});
}

TEST_F(PlayoutGeraet, AFailedSendPutsThePreviousScriptBack) {
  std::ofstream(Arbeit("PlaySCR.dat")) << "alt\r\n";
  device.fake.failFileSend("@PlaySCR.dat", 1);
  for (bool start : {true, false}) {
    SCOPED_TRACE(start);
    common::Zustand().oKavro.angehalten = true;
    EXPECT_EQ(start ? PlayoutStarten(u) : PlayoutAnhalten(u), StartHaltErgebnis::SendenFehlgeschlagen);
    EXPECT_EQ(Lesen(Arbeit("PlaySCR.dat")), "alt\r\n");
    EXPECT_FALSE(fs::exists(Arbeit("PlaySCRold.dat")));
    EXPECT_TRUE(common::Zustand().oKavro.angehalten);
  }
  EXPECT_EQ(undo, 0);
}

TEST_F(PlayoutGeraet, AStartWithoutConnectionSendsNothingAndStaysHalted) {
  common::Zustand().oKavro.angehalten = true;
  exchange::Plan().bVideotextGeaendert = true;
  device.fake.stop();
  EXPECT_EQ(PlayoutStarten(u), StartHaltErgebnis::VerbindungFehlt);
  EXPECT_TRUE(common::Zustand().oKavro.angehalten);
  EXPECT_TRUE(exchange::Plan().bVideotextGeaendert);
  EXPECT_FALSE(meldungen.empty());
  EXPECT_FALSE(fs::exists(Arbeit("PlaySCR.dat")));
}

// With no week plan chosen there is no player to send to: neither a start
// nor a halt sends anything or changes the halted state (a writer without
// players writes nothing and would report success).
TEST_F(PlayoutGeraet, WithoutAChosenWeekPlanStartAndHaltDoNothing) {
  struct Fall {
    const char* name;
    bool start;
    bool angehalten;
  };
  const Fall faelle[] = {{"start while halted", true, true}, {"halt while running", false, false}};
  senderID = -1;
  haltJa = true;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    common::Zustand().oKavro.angehalten = f.angehalten;
    EXPECT_EQ(f.start ? PlayoutStarten(u) : PlayoutAnhalten(u), StartHaltErgebnis::Nichts);
    EXPECT_EQ(common::Zustand().oKavro.angehalten, f.angehalten);
    EXPECT_TRUE(GeraeteDatei("@PlaySCR.dat").empty());
    EXPECT_FALSE(fs::exists(Arbeit("PlaySCR.dat")));
    EXPECT_FALSE(exchange::SM_Connected());
  }
  EXPECT_EQ(undo, 0);
  EXPECT_TRUE(startKnopf.empty());
}

TEST_F(PlayoutGeraet, TheScheduledBlockAndTheRunningEntrysChainedCopy) {
  common::RSendeListeAbJetzt zeile;
  zeile.Zeitmarke = Frames(9, 0);
  zeile.ScriptNr = 12;
  zeile.Startzeile = "!3-09:00:00:00 /ID:12";
  zeile.Dateien = "1001,1002-2";
  common::Zustand().SendeListeAbJetzt = {zeile};
  exchange::Plan().LaufenderBlock.ScriptNr = 12;
  exchange::Plan().LaufenderBlock.Name = "Wetter";
  std::string kopf;
  ASSERT_TRUE(AktuellerBlockAktualisieren(Frames(10, 0), &kopf));
  const common::TAktuellerBlock& a = exchange::Plan().AktuellerBlock;
  EXPECT_EQ(a.Name, "Wetter");
  EXPECT_EQ(a.ScriptNr, 12);
  EXPECT_EQ(a.Beginn, Frames(9, 0));
  EXPECT_EQ(a.Ende, Frames(9, 0) + 250 + 2 * 250);
  EXPECT_EQ(a.Dauer, kTagesEnde - Frames(9, 0));
  EXPECT_EQ(kopf, "Senderegister: Wetter");
  // The running entry got its chained copy, which is no change to send.
  common::cBlockZeiten kette;
  kette.SetFilter(common::Filter::gleich("HauptBlockID", -(eintrag + 1)));
  EXPECT_EQ(kette.Anzahl(), 1);
  EXPECT_FALSE(common::XMLGeaendert("Blockzeit.xml"));
  // A second call replaces the copy instead of adding one.
  ASSERT_TRUE(AktuellerBlockAktualisieren(Frames(10, 0)));
  kette.SetFilter(common::Filter::gleich("HauptBlockID", -(eintrag + 1)));
  EXPECT_EQ(kette.Anzahl(), 1);
}

}  // namespace
}  // namespace kavro::planner::weekplan::test
