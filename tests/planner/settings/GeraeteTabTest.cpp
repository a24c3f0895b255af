// Saving devices from the device tab into "KavroDeck.ini": the written file,
// refused checks that write nothing, the section a device keeps, the virtual
// device's type keys, the open plan's session, and the tab's own state.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/Geraeteliste.h"
#include "common/GeraetelisteStempel.h"
#include "exchange/PlanZustand.h"
#include "planner/settings/GeraeteSchluessel.h"
#include "planner/settings/GeraeteTab.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/HauptfensterFake.h"

namespace kavro::planner::settings {
namespace {

using common::Zustand;
using test::EinstellungsOrdner;

// Sets just the two fields a test usually cares about; the rest keep the defaults of
// GeraeteEingaben, which make the device a master with automatic IP.
GeraeteEingaben geraet(const std::string& nr, const std::string& name) {
  GeraeteEingaben e;
  e.Nr = nr;
  e.Name = name;
  return e;
}

// The default deck holds no devices and this fixture loads nothing, so its tests start from an
// empty list. The folder is declared first because the tab works on the files in it, and the fakes
// stand before the tab so that they outlive it.
class GeraeteTabTest : public ::testing::Test {
 protected:
  explicit GeraeteTabTest(const std::string& deck = "[Installation]\r\nAlias=\r\n") : ordner(deck) {}

  // Enters a new device as the operator does: "Neu", then typing.
  bool neuSpeichern(GeraeteEingaben& e) {
    // The input is taken by reference because saving fills in fields, such as an empty archive
    // path, that the caller may want to check. Preparing comes first, as it resets the tab's
    // state; the edit is reported afterwards so that it stays pending for the save.
    tab.NeuesGeraetVorbereiten();
    tab.Tab.FeldGeaendert();
    return tab.GeraetSpeichern(e);
  }
  // Loads entry i of the list and marks a field as edited.
  void bearbeiten(int i) {
    tab.AuswahlSetzen(i);
    // Index and section are passed separately because they differ as soon as the file has gaps: in
    // the list of GeraeteTabBestandTest, entry 1 is section 3. The at() throws if the list has no
    // entry i.
    tab.Tab.LadenBeginnen(i, Zustand().oGeraete.at(static_cast<std::size_t>(i)).Sektion);
    tab.Tab.LadenBeenden();
    // Has to come after LadenBeenden; a change reported while loading is ignored and the save
    // would then have nothing to write.
    tab.Tab.FeldGeaendert();
  }
  std::string wert(const std::string& sektion, const std::string& schluessel) {
    // Reads from the file on disk, so a value that only reached memory is not found. The default
    // text separates a missing key from an empty value.
    return platform::IniFile(ordner.deck()).readString(sektion, schluessel, "<fehlt>");
  }

