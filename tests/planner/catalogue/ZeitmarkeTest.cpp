// The time-mark dialog's work over the plan tables and the recording main
// window: moving a placement, placing once, replacing, and series by count
// and up to an end weekday and time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "KatalogFixture.h"
#include "common/cBlock.h"
#include "common/texts/Sprache.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "planner/catalogue/Zeitmarke.h"
#include "planner/catalogue/ZeitmarkeVorbelegen.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::catalogue::test {
namespace {

constexpr std::int32_t H = 90'000;  // one hour in frames

// A local time in the week of Monday 22 March 2027 (its Sunday is the night
// summer time begins in Europe): weekday tag (1 Monday .. 7 Sunday) at a time
// of day in frames.
common::DatumZeit ImWochenlauf(std::int32_t tag, std::int32_t frames) {
  using namespace std::chrono;
  return common::DatumZeit{local_days{year{2027} / March / 22} + days{tag - 1} + seconds{frames / 25}};
}

class ZeitmarkeTest : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    block = Block("Nachrichten");
  }
  std::int32_t Plan(std::int32_t b, std::int32_t tag, std::int32_t zeit, std::int32_t haupt = 0,
                    std::int32_t zeile = 0) {
    common::cBlockZeiten z;
    z.Neu = true;
    z.BlockID = b;
    z.Tag = tag;
    z.Zeit = zeit;
    z.HauptBlockID = haupt;
    z.Zeile = zeile;
    z.Speichern();
    return z.ID;
  }
  // (Tag, Zeit) of the block's main placements in the order they were made.
  std::vector<std::pair<std::int32_t, std::int32_t>> Platzierungen(std::int32_t b) {
    common::cBlockZeiten z;
    z.SetFilter(common::Filter::gleich("BlockID", b) && common::Filter::bedingung("Tag", common::Filter::Vergleich::Groesser,
                                                                                   common::Wert{std::int32_t{0}}));
    z.AlleLaden();
    std::sort(z.BlockZeiten.begin(), z.BlockZeiten.end(), [](const auto& a, const auto& b) { return a->ID < b->ID; });
    std::vector<std::pair<std::int32_t, std::int32_t>> r;
    for (const auto& e : z.BlockZeiten) r.emplace_back(e->Tag, e->Zeit);
    return r;
  }
  Zeitmarke Neu() {
    Zeitmarke m;
    m.iBlockID = block;
    m.iTag = 1;
    m.iZeit = 20 * H;
    return m;
  }
  std::int32_t block = 0;
};

