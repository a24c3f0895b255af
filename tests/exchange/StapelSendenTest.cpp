// The batch send's list and runs: masters from the device list with the
// slaves of their "Liste", check marks and their hit zones, removing a
// master, and one slave run per checked slave, 2 s apart.
#include "SlaveDialogFixture.h"

#include "common/texts/Sprache.h"
#include "exchange/SlaveDialog.h"
#include "exchange/StapelSenden.h"

namespace kavro::exchange::test {
namespace {

using texts::GetTextSprache;

// Builds a device list with masters and slaves and lets StapelSenden turn it into grid rows, check
// marks and slave runs. The environment u replaces connecting, waiting, the timer and the grid
// with functions that record their calls, so the order of the steps can be compared as text.
// Anzeigen connects to each usable master and reads its slave list; Senden then starts the runs,
// whose results the slave dialog's timer collects. Rows are counted from 1 in the grid, while
// Zeilen() starts at 0.
class StapelSendenTest : public SlaveDialogFixture {
 protected:
  void SetUp() override {
    SlaveDialogFixture::SetUp();
    platform::IniFile& d = *common::Zustand().iniKavroDeck;
    geraet(1, 4711, "Studio", true);
    (void)d.writeString("Geraet1", "Duplikatpfad", archiv.string());
    (void)d.writeBool("Geraet1", "AutoAbgleichen", true);
    geraet(2, 12, "Reserve", false);
    geraet(3, 13, "Notfall", false);
    geraet(4, 5000, "Zentrale", true);
    (void)d.writeString("Geraet4", "Duplikatpfad", (tmp / "fehlt").string());
    (void)d.writeBool("Geraet4", "AutoAbgleichen", true);
    // Has an archive folder but no AutoAbgleichen, so it must not appear in the batch.
    geraet(5, 6000, "Xtra", true);
    (void)d.writeString("Geraet5", "Duplikatpfad", archiv.string());
    ASSERT_TRUE(common::GeraeteLaden());

    // Records instead of waiting. The number of running threads is noted as well, which shows
    // whether a run was started before or after the pause.
    u.pause = [this](std::chrono::milliseconds ms) {
      ereignisse.push_back("pause " + std::to_string(ms.count()) + " threads " +
                           std::to_string(SlaveDialogThreads().Anzahl()));
    };
    u.verbinden = [this](std::int32_t nr, std::int32_t sektion, const std::string& a) {
      ereignisse.push_back("verbinden " + std::to_string(nr) + " " + std::to_string(sektion) + " " + a);
      return true;
    };
    // No value means that the device is not a master; an empty string means a master without
    // slaves.
    u.masterListe = [this]() -> std::optional<std::string> { return liste; };
    u.trennen = [this] { ereignisse.push_back("trennen"); };
    u.timerStarten = [this] { ereignisse.push_back("timer"); };
    u.zelleSetzen = [this](int zeile, int spalte, const std::string& text) {
      // Runs use other threads, so the map is locked for writing here and for reading in the
      // tests.
      std::lock_guard lock(zellenSperre);
      zellen[{zeile, spalte}] = text;
    };
  }

  // Writes each row as one word: kind, number and check mark. "S12+" is the checked slave 12.
  std::vector<std::string> nummern(const StapelSenden& s) const {
    std::vector<std::string> n;
    for (const auto& z : s.Zeilen()) n.push_back((z.Master ? "M" : "S") + std::to_string(z.Nr) + (z.Haken ? "+" : "-"));
    return n;
  }