  EinstellungsOrdner ordner;
  kavro::test::BoxSkript boxen;
  kavro::test::HauptfensterFake hauptfenster;
  GeraeteTab tab;
};

TEST_F(GeraeteTabTest, NeuerMasterUndSlaveGebenDieGoldeneDatei) {
  GeraeteEingaben master = geraet("12", "Käse-Studio");
  master.IPAuto = false;
  master.IP = "10.0.0.12";
  master.TimeOut = "30";
  master.Port = 1;
  master.SendeDauer = "60";
  ASSERT_TRUE(neuSpeichern(master));
  EXPECT_EQ(master.Archiv, "./Data/Archiv/12") << "the empty archive field gets the standard folder";
  EXPECT_TRUE(std::filesystem::is_directory(ordner.pfad() / "Data" / "Archiv" / "12"));
  EXPECT_EQ(tab.Auswahl(), 0);
  // The list is shown before the selection is set, since the index refers to the new list. The
  // final call appears only without an open plan; OffenerPlanUebernimmtDasGespeicherteGeraet
  // expects none.
  EXPECT_EQ(hauptfenster.protokoll.aufrufe,
            (std::vector<std::string>{"GeraeteListeAnzeigen()", "GeraeteAuswahlSetzen(0)", "cmbKundenNrChange()"}));

  GeraeteEingaben slave = geraet("13", "Ausspielung");
  slave.Master = false;
  slave.Slave = true;
  // A slave names its master by section, not by the device number 12, so renumbering the master
  // does not break the link.
  slave.MasterDevice = Zustand().oGeraete.at(0).Sektion;
  slave.ZeitVariable = "5";
  ASSERT_TRUE(neuSpeichern(slave));
  EXPECT_EQ(tab.Eintraege(), (std::vector<std::string>{"M- Käse-Studio Nr.: 12", "   S- Ausspielung Nr.: 13"}));
  EXPECT_EQ(tab.Auswahl(), 1);
  // The log still holds the calls of the first save, hence the last entry is the one to look at.
  EXPECT_EQ(hauptfenster.protokoll.von("GeraeteAuswahlSetzen").back(), "GeraeteAuswahlSetzen(1)");
  // Compares the whole file, so key order, line ends and the encoding of the umlaut count as well.
  EXPECT_EQ(ordner.deckInhalt(), test::DateiInhalt(test::Testdaten() / "KavroDeck_MasterSlave.ini"));
  EXPECT_TRUE(boxen.gefragt.empty());

  // Nothing edited since: saving writes nothing and tells nobody.
  hauptfenster.protokoll.leeren();
  // The write time also catches a rewrite with identical content, which comparing the text would
  // miss.
  const auto vorher = std::filesystem::last_write_time(ordner.deck());
  EXPECT_TRUE(tab.GeraetSpeichern(slave));
  EXPECT_EQ(std::filesystem::last_write_time(ordner.deck()), vorher);
  EXPECT_TRUE(hauptfenster.protokoll.aufrufe.empty());

  // The golden file read afresh lists the same.
  Zustand().iniKavroDeck = std::make_shared<platform::IniFile>(ordner.deck());
  ASSERT_TRUE(common::GeraeteLaden());
  EXPECT_EQ(tab.Laden(), (std::vector<std::string>{"M- Käse-Studio Nr.: 12", "   S- Ausspielung Nr.: 13"}));
}

TEST_F(GeraeteTabTest, AbgelehnteEingabenSchreibenNichts) {
  GeraeteEingaben gespeichert = geraet("4", "Vier");
  ASSERT_TRUE(neuSpeichern(gespeichert));
  const std::string vorher = ordner.deckInhalt();
  hauptfenster.protokoll.leeren();
  struct Fall {
    const char* was;
    bool neu;
    GeraeteEingaben e;
    int antwort;
    unsigned flags;
    GeraeteFeld feld;
  };
  GeraeteEingaben ohneName = geraet("5", "");
  GeraeteEingaben langeVorhalt = geraet("5", "Fünf");
  // 3601 is refused as a lead time, while the key test below converts 3600 without trouble.
  langeVorhalt.SendeDauer = "3601";
  GeraeteEingaben imApp = geraet("5", "Fünf");
  imApp.Archiv = ".\\App\\Archiv";
  // Missing names and bad lead times are errors, an archive inside App is a warning. Only the
  // error on a new device offers Cancel; the archive warning has a plain OK in both cases.
  const Fall faelle[] = {
      {"existing device, empty name", false, ohneName, texts::kIdOk, texts::kMbOk | texts::kMbIconError,
       GeraeteFeld::Name},
      {"existing device, lead time", false, langeVorhalt, texts::kIdOk, texts::kMbOk | texts::kMbIconError,
       GeraeteFeld::SendeDauer},
      {"new device answered OK", true, ohneName, texts::kIdOk, texts::kMbOkCancel | texts::kMbIconError,
       GeraeteFeld::Name},
      {"archive in App", false, imApp, texts::kIdOk, texts::kMbOk | texts::kMbIconWarning, GeraeteFeld::Archiv},
      {"new device, archive in App (no Cancel here)", true, imApp, texts::kIdOk,
       texts::kMbOk | texts::kMbIconWarning, GeraeteFeld::Archiv},
  };
  int archivWahl = 0;
  tab.Haken.btnArchivClick = [&] { ++archivWahl; };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    // Leaves only this case's box in the list, which the size check and index 0 below rely on.
    boxen.gefragt.clear();
    // Either branch replaces the state the previous case left pending, so new and existing devices
    // can alternate in the table.
    if (f.neu) {
      tab.NeuesGeraetVorbereiten();
    } else {
      bearbeiten(0);
    }
    // Needed for the new device, where preparing alone does not report an edit and the
    // AenderungOffen check below expects one.
    tab.Tab.FeldGeaendert();
    // A copy, because GeraetSpeichern takes its input by reference and may change it, while the
    // table is const.
    GeraeteEingaben e = f.e;
    boxen.antworten({f.antwort});
    EXPECT_FALSE(tab.GeraetSpeichern(e));
    EXPECT_EQ(tab.FokusFeld(), f.feld);
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_EQ(boxen.gefragt[0].flags, f.flags);
    EXPECT_TRUE(tab.Tab.AenderungOffen) << "the edit is still pending";
    EXPECT_EQ(ordner.deckInhalt(), vorher);
  }
  EXPECT_EQ(archivWahl, 2) << "the archive chooser opens after each archive warning";
  EXPECT_TRUE(hauptfenster.protokoll.aufrufe.empty());
  // The list is cleared at the start of a pass, so the box of the last case, the archive warning,
  // is still there after the loop.
  EXPECT_EQ(boxen.gefragt[0].caption, "Archiv-Pfad kann nicht ausgewählt werden");
}

TEST_F(GeraeteTabTest, NeuesGeraetMitAbbrechenWirdVerworfen) {
  const std::string vorher = ordner.deckInhalt();
  GeraeteEingaben e = geraet("7", "");
  // Cancel gives up the new device: the save returns true although nothing was stored, because the
  // result says whether the dialog may go on.
  boxen.antworten({texts::kIdCancel});
  EXPECT_TRUE(neuSpeichern(e)) << "the dialog may close";
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].caption, "Speichern der Gerätekonfiguration nicht möglich");
  EXPECT_EQ(boxen.gefragt[0].text, "Bitte einen Nick-Namen vergeben.");
  EXPECT_FALSE(tab.Tab.AenderungOffen);
  EXPECT_EQ(ordner.deckInhalt(), vorher);
  // No further answer is queued, so a second question would show up in the count on the next line.
  EXPECT_TRUE(tab.GeraetSpeichern(e)) << "nothing pending any more";
  EXPECT_EQ(boxen.gefragt.size(), 1u);
}

