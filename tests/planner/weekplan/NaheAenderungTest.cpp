// The block timer's near-term check: which entry is due (send lead time plus
// a minute), when it counts as changed against today's script, and what is
// done about it - sent through the transfer window, noted as the due block,
// or warned about - with a small plan and script of one Wednesday morning.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/weekplan/NaheAenderung.h"
#include "support/plandienste/TransferFensterFake.h"

namespace {

using kavro::exchange::PlanZustand;
using namespace kavro::planner::weekplan;

constexpr std::int32_t kZehnUhr = 10 * 90000;
constexpr std::int32_t kSekunde = 25;

struct Eintrag {
  std::int32_t ID, ScriptID, Tag, Zeit, SenderID;
  std::vector<std::string> zeilen;  // what the writer writes for it now
};

// A plan of entries and the writer's lines for them; the check reads them.
struct Plan {
  std::vector<Eintrag> eintraege;

  NaheAenderungQuellen Quellen() {
    NaheAenderungQuellen q;
    q.Faellig = [this](std::int32_t sender, std::int32_t tag, std::int32_t von,
                       std::int32_t bis) -> std::optional<FaelligerEintrag> {
      ++abfragen;
      std::optional<FaelligerEintrag> best;
      for (const Eintrag& e : eintraege)
        if (e.SenderID == sender && e.Tag == tag && e.Zeit >= von && e.Zeit <= bis && (!best || e.Zeit > best->Zeit))
          best = FaelligerEintrag{e.ID, e.ScriptID, e.Zeit};
      return best;
    };
    q.SchreiberZeilen = [this](std::int32_t id) {
      for (const Eintrag& e : eintraege)
        if (e.ID == id) return e.zeilen;
      return std::vector<std::string>{};
    };
    q.EintragDa = [this](std::int32_t nr, bool nachScriptID, std::int32_t zeit) {
      for (const Eintrag& e : eintraege)
        if (nachScriptID ? (e.ScriptID == nr && e.Zeit == zeit) : e.ID == nr) return true;
      return false;
    };
    return q;
  }
  int abfragen = 0;
};

std::vector<std::string> Zeilen(std::int32_t zeit, std::int32_t id, const std::string& posten) {
  const std::int32_t s = zeit / 25;
  char start[64];
  std::snprintf(start, sizeof start, "!3-%02d:%02d:%02d:00 /U0 /ID:%d", s / 3600, (s / 60) % 60, s % 60, id);
  return {start, posten};
}

SkriptBlockZeile Skript(std::int32_t zeit, std::int32_t id, const std::string& posten) {
  const auto z = Zeilen(zeit, id, posten);
  return {zeit, id, z[0], posten};
}

NaheAenderungEingabe Eingabe() {
  NaheAenderungEingabe e;
  e.Jetzt = kZehnUhr;
  e.Heute = 3;
  e.SendeDauer = 750;
  e.ScriptVersion = 8000400;
  return e;
}

std::string Text(int nr) { return kavro::texts::GetTextSprache(nr); }

// The window is now .. now + 30 s + 60 s: a changed block 40 s ahead is
// caught, one 100 s ahead is not; the latest due entry is the one checked.
TEST(NaheAenderung, FensterUndAenderung) {
  struct Fall {
    const char* name;
    std::int32_t abstand;  // seconds ahead
    std::string planPosten, skriptPosten;
    NaheAktion aktion;
    bool grund;
  };
  const std::vector<Fall> faelle = {
      {"geaendert in 40 s", 40, "1001,1002", "1001", NaheAktion::Warnen, true},
      {"geaendert in 100 s", 100, "1001,1002", "1001", NaheAktion::Nichts, false},
      {"geaendert am Fensterende 90 s", 90, "1001,1002", "1001", NaheAktion::Warnen, true},
      {"unveraendert in 40 s", 40, "1001", "1001", NaheAktion::Nichts, false},
      {"schon begonnen", -5, "1001,1002", "1001", NaheAktion::Nichts, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::int32_t zeit = kZehnUhr + f.abstand * kSekunde;
    Plan p;
    p.eintraege = {{7, 7, 3, zeit, 0, Zeilen(zeit, 7, f.planPosten)}};
    NaheAenderungEingabe e = Eingabe();
    e.Skript = {Skript(zeit, 7, f.skriptPosten)};
    PlanZustand plan;
    const NaheAenderungErgebnis r = NaheAenderungPruefen(e, p.Quellen(), plan);
    EXPECT_EQ(r.Aktion, f.aktion);
    EXPECT_EQ(plan.bPlaySCRVeraltet, f.grund);
    EXPECT_EQ(plan.sSendenGrundCaption, f.grund ? Text(1215) : "");
    if (f.aktion == NaheAktion::Warnen) {
      EXPECT_EQ(r.EintragID, 7);
      EXPECT_EQ(r.RestSekunden, f.abstand);
      EXPECT_EQ(r.WarnZeile2, Text(737));
      EXPECT_EQ(r.WarnText.substr(0, Text(833).size() + 9), Text(833) + " " + Zeilen(zeit, 7, "")[0].substr(3, 8));
    }
  }
}

// Late on Saturday the window runs past midnight: a Sunday block at 00:00
// set at 23:58:50 and not sent is warned about at once, counting down to its
// start; one the sent script holds for Sunday warns about nothing, and a
// Sunday line of the script whose entry is gone is warned about as deleted.
TEST(NaheAenderung, UeberMitternacht) {
  constexpr std::int32_t kTag = 24 * 90000;
  const std::vector<std::string> sonntag = {"!0-00:00:00:00 /R /U0 /ID:12", "1001"};
  struct Fall {
    const char* name;
    bool imPlan;
    std::vector<SkriptBlockZeile> skriptMorgen;
    std::int32_t sekundenVorher;  // the clock's distance from midnight (70: 23:58:50)
    NaheAktion aktion;
    bool geloescht;
  };
  const SkriptBlockZeile gesendet{0, 12, sonntag[0], sonntag[1]};
  const std::vector<Fall> faelle = {
      {"nicht gesendet", true, {}, 70, NaheAktion::Warnen, false},
      {"gesendet", true, {gesendet}, 70, NaheAktion::Nichts, false},
      {"geaendert", true, {{0, 12, sonntag[0], "1002"}}, 70, NaheAktion::Warnen, false},
      {"geloescht", false, {gesendet}, 70, NaheAktion::Warnen, true},
      {"noch zu weit", true, {}, 100, NaheAktion::Nichts, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Plan p;
    if (f.imPlan) p.eintraege = {{12, 12, 7, 0, 0, sonntag}};
    NaheAenderungEingabe e = Eingabe();
    e.Heute = 6;
    e.Jetzt = kTag - f.sekundenVorher * kSekunde;
    e.Skript = {Skript(kZehnUhr, 5, "1001")};
    e.SkriptMorgen = f.skriptMorgen;
    PlanZustand plan;
    const NaheAenderungErgebnis r = NaheAenderungPruefen(e, p.Quellen(), plan);
    EXPECT_EQ(r.Aktion, f.aktion);
    EXPECT_EQ(r.Geloescht, f.geloescht);
    if (f.aktion == NaheAktion::Warnen) {
      EXPECT_EQ(r.Beginn, 0);
      EXPECT_EQ(r.Tag, 7);
      EXPECT_EQ(r.RestSekunden, f.sekundenVorher);
      EXPECT_EQ(r.WarnText.substr(0, Text(833).size() + 9), Text(833) + " 00:00:00");
      EXPECT_EQ(r.WarnZeile2, Text(f.geloescht ? 850 : 737));
    }
  }
}

// Sunday's day digit is 0 on both sides; several item lines compare as the
// script reader joins them.
TEST(NaheAenderung, SonntagGleich) {
  const std::int32_t zeit = 6 * 90000 + 30 * kSekunde;
  Plan p;
  p.eintraege = {{8, 8, 7, zeit, 0, {"!0-06:00:30:00 /U0 /ID:8", "1001,1002-3,", "L0,1003"}}};
  NaheAenderungEingabe e = Eingabe();
  e.Heute = 7;
  e.Jetzt = 6 * 90000;
  e.Skript = {{zeit, 8, "!0-06:00:30:00 /U0 /ID:8", "1001,1002-3,L0,1003"}};
  PlanZustand plan;
  EXPECT_EQ(NaheAenderungPruefen(e, p.Quellen(), plan).Aktion, NaheAktion::Nichts);
  EXPECT_FALSE(plan.bPlaySCRVeraltet);
}

// From the ScriptID version on the line is found by ScriptID and start; a due
// entry without a line is not up to date, but sets no reason.
TEST(NaheAenderung, ZeileNachScriptID) {
  const std::int32_t zeit = kZehnUhr + 20 * kSekunde;
  Plan p;
  p.eintraege = {{7, 41, 3, zeit, 0, Zeilen(zeit, 41, "1001")}};
  NaheAenderungEingabe e = Eingabe();
  e.ScriptVersion = kScriptIDSchwelle;
  e.Skript = {Skript(zeit, 41, "1001")};
  PlanZustand plan;
  EXPECT_EQ(NaheAenderungPruefen(e, p.Quellen(), plan).Aktion, NaheAktion::Nichts);
  e.ScriptVersion = kScriptIDSchwelle - 1;  // the line names 41, the entry's ID is 7
  const NaheAenderungErgebnis r = NaheAenderungPruefen(e, p.Quellen(), plan);
  EXPECT_EQ(r.Aktion, NaheAktion::Warnen);
  EXPECT_FALSE(plan.bPlaySCRVeraltet);
}

// A channel's EPG plan is never checked.
TEST(NaheAenderung, KanalplanNieGeprueft) {
  Plan p;
  NaheAenderungEingabe e = Eingabe();
  e.SenderID = 265280;
  PlanZustand plan;
  plan.LaufenderBlock.ScriptNr = 12;
  BlockTakt takt;
  takt.Quellen = p.Quellen();
  int beendet = 0;
  takt.KanalPlanBeenden = [&] { ++beendet; };
  EXPECT_EQ(takt.NaheAenderungen(e, plan).Aktion, NaheAktion::KanalPlan);
  EXPECT_EQ(p.abfragen, 0);
  EXPECT_EQ(beendet, 1);
  EXPECT_EQ(plan.LaufenderBlock.ScriptNr, 0);
}

// With automatic sending a changed block is sent once: afterwards the script
// matches and nothing more happens. A failing connection check sends nothing.
TEST(NaheAenderung, AutomatischEinmalGesendet) {
  kavro::test::TransferFensterFake transfer;
  const std::int32_t zeit = kZehnUhr + 40 * kSekunde;
  Plan p;
  p.eintraege = {{7, 7, 3, zeit, 0, Zeilen(zeit, 7, "1001,1002")}};
  NaheAenderungEingabe e = Eingabe();
  e.AutomatischSenden = true;
  e.Skript = {Skript(zeit, 7, "1001")};
  PlanZustand plan;
  BlockTakt takt;
  takt.Quellen = p.Quellen();
  bool verbunden = false;
  takt.VerbindungPruefen = [&] { return verbunden; };
  takt.Warnung = [](const NaheAenderungErgebnis&) -> int { ADD_FAILURE() << "no warning with automatic send"; return 0; };
  takt.NaheAenderungen(e, plan);
  EXPECT_EQ(transfer.protokoll.anzahl("AllesSenden"), 0u);
  verbunden = true;
  EXPECT_EQ(takt.NaheAenderungen(e, plan).Aktion, NaheAktion::Senden);
  EXPECT_EQ(transfer.protokoll.anzahl("AllesSenden"), 1u);
  // The send made the script again.
  e.Skript = {Skript(zeit, 7, "1001,1002")};
  for (int tick = 0; tick < 5; ++tick) takt.NaheAenderungen(e, plan);
  EXPECT_EQ(transfer.protokoll.anzahl("AllesSenden"), 1u);
}

// The warning box: OK sends, Ignore holds for the session and notes the due
// block on the next tick; the busy flag keeps a nested tick from checking.
TEST(NaheAenderung, WarnungOkUndIgnorieren) {
  kavro::test::TransferFensterFake transfer;
  const std::int32_t zeit = kZehnUhr + 40 * kSekunde;
  Plan p;
  p.eintraege = {{7, 7, 3, zeit, 0, Zeilen(zeit, 7, "1001,1002")}};
  NaheAenderungEingabe e = Eingabe();
  e.Skript = {Skript(zeit, 7, "1001")};
  PlanZustand plan;
  BlockTakt takt;
  takt.Quellen = p.Quellen();
  int antwort = 1, gezeigt = 0, neuGezeichnet = 0;
  takt.HeuteNeuZeichnen = [&] { ++neuGezeichnet; };
  takt.Warnung = [&](const NaheAenderungErgebnis& r) {
    ++gezeigt;
    EXPECT_TRUE(takt.Beschaeftigt());
    EXPECT_EQ(takt.NaheAenderungen(e, plan).Aktion, NaheAktion::Nichts);  // nested tick
    EXPECT_EQ(r.RestSekunden, 40);
    return antwort;
  };
  takt.NaheAenderungen(e, plan);
  EXPECT_EQ(gezeigt, 1);
  EXPECT_EQ(transfer.protokoll.anzahl("AllesSenden"), 1u);

  antwort = 5;
  takt.NaheAenderungen(e, plan);
  EXPECT_EQ(gezeigt, 2);
  EXPECT_TRUE(takt.SitzungIgnoriert);
  EXPECT_EQ(transfer.protokoll.anzahl("AllesSenden"), 1u);
  EXPECT_EQ(takt.NaheAenderungen(e, plan).Aktion, NaheAktion::Anstehend);
  EXPECT_EQ(gezeigt, 2);
  EXPECT_EQ(plan.AnstehenderBlock.ScriptNr, 7);
  EXPECT_EQ(plan.AnstehenderBlock.Beginn, zeit);
  EXPECT_EQ(neuGezeichnet, 1);
}

// A script line due in the window whose plan entry is gone: sent with
// automatic sending, else warned about with text 850; ignored settings skip it.
TEST(NaheAenderung, GeloeschterBlock) {
  kavro::test::TransferFensterFake transfer;
  const std::int32_t zeit = kZehnUhr + 30 * kSekunde;
  Plan p;  // no entries: the block was deleted
  NaheAenderungEingabe e = Eingabe();
  e.Skript = {Skript(kZehnUhr - 100, 5, "1001"), Skript(zeit, 9, "1001")};
  PlanZustand plan;
  NaheAenderungErgebnis r = NaheAenderungPruefen(e, p.Quellen(), plan);
  EXPECT_EQ(r.Aktion, NaheAktion::Warnen);
  EXPECT_TRUE(r.Geloescht);
  EXPECT_EQ(r.Beginn, zeit);
  EXPECT_EQ(r.WarnZeile2, Text(850));

  e.AutomatischSenden = true;
  BlockTakt takt;
  takt.Quellen = p.Quellen();
  takt.VerbindungPruefen = [] { return true; };
  EXPECT_EQ(takt.NaheAenderungen(e, plan).Aktion, NaheAktion::Senden);
  EXPECT_EQ(transfer.protokoll.anzahl("AllesSenden"), 1u);

  e.AutomatischSenden = false;
  e.SendenIgnorieren = true;
  EXPECT_EQ(NaheAenderungPruefen(e, p.Quellen(), plan).Aktion, NaheAktion::Nichts);
  // The entry still there: nothing to do.
  p.eintraege = {{9, 9, 3, zeit, 0, Zeilen(zeit, 9, "1001")}};
  e.SendenIgnorieren = false;
  EXPECT_EQ(NaheAenderungPruefen(e, p.Quellen(), plan).Aktion, NaheAktion::Nichts);
}

}  // namespace