TEST_F(ZeitmarkeTest, SerieNachAnzahlUndNachEnde) {
  struct Fall {
    const char* name;
    bool anzahl;
    std::int32_t abstand;
    std::int32_t endeZeit;
    std::vector<std::pair<std::int32_t, std::int32_t>> erwartet;
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> woche;
  for (std::int32_t tag = 1; tag <= 7; ++tag) {
    if (tag > 1) woche.emplace_back(tag, 8 * H);
    woche.emplace_back(tag, 20 * H);
  }
  woche.emplace_back(1, 8 * H);
  const std::vector<Fall> faelle = {
      {"5 x 6 h", true, 6 * H, 0, {{1, 20 * H}, {2, 2 * H}, {2, 8 * H}, {2, 14 * H}, {2, 20 * H}}},
      {"12 h bis Montag 08:00", false, 12 * H, 8 * H, woche},
      {"12 h bis Montag 07:00", false, 12 * H, 7 * H, woche},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    common::cBlockZeiten alle;
    alle.SetFilter(common::Filter::gleich("BlockID", block));
    alle.Loeschen();
    hauptfenster->protokoll.leeren();
    Zeitmarke m = Neu();
    ZeitmarkeWahl w;
    w.Tag = 1;
    w.Zeit = 20 * H;
    w.Serie = true;
    w.Abstand = f.abstand;
    w.NachAnzahl = f.anzahl;
    w.NachEnde = !f.anzahl;
    w.Anzahl = " 5";
    w.EndeTag = 1;
    w.EndeZeit = f.endeZeit;
    EXPECT_EQ(m.Speichern(w), ZeitmarkeErgebnis::Ok);
    EXPECT_EQ(Platzierungen(block), f.erwartet);
    EXPECT_EQ(m.Gespeichert(), static_cast<int>(f.erwartet.size()));
    // Drawn once, one undo snapshot for the whole series.
    EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockArrayZeichnen"), 1u);
    EXPECT_EQ(hauptfenster->protokoll.anzahl("DataSetUndoAdd"), 1u);
  }
}

TEST_F(ZeitmarkeTest, SerienpruefungenMeldenUndSpeichernNichts) {
  kavro::test::BoxSkript boxen;
  struct Fall {
    std::int32_t abstand;
    bool anzahl, ende;
    std::int32_t endeTag;
    std::string text;
    int meldung;  // 0: silent
  };
  const std::vector<Fall> faelle = {
      {0, true, false, 1, "3", 2381},
      {H, false, false, 1, "3", 2382},
      {H, false, true, 0, "3", 2383},
      {H, true, false, 1, "  0", 0},
      {H, true, false, 1, "", 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.meldung);
    boxen.gefragt.clear();
    Zeitmarke m = Neu();
    ZeitmarkeWahl w;
    w.Tag = 1;
    w.Zeit = 20 * H;
    w.Serie = true;
    w.Abstand = f.abstand;
    w.NachAnzahl = f.anzahl;
    w.NachEnde = f.ende;
    w.EndeTag = f.endeTag;
    w.Anzahl = f.text;
    EXPECT_EQ(m.Speichern(w), ZeitmarkeErgebnis::Bleibt);
    if (f.meldung == 0) {
      EXPECT_TRUE(boxen.gefragt.empty());
    } else {
      ASSERT_EQ(boxen.gefragt.size(), 1u);
      EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(f.meldung));
    }
    EXPECT_TRUE(Platzierungen(block).empty());
  }
  EXPECT_EQ(hauptfenster->protokoll.anzahl("DataSetUndoAdd"), 0u);
}

TEST_F(ZeitmarkeTest, BelegterPlatzWirdUebersprungenOderErsetzt) {
  const std::int32_t andere = Block("Wetter");
  const std::int32_t belegt = Plan(andere, 2, 2 * H);
  const std::int32_t glied = Plan(andere, 0, 0, belegt, 1);
  Zeitmarke m = Neu();
  ZeitmarkeWahl w;
  w.Tag = 1;
  w.Zeit = 20 * H;
  w.Serie = true;
  w.Abstand = 6 * H;
  w.NachAnzahl = true;
  w.Anzahl = "3";
  // Without replacing, Tuesday 02:00 is skipped silently.
  EXPECT_EQ(m.Speichern(w), ZeitmarkeErgebnis::Ok);
  EXPECT_EQ(Platzierungen(block), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 20 * H}, {2, 8 * H}}));
  EXPECT_EQ(Platzierungen(andere).size(), 1u);

  // Replacing deletes the other block's placement (through the plan, which
  // takes its chained entries along) and places over it.
  common::cBlockZeiten alle;
  alle.SetFilter(common::Filter::gleich("BlockID", block));
  alle.Loeschen();
  w.Ersetzen = true;
  EXPECT_EQ(m.Speichern(w), ZeitmarkeErgebnis::Ok);
  EXPECT_EQ(Platzierungen(block),
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 20 * H}, {2, 2 * H}, {2, 8 * H}}));
  EXPECT_TRUE(Platzierungen(andere).empty());
  EXPECT_EQ(hauptfenster->protokoll.von("BlockzeitLoeschen"),
            (std::vector<std::string>{"BlockzeitLoeschen(" + std::to_string(belegt) + ")"}));
  (void)glied;
}

