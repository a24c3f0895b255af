// Deleting devices from the list: the question, the refusal for the open
// plan's device, the selection afterwards, and the device information taken
// over after a connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/Geraeteliste.h"
#include "exchange/PlanZustand.h"
#include "planner/settings/GeraeteTab.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/HauptfensterFake.h"

namespace kavro::planner::settings {
namespace {

using common::Zustand;

// Master "Alpha" (section 1) with its slave "Beta" (section 2), master "Gamma" (section 3).
constexpr const char* kDreiGeraete =
    "[Installation]\r\nAlias=\r\n"
    "[Geraet1]\r\nNr=1\r\nName=Alpha\r\n"
    "[Geraet2]\r\nNr=2\r\nName=Beta\r\nMaster=0\r\nSlave=1\r\nMasterDevice=1\r\n"
    "[Geraet3]\r\nNr=3\r\nName=Gamma\r\n";

// The members are built in declaration order, so the folder holding the deck text exists before
// the tab and outlives it. A derived fixture passes its own deck text through the constructor and
// gets the same loading sequence and the same recording hook.
class LoeschenTest : public ::testing::Test {
 protected:
  explicit LoeschenTest(const char* deck = kDreiGeraete) : ordner(deck) {}
  void SetUp() override {
    // The device list has to be in memory before the tab builds its entries from it. If loading
    // fails, the fatal assertion in SetUp keeps the test body from running on an empty list.
    ASSERT_TRUE(common::GeraeteLaden());
    tab.Laden();
    // Records the index of each entry the tab asks to load, so a test can tell a changed selection
    // from an entry that was really loaded.
    tab.Haken.GeraetKlick = [this](int i) { geladen.push_back(i); };
  }