// While the dialog closes, a refused edit of an existing device offers
// Cancel: OK keeps the dialog for the fix, Cancel drops the edit and lets
// the dialog close, writing nothing. An address with a port is saved.
TEST_F(GeraeteTabTest, BeimSchliessenLaesstSichJedeAbgelehnteEingabeVerwerfen) {
  GeraeteEingaben gespeichert = geraet("4", "Vier");
  ASSERT_TRUE(neuSpeichern(gespeichert));
  const std::string vorher = ordner.deckInhalt();
  GeraeteEingaben ohneName = geraet("4", "");
  GeraeteEingaben imApp = geraet("4", "Vier");
  imApp.Archiv = ".\\App\\Archiv";
  int archivWahl = 0;
  tab.Haken.btnArchivClick = [&] { ++archivWahl; };
  // The two inputs stand for the two kinds of refusal, the error and the archive warning. Their
  // names, empty and "Vier", also tell the traces apart.
  for (const GeraeteEingaben& eingabe : {ohneName, imApp}) {
    SCOPED_TRACE(eingabe.Name);
    bearbeiten(0);
    GeraeteEingaben e = eingabe;
    boxen.gefragt.clear();
    boxen.antworten({texts::kIdOk});
    // The second argument says that the dialog is closing. It is what adds Cancel here: the same
    // two inputs on an existing device get a plain OK in AbgelehnteEingabenSchreibenNichts.
    EXPECT_FALSE(tab.GeraetSpeichern(e, true)) << "OK stays for the fix";
    ASSERT_EQ(boxen.gefragt.size(), 1u);
    EXPECT_TRUE(boxen.gefragt[0].flags & texts::kMbOkCancel);
    EXPECT_TRUE(tab.Tab.AenderungOffen);
    // Starts again from the untouched input, in case the refused save changed it. The entry is not
    // loaded again, so Cancel acts on the edit that OK left pending.
    e = eingabe;
    boxen.antworten({texts::kIdCancel});
    EXPECT_TRUE(tab.GeraetSpeichern(e, true)) << "Cancel lets the dialog close";
    EXPECT_FALSE(tab.Tab.AenderungOffen);
    EXPECT_EQ(ordner.deckInhalt(), vorher);
  }
  EXPECT_EQ(archivWahl, 1) << "only OK opens the archive chooser";

  bearbeiten(0);
  GeraeteEingaben slave = geraet("4", "Vier");
  slave.IPAuto = false;
  slave.IP = "127.0.0.1:8339";
  slave.Master = false;
  slave.Slave = true;
  boxen.gefragt.clear();
  EXPECT_TRUE(tab.GeraetSpeichern(slave, true));
  EXPECT_TRUE(boxen.gefragt.empty());
  EXPECT_EQ(wert("Geraet1", "IP"), "127.0.0.1:8339");
  EXPECT_EQ(wert("Geraet1", "Slave"), "1");
}

