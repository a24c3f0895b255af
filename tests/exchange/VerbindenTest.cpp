// Connecting to the current device against the fake device: a full session
// with its INI exchange, lock and marker, ending it, the device-in-use cases,
// read-only and slave sessions, working offline, wrong devices and a device
// held at link level.
#include "SitzungsFixture.h"

#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"

namespace kavro::exchange::test {
namespace {

using common::TPlayerTyp;
using Kind = FileEvent::Kind;

class Verbinden : public SitzungsTest {
 protected:
  Verbinden() : SitzungsTest([] {
                  FakeConfig c = geraet209();
                  c.playStatus = zweiPlayerStatus();
                  return c;
                }()) {}

  void SetUp() override {
    SitzungsTest::SetUp();
    common::Zustand().oKavro.GeraetOeffnen = true;
    common::Zustand().oKavro.VideotextBearbeiten = true;
  }

  // The device's copy of its INI, held by pc/user since uhrzeit.
  void geraeteIni(const std::string& pc, const std::string& user, const std::string& uhrzeit) {
    device.fake.putFile("4711.ini", bytes("[KavroDeck]\r\nBitrate=4000\r\nBlockStartStandard_2=2\r\n"
                                          "[ManuellerBlockstart_4711]\r\nBlock=1\r\n"
                                          "[ManuellerBlockstart_815]\r\nBlock=2\r\n"
                                          "[SendeplanAktuell]\r\nPC-Name=" +
                                          pc + "\r\nName=" + user + "\r\nUhrzeit=" + uhrzeit + "\r\n"));
  }

