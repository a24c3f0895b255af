// Assigning and removing slaves against two fake devices: both INIs as the
// devices hold them afterwards, switching auto send, the questions about
// unreachable slaves, and the check of the listed slaves before a run.
#include "RedundanzFixture.h"
#include "exchange/SlaveZuordnung.h"

namespace kavro::exchange::test {
namespace {

using texts::GetTextSprache;

// Sends assignment requests through SlaveAktualisieren and reads the result from the files the two
// fake devices hold, not only from the list in memory. A request built here either adds or
// removes, never both. Adding checks the slave, writes the master's list and, if the slave is
// usable, its counterpart on the slave; removing takes both away again. Unreachable slaves lead to
// questions answered from antworten. SlaveStatusPruefen is tested last on a list placed directly
// in Zustand.
common::RRedundanzGeraete anfrage(const std::string& nr, bool autoSenden, bool entfernen = false) {
  common::RRedundanzGeraete a;
  a.Nr = nr;
  a.AutoSenden = autoSenden;
  a.Hinzufuegen = !entfernen;
  a.Entfernen = entfernen;
  return a;
}

class SlaveZuordnung : public RedundanzTest {
 protected:
  // The base sets up devices and state first. ErstverbindungHergestellt must then be true, since
  // SlaveAktualisieren otherwise returns without doing anything.
  void SetUp() override {
    RedundanzTest::SetUp();
    common::Zustand().oKavro.ErstverbindungHergestellt = true;
    slaveIni(kZugeordnetIni());
  }
  static std::string kZugeordnetIni() {
    return "[KavroDeck]\r\nBetriebsart=2\r\nArchivErstellt=" + kMasterDatum + "\r\n";
  }
  // Reads the INI as stored on the fake device, so a change made only to the local copy would not
  // satisfy the tests.
  std::string masterListe() const { return aufGeraet(device, "4711.ini", "Redundanzgeraete", "Liste"); }
  std::string slaveListe() const { return aufGeraet(slave, "12.ini", "Redundanzgeraete", "Liste"); }
  // Returns the global list itself, so each call sees what the latest update left there.
  const common::PRedundanzGeraete& liste() const { return common::Zustand().RedundanzGeraete; }
};

TEST_F(SlaveZuordnung, AssigningWithAutoSendWritesBothListsAndSwitchingRewritesThem) {
  SlaveAktualisieren({anfrage("12", true)});
  // An entry is the device number with the auto send flag in brackets. The master lists the slave
  // and the slave lists the master with the same flag, while the Master key tells the two roles
  // apart.
  EXPECT_EQ(masterListe(), "12(1)");
  EXPECT_EQ(aufGeraet(device, "4711.ini", "Redundanzgeraete", "Master"), "1");
  EXPECT_EQ(slaveListe(), "4711(1)");
  EXPECT_EQ(aufGeraet(slave, "12.ini", "Redundanzgeraete", "Master"), "0");
  ASSERT_EQ(liste().size(), 1u);
  EXPECT_TRUE(liste()[0].Ausgewaehlt);
  EXPECT_TRUE(liste()[0].AutoSenden);
  // The request carries no name; it is filled in from the device list.
  EXPECT_EQ(liste()[0].Name, "Reserve");
  // The master is the current device again, its session ended.
  EXPECT_EQ(common::Zustand().oKavro.KundenNr, kMaster);
  EXPECT_TRUE(common::Zustand().oKavro.Master);
  EXPECT_FALSE(SM_Connected());
  EXPECT_EQ(common::Zustand().iniGeraeteNr->path(), data("4711.ini"));

  // The same request again changes nothing: the slave is not even asked.
  const std::size_t logins = slave.fake.count('L');
  SlaveAktualisieren({anfrage("12", true)});
  EXPECT_EQ(slave.fake.count('L'), logins);

  // Only the flag differs from the stored entry, which is enough to contact the slave and rewrite
  // both lists.
  SlaveAktualisieren({anfrage("12", false)});
  EXPECT_EQ(masterListe(), "12(0)");
  EXPECT_EQ(slaveListe(), "4711(0)");
  ASSERT_EQ(liste().size(), 1u);
  EXPECT_FALSE(liste()[0].AutoSenden);
}

// The master keeps a slave that must be emptied first, together with the reason, but the slave
// gets no assignment. The two INIs therefore differ on purpose until it has been emptied.
TEST_F(SlaveZuordnung, ASlaveThatMustBeEmptiedIsListedWithItsReason) {
  slaveIni("[KavroDeck]\r\nBetriebsart=0\r\n");
  slaveInhalt({5, 6});
  SlaveAktualisieren({anfrage("12", true)});
  ASSERT_EQ(liste().size(), 1u);
  EXPECT_TRUE(liste()[0].MussGeleertWerden);
  EXPECT_EQ(liste()[0].Status, texts::GetError(1021));
  // Refused: its own INI keeps no assignment.
  EXPECT_EQ(slaveListe(), "");
  EXPECT_EQ(masterListe(), "12(1)");
}

TEST_F(SlaveZuordnung, RemovingAReachableSlaveErasesItsSection) {
  SlaveAktualisieren({anfrage("12", true)});
  // Makes sure there is a section to erase; otherwise the removal below would prove nothing.
  ASSERT_EQ(slaveListe(), "4711(1)");
  SlaveAktualisieren({anfrage("12", true, true)});
  EXPECT_TRUE(liste().empty());
  EXPECT_FALSE(abschnittAufGeraet(slave, "12.ini", "Redundanzgeraete"));
  // Removal ends the assignment only. The slave keeps its mode and with it the state of its
  // archive.
  EXPECT_EQ(aufGeraet(slave, "12.ini", "KavroDeck", "Betriebsart"), "2");
  EXPECT_EQ(masterListe(), "");
  EXPECT_TRUE(boxen.empty());
}

TEST_F(SlaveZuordnung, RemovingAnUnreachableSlaveAsks) {
  SlaveAktualisieren({anfrage("12", true)});
  ASSERT_EQ(slaveListe(), "4711(1)");
  // Stopped only after the assignment, so that the slave holds an entry which the removal can no
  // longer reach.
  slave.fake.stop();

  // No keeps it on the list.
  antworten = {texts::kIdNo};
  SlaveAktualisieren({anfrage("12", true, true)});
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].caption, GetTextSprache(1529));
  EXPECT_EQ(boxen[0].text, GetTextSprache(1526) + " 12 " + GetTextSprache(1527) + "\n" + GetTextSprache(1528));
  EXPECT_EQ(liste().size(), 1u);
  EXPECT_EQ(masterListe(), "12(1)");