TEST_F(GeraeteTabTest, WertDenDieDateiNichtFasstSchreibtNichts) {
  const std::string vorher = ordner.deckInhalt();
  // The Greek letter cannot be stored in the file's encoding, whereas the umlaut in "Käse-Studio"
  // can. The name passes the input checks and the failure comes from the writing step.
  GeraeteEingaben e = geraet("7", "Ωmega");
  boxen.antworten({texts::kIdOk});
  EXPECT_FALSE(neuSpeichern(e));
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  // rfind with position 0 matches only at the start, so this is a prefix test; the reason that
  // follows in the message is left open.
  EXPECT_EQ(boxen.gefragt[0].text.rfind("Die Geräteliste konnte nicht gespeichert werden: ", 0), 0u)
      << boxen.gefragt[0].text;
  EXPECT_EQ(ordner.deckInhalt(), vorher);
  // The device must not remain in memory either, or the list would show an entry the file does not
  // have.
  EXPECT_TRUE(Zustand().oGeraete.empty());
  EXPECT_TRUE(tab.Tab.NeuesGeraet) << "the operator can correct the name";
}

TEST(GeraeteSchluessel, InIhrerReihenfolge) {
  // The leading zeros disappear because the number is written as a number: "0042" becomes Nr=42.
  GeraeteEingaben e = geraet("0042", "Vorhalt");
  // The file holds 25 units for each second entered: 3600 * 25 = 90000.
  e.SendeDauer = "3600";
  e.Slave = true;
  e.Master = false;
  e.MasterDevice = 3;
  e.TafelAnzahl = "-1";
  // With the count switched off no key is written for it, so the -1 does not appear in the
  // expected list.
  e.TafelAnzahlAktiv = false;
  std::vector<std::string> namen;
  // Key and value are joined in the order returned, so the comparison also fixes the order in
  // which the keys reach the file.
  for (const IniWert& w : GeraeteSchluessel(e, false, 9)) namen.push_back(w.Schluessel + "=" + w.Wert);
  EXPECT_EQ(namen, (std::vector<std::string>{"Nr=42", "Name=Vorhalt", "IP=", "TimeOut=20", "IPAuto=1", "Port=0",
                                             "SendeDauer=90000", "ZeitVariable=", "ZeitAuto=0", "OfflineArbeiten=0",
                                             "Duplikatpfad=", "SendeplanDatenAustausch=1",
                                             "VideotextDatenAustausch=1", "Master=0", "Slave=1", "MasterDevice=3",
                                             "SendeplanBearbeiten=1", "VideotextBearbeiten=0"}))
      << "an existing device: no IndexUserIni; no teletext reported: editing off";
}

// A device list with a device, a section the reader skips (number 0) that
// still holds keys, and a second device with the same number.
class GeraeteTabBestandTest : public GeraeteTabTest {
 protected:
  // The sections stand in the file as 2, 5, 3. Section 5 is skipped when reading, which leaves
  // entry 0 for section 2 and entry 1 for section 3, while the highest section in the file is
  // still 5.
  GeraeteTabBestandTest()
      : GeraeteTabTest(
            "[Installation]\r\nAlias=\r\n"
            "[Geraet2]\r\nNr=21\r\nName=Alt\r\nDuplikatpfad=.\\Data\\Archiv\\21\r\nDevCode=211\r\n"
            "[Geraet5]\r\nNr=0\r\nName=Rest\r\nDevCode=229\r\nPlayerTyp=3\r\n"
            "[Geraet3]\r\nNr=21\r\nName=Zwilling\r\nOfflineArbeiten=1\r\n") {}
  void SetUp() override {
    ASSERT_TRUE(common::GeraeteLaden());
    tab.Laden();
  }
};