  StapelSenden::Umgebung u;
  // Covers three forms at once: a number with its flag, the number 0, which is skipped, and a
  // number without a flag.
  std::optional<std::string> liste = "12(1),0(0),13";
  std::vector<std::string> ereignisse;
  std::mutex zellenSperre;
  std::map<std::pair<int, int>, std::string> zellen;
};

TEST_F(StapelSendenTest, MastersOfTheDeviceListWithTheirSlaves) {
  StapelSenden s(u);
  s.Anzeigen();
  // 4711 with slaves 12 and 13 (the 0 is skipped); 5000 has no archive
  // folder and is unchecked; 6000 is not in the batch.
  EXPECT_EQ(nummern(s), (std::vector<std::string>{"M4711+", "S12+", "S13+", "M5000-"}));
  EXPECT_EQ(s.Zeilen()[0].Archiv, archiv.string());
  EXPECT_EQ(s.Zeilen()[0].Text, "Studio 4711");
  EXPECT_EQ(s.Zeilen()[1].Text, common::GeraeteNameHolen(12, true) + " 12");
  // 5000 is missing here because a master without its archive folder is not contacted at all.
  EXPECT_EQ(ereignisse, (std::vector<std::string>{"verbinden 4711 1 " + archiv.string(), "trennen"}));
  EXPECT_TRUE(common::Zustand().oKavro.RedundanzVerbindung);
}

// "Duplikatpfad" stored relative (".\" as the settings store it, "./" as the
// demo writes it) names a folder of the installation, as everywhere else in
// KavroPlan; the program folder App is not its base.
TEST_F(StapelSendenTest, ARelativeArchivePathIsBelowTheInstallationFolder) {
  for (const std::string& gespeichert : std::vector<std::string>{".\\Archiv 4711", "./Archiv 4711", archiv.string()}) {
    ereignisse.clear();
    ASSERT_TRUE(static_cast<bool>(common::Zustand().iniKavroDeck->writeString("Geraet1", "Duplikatpfad", gespeichert)));
    // The list was loaded in SetUp, so a path changed in the INI takes effect only after loading
    // again.
    ASSERT_TRUE(common::GeraeteLaden());
    StapelSenden s(u);
    s.Anzeigen();
    EXPECT_EQ(nummern(s), (std::vector<std::string>{"M4711+", "S12+", "S13+", "M5000-"})) << gespeichert;
    // Compared as paths, because the stored spellings may leave different separators in the text.
    EXPECT_EQ(fs::path(s.Zeilen()[0].Archiv), archiv) << gespeichert;
    ASSERT_FALSE(ereignisse.empty()) << gespeichert;
    EXPECT_EQ(ereignisse[0], "verbinden 4711 1 " + archiv.string()) << gespeichert;
  }
}

TEST_F(StapelSendenTest, UnusableMastersAreUnchecked) {
  // A master that cannot send stays visible without its check mark. Slave 7 is not in the device
  // list but still gets a row.
  const struct {
    std::optional<std::string> liste;
    bool verbunden;
    std::vector<std::string> zeilen;
  } faelle[] = {
      {std::nullopt, true, {"M4711-"}},           // not a master
      {std::string(), true, {"M4711-"}},          // no slaves
      {std::string("7"), true, {"M4711+", "S7+"}},
      {std::string("12(1)"), false, {"M4711-"}},  // not reached
  };
  for (const auto& f : faelle) {
    liste = f.liste;
    // Replaced before StapelSenden is built, since the object receives the environment in its
    // constructor.
    u.verbinden = [&](std::int32_t, std::int32_t, const std::string&) { return f.verbunden; };
    StapelSenden s(u);
    s.GeraetHinzufuegen(0, 1);
    EXPECT_EQ(nummern(s), f.zeilen) << f.liste.value_or("(none)");
    EXPECT_EQ(common::Zustand().oKavro.RedundanzVerbindung, f.verbunden);
  }
}

TEST_F(StapelSendenTest, ChecksFollowTheirHitZonesAndPropagate) {
  StapelSenden s(u);
  s.Anzeigen();
  // Grid row 1 is the master 4711, rows 2 and 3 its slaves, row 4 master 5000.
  EXPECT_FALSE(s.Klicken(1, 20));
  EXPECT_EQ(nummern(s), (std::vector<std::string>{"M4711+", "S12+", "S13+", "M5000-"}));
  EXPECT_TRUE(s.Klicken(1, 15));
  // A click on a master carries over to its slaves but not to the next master.
  EXPECT_EQ(nummern(s), (std::vector<std::string>{"M4711-", "S12-", "S13-", "M5000-"}));
  EXPECT_TRUE(s.Klicken(3, 30));
  EXPECT_FALSE(s.Klicken(3, 31));
  // A slave changes alone: 13 is checked again while its master stays unchecked.
  EXPECT_EQ(nummern(s), (std::vector<std::string>{"M4711-", "S12-", "S13+", "M5000-"}));
  // From a mixed state the header checks every row, even master 5000, which started unchecked.
  EXPECT_TRUE(s.Klicken(0, 25));  // header: every row
  EXPECT_EQ(nummern(s), (std::vector<std::string>{"M4711+", "S12+", "S13+", "M5000+"}));
  s.HakenSetzen(1, false);
  EXPECT_EQ(nummern(s), (std::vector<std::string>{"M4711-", "S12-", "S13-", "M5000+"}));
  // A row beyond the list is rejected without changing anything.
  EXPECT_FALSE(s.Klicken(9, 1));
}

TEST_F(StapelSendenTest, RemovedMasterIsGoneOnTheNextShow) {
  StapelSenden s(u);
  s.Anzeigen();
  // Row 2 is a slave. Only masters can be removed, and the refusal comes without a question.
  EXPECT_FALSE(s.EntfernenMoeglich(2));
  EXPECT_FALSE(s.Entfernen(2));
  EXPECT_TRUE(boxen.empty());
  antwort = texts::kIdNo;
  EXPECT_FALSE(s.Entfernen(1));
  EXPECT_EQ(s.Zeilen().size(), 4u);
  antwort = texts::kIdYes;
  EXPECT_TRUE(s.Entfernen(1));
  // One box for the No and one for the Yes; the attempt on the slave row added none.
  ASSERT_EQ(boxen.size(), 2u);
  EXPECT_EQ(boxen[1].text, GetTextSprache(1873) + " \"Studio\" " + GetTextSprache(1874));
  EXPECT_EQ(boxen[1].caption, GetTextSprache(1875));
  EXPECT_EQ(nummern(s), (std::vector<std::string>{"M5000-"}));
  // The device list on disk says so.
  platform::IniFile deck(tmp / "KavroDeck.ini");
  EXPECT_EQ(deck.readString("Geraet1", "AutoAbgleichen"), "0");
  StapelSenden neu(u);
  neu.Anzeigen();
  EXPECT_EQ(nummern(neu), (std::vector<std::string>{"M5000-"}));
}

TEST_F(StapelSendenTest, SendStartsOneRunPerCheckedSlaveTwoSecondsApart) {
  liste = "12(1),13(0),14";
  StapelSenden s(u);
  s.Anzeigen();
  // Drops the connection entries recorded by Anzeigen, leaving only what Senden does.
  ereignisse.clear();
  s.Klicken(3, 5);  // 13 off
  // The rows are 4711, 12, 13, 14 and 5000. With 13 switched off and 5000 unchecked from the
  // start, slaves 12 and 14 remain, hence two runs.
  EXPECT_EQ(s.Senden(), 2);
  // Each run is started first, then comes the pause and then the timer, so the first pause already
  // sees one thread.
  EXPECT_EQ(ereignisse, (std::vector<std::string>{"pause 2000 threads 1", "timer", "pause 2000 threads 2", "timer"}));
  {
    std::lock_guard lock(zellenSperre);
    // The extra brackets keep the comma away from the macro. A cell never written reads as an
    // empty string.
    EXPECT_EQ((zellen[{3, kStapelSpalteStatus}]), "");
  }
  alleFertig();
  std::vector<std::vector<std::string>> argumente;
  for (const auto& a : aufrufe()) {
    auto arg = a.argumente;
    arg.pop_back();  // the protocol folder is the run's own
    argumente.push_back(arg);
  }
  // The runs are parallel and may be recorded in either order; sorting puts slave 12 before 14.
  std::sort(argumente.begin(), argumente.end());
  ASSERT_EQ(argumente.size(), 2u);
  const std::string archivArg = "Archiv=" + archiv.string();
  EXPECT_EQ(argumente[0], (std::vector<std::string>{"Master=4711", "Slave=12", archivArg, "SlaveAbgleichen=1",
                                                    "Protokoll=1", "Fenster=1", "Schliessen=1", "AllesAbgleichen=1",
                                                    "GeraetespeicherAusArchiv=0"}));
  EXPECT_EQ(argumente[1][1], "Slave=14");

  // The slave dialog's timer writes the results into this grid's cells.
  SlaveDialog::Umgebung du;
  du.schliessen = [] {};
  SlaveDialog d(du);
  // One tick is enough to collect both finished runs, write their status and empty the thread
  // list.
  d.TimerTick();
  EXPECT_EQ(SlaveDialogThreads().Anzahl(), 0u);
  std::lock_guard lock(zellenSperre);
  // Each result lands in the row its run was started from: 2 for slave 12 and 4 for slave 14.
  EXPECT_EQ((zellen[{2, kStapelSpalteStatus}]), GetTextSprache(1623));
  EXPECT_EQ((zellen[{4, kStapelSpalteStatus}]), GetTextSprache(1623));
  EXPECT_FALSE(common::Zustand().oKavro.RedundanzVerbindung);
}

}  // namespace
}  // namespace kavro::exchange::test