TEST_F(ZeitmarkeTest, VerschiebenOhneAenderungIstAbbruch) {
  const std::int32_t id = Plan(block, 3, 10 * H);
  Zeitmarke m;
  m.iBlockZeitID = id;
  m.iTag = 3;
  m.iZeit = 10 * H;
  const ZeitmarkeVorgabe v = m.Vorgabe();
  ZeitmarkeWahl w;
  w.Tag = v.Tag;
  w.Zeit = v.Zeit;
  w.Wiederholen = v.Wiederholen;
  w.StartTyp = v.StartTyp;
  w.Audiokanal = v.Audiokanal;
  EXPECT_EQ(m.Speichern(w), ZeitmarkeErgebnis::Abbruch);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("DataSetUndoAdd"), 0u);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockArrayZeichnen"), 0u);

  // A new start mode alone is stored in place.
  w.StartTyp = 2;
  EXPECT_EQ(m.Speichern(w), ZeitmarkeErgebnis::Ok);
  common::cBlockZeiten z;
  z.LadenID(id);
  EXPECT_TRUE(z.StartBlockende);
  EXPECT_EQ(z.Tag, 3);

  // Moved to Friday with repeat: old day, new day and the following day
  // are noted; the catalogue row is refreshed.
  hauptfenster->protokoll.leeren();
  std::vector<std::int32_t> aktualisiert;
  m.BlockImPlanAktualisieren = [&](std::int32_t b) { aktualisiert.push_back(b); };
  w.Tag = 5;
  w.Zeit = 11 * H;
  w.Wiederholen = true;
  EXPECT_EQ(m.Speichern(w), ZeitmarkeErgebnis::Ok);
  z.LadenID(id);
  EXPECT_EQ(std::make_pair(z.Tag, z.Zeit), std::make_pair(5, 11 * H));
  EXPECT_EQ(z.Wiederholen, -1);
  EXPECT_EQ(hauptfenster->protokoll.von("BlockArrayAdd"),
            (std::vector<std::string>{"BlockArrayAdd(3, 0)", "BlockArrayAdd(5, 0)", "BlockArrayAdd(6, 0)"}));
  EXPECT_EQ(aktualisiert, std::vector<std::int32_t>{block});
  EXPECT_EQ(Platzierungen(block).size(), 1u);

  // Onto an occupied slot without replacing: nothing stored, still OK.
  Plan(Block("Sport"), 7, 0);
  hauptfenster->protokoll.leeren();
  w.Tag = 7;
  w.Zeit = 0;
  EXPECT_EQ(m.Speichern(w), ZeitmarkeErgebnis::Ok);
  z.LadenID(id);
  EXPECT_EQ(z.Tag, 5);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("DataSetUndoAdd"), 0u);
}

TEST_F(ZeitmarkeTest, SerieKopiertKetteUndLaesstSichAbbrechen) {
  const std::int32_t haupt = Plan(block, 1, 6 * H);
  const std::int32_t b2 = Block("Zwei");
  const std::int32_t b3 = Block("Drei");
  Plan(b3, 0, 0, haupt, 2);
  Plan(b2, 0, 0, haupt, 1);
  Zeitmarke m;
  m.iBlockZeitID = haupt;
  m.iTag = 1;
  m.iZeit = 6 * H;
  m.bMitUnterbloecken = true;
  int runden = 0;
  m.NachrichtenVerarbeiten = [&] {
    if (++runden == 2) m.bSerieAbbrechen = true;
  };
  ZeitmarkeWahl w;
  w.Tag = 4;
  w.Zeit = 9 * H;
  w.Serie = true;
  w.Abstand = H;
  w.NachAnzahl = true;
  w.Anzahl = "10";
  EXPECT_EQ(m.Speichern(w), ZeitmarkeErgebnis::Ok);
  // Stopped after two passes: the original stays, two new placements, each
  // with the chain copied in its order.
  const auto plaetze = Platzierungen(block);
  EXPECT_EQ(plaetze, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 6 * H}, {4, 9 * H}, {4, 10 * H}}));
  const auto anlegen = hauptfenster->protokoll.von("BlockzeitAnlegen");
  ASSERT_EQ(anlegen.size(), 6u);
  common::cBlockZeiten neu;
  neu.SetFilter(common::Filter::gleich("BlockID", block) && common::Filter::gleich("Tag", 4));
  neu.AlleLaden();
  ASSERT_EQ(neu.BlockZeiten.size(), 2u);
  const std::int32_t erste = std::min(neu.BlockZeiten[0]->ID, neu.BlockZeiten[1]->ID);
  EXPECT_EQ(anlegen[1], "BlockzeitAnlegen(" + std::to_string(b2) + ", 0, 0, " + std::to_string(erste) + ", 1)");
  EXPECT_EQ(anlegen[2], "BlockzeitAnlegen(" + std::to_string(b3) + ", 0, 0, " + std::to_string(erste) + ", 2)");
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockArrayZeichnen"), 1u);
}