TEST_F(GeraeteTabBestandTest, GleicheNummernWerdenBeideGelistet) {
  // Number 21 occurs twice and neither entry hides the other, which is why the tests below address
  // a device by its section.
  EXPECT_EQ(tab.Eintraege(), (std::vector<std::string>{"M- Alt Nr.: 21", "V- Zwilling Nr.: 21"}));
}

TEST_F(GeraeteTabBestandTest, NeuesGeraetErbtKeineAltenSchluessel) {
  GeraeteEingaben e = geraet("30", "Neu");
  ASSERT_TRUE(neuSpeichern(e));
  // Counting from the listed sections alone would give 4 here and 5 for the device after it, which
  // would then pick up the DevCode=229 and PlayerTyp=3 left in Geraet5.
  EXPECT_EQ(wert("Geraet6", "Nr"), "30") << "above every section of the file, also the skipped one";
  EXPECT_EQ(wert("Geraet6", "DevCode"), "<fehlt>");
  EXPECT_EQ(wert("Geraet5", "Nr"), "0");
  EXPECT_EQ(wert("Geraet6", "IndexUserIni"), "1");
}

TEST_F(GeraeteTabBestandTest, GeaenderteNummerBleibtInIhrerSektion) {
  bearbeiten(0);
  GeraeteEingaben e = geraet("22", "Alt");
  // The path still ends in 21 on purpose: changing the number to 22 must neither rewrite it nor
  // create a folder for 22.
  e.Archiv = ".\\Data\\Archiv\\21";
  ASSERT_TRUE(tab.GeraetSpeichern(e));
  EXPECT_EQ(wert("Geraet2", "Nr"), "22");
  EXPECT_EQ(wert("Geraet2", "Duplikatpfad"), ".\\Data\\Archiv\\21") << "the archive keeps what it holds";
  EXPECT_EQ(wert("Geraet2", "IndexUserIni"), "<fehlt>");
  // The twin had the same number before the change, so a save that looked devices up by number
  // could have altered it too.
  EXPECT_EQ(wert("Geraet3", "Nr"), "21");
  EXPECT_FALSE(std::filesystem::exists(ordner.pfad() / "Data" / "Archiv" / "22"));
  // The selection is looked up after the save, because the list is rebuilt and the entry has to be
  // found under its new number.
  EXPECT_EQ(tab.Eintraege().at(static_cast<std::size_t>(tab.Auswahl())), "M- Alt Nr.: 22");
}

TEST_F(GeraeteTabBestandTest, DevCode211BehaeltVideotextBearbeiten) {
  bearbeiten(0);
  GeraeteEingaben e = geraet("21", "Alt");
  e.Archiv = ".\\Data\\Archiv\\21";
  // The input asks for off, but the section holds DevCode=211. Both the entry in memory and the
  // key in the file end up on.
  e.VideotextBearbeiten = false;
  ASSERT_TRUE(tab.GeraetSpeichern(e));
  EXPECT_TRUE(Zustand().oGeraete.at(0).VideotextBearbeiten) << "the reader forces it on again";
  EXPECT_EQ(wert("Geraet2", "VideotextBearbeiten"), "1");
}