  test::EinstellungsOrdner ordner;
  kavro::test::BoxSkript boxen;
  kavro::test::HauptfensterFake hauptfenster;
  GeraeteTab tab;
  std::vector<int> geladen;
};

TEST_F(LoeschenTest, ListeUndAuswahlDanach) {
  // Beta stands under Alpha because its MasterDevice=1 names Alpha's section. The indices used
  // below are 0 for Alpha, 1 for Beta and 2 for Gamma.
  ASSERT_EQ(tab.Eintraege(), (std::vector<std::string>{"M- Alpha Nr.: 1", "   S- Beta Nr.: 2", "M- Gamma Nr.: 3"}));
  struct Schritt {
    int auswahl;
    std::vector<std::string> danach;
    int neueAuswahl;
  };
  // The steps share one shrinking list, so each index refers to what the step before left behind:
  // three entries, then two, then one.
  const Schritt schritte[] = {
      // The master goes: its slave is listed with "S-" at the end.
      {0, {"M- Gamma Nr.: 3", "S- Beta Nr.: 2"}, 0},
      // The last entry goes: the new last one is selected.
      {1, {"M- Gamma Nr.: 3"}, 0},
      // The only entry goes: nothing is selected or loaded.
      {0, {}, -1},
  };
  // Grows along with geladen, which is not cleared between steps: {0} after the first, {0, 0}
  // after the second, and still {0, 0} after the third, because -1 loads nothing.
  std::vector<int> erwartetGeladen;
  for (const Schritt& s : schritte) {
    SCOPED_TRACE(s.auswahl);
    // Clearing comes before AuswahlSetzen, so the exact comparison below also shows that setting
    // the selection does not itself call the main window.
    hauptfenster.protokoll.leeren();
    tab.AuswahlSetzen(s.auswahl);
    // The box is raised inside the click, so its answer has to be queued beforehand.
    boxen.antworten({texts::kIdYes});
    tab.btnLoeschenClick();
    EXPECT_EQ(tab.Eintraege(), s.danach);
    EXPECT_EQ(tab.Auswahl(), s.neueAuswahl);
    EXPECT_EQ(hauptfenster.protokoll.aufrufe,
              (std::vector<std::string>{"GeraeteListeAnzeigen()",
                                        "GeraeteAuswahlSetzen(" + std::to_string(s.neueAuswahl) + ")"}));
    if (s.neueAuswahl >= 0) erwartetGeladen.push_back(s.neueAuswahl);
    EXPECT_EQ(geladen, erwartetGeladen);
  }
  // The questions of all three steps pile up in gefragt; index 0 is the one asked for Alpha.
  EXPECT_EQ(boxen.gefragt.at(0).text, "Soll das Gerät M- Alpha Nr.: 1 wirklich aus der Liste entfernt werden?");
  EXPECT_EQ(boxen.gefragt.at(0).caption, "Gerät entfernen");
  EXPECT_EQ(boxen.gefragt.at(0).flags, texts::kMbYesNo | texts::kMbIconQuestion);
  EXPECT_EQ(ordner.deckInhalt(), "[Installation]\r\nAlias=\r\n");
}

TEST_F(LoeschenTest, NeinLaesstAllesStehen) {
  const std::string vorher = ordner.deckInhalt();
  tab.AuswahlSetzen(2);
  boxen.antworten({texts::kIdNo});
  tab.btnLoeschenClick();
  EXPECT_EQ(ordner.deckInhalt(), vorher);
  EXPECT_EQ(tab.Auswahl(), 2);
  EXPECT_TRUE(hauptfenster.protokoll.aufrufe.empty());
  // Answering No must not reload the entry either, since the operator's fields would be
  // overwritten by it.
  EXPECT_TRUE(geladen.empty());
}

TEST_F(LoeschenTest, DasGeraetDesOffenenPlansBleibt) {
  exchange::Plan().bPlanOffen = true;
  std::string meldung;
  // Makes Gamma (number 3, section 3) the session's device. The refusal needs this together with
  // the open plan, as deleting Alpha further down succeeds with the same plan open.
  ASSERT_TRUE(common::oKavroSetzenPublic(3, 3, &meldung, false, ""));
  const std::string vorher = ordner.deckInhalt();
  tab.AuswahlSetzen(2);
  // Two answers, because the question is asked first and the refusal only follows the Yes.
  boxen.antworten({texts::kIdYes, texts::kIdOk});
  tab.btnLoeschenClick();
  ASSERT_EQ(boxen.gefragt.size(), 2u);
  EXPECT_EQ(boxen.gefragt[1].caption, "Gerät kann nicht aus der Liste entfernt werden");
  EXPECT_EQ(boxen.gefragt[1].text,
            "Das Gerät M- Gamma Nr.: 3 kann nicht aus der Liste entfernt werden. Bitte erst den Sendeplan zum Gerät "
            "schliessen!");
  EXPECT_EQ(ordner.deckInhalt(), vorher);
  EXPECT_TRUE(geladen.empty());

  // Another device may go while the plan is open.
  tab.AuswahlSetzen(0);
  boxen.antworten({texts::kIdYes});
  tab.btnLoeschenClick();
  EXPECT_FALSE(platform::IniFile(ordner.deck()).sectionExists("Geraet1"));
}

TEST_F(LoeschenTest, AenderungenDesGeloeschtenGeraetsGehenMit) {
  tab.AuswahlSetzen(2);
  // Index 2 and section 3 both mean Gamma. Loading has to be ended before FeldGeaendert, because
  // changes reported during loading do not count as edits.
  tab.Tab.LadenBeginnen(2, 3);
  tab.Tab.LadenBeenden();
  tab.Tab.FeldGeaendert();
  // Loading the next device saves pending edits first: they must not bring
  // the deleted section back.
  tab.Haken.GeraetKlick = [this](int i) {
    geladen.push_back(i);
    GeraeteEingaben e;
    e.Nr = "3";
    e.Name = "Gamma";
    // The save runs while the deletion is still in progress and returns true because nothing is
    // pending by then. Were the edit still open, this call would write section 3 again.
    EXPECT_TRUE(tab.GeraetSpeichern(e));
  };
  boxen.antworten({texts::kIdYes});
  tab.btnLoeschenClick();
  // Gamma was the last entry, at index 2, so the new last one, index 1, is loaded.
  EXPECT_EQ(geladen, (std::vector<int>{1}));
  EXPECT_FALSE(platform::IniFile(ordner.deck()).sectionExists("Geraet3"));
  EXPECT_FALSE(tab.Tab.AenderungOffen);
}

// Master "Zeta" holds the highest section (5), so a new device takes its
// number after it is gone; "Beta" (3) and "Eta" (4) are its slaves, "Alpha"
// (2) the slave of "Omega" (1), which stays.
class MasterLoeschenTest : public LoeschenTest {
 protected:
  MasterLoeschenTest()
      : LoeschenTest("[Installation]\r\nAlias=\r\n"
                     "[Geraet1]\r\nNr=1\r\nName=Omega\r\n"
                     "[Geraet2]\r\nNr=2\r\nName=Alpha\r\nMaster=0\r\nSlave=1\r\nMasterDevice=1\r\n"
                     "[Geraet3]\r\nNr=3\r\nName=Beta\r\nMaster=0\r\nSlave=1\r\nMasterDevice=5\r\n"
                     "[Geraet4]\r\nNr=4\r\nName=Eta\r\nMaster=0\r\nSlave=1\r\nMasterDevice=5\r\n"
                     "[Geraet5]\r\nNr=5\r\nName=Zeta\r\n") {}
  std::string wert(const std::string& sektion, const std::string& schluessel) {
    // The default text tells a missing key from an empty one, and the new IniFile takes the value
    // from the file, not from the device list in memory.
    return platform::IniFile(ordner.deck()).readString(sektion, schluessel, "<fehlt>");
  }
};

TEST_F(MasterLoeschenTest, DieSlavesEinesGeloeschtenMastersGehoerenKeinemNeuenGeraet) {
  ASSERT_EQ(tab.Eintraege(), (std::vector<std::string>{"M- Omega Nr.: 1", "   S- Alpha Nr.: 2", "M- Zeta Nr.: 5",
                                                       "   S- Beta Nr.: 3", "   S- Eta Nr.: 4"}));
  // Index 2 is Zeta, although its section is 5: the list groups slaves under their masters and
  // does not follow section order.
  tab.AuswahlSetzen(2);
  boxen.antworten({texts::kIdYes});
  tab.btnLoeschenClick();
  struct Fall {
    const char* sektion;
    const char* masterDevice;
  };
  // Only references to the deleted section 5 become -1; Alpha still points to Omega's section 1.
  for (const Fall& f : {Fall{"Geraet2", "1"}, Fall{"Geraet3", "-1"}, Fall{"Geraet4", "-1"}}) {
    SCOPED_TRACE(f.sektion);
    EXPECT_EQ(wert(f.sektion, "MasterDevice"), f.masterDevice);
  }
  EXPECT_EQ(wert("Geraet1", "MasterDevice"), "<fehlt>") << "a master gets no key";

  // A new master takes section 5 again and gets no slaves with it.
  tab.NeuesGeraetVorbereiten();
  tab.Tab.FeldGeaendert();
  GeraeteEingaben e;
  e.Nr = "9";
  e.Name = "Neu";
  ASSERT_TRUE(tab.GeraetSpeichern(e));
  EXPECT_EQ(wert("Geraet5", "Name"), "Neu");
  EXPECT_EQ(tab.Eintraege(), (std::vector<std::string>{"M- Neu Nr.: 9", "M- Omega Nr.: 1", "   S- Alpha Nr.: 2",
                                                       "S- Beta Nr.: 3", "S- Eta Nr.: 4"}));
}

// Both entries carry number 7, so the number alone cannot tell them apart; OfflineArbeiten=1 marks
// the second as the virtual one.
class InfoTest : public LoeschenTest {
 protected:
  // A real device 7 and its virtual twin.
  InfoTest()
      : LoeschenTest(
            "[Geraet1]\r\nNr=7\r\nName=Echt\r\nControlerArt=14\r\nFirmware=431\r\nClustergroesse=16\r\n"
            "[Geraet2]\r\nNr=7\r\nName=Virtuell\r\nOfflineArbeiten=1\r\n") {}
};

TEST_F(InfoTest, VirtuelleSitzungFuelltAusDemEchtenGeraet) {
  // A reference to the shared session, filled by hand here in place of a connection. Firmware,
  // controller and cluster size are not set, so the values checked below must come from the real
  // entry.
  common::KavroGeraet& k = Zustand().oKavro;
  k.KundenNr = 7;
  k.Offline = true;
  k.PlayerTyp = common::TPlayerTyp::P_H265;
  ASSERT_TRUE(tab.GeraeteInfoUebernehmen(1));
  EXPECT_EQ(k.Firmware, 431);
  EXPECT_EQ(k.ControlerArt, 14);
  EXPECT_EQ(k.Clustergroesse, 16);
  const common::RGeraet& r = Zustand().oGeraete.at(1);
  EXPECT_EQ(r.ControlerArt, 14);
  EXPECT_EQ(r.Firmware, 431);
  // The player type goes the other way: Geraet1 has no such key, so it can only come from the
  // session.
  EXPECT_EQ(r.PlayerTyp, common::TPlayerTyp::P_H265);
  platform::IniFile deck(ordner.deck());
  EXPECT_EQ(deck.readString("Geraet2", "ControlerArt"), "14");
  EXPECT_EQ(deck.readString("Geraet2", "Firmware"), "431");
  EXPECT_EQ(deck.readString("Geraet2", "PlayerTyp"), "4");
  EXPECT_FALSE(deck.valueExists("Geraet2", "Clustergroesse")) << "the size is not taken over";

  // Nothing new: nothing written.
  const std::string vorher = ordner.deckInhalt();
  ASSERT_TRUE(tab.GeraeteInfoUebernehmen(1));
  // Calling again still reports success, but the file stays the same byte for byte.
  EXPECT_EQ(ordner.deckInhalt(), vorher);
}

TEST_F(InfoTest, EchteSitzungUndPlayerOhneSchluessel) {
  common::KavroGeraet& k = Zustand().oKavro;
  k.KundenNr = 7;
  k.ControlerArt = 12;
  k.Firmware = 164;
  k.PlayerTyp = common::TPlayerTyp::P_PMT;
  ASSERT_TRUE(tab.GeraeteInfoUebernehmen(0));
  platform::IniFile deck(ordner.deck());
  EXPECT_EQ(deck.readString("Geraet1", "ControlerArt"), "12");
  EXPECT_EQ(deck.readString("Geraet1", "Firmware"), "164");
  EXPECT_FALSE(deck.valueExists("Geraet1", "PlayerTyp")) << "only kinds 1 to 4 are written";
  // The entry in memory takes the player type even though no key is written for it.
  EXPECT_EQ(Zustand().oGeraete.at(0).PlayerTyp, common::TPlayerTyp::P_PMT);
  // The list has two entries, so index 5 is refused with false.
  EXPECT_FALSE(tab.GeraeteInfoUebernehmen(5));
}

}  // namespace
}  // namespace kavro::planner::settings