// The block menu's preset: one minute after the device minute, the block's
// length, the chosen player's default start and repeating for week plans
// above 20,000; a start past the day's end is the next day's first minute.
TEST_F(ZeitmarkeTest, VorbelegungAusDemBlockmenue) {
  Inhalt(1, "Clip", 3 * H);
  Eintrag(block, 1, 1, 3 * H);
  Eintrag(block, 1, 2, H);
  common::RPlayer eins, zwei;
  eins.Nr = 1;
  eins.BlockStart = common::TBlockStart::Clipende;
  zwei.Nr = 2;
  zwei.BlockStart = common::TBlockStart::Blockende;
  common::Zustand().Player = {eins, zwei};
  const auto wahl = [](std::int32_t senderID) {
    Wochenplanwahl w;
    w.iWochenplanArray = {0, 1, 10001, 20001};
    w.Index = static_cast<std::int32_t>(
        std::find(w.iWochenplanArray.begin(), w.iWochenplanArray.end(), senderID) - w.iWochenplanArray.begin());
    return w;
  };
  struct Fall {
    std::int32_t sender, minute, tag;
    std::int32_t zeit, tagErwartet, start;
    bool wiederholen;
  };
  const Fall faelle[] = {
      {0, 20 * H, 3, 20 * H + 1500, 3, 1, false},
      {1, 6 * H + 1500, 7, 6 * H + 3000, 7, 2, false},
      {10001, 0, 1, 1500, 1, 0, false},           // a channel plan: no player, at once
      {20001, 12 * H, 5, 12 * H + 1500, 5, 0, true},
      {0, TagesendeFrames - 1500, 7, 0, 1, 1, false},  // 23:59 on Sunday: Monday 00:00
      {1, TagesendeFrames - 1500, 2, 0, 3, 2, false},
  };
  for (const Fall& f : faelle) {
    Zeitmarke p;
    p.iBlockZeitID = 77;
    ZeitmarkeFuerBlock(p, block, wahl(f.sender), ImWochenlauf(f.tag, f.minute + 17 * 25));
    EXPECT_EQ(p.iBlockZeitID, 0) << f.sender;
    EXPECT_EQ(p.iBlockID, block);
    EXPECT_EQ(p.iZeit, f.zeit) << f.sender << " " << f.minute;
    EXPECT_EQ(p.iTag, f.tagErwartet) << f.sender << " " << f.minute;
    EXPECT_EQ(p.iDauer, 4 * H);
    EXPECT_EQ(p.iStartStandard, f.start) << f.sender;
    // What the dialog shows from it.
    const ZeitmarkeVorgabe v = p.Vorgabe();
    EXPECT_EQ(v.StartTyp, f.start) << f.sender;
    EXPECT_EQ(v.Wiederholen, f.wiederholen) << f.sender;
  }
  // Nothing chosen: no player's default.
  EXPECT_EQ(StartStandardDesPlayers(Wochenplanwahl{}), 0);
}