  // Yes drops it; its own INI keeps the old assignment.
  antworten = {texts::kIdYes};
  SlaveAktualisieren({anfrage("12", true, true)});
  EXPECT_TRUE(liste().empty());
  EXPECT_EQ(masterListe(), "");
  // The fake's stored files can still be read while it is stopped, which shows that the entry was
  // left in place.
  EXPECT_EQ(slaveListe(), "4711(1)");
}

TEST_F(SlaveZuordnung, AssigningAnUnreachableSlaveAsks) {
  slave.fake.stop();
  antworten = {texts::kIdNo};
  SlaveAktualisieren({anfrage("12", true)});
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].caption, GetTextSprache(1532));
  // rfind from position 0 tests for a prefix. The reason that follows varies, so only its
  // surroundings are compared: the opening sentence before it and the closing question on a line
  // of its own.
  EXPECT_EQ(boxen[0].text.rfind(GetTextSprache(1530) + " 12 " + GetTextSprache(1531) + "\n ", 0), 0u);
  EXPECT_NE(boxen[0].text.find("\n" + GetTextSprache(1872)), std::string::npos);
  EXPECT_TRUE(liste().empty());

  // With Yes the slave is listed although it was never checked; Status keeps the reason, and the
  // list shows "12(0)" because auto send was not requested.
  antworten = {texts::kIdYes};
  SlaveAktualisieren({anfrage("12", false)});
  ASSERT_EQ(liste().size(), 1u);
  EXPECT_FALSE(liste()[0].AutoSenden);
  EXPECT_FALSE(liste()[0].Status.empty());
  EXPECT_EQ(masterListe(), "12(0)");
}

TEST_F(SlaveZuordnung, NothingHappensBeforeAFirstConnection) {
  common::Zustand().oKavro.ErstverbindungHergestellt = false;
  SlaveAktualisieren({anfrage("12", true)});
  EXPECT_TRUE(liste().empty());
  // The slave must not even receive a login.
  EXPECT_EQ(slave.fake.count('L'), 0u);
}

TEST_F(SlaveZuordnung, CheckingTheListedSlaves) {
  // The two entries have opposite flags: 12 has auto send without being selected, 13 is selected
  // without auto send. Each call below can therefore count just one of them.
  common::RRedundanzGeraete zwoelf = anfrage("12", true);
  zwoelf.Ausgewaehlt = false;
  common::RRedundanzGeraete dreizehn = anfrage("13", false);  // not in the device list
  dreizehn.Ausgewaehlt = true;
  dreizehn.Status = "alt";
  common::Zustand().RedundanzGeraete = {zwoelf, dreizehn};

  // Starting at -1 shows that both counters are really written, even where the result is 0.
  std::int32_t geprueft = -1;
  std::int32_t erreicht = -1;
  // With true the auto send slaves take part, with false the selected ones.
  SlaveStatusPruefen(true, geprueft, erreicht);
  EXPECT_EQ(geprueft, 1);
  EXPECT_EQ(erreicht, 1);
  EXPECT_TRUE(liste()[0].Verwendbar);
  EXPECT_TRUE(liste()[0].Erreichbar);
  EXPECT_EQ(liste()[1].Status, "");  // not taking part: cleared
  // The check makes a slave the current device in between, so the master has to be restored after
  // success and after failure alike.
  EXPECT_EQ(common::Zustand().oKavro.KundenNr, kMaster);

  SlaveStatusPruefen(false, geprueft, erreicht);
  EXPECT_EQ(geprueft, 1);
  EXPECT_EQ(erreicht, 0);
  EXPECT_FALSE(liste()[1].Verwendbar);
  EXPECT_FALSE(liste()[1].Erreichbar);
  // 13 is missing from the device list, so it counts as checked but not as reached.
  EXPECT_EQ(liste()[1].Status, texts::GetError(1022));
  EXPECT_EQ(common::Zustand().oKavro.KundenNr, kMaster);
}

}  // namespace
}  // namespace kavro::exchange::test