  std::string geraeteSperre(const std::string& key) const {
    const auto inhalt = device.fake.file("4711.ini");
    if (!inhalt) return "<fehlt>";
    const std::filesystem::path kopie = tmp / "kopie.ini";
    devicelink::test::writeFile(kopie, *inhalt);
    return iniWert(kopie, "SendeplanAktuell", key);
  }
};

TEST_F(Verbinden, AFullSessionTakesTheLockAndEndingItGivesItBack) {
  geraeteIni("", "", "-1");
  SitzungsAnzeige anzeige;
  ASSERT_TRUE(VerbindenPublic(true, true, &anzeige));
  const common::KavroZustand& z = common::Zustand();
  const common::KavroGeraet& k = z.oKavro;
  EXPECT_TRUE(SM_Connected());
  EXPECT_FALSE(k.Offline);
  EXPECT_FALSE(k.VerbindungLaeuft);
  EXPECT_EQ(k.DevCode, 209);
  EXPECT_EQ(k.ControlerArt, 14);
  EXPECT_EQ(k.Firmware, 500);
  EXPECT_EQ(k.PlayerTyp, TPlayerTyp::P_MPEG2);
  EXPECT_EQ(k.Clustergroesse, 16);
  // The link's own messages follow "Verbunden" on the caller's line.
  EXPECT_NE(anzeige.message().find("Transfer OK"), std::string::npos);
  EXPECT_FALSE(anzeige.istRot());

  // Two players and their types from the slot words; their settings from the INI.
  ASSERT_EQ(z.Player.size(), 2u);
  EXPECT_EQ(z.Player[0].Nr, 1);
  EXPECT_EQ(z.Player[0].Typ, TPlayerTyp::P_H264_AC3);
  EXPECT_EQ(z.Player[0].Slot, 2);
  EXPECT_EQ(z.Player[0].Bitrate, 4000);
  EXPECT_EQ(z.Player[1].Nr, 2);
  EXPECT_EQ(z.Player[1].Typ, TPlayerTyp::P_H265);
  EXPECT_EQ(z.Player[1].BlockStart, common::TBlockStart::Blockende);
  EXPECT_TRUE(k.VideotextBearbeiten);  // player 1 runs teletext

  // "4711.ini" fetched into "4711X.ini", the marker and the locked INI sent.
  EXPECT_TRUE(std::filesystem::exists(data("4711X.ini")));
  const std::vector<FileEvent> erwartet = {
      {Kind::Sent, "KAVRO.ini", {}}, {Kind::Fetched, "4711.ini", {}}, {Kind::Sent, "4711.ini", {}}};
  EXPECT_EQ(device.fake.fileEvents(), erwartet);
  EXPECT_FALSE(std::filesystem::exists(data("KAVRO.ini")));
  EXPECT_EQ(geraeteSperre("PC-Name"), common::ComputerNameHolen());
  EXPECT_EQ(geraeteSperre("Name"), common::UserNameHolen());
  EXPECT_EQ(geraeteSperre("Programm"), "Kavro");
  EXPECT_EQ(geraeteSperre("Uhrzeit").size(), 15u);
  EXPECT_EQ(iniWert(data("4711.ini"), "KavroDeck", "PlayerCount"), "2");
  EXPECT_EQ(iniWert(data("4711.ini"), "KavroDeck", "PlayerStatus"), "4,4");
  EXPECT_EQ(iniWert(data("4711.ini"), "KavroDeck", "SlotModus"), "0,31,0,0,131135,95,0,0,0,0,0,0");
  EXPECT_EQ(iniWert(tmp / "Data" / "KavroDeck.ini", "Geraet1", "DevCode"), "209");
  // Player 1 plays a plan entry: its manual start is done; player 2 still
  // plays from the manual start queue.
  EXPECT_FALSE(platform::IniFile(data("4711.ini")).sectionExists("ManuellerBlockstart_4711"));
  EXPECT_TRUE(platform::IniFile(data("4711.ini")).sectionExists("ManuellerBlockstart_815"));

  // The caller marks the full session; ending it releases the lock.
  common::Zustand().oKavro.SperreGesetzt = true;
  TrennenPublic(&anzeige);
  EXPECT_FALSE(SM_Connected());
  EXPECT_EQ(geraeteSperre("Uhrzeit"), "-1");
  const std::vector<FileEvent> danach = {{Kind::Sent, "KAVRO.ini", {}},
                                         {Kind::Fetched, "4711.ini", {}},
                                         {Kind::Sent, "4711.ini", {}},
                                         {Kind::Sent, "4711.ini", {}},
                                         {Kind::Erased, "KAVRO.ini", {}}};
  EXPECT_EQ(device.fake.fileEvents(), danach);
  EXPECT_EQ(anzeige.message(), "");
}

TEST_F(Verbinden, AMarkerAlreadyOnTheDeviceIsNotSentAgain) {
  device.fake.putFile("KAVRO.ini", {});
  ASSERT_TRUE(VerbindenPublic(true, false));
  const std::vector<FileEvent> erwartet = {{Kind::Sent, "4711.ini", {}}};
  EXPECT_EQ(device.fake.fileEvents(), erwartet);
}

TEST_F(Verbinden, ARunningConnectRefusesASecond) {
  common::Zustand().oKavro.VerbindungLaeuft = true;
  EXPECT_FALSE(VerbindenPublic(true, true));
  EXPECT_EQ(device.fake.requests('O'), 0u);
}

// Quiet mode (boxes off): a device held by another PC is taken by force.
TEST_F(Verbinden, UnattendedAForeignLockIsForcedAndLogged) {
  geraeteIni("REGIE", "anna", "20261213 101010");
  ASSERT_TRUE(VerbindenPublic(true, false));
  EXPECT_TRUE(SM_Connected());
  EXPECT_FALSE(common::Zustand().oKavro.Schreibschutz);
  EXPECT_TRUE(geloggt("Device in use - PC_Name local: " + common::ComputerNameHolen() + "_" +
                      common::UserNameHolen() + " PC_Name device: + REGIE_anna since: 20261213 101010"));
  EXPECT_TRUE(geloggt("REGIE_anna since: 20261213 101010 - connection forced"));
  EXPECT_EQ(geraeteSperre("PC-Name"), common::ComputerNameHolen());
  EXPECT_NE(geraeteSperre("Uhrzeit"), "-1");
  EXPECT_TRUE(boxen.empty());
}

TEST_F(Verbinden, TheOperatorChoosesForceReadOnlyOrCancel) {
  struct Fall {
    int antwort;
    bool ergebnis;
    bool verbunden;
    bool schreibschutz;
  };
  for (const Fall& f : {Fall{texts::kIdErzwingen, true, true, false}, Fall{texts::kIdSchreibgeschuetzt, true, true, true},
                        Fall{texts::kIdCancel, false, false, false}}) {
    SCOPED_TRACE(f.antwort);
    SM().Zuruecksetzen();
    geraeteIni("REGIE", "anna", "20261213 101010");
    common::Zustand().oKavro.Schreibschutz = false;
    texts::MeldungenErlaubtSetzen(true);
    boxen.clear();
    antworten = {f.antwort};
    SitzungsAnzeige anzeige;
    EXPECT_EQ(VerbindenPublic(true, true, &anzeige), f.ergebnis);
    EXPECT_EQ(SM_Connected(), f.verbunden);
    EXPECT_EQ(common::Zustand().oKavro.Schreibschutz, f.schreibschutz);
    EXPECT_FALSE(common::Zustand().oKavro.VerbindungLaeuft);
    EXPECT_FALSE(common::Zustand().oKavro.VerbindungErzwungen);
    EXPECT_FALSE(anzeige.istRot());
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].art, texts::BoxAnfrage::Art::Schreibschutz);
    EXPECT_EQ(boxen[0].tastenSatz, 3);
    EXPECT_EQ(boxen[0].caption, "Gerät wird verwendet (4711 - Studio)");
    EXPECT_EQ(boxen[0].text.rfind("REGIE_anna bearbeitet momentan den Sendeplan dieses Gerätes.\n", 0), 0u);
    EXPECT_EQ(boxen[0].jaCaption, "Verbindung erzwingen");
    EXPECT_EQ(boxen[0].neinCaption, "Schreibgeschützt");
    EXPECT_EQ(boxen[0].abbrechenCaption, "Abbrechen");
    // Only a forced session writes its own lock.
    EXPECT_EQ(geraeteSperre("PC-Name"), f.antwort == texts::kIdErzwingen ? common::ComputerNameHolen() : "REGIE");
  }
}