// The block menu's day and start come from one clock, the one the week
// plan's "today" follows: the device's once connected, else the PC's, in
// the PC's time zone on every weekday and through the night summer time
// begins. Day from one clock and minute from another turned a Sunday into
// Monday 00:00 when the other clock stood at 23:59 of Saturday.
TEST_F(ZeitmarkeTest, VorbelegungNimmtTagUndMinuteVonEinerUhr) {
  std::optional<std::string> tzVorher;
  if (const char* tz = std::getenv("TZ")) tzVorher = tz;
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  using namespace std::chrono;
  const auto utc = [](unsigned tag, int stunde, int minute, int sekunde = 0) {
    return system_clock::time_point{sys_days{year{2027} / March / tag} + hours{stunde} + minutes{minute} +
                                    seconds{sekunde}};
  };
  struct Fall {
    const char* was;
    system_clock::time_point pc;
    std::optional<common::DatumZeit> geraet;  // the device clock once connected
    std::optional<common::DatumZeit> uebrig;  // the device time left behind, not connected
    std::int32_t tag, zeit;
  };
  const Fall faelle[] = {
      {"Monday", utc(22, 11, 0), {}, {}, 1, 12 * H + 1500},
      {"Tuesday", utc(23, 11, 0), {}, {}, 2, 12 * H + 1500},
      {"Wednesday", utc(24, 11, 0), {}, {}, 3, 12 * H + 1500},
      {"Thursday", utc(25, 11, 0), {}, {}, 4, 12 * H + 1500},
      {"Friday", utc(26, 11, 0), {}, {}, 5, 12 * H + 1500},
      {"Saturday", utc(27, 11, 0), {}, {}, 6, 12 * H + 1500},
      {"Sunday", utc(28, 11, 0), {}, {}, 7, 13 * H + 1500},
      {"Saturday 23:59:30 CET: Sunday's first minute", utc(27, 22, 59, 30), {}, {}, 7, 0},
      {"Sunday 01:52 CET, before the clock change", utc(28, 0, 52, 40), {}, {}, 7, H + 53 * 1500},
      {"Sunday 01:59 CET, the last minute before it", utc(28, 0, 59, 59), {}, {}, 7, 2 * H},
      {"Sunday 03:00 CEST, the first minute after it", utc(28, 1, 0, 10), {}, {}, 7, 3 * H + 1500},
      {"Sunday 23:59 CEST: Monday's first minute", utc(28, 21, 59, 0), {}, {}, 1, 0},
      {"not connected, a device time of Saturday 23:59 left behind", utc(28, 0, 52), {},
       ImWochenlauf(6, 23 * H + 59 * 1500 + 30 * 25), 7, H + 53 * 1500},
      {"connected, the device two hours behind the PC", utc(28, 0, 52), ImWochenlauf(6, 23 * H + 52 * 1500), {}, 6,
       23 * H + 53 * 1500},
      {"connected, the device on Sunday 01:52 while the PC is on Monday", utc(29, 0, 0),
       ImWochenlauf(7, H + 52 * 1500), {}, 7, H + 53 * 1500},
  };
  for (const Fall& f : faelle) {
    common::PcZeitpunktFestlegen(f.pc);
    common::KavroZustand& z = common::Zustand();
    z.oKavro.ErstverbindungHergestellt = f.geraet.has_value();
    z.GeraeteZeit = f.geraet ? *f.geraet : f.uebrig ? *f.uebrig : common::PcZeitJetzt();
    Zeitmarke p;
    ZeitmarkeFuerBlock(p, block, Wochenplanwahl{});
    EXPECT_EQ(p.iTag, f.tag) << f.was;
    EXPECT_EQ(p.iZeit, f.zeit) << f.was;
    // The week plan's "today" agrees with the day proposed at any time but 23:59.
    if (f.zeit != 0) {
      EXPECT_EQ(common::WochentagHeute(), f.tag) << f.was;
    }
  }
  common::PcZeitpunktFestlegen(std::nullopt);
  if (tzVorher) {
    ::setenv("TZ", tzVorher->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