TEST_F(GeraeteTabBestandTest, VirtuellesGeraetSchreibtDenTyp) {
  // Existing virtual device without a chosen type: the defaults 12 and 1.
  bearbeiten(1);
  GeraeteEingaben e = geraet("21", "Zwilling");
  e.Virtuell = true;
  ASSERT_TRUE(tab.GeraetSpeichern(e));
  EXPECT_EQ(wert("Geraet3", "ControlerArt"), "12");
  EXPECT_EQ(wert("Geraet3", "Clustergroesse"), "1");
  // Only the controller and the cluster size have defaults; device code and player type are left
  // out when nothing was chosen.
  EXPECT_EQ(wert("Geraet3", "DevCode"), "<fehlt>");
  EXPECT_EQ(wert("Geraet3", "PlayerTyp"), "<fehlt>");

  // A new virtual device with a chosen type.
  tab.NeuesGeraetVorbereiten();
  // The type has to be set after preparing, which resets it to none.
  tab.Tab.Typ = {14, 16, 209, common::TPlayerTyp::P_H265};
  tab.Tab.FeldGeaendert();
  GeraeteEingaben v = geraet("40", "Typ");
  v.Virtuell = true;
  ASSERT_TRUE(tab.GeraetSpeichern(v));
  EXPECT_EQ(wert("Geraet6", "ControlerArt"), "14");
  EXPECT_EQ(wert("Geraet6", "Clustergroesse"), "16");
  EXPECT_EQ(wert("Geraet6", "DevCode"), "209");
  EXPECT_EQ(wert("Geraet6", "PlayerTyp"), "4");
  // The position of a new entry depends on the rest of the list, so the selection, which moves to
  // the saved device, supplies the index.
  EXPECT_EQ(Zustand().oGeraete.at(static_cast<std::size_t>(tab.Auswahl())).ControlerArt, 14) << "read back";
  EXPECT_EQ(tab.GeraeteTypErmitteln(), "QUNA 4C Profi (Virtuell)");

  // A real device writes no type keys, whatever was chosen.
  bearbeiten(0);
  // Again set after loading, because LadenBeginnen clears the chosen type. Set earlier, it would
  // be gone and the check below would prove nothing.
  tab.Tab.Typ = {14, 16, 209, common::TPlayerTyp::P_H265};
  GeraeteEingaben r = geraet("21", "Alt");
  r.Archiv = ".\\Data\\Archiv\\21";
  ASSERT_TRUE(tab.GeraetSpeichern(r));
  EXPECT_EQ(wert("Geraet2", "ControlerArt"), "<fehlt>");
}

TEST_F(GeraeteTabBestandTest, OffenerPlanUebernimmtDasGespeicherteGeraet) {
  exchange::Plan().bPlanOffen = true;
  std::string meldung;
  // Opens the session on number 21, section 2. The section matters here, since the twin in section
  // 3 has the same number.
  ASSERT_TRUE(common::oKavroSetzenPublic(21, 2, &meldung, false, ""));
  // The session has to start as a real one, otherwise the later check that it became virtual would
  // hold without any switch.
  ASSERT_FALSE(Zustand().oKavro.Offline);

  // The open device itself: new lead time and time-out, switched to virtual.
  bearbeiten(0);
  GeraeteEingaben e = geraet("21", "Alt");
  e.Archiv = ".\\Data\\Archiv\\21";
  e.SendeDauer = "60";
  e.TimeOut = "50";
  e.SendeplanBearbeiten = false;
  e.Virtuell = true;
  ASSERT_TRUE(tab.GeraetSpeichern(e));
  const common::KavroGeraet& k = Zustand().oKavro;
  // 60 seconds at 25 units each give 1500; the time-out is taken over unconverted.
  EXPECT_EQ(k.SendeDauer, 1500);
  EXPECT_EQ(k.TimeOut, 50);
  EXPECT_FALSE(k.SendeplanBearbeiten);
  EXPECT_TRUE(k.Offline);
  EXPECT_EQ(wert("Geraet2", "OfflineArbeiten"), "1");
  // Called once, because saving turned the open device from real to virtual.
  EXPECT_EQ(hauptfenster.protokoll.anzahl("VirtuellChange"), 1u);
  EXPECT_EQ(hauptfenster.protokoll.von("MenuesFreigeben"), (std::vector<std::string>{"MenuesFreigeben(true)"}));
  EXPECT_EQ(hauptfenster.protokoll.anzahl("cmbKundenNrChange"), 0u) << "the open plan stays";

  // Another device: the session keeps its virtual state.
  hauptfenster.protokoll.leeren();
  std::vector<std::int32_t> uebernommen;
  // Set only now, so the vector shows the second save alone.
  tab.Haken.SitzungUebernehmen = [&](const common::RGeraet& g) { uebernommen.push_back(g.Sektion); };
  bearbeiten(1);
  GeraeteEingaben z = geraet("21", "Zwilling");
  // Turns the twin into a real device. The session belongs to section 2, so its Offline flag must
  // not follow although the number is the same.
  z.Virtuell = false;
  ASSERT_TRUE(tab.GeraetSpeichern(z));
  EXPECT_TRUE(Zustand().oKavro.Offline);
  EXPECT_EQ(hauptfenster.protokoll.anzahl("VirtuellChange"), 0u);
  // Section 3 was saved, yet the hook receives section 2: after a save the session is refreshed
  // from its own device's entry.
  EXPECT_EQ(uebernommen, (std::vector<std::int32_t>{2})) << "the session takes the open device's entry";
}

