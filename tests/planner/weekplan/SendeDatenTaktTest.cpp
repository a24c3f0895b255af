// The main window's UI-state tick as a decision: the situations that keep it
// from doing anything, how the pending-change flags settle, which jobs it
// queues in the transfer list (and that one waiting job stops the next), and
// the halt button's blink.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/weekplan/SendeDatenTakt.h"

namespace {

using kavro::exchange::PlanZustand;
using namespace kavro::planner::weekplan;

struct Flags {
  bool skript = false, daten = false, videotext = false;
  friend bool operator==(const Flags&, const Flags&) = default;
};

TaktGeraet Geraet(std::int32_t sektion, const std::string& name, bool master, bool slave, bool offline,
                  std::int32_t masterDevice) {
  TaktGeraet g;
  g.Sektion = sektion;
  g.Name = name;
  g.Master = master;
  g.Slave = slave;
  g.OfflineArbeiten = offline;
  g.MasterDevice = masterDevice;
  g.VideoTextBearbeiten = true;
  return g;
}

// An open plan of a plain device, transfer window there, nothing pending.
SendeDatenEingabe Grundlage() {
  SendeDatenEingabe e;
  e.TransferFensterDa = true;
  e.PlanOffen = true;
  e.VirtuellTag = 0;
  e.Geraete = {Geraet(1, "Haupt", false, false, false, -1)};
  e.GewaehltesGeraet = 0;
  return e;
}

struct Fall {
  const char* name;
  Flags vorher;
  std::function<void(SendeDatenEingabe&)> lage;
  Flags nachher;
  std::optional<bool> sendenPanel;      // the main window's send panel as told
  std::optional<bool> laden;            // the load button as told
  std::vector<std::string> auftraege;   // texts of the jobs queued
  bool nichts = false;
};

std::string Text(int nr) { return kavro::texts::GetTextSprache(nr); }

TEST(SendeDatenTakt, Lagen) {
  const std::string daten = Text(1862);
  const std::vector<Fall> faelle = {
      {"kein Transferfenster", {true, true, true}, [](SendeDatenEingabe& e) { e.TransferFensterDa = false; },
       {true, true, true}, std::nullopt, std::nullopt, {}, true},
      {"Geraet wird geleert", {true, true, false}, [](SendeDatenEingabe& e) { e.GeraetWirdGeleert = true; },
       {true, true, false}, std::nullopt, std::nullopt, {}, true},
      {"schreibgeschuetzt", {true, true, true}, [](SendeDatenEingabe& e) { e.Schreibschutz = true; },
       {false, false, false}, false, std::nullopt, {}},
      {"verbunden haelt alles fest", {false, true, false}, [](SendeDatenEingabe& e) { e.Verbunden = true; },
       {false, true, false}, std::nullopt, std::nullopt, {}},
      {"Wiederherstellung ohne Plan", {}, [](SendeDatenEingabe& e) {
         e.PlanOffen = false;
         e.Wiederherstellung = true;
       },
       {true, true, true}, true, true, {}},
      {"ohne Plan alles aus", {true, true, true}, [](SendeDatenEingabe& e) { e.PlanOffen = false; },
       {false, false, false}, false, std::nullopt, {}},
      {"Skript veraltet: Daten senden und Geraetedaten-Auftrag", {true, false, false}, [](SendeDatenEingabe&) {},
       {true, true, false}, true, std::nullopt, {daten}},
      {"eine Datei wartet schon", {false, true, false}, [](SendeDatenEingabe& e) {
         e.Auftraege = {{true, false, false, 0}};
       },
       {false, true, false}, true, true, {}},
      {"erledigte Datei und Slave-Zeile warten nicht", {false, true, false}, [](SendeDatenEingabe& e) {
         e.Auftraege = {{true, true, false, 0}, {true, false, true, 4}};
       },
       {false, true, false}, true, true, {daten}},
      {"Master mit zwei Slaves, einer offline", {false, true, false}, [](SendeDatenEingabe& e) {
         e.Geraete = {Geraet(3, "Master", true, false, false, -1), Geraet(4, "S1", false, true, false, 3),
                      Geraet(5, "S2", false, true, true, 3), Geraet(6, "Fremd", false, true, false, 9)};
         e.GewaehltesGeraet = 0;
       },
       {false, true, false}, true, std::nullopt, {daten, Text(445) + " \"S1\""}},
      {"Videotext nicht bearbeitbar", {false, false, true}, [](SendeDatenEingabe& e) {
         e.Geraete[0].VideoTextBearbeiten = false;
       },
       {false, false, false}, false, std::nullopt, {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    PlanZustand plan;
    plan.bPlaySCRVeraltet = f.vorher.skript;
    plan.bDatenGeaendert = f.vorher.daten;
    plan.bVideotextGeaendert = f.vorher.videotext;
    SendeDatenEingabe e = Grundlage();
    f.lage(e);
    SendeDatenTaktZustand z;
    const SendeDatenAusgabe a = SendeDatenTick(e, z, plan);
    EXPECT_EQ(a.Nichts, f.nichts);
    EXPECT_EQ((Flags{plan.bPlaySCRVeraltet, plan.bDatenGeaendert, plan.bVideotextGeaendert}), f.nachher);
    EXPECT_EQ(a.SendenPanelAn, f.sendenPanel);
    EXPECT_EQ(a.LadenAn, f.laden);
    std::vector<std::string> texte;
    for (const TaktNeuerAuftrag& n : a.NeueAuftraege) texte.push_back(n.Text);
    EXPECT_EQ(texte, f.auftraege);
    if (f.nichts) {
      EXPECT_EQ(z.HaltZaehler, 0);
    }
  }
}

// The master's slave job carries the slave, and its old open rows go first.
TEST(SendeDatenTakt, SlaveAuftragTraegtDenSlave) {
  PlanZustand plan;
  plan.bDatenGeaendert = true;
  SendeDatenEingabe e = Grundlage();
  e.Geraete = {Geraet(3, "Master", true, false, false, -1), Geraet(4, "S1", false, true, false, 3)};
  SendeDatenTaktZustand z;
  const SendeDatenAusgabe a = SendeDatenTick(e, z, plan);
  ASSERT_EQ(a.NeueAuftraege.size(), 2u);
  EXPECT_TRUE(a.NeueAuftraege[0].GeraeteDaten);
  ASSERT_TRUE(a.NeueAuftraege[1].Slave.has_value());
  EXPECT_EQ(a.NeueAuftraege[1].Slave->Sektion, 4);
  EXPECT_EQ(a.SlaveZeilenEntfernen, std::vector<std::int32_t>{4});
  EXPECT_TRUE(a.TransferFensterZeigen);
  EXPECT_EQ(plan.sSendenGrundCaption, Text(1214));
  // The main window showing the transfer view itself: nothing is raised.
  e.TransferAnsicht = true;
  EXPECT_FALSE(SendeDatenTick(e, z, plan).TransferFensterZeigen);
}

// A pending change queues its device-data job once: the queued row waits, so
// the next ticks find it and queue nothing more.
TEST(SendeDatenTakt, GeraetedatenNurEinmal) {
  PlanZustand plan;
  plan.PlaySCRVeraltetSetzen("Grund");
  SendeDatenEingabe e = Grundlage();
  SendeDatenTaktZustand z;
  int gezeigt = 0;
  for (int tick = 0; tick < 50; ++tick) {
    const SendeDatenAusgabe a = SendeDatenTick(e, z, plan);
    for (const TaktNeuerAuftrag& n : a.NeueAuftraege) e.Auftraege.push_back({true, false, n.Slave.has_value(), 0});
    if (a.TransferFensterZeigen) ++gezeigt;
    if (a.LadenAn) e.LadenAn = *a.LadenAn;
    if (a.SendenPanelAn) e.SendenPanelAn = *a.SendenPanelAn;
  }
  EXPECT_EQ(e.Auftraege.size(), 1u);
  EXPECT_EQ(gezeigt, 1);
  EXPECT_TRUE(e.LadenAn);
  EXPECT_EQ(plan.sSendenGrundCaption, "Grund");
}

// A plan the opening found due (the archive holds changes the device has
// not received) while a picture job waits: no update row beside the
// picture, and the run of the picture, whose emptied list clears the
// data-changed flag, does not spend it: once nothing waits the update row
// comes with the opening's reason. A read-only plan or a closed one has
// nothing due.
TEST(SendeDatenTakt, FaelligerPlanUeberdauertDenLaufEinesBildes) {
  PlanZustand plan;
  plan.PlanFaelligSetzen("Archiv");
  SendeDatenEingabe e = Grundlage();
  e.Auftraege = {{true, false, false, 0}};
  SendeDatenTaktZustand z;
  SendeDatenAusgabe a = SendeDatenTick(e, z, plan);
  EXPECT_TRUE(a.NeueAuftraege.empty());
  EXPECT_EQ(a.SendenPanelAn, true);

  // The picture's run is over: its list emptied.
  plan.bDatenGeaendert = false;
  e.Auftraege.clear();
  a = SendeDatenTick(e, z, plan);
  ASSERT_EQ(a.NeueAuftraege.size(), 1u);
  EXPECT_TRUE(a.NeueAuftraege[0].GeraeteDaten);
  EXPECT_EQ(a.NeueAuftraege[0].Text, Text(1862));
  EXPECT_EQ(plan.sSendenGrundCaption, "Archiv");
  EXPECT_TRUE(plan.bDatenGeaendert);

  for (const auto& lage : std::vector<std::function<void(SendeDatenEingabe&)>>{
           [](SendeDatenEingabe& x) { x.Schreibschutz = true; }, [](SendeDatenEingabe& x) { x.PlanOffen = false; }}) {
    PlanZustand p;
    p.PlanFaelligSetzen("Archiv");
    SendeDatenEingabe x = Grundlage();
    lage(x);
    EXPECT_TRUE(SendeDatenTick(x, z, p).NeueAuftraege.empty());
    EXPECT_FALSE(p.bPlanFaellig);
    EXPECT_FALSE(p.bDatenGeaendert);
  }
}

// The send controls go off once the change was sent.
TEST(SendeDatenTakt, NachDemSendenAus) {
  PlanZustand plan;
  SendeDatenEingabe e = Grundlage();
  e.SendenPanelAn = true;
  SendeDatenTaktZustand z;
  const SendeDatenAusgabe a = SendeDatenTick(e, z, plan);
  EXPECT_EQ(a.SendenPanelAn, false);
  EXPECT_EQ(a.MenSendenAn, false);
  EXPECT_EQ(a.TransferSendenBild, false);
  e.SendenPanelAn = false;
  EXPECT_FALSE(SendeDatenTick(e, z, plan).MenSendenAn.has_value());
}

// Halted play-out: the halt picture changes every ten ticks, alternating.
TEST(SendeDatenTakt, HaltBlinkt) {
  PlanZustand plan;
  SendeDatenEingabe e = Grundlage();
  e.Angehalten = true;
  SendeDatenTaktZustand z;
  std::vector<std::pair<int, int>> wechsel;  // tick, picture
  for (int tick = 1; tick <= 35; ++tick) {
    const SendeDatenAusgabe a = SendeDatenTick(e, z, plan);
    if (a.HaltBild) wechsel.emplace_back(tick, *a.HaltBild);
  }
  EXPECT_EQ(wechsel, (std::vector<std::pair<int, int>>{{11, 1}, {21, 0}, {31, 1}}));
  // Not halted: no blinking.
  e.Angehalten = false;
  SendeDatenTaktZustand ruhig;
  for (int tick = 0; tick < 25; ++tick) EXPECT_FALSE(SendeDatenTick(e, ruhig, plan).HaltBild.has_value());
}

// The mode picture follows the virtual mark only when it differs.
TEST(SendeDatenTakt, ModusBild) {
  PlanZustand plan;
  SendeDatenEingabe e = Grundlage();
  SendeDatenTaktZustand z;
  e.Virtuell = true;
  EXPECT_EQ(SendeDatenTick(e, z, plan).VirtuellBild, 1);
  e.VirtuellTag = 1;
  EXPECT_FALSE(SendeDatenTick(e, z, plan).VirtuellBild.has_value());
  e.PlanOffen = false;
  e.VirtuellTag = 0;
  EXPECT_FALSE(SendeDatenTick(e, z, plan).VirtuellBild.has_value());
}

// Closing: the load button goes off and nothing else is decided.
TEST(SendeDatenTakt, BeimSchliessen) {
  PlanZustand plan;
  plan.bDatenGeaendert = true;
  SendeDatenEingabe e = Grundlage();
  e.ProgrammBeenden = true;
  e.LadenAn = true;
  e.TransferPanelAn = true;
  e.Auftraege = {{true, false, false, 0}};
  SendeDatenTaktZustand z;
  const SendeDatenAusgabe a = SendeDatenTick(e, z, plan);
  EXPECT_EQ(a.LadenAn, false);
  EXPECT_EQ(a.TransferPanelAn, false);
  EXPECT_FALSE(a.SendenPanelAn.has_value());
  EXPECT_FALSE(a.SlaveThreadsUebernehmen);
}

}  // namespace