// Uhrzeit "-1" by another PC: a full session, or a connect within an open
// plan (the other PC just sent and released the device), goes on without
// asking; any other connect asks whether to connect after the other PC's work.
TEST_F(Verbinden, ALockReleasedByAnotherPcAsksOnlyOutsideAFullSessionOrAnOpenPlan) {
  geraeteIni("REGIE", "anna", "-1");
  texts::MeldungenErlaubtSetzen(true);
  ASSERT_TRUE(VerbindenPublic(true, true));
  EXPECT_TRUE(boxen.empty());
  EXPECT_EQ(geraeteSperre("PC-Name"), common::ComputerNameHolen());

  SM().Zuruecksetzen();
  geraeteIni("REGIE", "anna", "-1");
  common::Zustand().oKavro.GeraetOeffnen = false;
  antworten = {texts::kIdCancel};
  EXPECT_FALSE(VerbindenPublic(true, true, nullptr, true, false));
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].caption, "Gerät wurde zuletzt von einem anderen Arbeitsplatz bearbeitet");
  EXPECT_EQ(boxen[0].tastenSatz, 2);
  EXPECT_EQ(boxen[0].text.rfind("REGIE_anna hat den Sendeplan dieses Gerätes zuletzt bearbeitet.\n", 0), 0u);

  // The same connect of a session whose plan is open: no question, and the
  // other PC's released lock stays as it is.
  SM().Zuruecksetzen();
  boxen.clear();
  geraeteIni("REGIE", "anna", "-1");
  Plan().bPlanOffen = true;
  EXPECT_TRUE(VerbindenPublic(true, true, nullptr, true, false));
  Plan().bPlanOffen = false;
  EXPECT_TRUE(boxen.empty());
  EXPECT_TRUE(SM_Connected());
  EXPECT_EQ(geraeteSperre("PC-Name"), "REGIE");
  EXPECT_EQ(geraeteSperre("Uhrzeit"), "-1");
  SM_Disconnect();

  // Without the question the call ends and says the device is in use.
  SM().Zuruecksetzen();
  boxen.clear();
  EXPECT_FALSE(VerbindenPublic(true, true, nullptr, false));
  EXPECT_TRUE(common::Zustand().oKavro.GeraetInBenutzung);
  EXPECT_TRUE(boxen.empty());
  EXPECT_FALSE(SM_Connected());
}