TEST_F(GeraeteTabTest, OhneVerdrahtetesHauptfensterWirdTrotzdemGespeichert) {
  // Replaces the hooks set up by the fixture's fake with empty ones, so each call to the main
  // window meets an unwired hook.
  planner::Hauptfenster() = {};
  GeraeteEingaben e = geraet("3", "Drei");
  // The unwired hooks are reported (here as failures, which this test takes
  // in); the device is saved all the same.
  ::testing::TestPartResultArray gemeldet;
  // Declared outside the block because the reporter has to be gone before the result is checked.
  // While it is active, a failed expectation would land in gemeldet and not fail the test.
  bool gespeichert = false;
  {
    ::testing::ScopedFakeTestPartResultReporter abfangen(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &gemeldet);
    gespeichert = neuSpeichern(e);
  }
  EXPECT_TRUE(gespeichert);
  EXPECT_EQ(wert("Geraet1", "Name"), "Drei");
  std::vector<std::string> meldungen;
  for (int i = 0; i < gemeldet.size(); ++i) meldungen.push_back(gemeldet.GetTestPartResult(i).message());
  for (const char* haken : {"HauptfensterDienste.GeraeteListeAnzeigen", "HauptfensterDienste.GeraeteAuswahlSetzen",
                            "HauptfensterDienste.cmbKundenNrChange"})
    EXPECT_TRUE(std::any_of(meldungen.begin(), meldungen.end(), [&](const std::string& m) {
      // Searches for the text within the message, so whatever surrounds the hook's name does not
      // matter.
      return m.find(std::string("not wired: ") + haken) != std::string::npos;
    })) << haken;
  // The exact count makes sure that no other failure was swallowed along with the three expected
  // ones.
  EXPECT_EQ(meldungen.size(), 3u) << ::testing::PrintToString(meldungen);
}

TEST(GeraeteTabZustand, SpeichernKnopf) {
  struct Fall {
    bool offen, laedt, neu, aktiv;
  };
  // The rows follow one rule: a new device can always be saved, an existing one only with an open
  // edit and while not loading. The third row, an edit during loading, is the one a simpler rule
  // would get wrong.
  const Fall faelle[] = {
      {false, false, false, false}, {true, false, false, true}, {true, true, false, false},
      {false, false, true, true},   {false, true, true, true},  {true, true, true, true},
  };
  for (const Fall& f : faelle) {
    GeraeteTabZustand z;
    z.AenderungOffen = f.offen;
    z.Laedt = f.laedt;
    z.NeuesGeraet = f.neu;
    EXPECT_EQ(z.SpeichernAktiv(), f.aktiv) << f.offen << f.laedt << f.neu;
  }
}

TEST(GeraeteTabZustand, LadenZaehltNichtAlsAenderung) {
  GeraeteTabZustand z;
  // Starts with a new device and a chosen type so that the checks below can see LadenBeginnen and
  // LadenBeenden reset them.
  z.NeuesGeraet = true;
  z.Typ = {14, 16, 209, common::TPlayerTyp::P_H265};
  z.LadenBeginnen(3, 7);
  // Filling the fields triggers the same change notice as typing. It is dropped while loading and,
  // as the check on AenderungOffen shows, not made up for afterwards.
  z.FeldGeaendert();
  EXPECT_FALSE(z.SpeichernAktiv()) << "edits made by loading do not enable Save";
  z.LadenBeenden();
  EXPECT_FALSE(z.AenderungOffen);
  EXPECT_FALSE(z.NeuesGeraet);
  EXPECT_EQ(z.LetzterIndex, 3);
  EXPECT_EQ(z.Sektion, 7);
  EXPECT_EQ(z.Typ.ControlerArt, 0);
  EXPECT_EQ(z.Typ.DevCode, 0);
  z.FeldGeaendert();
  EXPECT_TRUE(z.SpeichernAktiv());
  // Showing the dialog discards the pending edit, so Save is off again until the next change.
  z.DialogGezeigt();
  EXPECT_FALSE(z.SpeichernAktiv());
}

