// Two fake play-out devices over loopback: the master (4711, the session
// fixture's device) with its archive, and slave 12 with a scripted play
// status, memory and INI. The device list holds both; the master is the
// current device; boxes are answered from a script.
#pragma once

#include "SitzungsFixture.h"
#include "common/Geraeteliste.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "exchange/Redundanz.h"

#include <fstream>

namespace kavro::exchange::test {

inline constexpr std::int32_t kMaster = 4711;
inline constexpr std::int32_t kSlave = 12;
inline const std::string kMasterDatum = "20261201 101010";

inline FakeConfig slaveGeraet() {
  FakeConfig c = geraet209();
  c.customerNr = kSlave;
  return c;
}

class RedundanzTest : public SitzungsTest {
 protected:
  RedundanzTest() : slave(slaveGeraet()) {}

 public:
  // Public: the case tables prepare the devices through these.
  void SetUp() override {
    SitzungsTest::SetUp();
    ASSERT_TRUE(slave.started);
    common::KavroZustand& z = common::Zustand();
    z.pfad.App = (tmp / "App").string();
    z.pfad.Pfad = tmp.path().string() + "/";
    std::filesystem::create_directories(tmp / "App" / "Data");
    std::filesystem::create_directories(tmp / "archiv" / "Data");
    platform::IniFile archiv(tmp / "archiv" / "Data" / "Archiv.ini");
    ASSERT_TRUE(archiv.writeString("Archiv", "ArchivErstellt", kMasterDatum));

    geraetEintragen(1, kMaster, "Studio", device.fake.address(), true, -1);
    (void)deck().writeString("Geraet1", "Duplikatpfad", (tmp / "archiv").string());
    geraetEintragen(2, kSlave, "Reserve", slave.fake.address(), false, 1);
    ASSERT_TRUE(common::GeraeteLaden());
    ASSERT_TRUE(common::oKavroSetzenPublic(kMaster, 1, nullptr, false, ""));
    // The master's open session: its INI stays its own through every check.
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(data("4711.ini"));
    ASSERT_TRUE(z.iniGeraeteNr->writeString("KavroDeck", "Geräte-Nr", "4711"));

    common::KavroGeraet& m = oKavroM();
    m = z.oKavro;
    m.ControlerArt = 14;
    m.Speicherklasse = 16;
    m.VideotextSeiten = 300;

    slaveStatus(0, 24, 500);
    texts::MeldungenErlaubtSetzen(true);
  }

  void TearDown() override {
    Plan().reset();
    SitzungsTest::TearDown();
  }

  platform::IniFile& deck() { return *common::Zustand().iniKavroDeck; }

  void geraetEintragen(int sektion, std::int32_t nr, const std::string& name, const std::string& ip, bool master,
                       int masterDevice) {
    const std::string s = "Geraet" + std::to_string(sektion);
    platform::IniFile& d = deck();
    (void)d.writeInteger(s, "Nr", nr);
    (void)d.writeString(s, "Name", name);
    (void)d.writeString(s, "IP", ip);
    (void)d.writeBool(s, "IPAuto", false);
    (void)d.writeInteger(s, "TimeOut", 10);
    (void)d.writeBool(s, "Master", master);
    (void)d.writeBool(s, "Slave", !master);
    (void)d.writeInteger(s, "MasterDevice", masterDevice);
  }

  // The slave's play status: standard-picture word, memory exponent, pages.
  void slaveStatus(std::uint16_t standardBild, std::uint16_t exponent, std::uint16_t seiten) {
    devicelink::RPlayStatus p;
    p.PlanByte = 1;
    p.Status = 4;
    p.StandardBild = standardBild;
    p.ClusterBits = exponent;
    p.SeitenAnzahl = seiten;
    slave.fake.setPlayStatus({devicelink::writePlayStatus(p)});
  }

  // Content on the slave (clips of the device's kind).
  void slaveInhalt(std::initializer_list<std::uint32_t> nummern) {
    for (std::uint32_t n : nummern) {
      fakecoder::FakeFormat f;
      f.number = n;
      f.type = 14;
      f.name = "Clip" + std::to_string(n);
      f.frames = 250;
      f.data.assign(2000, 0x47);
      slave.fake.putFormat(f);
    }
  }

  void slaveIni(const std::string& text) { slave.fake.putFile("12.ini", bytes(text)); }

  // A key of an INI as a device holds it now.
  std::string aufGeraet(const FakeDevice& d, const std::string& datei, const std::string& sektion,
                        const std::string& key) const {
    const auto inhalt = d.fake.file(datei);
    if (!inhalt) return "<fehlt>";
    const std::filesystem::path kopie = tmp / ("geraet-" + datei);
    devicelink::test::writeFile(kopie, *inhalt);
    return iniWert(kopie, sektion, key);
  }
  bool abschnittAufGeraet(const FakeDevice& d, const std::string& datei, const std::string& sektion) const {
    const auto inhalt = d.fake.file(datei);
    if (!inhalt) return false;
    const std::filesystem::path kopie = tmp / ("geraet-" + datei);
    devicelink::test::writeFile(kopie, *inhalt);
    return platform::IniFile(kopie).sectionExists(sektion);
  }

  struct Pruefung {
    bool verwendbar = false;
    bool verbindung = false;
    bool leeren = false;
    int code = 0;
    std::string fehler;
  };
  Pruefung pruefen(std::int32_t nr = kSlave, std::int32_t index = -1, bool entfernen = false) {
    Pruefung p;
    p.verwendbar = SlavePruefen(nr, p.verbindung, p.fehler, oKavroM(), p.leeren, p.code, nullptr, index, entfernen,
                                !entfernen);
    return p;
  }

  FakeDevice slave;
};

}  // namespace kavro::exchange::test