TEST_F(Verbinden, ASlaveIsReadOnlyAndWritesNothing) {
  geraeteIni("", "", "-1");
  common::Zustand().oKavro.Slave = true;
  common::Zustand().oKavro.Master = false;
  ASSERT_TRUE(VerbindenPublic(true, false));
  EXPECT_TRUE(common::Zustand().oKavro.Schreibschutz);
  common::Zustand().oKavro.SperreGesetzt = true;
  TrennenPublic();
  const std::vector<FileEvent> erwartet = {{Kind::Fetched, "4711.ini", {}}};
  EXPECT_EQ(device.fake.fileEvents(), erwartet);
  EXPECT_EQ(geraeteSperre("PC-Name"), "");
  EXPECT_EQ(iniWert(data("4711.ini"), "SendeplanAktuell", "Uhrzeit"), "-1");
  EXPECT_EQ(iniWert(data("4711.ini"), "KavroDeck", "SlotModus"), "");
}

TEST_F(Verbinden, AWrongDeviceIsRefusedAndTheSessionClosed) {
  struct Fall {
    std::uint8_t code;
    const char* meldung;
  };
  for (const Fall& f : {Fall{200, "Festplatten-Fehler"}, Fall{233, "Falscher Gerätetyp (233)"}}) {
    SCOPED_TRACE(f.meldung);
    FakeConfig cfg = geraet209();
    cfg.deviceType = f.code;
    FakeDevice falsch(cfg);
    SM().Zuruecksetzen();
    SM().EinstellungenSetzen(falsch.settings);
    common::Zustand().oKavro.ipAdresse = falsch.fake.address();
    log.clear();
    SitzungsAnzeige anzeige;
    EXPECT_FALSE(VerbindenPublic(true, true, &anzeige));
    EXPECT_EQ(anzeige.message(), f.meldung);
    EXPECT_TRUE(anzeige.istRot());
    EXPECT_FALSE(SM_Connected());
    EXPECT_FALSE(common::Zustand().oKavro.VerbindungLaeuft);
    EXPECT_TRUE(geloggt(std::string("Das Gerät kann nicht verwendet werden.\n") + f.meldung));
    EXPECT_TRUE(falsch.fake.fileEvents().empty());
  }
}

TEST_F(Verbinden, AnEmptyAddressIsFoundByTheDeviceSearch) {
  common::KavroGeraet& k = common::Zustand().oKavro;
  k.ipAdresse.clear();
  k.IPAuto = true;
  devicelink::LinkSettings einstellungen = device.settings;
  einstellungen.portMode0 = device.fake.udpPort();
  SM().EinstellungenSetzen(einstellungen);
  ASSERT_TRUE(VerbindenPublic(true, false));
  EXPECT_EQ(k.ipAdresse, "127.0.0.1");
  EXPECT_GE(device.fake.searchQueries(), 1u);
  EXPECT_TRUE(SM_Connected());
}

TEST_F(Verbinden, WithoutAnAddressNothingConnects) {
  common::Zustand().oKavro.ipAdresse.clear();
  texts::MeldungenErlaubtSetzen(true);
  EXPECT_FALSE(VerbindenPublic(true, true));
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].text, "Verbindung zum Gerät nicht möglich:\nDie IP-Adresse des Gerätes wurde nicht gefunden.");
  EXPECT_FALSE(common::Zustand().oKavro.VerbindungLaeuft);
}

TEST_F(Verbinden, AnActiveSessionRefusesANewConnectAfterTheFirst) {
  ASSERT_TRUE(VerbindenPublic(true, false));
  EXPECT_EQ(VerbindungPruefen(), "Es besteht momentan aktiver Datenaustausch zum Gerät.");
  EXPECT_FALSE(VerbindenPublic(false, false));
  TrennenPublic();
  EXPECT_EQ(VerbindungPruefen(), "Es wurde noch keine Erstverbindung zum Gerät hergestellt.");
  common::Zustand().oKavro.ErstverbindungHergestellt = true;
  EXPECT_EQ(VerbindungPruefen(), "");
}