TEST_F(GeraeteTabTest, NeuesGeraetVorbereiten) {
  tab.AuswahlSetzen(0);
  // A leftover type, which preparing must remove so that a new device does not inherit the one
  // chosen before.
  tab.Tab.Typ = {14, 16, 209, common::TPlayerTyp::P_H265};
  const NeuesGeraetVorlage v = tab.NeuesGeraetVorbereiten();
  EXPECT_TRUE(tab.Tab.NeuesGeraet);
  // Save is on without any edit, because the new-device flag alone is enough.
  EXPECT_TRUE(tab.Tab.SpeichernAktiv());
  EXPECT_EQ(tab.Auswahl(), -1);
  EXPECT_EQ(tab.Tab.Typ.PlayerTyp, common::TPlayerTyp::P_None);
  EXPECT_TRUE(v.Eingaben.IPAuto);
  EXPECT_EQ(v.Eingaben.TimeOut, "20");
  EXPECT_EQ(v.Eingaben.Port, 0);
  // The template uses the dialog's seconds; the conversion to file units happens when the keys are
  // built.
  EXPECT_EQ(v.Eingaben.SendeDauer, "30");
  EXPECT_TRUE(v.Eingaben.Archiv.empty());
  EXPECT_FALSE(v.Eingaben.Virtuell);
  EXPECT_FALSE(v.Eingaben.ZeitAuto);
  EXPECT_TRUE(v.AbgleichAutomatisch);
  EXPECT_EQ(v.BildFormate, (std::vector<std::string>{"HD", "SD 16:9", "SD 4:3"}));
  // Index 2 preselects "SD 4:3", the last of the three formats.
  EXPECT_EQ(v.BildFormatIndex, 2);
}


// The device list's time is the installation stamp: the program's own
// writes keep it, the operator's save and delete of a device move it.
TEST_F(GeraeteTabTest, NurDieBearbeitungDerGeraetelisteBewegtDenInstallationsstempel) {
  GeraeteEingaben vier = geraet("4", "Vier");
  ASSERT_TRUE(neuSpeichern(vier));
  GeraeteEingaben fuenf = geraet("5", "Fünf");
  ASSERT_TRUE(neuSpeichern(fuenf));
  // The list is opened anew through GeraetelisteOeffnen, and the first step writes through this
  // object. That write is the one expected to leave the file time alone.
  Zustand().iniKavroDeck = common::GeraetelisteOeffnen(ordner.deck());
  ASSERT_TRUE(common::GeraeteLaden());
  tab.Laden();
  // Sets the file time back by an hour, so a write made right afterwards gives a visibly different
  // time however coarse the file system's clock is. The value returned is the one to compare with.
  const auto zurueck = [&] {
    const auto zeit = std::filesystem::last_write_time(ordner.deck()) - std::chrono::hours(1);
    std::filesystem::last_write_time(ordner.deck(), zeit);
    return zeit;
  };
  struct Schritt {
    const char* was;
    // An ASSERT inside these functions leaves only the function, not the test, so the time check
    // in the loop still runs after a failed step.
    std::function<void()> tun;
    bool bewegt;
  };
  // Deleting loads the next entry through this hook; nothing needs to happen here, but it has to
  // be callable.
  tab.Haken.GeraetKlick = [](int) {};
  // The order counts: the edit works on entry 0 of two, and the deletion then removes entry 1 and
  // leaves one device.
  const Schritt schritte[] = {
      {"the program's own write", [&] { ASSERT_TRUE(Zustand().iniKavroDeck->writeInteger("Sicherung", "Anzahl", 30).ok()); },
       false},
      {"a device edited and saved",
       [&] {
         bearbeiten(0);
         vier.Name = "Vier neu";
         ASSERT_TRUE(tab.GeraetSpeichern(vier));
       },
       true},
      {"a device deleted",
       [&] {
         tab.AuswahlSetzen(1);
         boxen.antworten({texts::kIdYes});
         tab.btnLoeschenClick();
         ASSERT_EQ(Zustand().oGeraete.size(), 1u);
       },
       true},
  };
  for (const Schritt& s : schritte) {
    SCOPED_TRACE(s.was);
    // Repeated before each step, since the step before may have moved the time to the present.
    const auto vorher = zurueck();
    s.tun();
    EXPECT_EQ(std::filesystem::last_write_time(ordner.deck()) != vorher, s.bewegt);
  }
}

}  // namespace
}  // namespace kavro::planner::settings