class VerbindenGehalten : public SitzungsTest {
 protected:
  VerbindenGehalten() : SitzungsTest([] {
                          FakeConfig c = geraet209();
                          c.heldBy = fakecoder::Holder{"Regie", "10.1.2.3"};
                          return c;
                        }()) {}
};

// Held at link level: the force answer connects again after the pause,
// taking the device over; cancel works offline from the archive.
TEST_F(VerbindenGehalten, ForceTakesTheDeviceOverAfterThePause) {
  texts::MeldungenErlaubtSetzen(true);
  antworten = {texts::kIdErzwingen};
  ASSERT_TRUE(VerbindenPublic(true, true));
  EXPECT_TRUE(SM_Connected());
  EXPECT_EQ(common::Zustand().oKavro.Erzwingen, -1);
  ASSERT_EQ(pausen.size(), 1u);
  EXPECT_EQ(pausen[0], std::chrono::milliseconds(1000));
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].text, "Regie (10.1.2.3) ist mit dem Gerät verbunden.\nSoll die Verbindung trotzdem hergestellt werden?");
  EXPECT_EQ(boxen[0].caption, "Verbindung zum Gerät");
  EXPECT_EQ(boxen[0].tastenSatz, 2);
  EXPECT_EQ(device.fake.takeOverWord(), static_cast<std::uint16_t>(-4711));
  EXPECT_FALSE(device.fake.heldByOther());
}

TEST_F(VerbindenGehalten, CancelWorksOfflineWithoutAFailureBox) {
  const std::filesystem::path archivDaten = tmp / "Archiv" / "Data";
  std::filesystem::create_directories(archivDaten);
  devicelink::test::writeFile(archivDaten / "GeraetespeicherArchiv.txt",
                              bytes("     4/256: (      25 fr,     0,100MB:0000) Archiv\r\n"));
  common::Zustand().pfad.Duplikat_Data = archivDaten.string();
  texts::MeldungenErlaubtSetzen(true);
  antworten = {texts::kIdCancel};
  EXPECT_TRUE(VerbindenPublic(true, true));
  EXPECT_FALSE(SM_Connected());
  EXPECT_TRUE(common::Zustand().oKavro.Offline);
  EXPECT_TRUE(pausen.empty());
  EXPECT_EQ(boxen.size(), 1u);  // the question only, no failure box
  EXPECT_TRUE(device.fake.heldByOther());
  // The device memory list now comes from the archive copy.
  ASSERT_EQ(common::Zustand().Geraetespeicher.size(), 1u);
  EXPECT_EQ(common::Zustand().Geraetespeicher[0].Nr, 4);
}

// A device held at the first call only for a moment (another PC's status
// panel looking at it) is called once more after a short pause: the
// connect goes through without a question and without the forced
// take-over's pause. Told to force, a connect takes it over as before.
TEST_F(Verbinden, ADeviceHeldForAMomentIsCalledOnceMoreWithoutAQuestion) {
  geraeteIni("", "", "-1");
  for (const bool erzwungen : {false, true}) {
    SCOPED_TRACE(erzwungen ? "forced" : "asked");
    common::KavroGeraet& k = common::Zustand().oKavro;
    k.VerbindungErzwungen = erzwungen;
    k.Erzwingen = 1;
    texts::MeldungenErlaubtSetzen(true);
    boxen.clear();
    pausen.clear();
    const std::size_t hallos = device.fake.requests(255);
    // The first hello finds the device held (answered as a held device
    // answers, without a holder named); the next call finds it free.
    device.fake.addFault({255, 1, 1, fakecoder::FaultAction::ReplaceCommand, 'M'});
    ASSERT_TRUE(VerbindenPublic(true, true));
    EXPECT_TRUE(SM_Connected());
    EXPECT_TRUE(boxen.empty()) << boxen.front().text;
    EXPECT_EQ(device.fake.requests(255), hallos + 2);
    EXPECT_EQ(pausen.size(), erzwungen ? 1u : 0u);
    TrennenPublic();
    device.fake.clearFaults();
  }
}

// A device that does not answer: as its plan is opened the program works
// without it (from the archive); once the plan is open, the connect fails,
// says so in red and leaves the session real, so that nothing sent later
// counts as done while the device never got it.
TEST_F(Verbinden, ADeviceLostAfterTheOpeningIsNotTakenForAVirtualOne) {
  struct Fall {
    bool planOffen;
    bool ergebnis;
    bool offline;
  };
  for (const Fall f : {Fall{false, true, true}, Fall{true, false, false}}) {
    SCOPED_TRACE(f.planOffen ? "plan open" : "opening");
    common::KavroGeraet& k = common::Zustand().oKavro;
    k.Offline = false;
    k.ErstverbindungHergestellt = f.planOffen;
    fakecoder::Fault weg;
    weg.command = -1;
    weg.times = -1;
    weg.action = fakecoder::FaultAction::DropRequest;
    device.fake.addFault(weg);
    texts::MeldungenErlaubtSetzen(true);
    boxen.clear();
    SitzungsAnzeige anzeige;
    // The opening connects as a first connection; later connects are reconnects.
    EXPECT_EQ(VerbindenPublic(!f.planOffen, true, &anzeige), f.ergebnis);
    EXPECT_FALSE(SM_Connected());
    EXPECT_EQ(k.Offline, f.offline);
    // One box: the connect failure with the device's address.
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_NE(boxen[0].text.find(texts::GetTextSprache(708)), std::string::npos);
    if (f.planOffen) {
      EXPECT_TRUE(anzeige.istRot());
      EXPECT_EQ(anzeige.message().rfind(texts::GetTextSprache(708), 0), 0u) << anzeige.message();
      EXPECT_NE(anzeige.message().find(k.ipAdresse), std::string::npos);
    }
    device.fake.clearFaults();
    SM().Zuruecksetzen();
    SM().EinstellungenSetzen(device.settings);
  }
}

// Without the device: the players of a read-only session come from the
// device code; a writable full session reads them from the stored INI.
TEST_F(Verbinden, OfflineThePlayersComeFromTheDeviceListOrTheStoredStatus) {
  struct Fall {
    int devCode;
    bool schreibschutz;
    std::vector<int> player;
  };
  const std::filesystem::path archiv = tmp / "Archiv";
  std::filesystem::create_directories(archiv / "Data");
  devicelink::test::writeFile(archiv / "Data" / "4711.ini",
                              bytes("[KavroDeck]\r\nSlotModus=0,31,0,0,31,63,95,0\r\nPlayerStatus=4,6,4\r\n"
                                    "PlayerCount=3\r\n"));
  for (const Fall& f : {Fall{209, true, {1, 2}}, Fall{211, true, {1, 2, 3, 4}}, Fall{201, true, {1}},
                        Fall{211, false, {1, 3}}}) {
    SCOPED_TRACE(std::to_string(f.devCode) + (f.schreibschutz ? " read-only" : " writable"));
    common::KavroGeraet& k = common::Zustand().oKavro;
    k.Offline = true;
    k.Schreibschutz = f.schreibschutz;
    k.ControlerArt = 14;
    k.PlayerTyp = TPlayerTyp::P_H264_MPEG1;
    common::Zustand().pfad.Duplikat = archiv.string();
    ASSERT_TRUE(common::Zustand().iniKavroDeck->writeInteger("Geraet1", "DevCode", f.devCode).ok());
    ASSERT_TRUE(VerbindenPublic(true, false));
    EXPECT_FALSE(SM_Connected());
    EXPECT_EQ(k.DevCode, f.devCode);
    std::vector<int> nummern;
    for (const common::RPlayer& p : common::Zustand().Player) nummern.push_back(p.Nr);
    EXPECT_EQ(nummern, f.player);
    if (f.schreibschutz) {
      for (const common::RPlayer& p : common::Zustand().Player) EXPECT_EQ(p.Typ, TPlayerTyp::P_H264_MPEG1);
    } else {
      EXPECT_EQ(k.Firmware, 504);
      EXPECT_EQ(common::Zustand().Player[0].Typ, TPlayerTyp::P_MPEG2);
      EXPECT_EQ(common::Zustand().Player[1].Typ, TPlayerTyp::P_H265);
    }
  }
  EXPECT_EQ(device.fake.requests('O'), 0u);
}

}  // namespace
}  // namespace kavro::exchange::test
